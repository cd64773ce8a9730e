// The difficulty's revision of an enemy's status and AI.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbtrevtable.h"
#include "game/main/battle/revise_enemy_status.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int kKindMov = 6;
constexpr int kKindResist = 7;
constexpr uint8_t kNightmare = 2;
constexpr uint8_t kEasy = 3;
constexpr uint16_t kImmuneToDelay = 0x800;
constexpr uint16_t kEnemySide = 0x1000;
constexpr uint16_t kSummonAction = 147;
constexpr int kRateByte = 1;
constexpr uint8_t kRateCap = 75;

uint32_t AiBits(uint8_t difficulty, const BtRevRecord& r)
{
    return difficulty == kNightmare ? r.m_dwNAi : difficulty == kEasy ? r.m_dwEAi : 0;
}

// The range of each status field: HP is unsigned 32-bit, the others signed
// 16-bit.
int64_t HoldToField(int kind, int64_t value)
{
    if (kind == 0) {
        return std::clamp<int64_t>(value, 0, std::numeric_limits<uint32_t>::max());
    }
    return std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                               std::numeric_limits<int16_t>::max());
}

int16_t Revised16(const CBattle& battle, int kind, int32_t level, int16_t value,
                  const BtRevRecord& r)
{
    return static_cast<int16_t>(battle.ReviseStatus(kind, level, value, r));
}

void ReviseAiPair(BtAiEntry* entries, int count, uint32_t bits, uint32_t raise, uint32_t halve,
                  const char* name)
{
    if ((bits & (raise | halve)) == 0) {
        return;
    }
    DebugPrint("%s\n", name);
    if ((bits & raise) != 0) {
        CBattle::ReviseRates(entries, count, 0);
    }
    if ((bits & halve) != 0) {
        CBattle::ReviseRates(entries, count, 1);
    }
}

} // namespace

int64_t CBattle::ReviseStatus(int kind, int32_t level, int64_t value, const BtRevRecord& r) const
{
    return ReviseEnemyStatus(*m_pGlobal, kind, level, value, r);
}

int64_t ReviseEnemyStatus(const CGlobal& g, int kind, int32_t level, int64_t value,
                          const BtRevRecord& r)
{
    const uint8_t d = g.GetDifficulty();
    if (kind == kKindResist) {
        const auto mask = static_cast<uint32_t>(value);
        if (d == kNightmare) {
            return mask | (r.m_dwNReg & ~BtRevRecord::kAtDelay);
        }
        if (d == kEasy) {
            return mask & ~(r.m_dwEReg & ~BtRevRecord::kAtDelay);
        }
        return mask;
    }
    if (level == 0) {
        return value;
    }
    int64_t result = value;
    if (kind == kKindMov) {
        const uint32_t bits = AiBits(d, r);
        if ((bits & 0x40) != 0) {
            result = value + 2;
        } else if ((bits & 0x80) != 0) {
            result = (value + 1) / 2;
        }
    } else if (kind >= 0 && kind < CBtRevTable::kKinds) {
        int64_t c = std::max<int64_t>(100 - 5 * int64_t{level}, 10);
        if (c > 100 && d < CBtRevTable::kDifficulties) {
            c = (c - 100) * g.m_BtRev.m_aawDifficulty[d][kind] / 100 + 100;
        }
        if (c > 100) {
            c = (c - 100) * r.m_awRate[kind] / 100 + 100;
        }
        result = value * std::max<int64_t>(c, 0) / 100;
    }
    result = HoldToField(kind, result);
    if (value != 0 && result == 0) {
        result = 1;
    }
    return result;
}

void CBattle::ReviseRates(BtAiEntry* entries, int count, int mode)
{
    for (int i = 0; i < count; ++i) {
        uint8_t& rate = entries[i].m_ab[kRateByte];
        if (rate == 0) {
            continue;
        }
        DebugPrint(" - Rate[%d] %d -> ", i, rate);
        if (mode == 0) {
            if (rate < kRateCap) {
                rate = static_cast<uint8_t>(std::min<int>(rate + rate / 2, kRateCap));
            }
        } else {
            rate = static_cast<uint8_t>(std::max(rate / 2, 1));
        }
        DebugPrint("%d\n", rate);
    }
}

void CBattle::StatusRev(BtChrWork* work)
{
    const int32_t level = m_nDifficultyRev;
    if (level == 0) {
        return;
    }
    const uint8_t d = m_pGlobal->GetDifficulty();
    BtRevRecord r{};
    const bool found = m_pGlobal->m_BtRev.Find(&r, work->m_dwDataId);
    DebugPrint("------------- StatusRev (%d) \"%s\" -------------\n", level,
               work->m_pBody != nullptr ? work->m_pBody->m_szName : "");
    if (found) {
        DebugPrint(" t_btrev record found\n");
    }
    if (d == kNightmare && (r.m_dwNReg & BtRevRecord::kAtDelay) != 0) {
        work->m_wFlags2 |= kImmuneToDelay;
        DebugPrint(" AT-DELAY does not work\n");
    } else if (d == kEasy && (r.m_dwEReg & BtRevRecord::kAtDelay) != 0) {
        work->m_wFlags2 &= static_cast<uint16_t>(~kImmuneToDelay);
        DebugPrint(" AT-DELAY works\n");
    }
    PartyParameter& st = work->m_Status;
    st.m_dwMaxHP = static_cast<uint32_t>(ReviseStatus(0, level, st.m_dwMaxHP, r));
    st.m_dwHP = st.m_dwMaxHP;
    st.m_nSTR = Revised16(*this, 1, level, st.m_nSTR, r);
    st.m_nDEF = Revised16(*this, 2, level, st.m_nDEF, r);
    st.m_nATS = Revised16(*this, 3, level, st.m_nATS, r);
    st.m_nADF = Revised16(*this, 4, level, st.m_nADF, r);
    st.m_nSPD = Revised16(*this, 5, level, st.m_nSPD, r);
    st.m_nMOV = Revised16(*this, kKindMov, level, st.m_nMOV, r);
    work->m_dwResist = static_cast<uint32_t>(ReviseStatus(kKindResist, level, work->m_dwResist, r));

    if ((work->m_wFlags & kEnemySide) != 0) {
        const uint32_t bits = AiBits(d, r);
        if (work->m_wAiMode <= 2) {
            DebugPrint(" ALGO_ENEMY_%02d -> ", work->m_wAiMode);
            if ((bits & 0x400) != 0) {
                work->m_wAiMode = 0;
            }
            if ((bits & 0x800) != 0) {
                work->m_wAiMode = 1;
            }
            if ((bits & 0x1000) != 0) {
                work->m_wAiMode = 2;
            }
            DebugPrint("ALGO_ENEMY_%02d\n", work->m_wAiMode);
        }
        ReviseAiPair(work->m_aArtsAi, BtChrWork::kArtsAi, bits, 0x1, 0x2, "MAGIC");
        ReviseAiPair(work->m_aCraftAi, BtChrWork::kCraftAi, bits, 0x4, 0x8, "CRAFT");
        ReviseAiPair(work->m_aSCraftAi, BtChrWork::kSCraftAi, bits, 0x10, 0x20, "SCRAFT");
        if ((bits & 0x300) != 0) {
            for (BtMagicData& magic : work->m_aMagic) {
                if (magic.m_wId != kSummonAction) {
                    continue;
                }
                uint16_t& count = magic.m_awWord[8];
                DebugPrint("SummonNum[%d] %d -> ", magic.m_wId, count);
                if ((bits & 0x100) != 0) {
                    if (count != 0) {
                        count = 255;
                    }
                } else if (count > 1) {
                    count = 1;
                }
                DebugPrint("%d\n", count);
            }
        }
    }
    DebugPrint("HP(%d):%u\n", r.m_awRate[0], st.m_dwMaxHP);
    DebugPrint("STR(%d):%d, DEF(%d):%d\n", r.m_awRate[1], st.m_nSTR, r.m_awRate[2], st.m_nDEF);
    DebugPrint("ATS(%d):%d, ADF(%d):%d\n", r.m_awRate[3], st.m_nATS, r.m_awRate[4], st.m_nADF);
    DebugPrint("SPD(%d):%d, MOV:%d\n", r.m_awRate[5], st.m_nSPD, st.m_nMOV);
    DebugPrint("N-REG:%08x E-REG:%08x\n", r.m_dwNReg, r.m_dwEReg);
    DebugPrint("N-AI:%08x, E-AI:%08x\n", r.m_dwNAi, r.m_dwEAi);
    DebugPrint("--------------------------------------------------\n");
}
