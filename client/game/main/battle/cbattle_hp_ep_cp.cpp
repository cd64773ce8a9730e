/*
 * Changes HP, EP and CP and shows the result. The Add and Sub methods note the old value, let
 * CGlobal alter the status, then feed gauges and popups from the old and new values, so the screen
 * shows what was really applied rather than what was asked for. Two battle rules sit beside them:
 * the experience a member earns from an enemy, and the HP that linked bodies take from their main
 * body.
 */
#include <algorithm>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kNoExpNoCp = 0x2000;          // flags: earns no experience, has no CP gauge
constexpr uint16_t kShowsSBreakReady = 0x8;      // second flags
constexpr uint16_t kLinkedDiesWithMain = 0x2000; // second flags
constexpr uint16_t kLinkedOwnHP = 0x2;           // second flags
constexpr int kBodyGauges = 16;
constexpr int kSBreakReadyActors = 4;
constexpr int32_t kSBreakReadyEffect = 22; // "sbkok"
constexpr uint16_t kTutorialCP = 98;
constexpr uint32_t kExpCap = 9999;
constexpr uint32_t kCPGaugeMax = 200;
constexpr uint32_t kCPGaugeLevel = 100;
enum PopupKind : int32_t {
    kPopupHP = 1,
    kPopupEPGain = 2,
    kPopupCPGain = 6,
    kPopupCPLoss = 7,
    kPopupEPLoss = 8,
};
enum GaugeKind : int32_t { kGaugeHP = 0, kGaugeEP = 1, kGaugeCP = 2 };

bool PartySide(const BtChrWork* actor)
{
    return (actor->m_wFlags & kPartySide) != 0;
}

} // namespace

void CBattle::AddHP(BtChrWork* actor, uint32_t amount, bool popup)
{
    const uint32_t old = actor->m_Status.m_dwHP;
    CGlobal::AddHP(&actor->m_Status, amount);
    // The unsigned difference wraps if HP ends up lower, and the cast turns it back into a
    // negative number: 100 to 80 gives -20.
    ShowHPChange(actor, static_cast<int32_t>(actor->m_Status.m_dwHP - old), old, popup);
}

void CBattle::ShowHPChange(BtChrWork* actor, int32_t delta, uint32_t old, bool popup)
{
    const PartyParameter& st = actor->m_Status;
    if (actor->m_wNo < kBodyGauges) {
        StartBodyGauge(actor, old, st.m_dwHP, st.m_dwMaxHP, st.m_dwMaxHP, kGaugeHP);
    }
    if (actor->m_wNo < kPartySlots) {
        StartPanelGauge(actor, old, st.m_dwHP, st.m_dwMaxHP, st.m_dwMaxHP, kGaugeHP);
    }
    if (popup) {
        AddPopup(actor, kPopupHP, delta);
    }
    m_bHPChanged = 1;
}

void CBattle::AddEP(BtChrWork* actor, uint32_t amount, bool popup)
{
    const uint32_t old = actor->m_Status.m_wEP;
    CGlobal::AddEP(&actor->m_Status, amount);
    ShowEPChange(actor, static_cast<int32_t>(actor->m_Status.m_wEP - old), old, popup);
}

void CBattle::ShowEPChange(BtChrWork* actor, int32_t delta, uint32_t old, bool popup)
{
    // Off the party side neither the gauge nor the popup is shown, even when popup is set.
    if (!PartySide(actor)) {
        return;
    }
    const PartyParameter& st = actor->m_Status;
    StartPanelGauge(actor, old, st.m_wEP, st.m_wMaxEP, st.m_wMaxEP, kGaugeEP);
    if (popup) {
        AddPopup(actor, kPopupEPGain, delta);
    }
}

// Returns the EP actually taken. Unless exact is set, the quartz bonus first adjusts the cost,
// which is held at zero or more so that it cannot turn into a gain.
uint32_t CBattle::SubEP(BtChrWork* actor, uint32_t amount, bool exact, bool popup)
{
    PartyParameter& st = actor->m_Status;
    if (!exact && m_pGlobal != nullptr) {
        amount = static_cast<uint32_t>(std::max(
            m_pGlobal->m_ItemProc.CalcQuartzBonus(actor->m_wNo, static_cast<int32_t>(amount)), 0));
    }
    const bool free = m_pGlobal != nullptr && m_pGlobal->m_Debug.TestBattleFlag(kDbgNoEpCost);
    const uint32_t old = st.m_wEP;
    CGlobal::SubEP(&st, free ? 0 : amount);
    const uint32_t taken = old - st.m_wEP;
    if (PartySide(actor)) {
        StartPanelGauge(actor, old, st.m_wEP, st.m_wMaxEP, st.m_wMaxEP, kGaugeEP);
    }
    if (popup) {
        AddPopup(actor, kPopupEPLoss, static_cast<int32_t>(taken));
    }
    return taken;
}

void CBattle::AddCP(BtChrWork* actor, int32_t amount)
{
    PartyParameter& st = actor->m_Status;
    if (actor->IsEmptySlot() || (actor->Conditions() & kCondKO) != 0 || st.m_dwHP == 0) {
        return;
    }
    if (m_nTutorialKind >= 2 && m_nTutorialKind <= 4) {
        // The scripted tutorial battles hold CP just short of an S-Break.
        if (st.m_wCP >= kTutorialCP) {
            return;
        }
        // At 90 CP a gain of 20 is cut to 8, which lands on 98.
        amount = std::min(amount, kTutorialCP - st.m_wCP);
    }
    const uint32_t old = st.m_wCP;
    CGlobal::AddCP(&st, amount);
    if (PartySide(actor) && (actor->m_wFlags & kNoExpNoCp) == 0) {
        StartPanelGauge(actor, old, st.m_wCP, static_cast<uint16_t>(st.m_nMaxCP), kCPGaugeLevel,
                        kGaugeCP);
        UpdateSBreakButton(actor, 0);
    }
    // Integer division detects a full hundred being crossed: 95 to 105 goes from 0 to 1 and plays
    // the effect, while 105 to 150 stays at 1 and does not.
    if ((actor->m_wNo < kSBreakReadyActors || (actor->m_wFlags2 & kShowsSBreakReady) != 0) &&
        old / 100 < st.m_wCP / 100u) {
        PlaySystemEffect(kSBreakReadyEffect, actor, nullptr, 0, 1.0f, nullptr);
    }
}

void CBattle::GiveCP(BtChrWork* actor, int32_t amount, bool popup)
{
    const int32_t old = actor->m_Status.m_wCP;
    AddCP(actor, amount);
    if (popup) {
        // When AddCP refuses the gain, as for a KO'd actor, the difference and so the popup is 0.
        AddPopup(actor, kPopupCPGain, actor->m_Status.m_wCP - old);
    }
}

void CBattle::SubCP(BtChrWork* actor, int32_t amount, bool popup)
{
    PartyParameter& st = actor->m_Status;
    const bool free = m_pGlobal != nullptr && m_pGlobal->m_Debug.TestBattleFlag(kDbgNoCpCost);
    const uint32_t old = st.m_wCP;
    CGlobal::SubCP(&st, free ? 0 : amount);
    if (PartySide(actor)) {
        StartPanelGauge(actor, old, st.m_wCP, kCPGaugeMax, kCPGaugeLevel, kGaugeCP);
        OnCPLowered(actor);
    }
    if (popup) {
        AddPopup(actor, kPopupCPLoss, static_cast<int32_t>(old - st.m_wCP));
    }
}

// Halves the experience for each level the enemy is below the member and adds a quarter for each
// level above: 800 at three levels below gives 100, while 100 at two levels above gives 125, then
// 156.
uint16_t CBattle::GetExpShare(const BtChrWork* member, const BtChrWork* enemy) const
{
    if (member->IsEmptySlot() || (member->m_wFlags & kNoExpNoCp) != 0) {
        return 0;
    }
    // 32 bits throughout, held to the pool's cap before it is narrowed.
    uint32_t exp = static_cast<uint32_t>(std::max(enemy->m_FileStatus.m_nExp, 0));
    const int32_t memberLevel = member->m_FileStatus.m_wLevel;
    const int32_t enemyLevel = enemy->m_FileStatus.m_wLevel;
    if (enemyLevel < memberLevel) {
        const int32_t shift = memberLevel - enemyLevel;
        // Shifting a 32-bit value by 32 or more is undefined, so so large a gap is answered with
        // zero directly.
        exp = shift >= 32 ? 0 : exp >> shift;
    }
    for (int32_t step = memberLevel; step < enemyLevel; ++step) {
        // Tested before the addition, so the sum can neither overflow nor pass the cap.
        if (exp >= kExpCap || kExpCap - exp < exp / 4) {
            exp = kExpCap;
            break;
        }
        exp += exp / 4;
    }
    exp = std::min(exp, kExpCap);
    // A member who qualifies gets at least 1, even when the halving has used up the whole amount.
    return static_cast<uint16_t>(exp == 0 ? 1 : exp);
}

// Copies HP from the body whose number equals the part's link, taking the first match in slot
// order. A part flagged kLinkedDiesWithMain does not copy: it drops to zero HP once bit 0 of the
// main body's turn history is set. That flag is tested first, so kLinkedOwnHP has no effect beside
// it.
void CBattle::SyncLinkedHP()
{
    for (int p = 0; p < kBodyGauges; ++p) {
        BtChrWork& part = m_aChrWork[p];
        if (part.IsEmptySlot()) {
            continue;
        }
        for (int q = 0; q < kBodyGauges; ++q) {
            const BtChrWork& main = m_aChrWork[q];
            if (main.IsEmptySlot() || main.m_wNo != part.m_wLink) {
                continue;
            }
            if ((part.m_wFlags2 & kLinkedDiesWithMain) != 0) {
                if ((main.m_abTurnHistory[0] & 1) != 0) {
                    part.m_Status.m_dwHP = 0;
                }
            } else if ((part.m_wFlags2 & kLinkedOwnHP) == 0) {
                part.m_Status.m_dwHP = main.m_Status.m_dwHP;
            }
            break;
        }
    }
}
