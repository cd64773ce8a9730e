#pragma once

#include "platform/sound_shell_words.h"
#include "platform/sound_tables.h"
#include "system/cvector.h"

#include <bitset>
#include <cstddef>
#include <cstdint>

class CSoundArc;

// The one way the game plays short sounds: effects (0-999) and voices
// (1000-2999). It maps an effect number to its file through the effect
// table, applies the table's looping, pitch and instance limit, refuses a
// repeat of the same effect within a short window of game-clock time, offers
// 18 priority channels, remembers the looping effects it started, and runs
// one positional sound whose source can follow a path near the listener.
class CSeMgr {
public:
    static constexpr int kEffectLimit = 3000;
    static constexpr int kChannelCount = 18;
    static constexpr int kLoopCount = 6;
    static constexpr int kRingCount = 32;
    static constexpr int kPathPoints = 12;
    static constexpr int kPositionalKeyBase = 10000;

    // `dataRoot` is the data root ("./data"); `folder` the effect folder
    // under it ("se/"); `level` the volume level to keep (nothing is sent).
    // The effect table is read from "text/t_se._dt" under the data root into
    // an arena block.
    void Init(CSoundArc* client, const stSoundShellWords* words, const char* dataRoot,
              const char* folder, int level);
    void Release();
    // Copies the effect table's bytes into the arena block "txttable_SE";
    // a table too short for its block offsets is refused (logged) and no
    // effect plays.
    bool SetTable(const uint8_t* data, size_t size);
    // Reads the effect table file through the file layer; false (logged)
    // when it cannot be read or is too short, and no effect plays.
    [[nodiscard]] bool LoadTable(const char* path);

    bool GetEntry(int n, stSeEntry* out) const;
    // The path of effect n into `out`; false when it has no entry.
    bool MakeFileName(int n, char* out, size_t size, stSeEntry* entry) const;

    // An effect without an entry plays with an all-zero entry allowing one
    // instance.
    int SoundEffectPlay(int n, int restart, int mode, int volume, int loop, int window, int wait);
    int PlayOnChannel(int n, int volume, int channel, int priority, int mode);
    void StopChannel(int channel);
    void ResetChannels();
    void StopSe(int n);
    void StopLoops();
    void StopAll();
    void StopAllEffects();
    void StopAllVoices();
    void SetVolumeStep(int level);
    void SetPitch(int n, int value);
    bool IsPlaying(int n);
    int IsLoaded(int n);
    // The sound process's answers for a file named by its path, for the
    // battle's voice packs that list their files by name: -1 unknown, 1
    // loaded, others not yet; without a sound process 0 (not loaded).
    int IsFileLoaded(const char* path);
    int LoadFile(const char* path, int mode);
    int WaitLoaded(int n);

    void SetPositional(float x, float y, float z, float radius, float rangeScale, int volume,
                       int n);
    void AddPathPoint(int slot, float x, float y, float z);
    // The positional sound's step: the listener sits at the camera's
    // look-at point. Does nothing while no scene is loaded.
    void UpdatePositional(bool sceneLoaded, const CVector& eye, const CVector& target);
    void StopChannelSe(int slot);
    void MarkPositionalIdle();
    void StopIdlePositional();

    bool IsRecentlyPlayed(int n, int window) const;
    void RecordPlay(int n);

    int Level() const { return m_level; }
    // The loop list, oldest overwritten first.
    const int* Loops() const { return m_loops; }

    struct stPositional {
        CVector pos;
        float rangeScale;
        float radius;
        int volume;
        int id;
        int key;
        float path[kPathPoints][4];
        int pathCount;
        uint32_t flags;
    };
    static constexpr uint32_t kFlagStarted = 0x01;
    static constexpr uint32_t kFlagPath = 0x02;
    static constexpr uint32_t kFlagIdle = 0x80;

    const stPositional& Positional() const { return m_slot; }
    // The number of positional slots (one); the newest placed sound is the
    // count - 1.
    int SlotCount() const { return m_slotCount; }
    // Moves the slot's source to the point on its path nearest the listener
    // and answers the listener's distance to it; false without a usable path.
    bool NearestOnPath(const CVector& listener, float* distance);

private:
    // Stops and frees every loop-list entry playing effect n.
    void StopLoop(int n);
    struct stRecent {
        int id;
        int time;
    };
    struct stChannel {
        int16_t id;
        uint8_t priority;
    };

    int Now() const;
    bool VoicesOn() const;
    // The path of effect n played with `entry`.
    void FileNameOf(int n, const stSeEntry& entry, char* out, size_t size) const;
    void FreeTable();
    void ReportShortBlocks() const;

    char m_folder[64] = {};
    CSoundArc* m_arc = nullptr;
    const stSoundShellWords* m_words = nullptr;
    uint8_t* m_table = nullptr;
    size_t m_tableSize = 0;
    int m_level = 0;
    int m_steps[10] = {};
    int m_loops[kLoopCount] = {};
    int m_loopIndex = 0;
    stRecent m_ring[kRingCount] = {};
    int m_ringIndex = 0;
    stChannel m_channels[kChannelCount] = {};
    int m_slotCount = 0;
    stPositional m_slot = {};
    // The effect numbers whose missing table entry was reported; a new
    // table clears them.
    std::bitset<kEffectLimit> m_reportedMissing;
};
