/*
 * Lets followers retrace the leader's path with a delay. Push adds the clock's applied time to the
 * train time and writes the leader's state into a ring of timed entries; GetFollowerPos steps back
 * through the ring to the moment n delays ago and blends between two entries. m_anCounter[0] is
 * the next write position, and the other counters hold the entry each follower last read. Attach
 * has to supply the clock and the scene's objects first, as without them time stays 0 and there is
 * no leader.
 */
#include "game/main/field/cpartytrain.h"

#include <cmath>
#include <cstddef>
#include <functional>

#include "game/main/cgameclock.h"
#include "game/main/savedata/chrwork.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kLast = CPartyTrain::kEntries - 1;
constexpr int32_t kGatherMax = 8;

int32_t Prev(int32_t i) { return i == 0 ? kLast : i - 1; }
int32_t Next(int32_t i) { return i == kLast ? 0 : i + 1; }

} // namespace

// Keeps the addresses of the scene's array pointer and count, not their values, so a changed scene
// is seen without attaching again. Both must stay valid while the train is in use.
void CPartyTrain::Attach(CGameClock* clock, ObjectWork* const* objects, const int32_t* count)
{
    m_pClock = clock;
    m_ppObjects = objects;
    m_pObjectCount = count;
}

ObjectWork* CPartyTrain::Leader() const
{
    if (m_ppObjects == nullptr || *m_ppObjects == nullptr || m_pObjectCount == nullptr ||
        *m_pObjectCount <= 0) {
        return nullptr;
    }
    return *m_ppObjects;
}

uint32_t CPartyTrain::GetTime() const { return m_pClock != nullptr ? m_pClock->m_dwTrainTime : 0; }

int32_t CPartyTrain::GetCounter(int i) const
{
    return i >= 0 && i < kCounters ? m_anCounter[i] : 0;
}

// Without a leader this still fills the history, with zero positions, so readers find defined
// entries.
void CPartyTrain::EnsureHistory()
{
    if (m_bHistory == 0) {
        ResetFrom(Leader());
    }
}

void CPartyTrain::Push(ObjectWork* obj, int index, uint16_t mark)
{
    if (index != 0) {
        return;
    }
    // Time advances before the object is checked, so it also passes on calls that record nothing.
    if (m_pClock != nullptr) {
        m_pClock->m_dwTrainTime += m_pClock->m_wApplied;
    }
    if (obj == nullptr || obj->m_pChrWork == nullptr) {
        return;
    }
    EnsureHistory();
    // The write position holds the oldest entry, which is overwritten; after the step below, the
    // newest one lies just before it.
    Entry& e = m_aHistory[m_anCounter[0]];
    for (int k = 0; k < 4; ++k) {
        e.m_afPos[k] = obj->m_pChrWork->m_afPos[k];
    }
    e.m_dwTime = GetTime();
    e.m_fYaw = obj->m_fTargetYaw;
    e.m_fSpeed = obj->m_fSpeed;
    e.m_wMark = mark;
    m_anCounter[0] = Next(m_anCounter[0]);
}

// The result refers into the history, and m_afOut is rewritten by a later call that lands on the
// same entry, so use it before asking for another follower.
const CPartyTrain::Entry& CPartyTrain::GetFollowerPos(int n)
{
    EnsureHistory();
    int32_t idx = m_anCounter[0] - 1;
    if (idx < 0) {
        idx = kLast;
    }
    const uint32_t time = GetTime();
    const uint32_t delay =
        n > 0 ? static_cast<uint32_t>(static_cast<double>(n) * kFollowerDelayMs) : 0;
    // Held at 0, since the unsigned difference would wrap to a huge time early on.
    const uint32_t t = time > delay ? time - delay : 0;
    // Stops at the newest entry not later than t. The bound on k ends the walk after one full
    // round if every entry is later.
    for (int32_t k = 0; k < kEntries && m_aHistory[idx].m_dwTime > t; ++k) {
        idx = Prev(idx);
    }
    if (n >= 1 && n < kCounters) {
        m_anCounter[n] = idx;
    }
    Entry& entry = m_aHistory[idx];
    const Entry& next = m_aHistory[Next(idx)];
    const uint32_t c = entry.m_dwTime;
    const uint32_t e = next.m_dwTime;
    for (int k = 0; k < 4; ++k) {
        entry.m_afOut[k] = entry.m_afPos[k];
    }
    // Equal times, as between two entries of a reset, would divide by zero; the position is then
    // used as it stands.
    if (c != e) {
        if (c <= t && t < e) {
            // With entries at 1000 and 1032 and t at 1008, f is 0.25. Only the first three
            // components are blended; yaw and speed stay those of the earlier entry.
            const float f = static_cast<float>(t - c) / static_cast<float>(e - c);
            for (int k = 0; k < 3; ++k) {
                entry.m_afOut[k] = entry.m_afPos[k] + (next.m_afPos[k] - entry.m_afPos[k]) * f;
            }
        } else if (c != 0) {
            DebugPrint("Party-Train work is not enougth.\n");
        }
    }
    return entry;
}

// Unlike ResetFrom, leaves the history untouched when there is no usable leader.
void CPartyTrain::Reset()
{
    const ObjectWork* leader = Leader();
    if (leader == nullptr || leader->m_pChrWork == nullptr ||
        (leader->m_wFlags & ObjectWork::kFlagNotInUse) != 0) {
        return;
    }
    ResetFrom(leader);
}

void CPartyTrain::ResetFrom(const ObjectWork* obj)
{
    float pos[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (obj != nullptr && obj->m_pChrWork != nullptr) {
        for (int k = 0; k < 4; ++k) {
            pos[k] = obj->m_pChrWork->m_afPos[k];
        }
    }
    const float yaw = obj != nullptr ? obj->m_fTargetYaw : 0.0f;
    const float speed = obj != nullptr ? obj->m_fSpeed : 0.0f;
    for (Entry& e : m_aHistory) {
        for (int k = 0; k < 4; ++k) {
            e.m_afPos[k] = pos[k];
            e.m_afOut[k] = pos[k];
        }
        // Time 0 is never later than the time a follower asks for, so the backward walk can always
        // stop at a reset entry.
        e.m_dwTime = 0;
        e.m_fYaw = yaw;
        e.m_fSpeed = speed;
    }
    for (int i = 0; i < kCounters; ++i) {
        // Spreads the counters evenly over the ring, with the write position furthest ahead and
        // the last follower at 0.
        m_anCounter[i] = (kCounters - 1 - i) * (kEntries / kCounters);
    }
    m_bHistory = 1;
    m_dwResetTime = GetTime();
}

bool CPartyTrain::IsFollowerGathered(int n) const
{
    if (m_bHistory == 0 || n < 1 || n >= kCounters) {
        return false;
    }
    const uint32_t time = GetTime();
    // A clock cleared since the reset counts from zero.
    const uint32_t since = time >= m_dwResetTime ? time - m_dwResetTime : time;
    // Until n delays have passed since the reset, follower n asks for a time before it and so
    // still reads from the gathered position.
    return since < static_cast<uint32_t>(static_cast<double>(n) * kFollowerDelayMs);
}

void CPartyTrain::CheckJump()
{
    const ObjectWork* leader = Leader();
    if (m_bHistory == 0 || leader == nullptr ||
        (leader->m_wFlags & ObjectWork::kFlagNotInUse) != 0) {
        return;
    }
    // Tests the first two components separately rather than the true distance; height or any other
    // component plays no part.
    const auto jumps = [this](int32_t i) {
        const Entry& a = m_aHistory[i];
        const Entry& b = m_aHistory[i + 1];
        return std::fabs(b.m_afPos[0] - a.m_afPos[0]) > kJumpDistance ||
               std::fabs(b.m_afPos[1] - a.m_afPos[1]) > kJumpDistance;
    };
    // The pair at the write position joins the newest and the oldest entry
    // and is not compared, nor is the pair 255-0.
    const int32_t write = m_anCounter[0];
    // With the write position at 10, this loop compares 10-11 up to 254-255 and the next one 0-1
    // up to 8-9.
    for (int32_t i = write; i < kLast; ++i) {
        if (jumps(i)) {
            Reset();
            return;
        }
    }
    for (int32_t i = 0; i < write - 1; ++i) {
        if (jumps(i)) {
            Reset();
            return;
        }
    }
}

void CPartyTrain::GatherParty(ObjectWork* obj)
{
    if (obj == nullptr || obj->m_pChrWork == nullptr) {
        return;
    }
    float pos[4];
    for (int k = 0; k < 4; ++k) {
        pos[k] = obj->m_pChrWork->m_afPos[k];
    }
    const float yaw = obj->m_fTargetYaw;
    // Only works inside the scene's array follow obj; any other object is
    // gathered alone.
    int32_t count = 1;
    const ObjectWork* first = Leader();
    // std::less orders pointers from different arrays too, where the built-in comparison gives no
    // reliable result.
    const std::less<const ObjectWork*> before;
    if (first != nullptr && !before(obj, first) && before(obj, first + *m_pObjectCount)) {
        // Works from obj to the end of the array: with 10 objects and obj at index 7, 3 are moved.
        const auto left = static_cast<int32_t>(first + *m_pObjectCount - obj);
        count = left < kGatherMax ? left : kGatherMax;
    }
    for (int32_t i = 0; i < count && obj[i].m_pChrWork != nullptr; ++i) {
        for (int k = 0; k < 4; ++k) {
            obj[i].m_pChrWork->m_afPos[k] = pos[k];
        }
        obj[i].m_fTargetYaw = yaw;
    }
    // Comes after the positions are written, so that a leader among the moved works restarts the
    // history at its new place.
    Reset();
}
