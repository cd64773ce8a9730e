// HP loss of every unit, the party's pinch state with its hysteresis, and
// the battle music: the start music and the switch to the pinch theme and
// back.
#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;
constexpr uint32_t kBattleAuto = 0x20;
constexpr uint32_t kBattleNoPinchMusic = 0x10000;
constexpr uint32_t kBattlePinch = 0x40000000;
constexpr uint16_t kHeadNoPinchSwitch = 0x40;
constexpr uint16_t kHeadNoPinchMusic = 0x08;
constexpr int kBonusOverKill = 1;
constexpr int kBonusNoDamage = 17;
constexpr uint8_t kRecordPinchEscaped = 18;
constexpr uint32_t kVariantBgm = 36;
constexpr uint8_t kRevengerUnarmed = 255;
constexpr uint8_t kRevengerArmed = 1;
// The pinch thresholds are single-precision values compared in double.
constexpr double kLowFactor = static_cast<double>(0.3f);
// The gap between the two factors keeps the state from flickering: of 1000 HP, a unit counts as
// low at 300 on the way in, but on the way out it still counts as low at 600.
constexpr double kRecoverFactor = static_cast<double>(0.6f);

} // namespace

void CBtStatusPanel::SetHpGauge(uint32_t from, uint32_t to, uint32_t max, uint32_t levelSize,
                                int32_t kind)
{
    m_HP.SetChange(from, to, max, levelSize, kind);
}

// Takes HP from a unit, stores the result first and then shows the change from old to new on the
// gauges. Party members also feed the pinch music and the no-damage bonus, other units the
// overkill bonus.
void CBattle::SubHP(BtChrWork* actor, uint32_t amount)
{
    PartyParameter& st = actor->m_Status;
    const uint32_t old = st.m_dwHP;
    // HP is unsigned, so 50 taken from 30 must be stopped at 0 or it would wrap to a huge value.
    st.m_dwHP = amount < old ? old - amount : 0;
    StartBodyGauge(actor, old, st.m_dwHP, st.m_dwMaxHP, st.m_dwMaxHP, 0);
    if (actor->m_wNo < kPartySlots) {
        for (CBtStatusPanel& panel : m_aPanel) {
            if (panel.m_pActor == actor) {
                panel.SetHpGauge(old, st.m_dwHP, st.m_dwMaxHP, st.m_dwMaxHP, 0);
            }
        }
        // UpdatePinchBgm does not go over to the pinch theme before this mark is set. A hit of 0
        // sets it too, but leaves the no-damage bonus alone.
        m_anPinch[kPinchPartyHit] = 1;
        if (amount != 0) {
            m_ResultBonus.AddBonus(kBonusNoDamage, 128, 0);
        }
    } else if (static_cast<uint64_t>(amount) >= 5 * static_cast<uint64_t>(old)) {
        // Overkill needs at least five times the HP held before the hit, so 1000 against 200. The
        // product is formed in 64 bits because five times a large HP value could overflow 32.
        m_ResultBonus.AddBonus(kBonusOverKill, 127, 1);
    }
}

// Sets the pinch flag by the strict factor, then clears it by the looser one, and derives the
// record and the Revenger state from the change. The counters and sums run on through both passes:
// four party members give n = 4 in the first test and 8 in the second.
void CBattle::UpdatePinch()
{
    const uint32_t before = m_dwFlags;
    int low = 0;
    int down = 0;
    int n = 0;
    double sumHP = 0.0;
    double sumMax = 0.0;
    const auto count = [&](const BtChrWork& work, double factor) {
        const PartyParameter& st = work.m_Status;
        if (static_cast<double>(st.m_dwHP) < static_cast<double>(st.m_dwMaxHP) * factor) {
            ++low;
        }
        if ((work.Conditions() & kCondKO) != 0) {
            ++down;
        }
        sumHP += st.m_dwHP;
        sumMax += st.m_dwMaxHP;
        ++n;
    };
    for (int a = 0; a < 4; ++a) {
        if (!m_aChrWork[a].IsEmptySlot()) {
            count(m_aChrWork[a], kLowFactor);
        }
    }
    // The combined HP can make the whole group low even if one member is healthy: 1000 of 4000 is
    // under the limit of about 1200.
    if (sumHP <= sumMax * kLowFactor) {
        low = n;
    }
    // Half is rounded up, so two of three units down are enough. The first part keeps an empty
    // group, where n is 0, from counting as a pinch.
    if ((low > 0 || down > 0) && (low >= n || down >= (n + 1) / 2)) {
        m_dwFlags |= kBattlePinch;
    }
    for (int a = 0; a < 4; ++a) {
        const BtChrWork& work = m_aChrWork[a];
        if (!work.IsEmptySlot() && (work.m_wFlags & kPartySide) != 0) {
            count(work, kRecoverFactor);
        }
    }
    if (sumHP <= sumMax * kRecoverFactor) {
        low = n;
    }
    if (low < n && down < (n + 1) / 2) {
        m_dwFlags &= ~kBattlePinch;
    }

    const bool changed = m_dwFlags != before;
    const bool pinch = (m_dwFlags & kBattlePinch) != 0;
    if (changed && !pinch) {
        m_pGlobal->UnlockRecord(kRecordPinchEscaped, 0, 0);
    }
    // While the pinch flag holds still, only a Revenger value of 0 changes, to unarmed.
    if (!changed) {
        if (m_byRevenger == 0) {
            m_byRevenger = kRevengerUnarmed;
        }
    } else if (!pinch) {
        m_byRevenger = kRevengerUnarmed;
    } else {
        // Entering a pinch arms only from the unarmed value; from 0 or from armed it ends unarmed.
        // A pinch found by the very first test therefore does not arm.
        m_byRevenger = m_byRevenger == kRevengerUnarmed ? kRevengerArmed : kRevengerUnarmed;
    }
}

// Returns 2 for a switch to the pinch theme, 1 for the way back and 0 for none. With testOnly no
// music changes and the timer does not advance, but UpdatePinch still runs and may change the
// battle flags.
int32_t CBattle::UpdatePinchBgm(bool reset, bool testOnly)
{
    if (reset) {
        m_anPinch[kPinchPartyHit] = 1;
        m_fPinchTimer = kPinchSwitchMs;
    }
    UpdatePinch();
    if (!testOnly) {
        m_fPinchTimer += m_fFrameTime;
    }
    if (m_fPinchTimer < kPinchSwitchMs || (m_dwFlags & kBattleNoPinchMusic) != 0 ||
        (m_wHeadFlags & kHeadNoPinchSwitch) != 0) {
        return 0;
    }
    bool someoneStanding = false;
    for (int a = 0; a < 16 && !someoneStanding; ++a) {
        const BtChrWork& work = m_aChrWork[a];
        // Slots 0 to 3 count when filled, slots 8 to 15 only on the enemy side, and slots 4 to 7
        // not at all.
        const bool counted = a < 4 ? !work.IsEmptySlot()
                                   : a >= 8 && !work.IsEmptySlot() &&
                                         (work.m_wFlags & kEnemySide) != 0;
        someoneStanding = counted && work.m_Status.m_dwHP != 0;
    }
    const bool pinch = (m_dwFlags & kBattlePinch) != 0;
    int32_t result = 0;
    if (m_anPinch[kPinchState] == 0 && m_anPinch[kPinchPartyHit] != 0 && someoneStanding &&
        pinch) {
        result = 2;
    } else if (m_anPinch[kPinchState] == 1 && m_anPinch[kPinchRecovered] != 0 && !pinch) {
        result = 1;
    }
    if (testOnly || result == 0) {
        return result;
    }
    CGlobal& g = *m_pGlobal;
    CBgmMgr& bgm = g.m_Bgm;
    if (result == 2) {
        DebugPrintLv(4, "BGM変更：ピンチ\n");
        // The current track and its position must be read before PlayBgm replaces them, as the way
        // back resumes from that position.
        bgm.m_pinchId = bgm.GetCurrentId();
        bgm.m_pinchPosition = g.m_SoundArc.QueryBgm(bgm.CurrentChannel());
        bgm.PlayBgm(kPinchBgm, 0, 0, 0);
        m_anPinch[kPinchState] = 1;
    } else {
        DebugPrintLv(4, "BGM変更：通常\n");
        if (!reset) {
            bgm.PlayBgm(m_wBgm, bgm.m_pinchPosition, 0, 0);
        }
        m_anPinch[kPinchState] = 0;
    }
    m_fPinchTimer = 0.0f;
    return result;
}

void CBattle::SetBattleStartBgm(int32_t chainStart)
{
    CGlobal& g = *m_pGlobal;
    CBgmMgr& bgm = g.m_Bgm;
    m_anPinch[kPinchState] = 0;
    m_anPinch[kPinchPartyHit] = 0;
    m_fPinchTimer = 0.0f;
    m_wBgm = 0;
    if ((m_dwFlags & kBattleAuto) != 0) {
        m_wBgm = m_pSetup->m_Auto.m_wBgm;
        m_wHeadFlags = m_pSetup->m_Auto.m_wFlags;
    } else if (const uint8_t* row = GetSetupRow(); row != nullptr) {
        m_wHeadFlags = ReadLE16(row);
        m_wBgm = ReadLE16(row + BattleSetupArea::kVariant + kVariantBgm);
    }
    // A chained battle starts while battle music may be playing, so the field track noted earlier
    // is kept.
    if (chainStart == 0) {
        bgm.m_fieldId = bgm.GetCurrentId();
    }
    if (bgm.m_fieldId == m_wBgm) {
        if (chainStart != 0) {
            bgm.ForgetCurrent();
            bgm.PlayBgm(m_wBgm, 0, 0, 0);
        }
        DebugPrintLv(4, "SetBattleStartBgm : NotChange\n");
    } else if (bgm.GetCurrentId() == m_wBgm) {
        bgm.m_fieldPosition = 0;
        DebugPrintLv(4, "SetBattleStartBgm : Same\n");
    } else {
        bgm.m_fieldPosition = g.m_SoundArc.QueryBgm(bgm.CurrentChannel());
        int play = m_wBgm;
        // The test's reset leaves the timer and the party-hit flag as they
        // were at the start: the first switch waits its full 5,000 ms.
        const bool startsInPinch = UpdatePinchBgm(true, true) == 2;
        m_fPinchTimer = 0.0f;
        m_anPinch[kPinchPartyHit] = 0;
        // The battle track has not played yet, so it is noted with position 0 and starts from its
        // beginning when the pinch ends.
        if (startsInPinch) {
            bgm.m_pinchId = m_wBgm;
            bgm.m_pinchPosition = 0;
            m_anPinch[kPinchState] = 1;
            play = kPinchBgm;
            DebugPrintLv(4, "SetBattleStartBgm : PINCH\n");
        }
        bgm.PlayBgm(play, 0, 0, 0);
    }
    // This flag makes UpdatePinchBgm return 0 early. It is set after the start test above, so it
    // holds back later switches and not that test.
    if ((m_wHeadFlags & kHeadNoPinchMusic) != 0) {
        m_dwFlags |= kBattleNoPinchMusic;
    }
}
