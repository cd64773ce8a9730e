// The six experience panels of the victory sequence: their set-up with the
// experience the battle earned (times the truncated bonus total, kept in
// 32 bits and stopped at the level-50 experience), the counting, a press
// that gives each panel all of its experience at once, and the experience
// the members keep.
#include <algorithm>

#include "game/main/battle/battle_result_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "game/scenario/cscript.h"

using namespace battle_result;

namespace {

constexpr uint16_t kPartyOut = 0x2000;
constexpr uint8_t kTopLevel = CBTResultChara::kTopLevel;
constexpr int kLevelUpSound = 516;
// Two columns, at x 16 and 246, and three rows 80 apart. The bottom row, places 4 and 5, belongs
// to the support members.
constexpr int32_t kPanelPlace[CBattle::kResultPanels][2] = {
    {16, 12}, {246, 12}, {16, 92}, {246, 92}, {16, 172}, {246, 172},
};

// A member knocked out, or at 0 HP with its fall still to come (the last
// enemy may fall first): neither is standing, so neither earns experience.
bool IsFallen(const BtChrWork& unit)
{
    return (unit.Conditions() & kCondKO) != 0 || unit.m_Status.m_dwHP == 0;
}

} // namespace

// Gives each panel its starting and earned experience, which the counting then works through. An
// empty slot still gets a window without a member, while a member flagged as out of the party gets
// none.
void CBattle::OpenResultPanels()
{
    const float total = m_ResultBonus.GetTotal();
    // A total of 2.7 multiplies by 2, and one below 1 earns nothing. Negative totals become 0
    // first, because converting them to an unsigned number is undefined.
    const auto factor = static_cast<uint32_t>(std::max(0.0f, total));
    const uint32_t top = CBTResultChara::LevelExp(kTopLevel);
    for (int k = 0; k < kResultPanels; ++k) {
        const int32_t slot = kPanelSlot[k];
        BtChrWork& unit = m_aChrWork[slot];
        CBTResultChara& panel = m_aResultChara[k];
        const int32_t x = kPanelPlace[k][0];
        const int32_t y = kPanelPlace[k][1];
        const int32_t support = k >= 4 ? 1 : 0;
        panel.m_fLeft = 0.0f;
        panel.m_fGained = 0.0f;
        if (unit.IsEmptySlot()) {
            panel.SetWindow(0, -1, 4, -1, x, y, support);
            continue;
        }
        if (slot < 4 && (unit.m_wFlags & kPartyOut) != 0) {
            continue;
        }
        // The product is kept in 32 bits: 9,999 x 9 does not fit the 16
        // bits of the battle's count.
        uint32_t exp = uint32_t{unit.m_wExpGained} * factor;
        // A support member gains only if it belongs to the main party.
        const bool noGain =
            IsFallen(unit) || (support != 0 && !CScript::IsMainPartyChrNo(unit.m_wChrNo));
        const auto current = static_cast<uint32_t>(std::max(unit.m_Status.m_nExp, 0));
        if (noGain) {
            exp = 0;
        } else if (uint64_t{current} + exp > top) {
            exp = current < top ? top - current : 0;
        }
        // The unit's field has 16 bits and stops at 65,535; the panel keeps the full amount, so
        // 89,991 stays whole there.
        unit.m_wExpGained = static_cast<uint16_t>(std::min<uint32_t>(exp, 0xFFFF));
        panel.SetWindow(unit.m_wChrNo, slot, 4, m_anTexSlot[kFirstFaceTex + k], x, y, support);
        panel.m_fLeft = static_cast<float>(exp);
        panel.m_fGained = static_cast<float>(exp);
        panel.m_dwStartExp = current;
        panel.m_dwShownExp = current;
        panel.m_byLevel = static_cast<uint8_t>(std::min<uint16_t>(unit.m_Status.m_wLevel, 255));
    }
}

void CBattle::CountResultPanels()
{
    int32_t tick = 0;
    // One tick is passed through all the panels, so each sees what those before it left there. A
    // level-up does not end the loop: the other panels still count in this frame.
    for (CBTResultChara& panel : m_aResultChara) {
        if (panel.CountExp(&tick) != 0) {
            panel.m_nArrow = CBTResultChara::kArrowPending;
            m_nStep = kStepLevelUp;
        }
    }
}

// Works on the panels alone: m_fGained and the unit's stats stay as they are, for
// StoreResultExperience to use.
void CBattle::FinishResultCounting()
{
    const uint32_t top = CBTResultChara::LevelExp(kTopLevel);
    bool levelled = false;
    for (CBTResultChara& panel : m_aResultChara) {
        if (panel.IsEmpty() || panel.m_fLeft <= 0.0f) {
            continue;
        }
        const uint8_t before = panel.m_byLevel;
        const uint64_t reached =
            uint64_t{panel.m_dwShownExp} + static_cast<uint32_t>(panel.m_fLeft);
        if (reached >= top) {
            panel.m_dwShownExp = top;
            // max keeps a member who is already above the top level from being lowered to it.
            panel.m_byLevel = std::max(before, kTopLevel);
        } else {
            panel.m_dwShownExp = static_cast<uint32_t>(reached);
            panel.m_byLevel = CBTResultChara::LevelOf(panel.m_dwShownExp, before);
        }
        panel.m_fLeft = 0.0f;
        if (panel.m_byLevel > before) {
            panel.m_fGlow = 1.0f;
            panel.m_fLabelOffset = 10.0f;
            levelled = true;
        }
    }
    // However many panels rose, the sound plays once.
    if (levelled) {
        m_pGlobal->m_Se.SoundEffectPlay(kLevelUpSound, 1, 0, 100, 0, 35, 0);
        m_nResultState = kResultLevelSound;
    } else {
        m_nResultState = kResultNothingLeft;
    }
}

// Looks ahead without changing a panel: with 900 shown, 150 left and the next level at 1000, the
// 1050 reached means a level-up is still to come. Panels at the top level are passed over, so no
// level beyond it is asked for.
bool CBattle::IsLevelUpPending() const
{
    for (const CBTResultChara& panel : m_aResultChara) {
        if (panel.IsEmpty() || panel.m_fLeft <= 0.0f || panel.m_byLevel >= kTopLevel) {
            continue;
        }
        const uint64_t reached =
            uint64_t{panel.m_dwShownExp} + static_cast<uint32_t>(panel.m_fLeft);
        if (reached >= CBTResultChara::LevelExp(panel.m_byLevel + 1)) {
            return true;
        }
    }
    return false;
}

void CBattle::DimResultPanels()
{
    for (CBTResultChara& panel : m_aResultChara) {
        panel.SetWorkFlags(kWorkDimmed);
    }
}

void CBattle::LearnResultCrafts()
{
    // StepLearnedCraft reads the learned list by this index. Fallen members are not left out here,
    // unlike in StoreResultExperience.
    m_nLearnedIndex = 0;
    for (const int32_t slot : kPanelSlot) {
        const BtChrWork& unit = m_aChrWork[slot];
        if (!unit.IsEmptySlot()) {
            LearnLevelCrafts(unit.m_wChrNo, &unit.m_Status);
        }
    }
}

void CBattle::StoreResultExperience()
{
    const uint32_t top = CBTResultChara::LevelExp(kTopLevel);
    m_nLearnedIndex = 0;
    for (int k = 0; k < kResultPanels; ++k) {
        BtChrWork& unit = m_aChrWork[kPanelSlot[k]];
        CBTResultChara& panel = m_aResultChara[k];
        if (unit.IsEmptySlot() || IsFallen(unit) || panel.IsEmpty()) {
            continue;
        }
        PartyParameter* stats = &unit.m_Status;
        // Negative experience counts as 0 and anything over the top is brought down to it, so top
        // - current below cannot wrap around.
        const uint32_t current = std::min(static_cast<uint32_t>(std::max(stats->m_nExp, 0)), top);
        stats->m_nExp = static_cast<int32_t>(current);
        // Taken from m_fGained, because m_fLeft is already 0 once FinishResultCounting has run.
        const uint32_t gained = std::min(static_cast<uint32_t>(panel.m_fGained), top - current);
        CGlobal::AddExp(stats, static_cast<uint16_t>(gained));
        panel.m_fLeft = 0.0f;
        // Read back after AddExp, so the panel shows what the member really holds. The record and
        // the crafts also come after it, as both work from the updated stats.
        panel.m_dwShownExp = static_cast<uint32_t>(stats->m_nExp);
        m_pGlobal->UnlockRecord(25, stats->m_wLevel, 0);
        LearnLevelCrafts(unit.m_wChrNo, stats);
    }
}
