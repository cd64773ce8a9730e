// The S-Break rules: which party member may S-Break, the buttons following
// each member's CP, the request from a button or a quick direction that
// puts the member at the head of the AT bar, and the start of the S-craft
// when the member's turn comes.
#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/ccc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr int kSBreakWords = 16;
// Menu item numbers and actor slots agree for these four members, so one index serves both
// m_SBreakMenu and m_aChrWork.
constexpr int kMembers = 4;
constexpr int kPartyActors = 8;
constexpr int kFirstEnemy = 8;
constexpr int kEnemyEnd = 16;
constexpr int kCharacters = 12;
constexpr uint16_t kGuest = 0x2000;
// Three condition bits in one mask; an enemy with any one of them set is left out of the count.
constexpr uint32_t kCondUntargetable = 0x84008000;
constexpr uint16_t kSCraftFirst = 250;
constexpr uint16_t kSCraftLast = 299;
constexpr uint16_t kMagicNeedsEnemy = 0x10; // flag word of the craft record
constexpr size_t kMagicFlagsOffset = 2;
constexpr size_t kMagicAreaOffset = 5;
constexpr uint8_t kAreaWithoutTarget = 10; // area kinds from 10 need no target
constexpr uint16_t kAlgoCast = 6;
constexpr uint16_t kAlgoCharge = 8;
constexpr uint16_t kAlgoEscape = 21;
constexpr uint16_t kAlgoSBreakWait = 24;
constexpr uint16_t kTutorialSBreak = 0x20;
constexpr uint32_t kFlagTutorialRuns = 0x10;
constexpr uint32_t kFlagSBreakStarts = 0x400;
constexpr uint8_t kRecordSBreaks = 16;
constexpr int kEffectSlotFirst = 0;
constexpr int kEffectSlotLast = 19;
constexpr uint16_t kEffectPackFlags = 10;

} // namespace

// Judges the craft number saved for the character, not the CP. The character number is checked
// against 12 first because it indexes m_SBreakCraft. Both ends of the range count: 250 and 299
// pass, 249 and 300 fail.
bool CBattle::IsSCraftUsable(int32_t unit) const
{
    if (unit < 0 || unit >= kActors || m_aChrWork[unit].m_wChrNo >= kCharacters) {
        return false;
    }
    const CSSaveData* save = m_pSaveData != nullptr ? m_pSaveData : &m_pGlobal->m_SaveData;
    const uint16_t craft = save->m_SBreakCraft[m_aChrWork[unit].m_wChrNo];
    return craft >= kSCraftFirst && craft <= kSCraftLast;
}

// Answers true for a bad unit, a character number past the table or a craft without a record as
// well, so true alone does not mean that the member can act. Callers here pair it with CanSBreak.
bool CBattle::SCraftNeedsNoEnemy(int32_t unit) const
{
    if (unit < 0 || unit >= kActors || m_aChrWork[unit].m_wChrNo >= kCharacters) {
        return true;
    }
    const BtChrWork& work = m_aChrWork[unit];
    const CSSaveData* save = m_pSaveData != nullptr ? m_pSaveData : &m_pGlobal->m_SaveData;
    const uint8_t* record = GetMagicData(&work, save->m_SBreakCraft[work.m_wChrNo]);
    return record == nullptr || (ReadLE16(record + kMagicFlagsOffset) & kMagicNeedsEnemy) == 0;
}

int32_t CBattle::CountTargetableEnemies() const
{
    int32_t count = 0;
    for (int n = kFirstEnemy; n < kEnemyEnd; ++n) {
        const BtChrWork& work = m_aChrWork[n];
        if (!work.IsEmptySlot() && (work.Conditions() & kCondUntargetable) == 0) {
            ++count;
        }
    }
    return count;
}

// A nonzero word at the actor's number means that its S-Break was requested and its turn has not
// started it yet. CheckSBreakInput sets the word, and ClearPendingSBreak, called first thing in
// ExecSBreak, takes it back.
bool CBattle::IsSBreakPending(int32_t unit) const
{
    return unit >= 0 && unit < kSBreakWords && m_anBattleWord[unit] != 0;
}

void CBattle::ClearPendingSBreak(const BtChrWork* actor)
{
    if (actor->m_wNo < kSBreakWords) {
        m_anBattleWord[actor->m_wNo] = 0;
    }
}

void CBattle::DisableSBreakMember(const BtChrWork* actor)
{
    if (actor->m_wNo < kMembers) {
        m_SBreakMenu.DisableItem(actor->m_wNo);
    }
}

void CBattle::ResetSBreak()
{
    std::fill(m_anBattleWord, m_anBattleWord + kSBreakWords, 0);
    m_nSBreakInsertMode = 1;
    m_nPendingSBreak = -1;
}

// Decides by HasSBreakCraft alone; neither CP nor enemies are looked at here.
// RefreshAllSBreakItems follows a true result with UpdateSBreakButton, which brings in both.
bool CBattle::RefreshSBreakItem(int32_t member)
{
    const bool enabled = HasSBreakCraft(member);
    if (enabled) {
        m_SBreakMenu.EnableItem(member);
    } else {
        m_SBreakMenu.DisableItem(member);
    }
    return enabled;
}

void CBattle::RefreshAllSBreakItems()
{
    for (int n = 0; n < kMembers; ++n) {
        BtChrWork& work = m_aChrWork[n];
        if (work.IsEmptySlot() || (work.m_wFlags & kGuest) != 0) {
            continue;
        }
        if (RefreshSBreakItem(n)) {
            UpdateSBreakButton(&work, 0);
        }
    }
}

void CBattle::UpdateSBreakButton(BtChrWork* actor, int32_t reset)
{
    const int32_t n = actor->m_wNo;
    // While the request waits for its turn the button stays as CheckSBreakInput left it; without
    // this return a CP change could activate it again.
    if (IsSBreakPending(n)) {
        return;
    }
    if (reset != 0) {
        m_SBreakMenu.SetLevel(n, 0);
    }
    // One level for each full 100 CP, the rest dropped: 99 gives 0, 100 to 199 give 1, and 200
    // gives 2. From level 1 the item is activated.
    const int32_t level = actor->m_Status.m_wCP / 100;
    if (level >= 1) {
        m_SBreakMenu.Activate(n);
    }
    m_SBreakMenu.SetLevel(n, level);
    // Enabling is decided for all four members together, since it also depends on which enemies
    // can still be targeted.
    RefreshSBreakButtons();
}

// The counterpart of UpdateSBreakButton for falling CP. The button is deactivated when the member
// cannot S-Break and holds less than 100 CP; the level is written in either case, so a fall from
// 230 to 120 shows 1 and keeps the button active.
void CBattle::OnCPLowered(BtChrWork* actor)
{
    const int32_t n = actor->m_wNo;
    const int32_t level = actor->m_Status.m_wCP / 100;
    if (!CanSBreak(n) && level == 0) {
        m_SBreakMenu.Deactivate(n, 0);
    }
    m_SBreakMenu.SetLevel(n, level);
}

void CBattle::RefreshSBreakButtons()
{
    // An escape under way by a party actor closes the whole menu and skips the item update. The
    // range check comes first because m_nCurrentActor is -1 before any actor has been chosen.
    if (m_nCurrentActor >= 0 && m_nCurrentActor < kPartyActors &&
        m_aChrWork[m_nCurrentActor].m_wAlgo == kAlgoEscape) {
        m_SBreakMenu.RequestClose();
        return;
    }
    // Takes back a close asked for earlier, by an escape or by ExecSBreak, before the items are
    // set again.
    m_SBreakMenu.ClearCloseRequest();
    const bool enemy = CountTargetableEnemies() > 0;
    for (int n = 0; n < kMembers; ++n) {
        if (m_aChrWork[n].IsEmptySlot()) {
            continue;
        }
        // Without a targetable enemy, a member keeps its button just when its S-craft's record
        // does not demand one.
        if (CanSBreak(n) && (enemy || SCraftNeedsNoEnemy(n))) {
            m_SBreakMenu.EnableItem(n);
        } else {
            m_SBreakMenu.DisableItem(n);
        }
    }
}

void CBattle::CheckSBreakInput()
{
    if ((m_SBreakMenu.GetFlags() & CBattleMenu::kActive) == 0) {
        return;
    }
    if (IsTutorialStep(kTutorialSBreak) && (m_dwFlags & kFlagTutorialRuns) == 0) {
        return;
    }
    // The last enemy may have become untargetable since the buttons were last refreshed, so the
    // items are corrected before the choice is read below.
    if (CountTargetableEnemies() == 0) {
        for (int n = 0; n < kMembers; ++n) {
            if (CanSBreak(n) && SCraftNeedsNoEnemy(n)) {
                m_SBreakMenu.EnableItem(n);
            } else {
                m_SBreakMenu.DisableItem(n);
            }
        }
    }
    int32_t choice = m_SBreakMenu.GetResult();
    const int32_t direction = GetQuickDirection();
    // Quick directions count from 1, so direction 3 means member 2. A usable direction overrides
    // the menu's own result; an unusable one leaves that result standing.
    if (direction > 0 && m_SBreakMenu.IsItemUsable(direction - 1)) {
        choice = direction - 1;
    }
    if (choice >= 0 && choice < kMembers) {
        // A second request from a member already waiting is dropped, as is any request while the
        // AT bar gives 255 as its head. This return leaves m_nPendingSBreak as it was.
        if (IsSBreakPending(choice) || m_ActTurn.GetHeadChr() == 255) {
            return;
        }
        BtChrWork* member = &m_aChrWork[choice];
        const auto casting = [](uint16_t algo) { return algo == kAlgoCast || algo == kAlgoCharge; };
        // A member caught casting or charging, now or in its previous algo, must drop that action
        // before it is put in the AT bar, or the old cast would still be attached to it when the
        // S-Break turn comes.
        if (casting(member->m_wAlgo) || casting(member->m_wPrevAlgo)) {
            ClearChrAction(member, 0);
            SetAlgo(kAlgoSBreakWait, member);
        }
        m_SBreakMenu.ResetDecision();
        m_SBreakMenu.Deactivate(choice, 1);
        member->m_nAT = 0;
        m_ActTurn.InsertChr(member, m_nSBreakInsertMode);
        // Set after the insertion; from here UpdateSBreakButton and further input skip this member
        // until ExecSBreak clears the word.
        m_anBattleWord[choice] = 1;
        CSSaveData& save = m_pSaveData != nullptr ? *m_pSaveData : m_pGlobal->m_SaveData;
        m_pGlobal->UnlockRecord(kRecordSBreaks, save.RaiseCounter(CSSaveData::kCounterSBreaks), 0);
    }
    m_nPendingSBreak = choice >= 0 && choice < kMembers ? choice : -1;
}

// Returns true once the battle has been moved to the selection step with the S-craft as the
// actor's action. On false the step and flags are unchanged and the inserted turn has been cleared
// from the AT bar.
bool CBattle::ExecSBreak(BtChrWork* actor)
{
    DebugPrint("\n**ExecSBreak : MODE=%d\n\n", m_nStep);
    const int32_t n = actor->m_wNo;
    // Cleared before any check, so a refused S-Break leaves no request behind and the member can
    // ask again.
    ClearPendingSBreak(actor);
    const auto refuse = [&] {
        m_ActTurn.ClearInserted(actor);
        return false;
    };
    // Checked again because the state may have changed between the request and this turn.
    if (!CanSBreak(n)) {
        return refuse();
    }
    const CSSaveData* save = m_pSaveData != nullptr ? m_pSaveData : &m_pGlobal->m_SaveData;
    actor->m_wActId = save->m_SBreakCraft[actor->m_wChrNo];
    actor->m_wActKind = battle_act::kActSCraft;
    // The lists are built from the action just written to the actor, so the id and kind have to be
    // set before them, and m_wCandidateCount is read after them.
    MakeTargetList(actor, battle_act::kActSCraft, false);
    MakeTargetArea(actor, battle_act::kActSCraft);
    const uint8_t* record = GetMagicData(actor, actor->m_wActId);
    if (record == nullptr) {
        return refuse();
    }
    // The list just built holds the S-craft's possible targets; the member
    // picks among them later, so its own target list is still empty here.
    const bool aimed = m_wCandidateCount > 0 || record[kMagicAreaOffset] >= kAreaWithoutTarget;
    const bool needsEnemy = (ReadLE16(record + kMagicFlagsOffset) & kMagicNeedsEnemy) != 0;
    // Two separate tests: area kind 10 passes the first with no candidates, yet is still refused
    // if the craft's flag demands an enemy and none can be targeted.
    if (!aimed || (needsEnemy && CountTargetableEnemies() == 0)) {
        return refuse();
    }
    m_wChainWord = 0;
    // Asks for the craft's effect pack now, ahead of the selection step. Without a pack cache the
    // request is skipped and the S-craft starts all the same.
    if (CCC* cache = PackCache()) {
        cache->RequestRange(kEffectSlotFirst, kEffectSlotLast, actor->m_dwPackId,
                            MapPackId(actor, CraftMotionIndex(actor)), kEffectPackFlags, 0, 0);
    }
    m_dwFlags |= kFlagSBreakStarts;
    m_SBreakMenu.RequestClose();
    m_MainMenu.Close();
    m_nStep = battle_turn::kStepSelection;
    m_nSubStep = 0;
    return true;
}

CBattle::SBreakRing CBattle::SBreakRingState() const
{
    SBreakRing ring;
    ring.shown = (m_SBreakMenu.GetFlags() & CBattleSBreakMenu::kSomeUsable) != 0;
    ring.cursor = m_SBreakMenu.GetCursor();
    ring.pointerOnUsable = m_pGlobal != nullptr && m_SBreakMenu.UsableItemUnderPointer() >= 0;
    return ring;
}
