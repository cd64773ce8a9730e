// Character resources that actions load for their effects are never freed
// while a frame may still draw them: a release is queued on one of two
// channels and carried out two frame steps after its last request. The
// battle scripts' free-standing models go to the effect manager's deferred
// release the same way.
#include <algorithm>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kIdMask = 0xFFFFFF;
constexpr int16_t kReleaseFrames = 2;

} // namespace

int32_t CBattle::LoadChrResource(BtChrWork* work, int32_t slot, uint32_t id, bool keep,
                                 int32_t channel)
{
    const int32_t kind = CGlobal::GetChrIdKind(id);
    const int32_t base = static_cast<int32_t>(id & kIdMask);
    // A texture that failed to load is not looked for again this battle.
    const uint64_t key = BtFailedLoads::ChrTexKey(base, kind);
    if (m_pGlobal != nullptr && !m_FailedLoads.Has(key) &&
        m_pGlobal->LoadChrTex(base, kind, nullptr, 0) < 0) {
        m_FailedLoads.Add(key);
    }
    if (keep && channel >= 0 && channel < 2) {
        int16_t& count = m_anReleaseCount[kLoadedCount + channel];
        bool listed = false;
        for (int i = 0; i < count; ++i) {
            listed |= m_aanLoadedRelease[channel][i][0] == base &&
                      m_aanLoadedRelease[channel][i][1] == kind;
        }
        if (!listed) {
            if (count >= kLoadedPairs) {
                // A full list gives up its oldest pair to make room.
                DebugPrint("CBattle::LoadChrResource: channel %d holds %d resources; %x is "
                           "released now\n",
                           channel, kLoadedPairs, m_aanLoadedRelease[channel][0][0]);
                ReleaseChrAtode(m_aanLoadedRelease[channel][0][0],
                                m_aanLoadedRelease[channel][0][1], channel);
                for (int i = 1; i < count; ++i) {
                    m_aanLoadedRelease[channel][i - 1][0] = m_aanLoadedRelease[channel][i][0];
                    m_aanLoadedRelease[channel][i - 1][1] = m_aanLoadedRelease[channel][i][1];
                }
                --count;
            }
            m_aanLoadedRelease[channel][count][0] = base;
            m_aanLoadedRelease[channel][count][1] = kind;
            ++count;
        }
    }
    if (work != nullptr && work->m_pBody != nullptr && slot >= 0 && slot < 10) {
        work->m_pBody->m_anChrTex[slot] =
            static_cast<int32_t>(id | static_cast<uint32_t>(kind) << 20);
    }
    return 1;
}

void CBattle::ReleaseChrAtodeAll(int32_t channel)
{
    if (channel < 0 || channel >= 2) {
        return;
    }
    int16_t& count = m_anReleaseCount[kLoadedCount + channel];
    count = std::clamp<int16_t>(count, 0, kLoadedPairs);
    while (count > 0) {
        --count;
        ReleaseChrAtode(m_aanLoadedRelease[channel][count][0],
                        m_aanLoadedRelease[channel][count][1], channel);
    }
}

void CBattle::ForgetChrAtodeAll(int32_t channel)
{
    if (channel < 0 || channel >= 2) {
        return;
    }
    m_anReleaseCount[kLoadedCount + channel] = 0;
}

void CBattle::ReleaseChrAtode(int32_t id, int32_t type, int32_t channel)
{
    if (channel < 0 || channel >= 2) {
        return;
    }
    int16_t& count = m_anReleaseCount[kPendingCount + channel];
    for (int i = 0; i < count; ++i) {
        if (m_aanPendingRelease[channel][i][0] == id &&
            m_aanPendingRelease[channel][i][1] == type) {
            // Asked again: the release waits for the frames from now on.
            m_anReleaseCount[kReleaseDelay + channel] = kReleaseFrames;
            return;
        }
    }
    if (count >= kPendingPairs) {
        // A full queue is carried out at once; this frame may still draw
        // what it held, which is logged.
        DebugPrint("CBattle::ReleaseChrAtode: channel %d has %d releases pending; released at "
                   "once\n",
                   channel, kPendingPairs);
        for (int i = count - 1; i >= 0; --i) {
            if (m_pGlobal != nullptr) {
                m_pGlobal->ReleaseChr(m_aanPendingRelease[channel][i][0],
                                      m_aanPendingRelease[channel][i][1]);
            }
        }
        count = 0;
    }
    m_aanPendingRelease[channel][count][0] = id;
    m_aanPendingRelease[channel][count][1] = type;
    ++count;
    m_anReleaseCount[kReleaseDelay + channel] = kReleaseFrames;
    DebugPrint("> ReleaseChrAtode ch=%d, pos=%d, type=%d, id=%x\n", channel, count, type, id);
}

void CBattle::StepDeferredRelease()
{
    for (int channel = 0; channel < 2; ++channel) {
        int16_t& delay = m_anReleaseCount[kReleaseDelay + channel];
        if (delay > 0) {
            --delay;
            continue;
        }
        int16_t& count = m_anReleaseCount[kPendingCount + channel];
        count = std::clamp<int16_t>(count, 0, kPendingPairs);
        while (count > 0) {
            --count;
            const int32_t id = m_aanPendingRelease[channel][count][0];
            DebugPrint("▼▼▼▼▼▼ReleaseChrAtode:[%x]\n", id);
            if (m_pGlobal != nullptr) {
                m_pGlobal->ReleaseChr(id, m_aanPendingRelease[channel][count][1]);
            }
        }
    }
}

void CBattle::ReleaseModelWorks()
{
    if (m_pGlobal == nullptr) {
        return;
    }
    for (XFileWork& work : m_pGlobal->m_aXFileWork) {
        work.Release();
    }
}
