#pragma once

#include <cstdint>

class CGameClock;
struct ObjectWork;

// The party walks in single file: the train records where the leader has
// been and hands follower n the point the leader passed n x 240 ms of its
// own movement earlier. Train time (the clock's m_dwTrainTime) only runs
// while the leader moves, so followers stay that far behind however long
// the party stands still.
//
// The history is a ring of 256 entries; counter 0 is the index of the entry
// the next push fills. Until the first reset there is no history: a push or
// a follower query then first resets from the leader.
class CPartyTrain {
public:
    static constexpr int32_t kEntries = 256;
    static constexpr int32_t kCounters = 8; // counter 0 and followers 1-7
    static constexpr float kFollowerDelayMs = 240.0f;
    // A step longer than this in x or y between two entries is a jump.
    static constexpr float kJumpDistance = 6.0f;
    static constexpr int32_t kResetWrite = 224;

    // One recorded leader state.
    struct Entry {
        float m_afPos[4]; // the leader's position when recorded
        float m_afOut[4]; // the follower position computed from this entry
        uint32_t m_dwTime; // train time (ms) when recorded
        float m_fYaw;      // the leader's target yaw (degrees)
        float m_fSpeed;    // the leader's move speed
        uint16_t m_wMark;  // 1 player or moving object, 0 the attack dash; not read
    };

    // Binds the train to the clock that keeps its time and to the scene's
    // object works, read through the given pointer and count at each call
    // so that a new scene needs no new binding.
    void Attach(CGameClock* clock, ObjectWork* const* objects, const int32_t* count);

    // Advances the train time by the clock's applied step and records the
    // object's state as the newest entry; only index 0 records, and an
    // object without a character records nothing.
    void Push(ObjectWork* obj, int index, uint16_t mark);
    // The entry whose output holds follower n's (1-7) position, blended
    // between the entry and the next by time, with its recorded yaw and
    // speed. Counter n keeps the chosen index.
    const Entry& GetFollowerPos(int n);
    // Fills the history from the leader (object work 0); nothing while the
    // leader has no character or is off.
    void Reset();
    // Fills the history from the given object work (null or without a
    // character: the zero vector).
    void ResetFrom(const ObjectWork* obj);
    // Resets the history when two neighbouring entries lie more than 6 apart
    // in x or y.
    void CheckJump();
    // Puts the object works from obj on (at most 8, up to the first without
    // a character) on obj's position and target yaw, then resets.
    void GatherParty(ObjectWork* obj);

    bool HasHistory() const { return m_bHistory != 0; }
    // True while follower n (1-7) still stands where the last reset put it:
    // the leader has not yet moved n x 240 ms of train time since.
    bool IsFollowerGathered(int n) const;
    // Counter i (0-7); 0 outside that range.
    int32_t GetCounter(int i) const;
    // Entry i of the ring (taken modulo 256).
    const Entry& GetEntry(int i) const { return m_aHistory[i & (kEntries - 1)]; }
    uint32_t GetTime() const;

private:
    ObjectWork* Leader() const;
    // A reset from the leader (whatever its off flag) when there is no
    // history yet.
    void EnsureHistory();

    Entry m_aHistory[kEntries];
    int32_t m_anCounter[kCounters];
    uint8_t m_bHistory;
    uint32_t m_dwResetTime; // train time of the last reset
    CGameClock* m_pClock;
    ObjectWork* const* m_ppObjects;
    const int32_t* m_pObjectCount;
};
