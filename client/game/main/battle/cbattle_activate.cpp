// The turn's first decision and the list steps of a party member's command:
// activating a cast or charge begun on an earlier turn (step 30), the arts,
// craft and item list (step 15), the hand-over to the target, move or guest
// step (step 13), and the team-rush offer with its own target choice and
// the prompt that stops it (step 31).
#include <cstdio>
#include <cstring>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/citemproc.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"
#include "system/ccc.h"
#include "system/debug_print.h"

using namespace battle_act;
using namespace battle_turn;

namespace {

// ContinueCast moves 6 to 7 and 8 to 9. ActivateAction looks for 6 and 8 alone, so a cast or
// charge that has been activated is not activated again.
enum : uint16_t {
    kAlgoCast = 6,
    kAlgoCastDone = 7,
    kAlgoCharge = 8,
    kAlgoChargeDone = 9,
};

constexpr uint16_t kHoldActivation = 1;
constexpr uint16_t kOwnActionBase = 1000;
constexpr uint16_t kRedirectBase = 400;
constexpr uint16_t kEnemySide = 0x1000;
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemyCastEP = 1000;
constexpr uint32_t kFlagAutoBattle = 0x20;
constexpr uint16_t kModePlayer = 255;
constexpr uint16_t kGuestCraft = 172;
constexpr uint16_t kTeamRushId = 142;
constexpr uint32_t kSaveModeBattleInput = 0x20;
// Shapes 0 to 9 must have a valid unit as target when a cast is activated; from 10 up that check
// is skipped.
constexpr int32_t kFirstAreaShape = 10;
constexpr uint32_t kSBreakFailedColour = 0xFF0088FF;
// The stop prompt's character code argument and its answers.
constexpr int kTeamRushCharCode = 6;
constexpr uint32_t kStopYes = 1;
constexpr uint32_t kStopNo = 0;
// Pack requests of the chosen action.
constexpr uint32_t kArtEffectKey = 0x30190000;
constexpr uint32_t kItemEffectKey = 0x30190001;
constexpr uint16_t kRequestFlags = 8;
constexpr uint16_t kTeamRushPackFlags = 136;
constexpr uint16_t kTeamRushMotion = 30;
// The pack slot ranges must not overlap: motions use 0 to 19, effects 20 to 39, and the team rush
// one slot per party member from 40 to 43.
constexpr int kEffectSlotFirst = 20;
constexpr int kEffectSlotLast = 39;
constexpr int kMotionSlotFirst = 0;
constexpr int kMotionSlotLast = 19;
constexpr int kTeamRushSlot = 40;
constexpr float kTeamRushIconMs = 60.0f;
constexpr float kTeamRushPauseMs = 500.0f;
constexpr float kBannerMs = 2000.0f;
constexpr int kTeamRushChime = 564;
constexpr uint16_t kTutorialTeamRush = 256;
constexpr int kHelpTarget = 2;
constexpr int kHelpTeamRush = 3;
constexpr int kPartyMembers = 4;
constexpr int kMaxChainDraws = 1000;

void PlaySe(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

} // namespace

// Passes the known target codes and the actor numbers 0 to kActors - 1 through unchanged. Anything
// else is logged and becomes kTgtInvalid, so callers never index with an unknown word.
int32_t CBattle::CheckTargetWord(int32_t word)
{
    if (word == kTgtNone || word == kTgtCell || word == kTgtInvalid || word == kTgtAreaCell ||
        (word >= 0 && word < kActors)) {
        return word;
    }
    DebugPrint("CBattle: target word %d is none of the known codes; taken as nothing\n", word);
    return kTgtInvalid;
}

int32_t CBattle::CursorTarget() const
{
    return CheckTargetWord(m_anTarget[0]);
}

void CBattle::ResetCursorState()
{
    m_anTarget[0] = kTgtInvalid;
    m_anTarget[1] = kTgtInvalid;
    m_anTarget[2] = -1;
    m_anTarget[3] = -1;
    for (int16_t& cell : m_anCursorCell) {
        cell = -1;
    }
}

void CBattle::ClearCommandResult(CBattleMenu* menu)
{
    menu->m_nResult = 0;
    menu->m_nPrevCursor = 0;
}

// Every state other than kAlgoCast ends as a finished charge, so this must be called only for a
// unit in state 6 or 8, as ActivateAction ensures.
void CBattle::ContinueCast(BtChrWork* actor)
{
    SetAlgo(actor->m_wAlgo == kAlgoCast ? kAlgoCastDone : kAlgoChargeDone, actor);
    m_ActTurn.PreviewAction(actor, actor->m_wActKind, actor->m_wActId, false);
}

// Tries to carry out a cast or charge begun earlier. It fails if the unit can't pay or no target
// can be found; m_nStep is then not set here and ActivateAction asks for a new command instead.
bool CBattle::ActivateCast(BtChrWork* actor)
{
    m_pActivating = actor;
    uint8_t shape = 0;
    GetActionArea(actor, &shape, nullptr);
    MagicData record{};
    CopyMagicData(&record, actor, actor->m_wActId);
    uint16_t resource = actor->m_Status.m_wCP;
    if (actor->m_wAlgo == kAlgoCast) {
        // Casts are paid from EP and charges from CP. Enemy-side casters are measured against a
        // fixed 1000 instead of their own EP.
        resource = (actor->m_wFlags & kEnemySide) != 0 ? kEnemyCastEP : actor->m_Status.m_wEP;
    }
    int32_t cost = static_cast<int16_t>(record.epCost);
    if (m_pItemProc != nullptr) {
        cost = m_pItemProc->CalcQuartzBonus(actor->m_wNo, cost);
    }
    // The cost is compared after the quartz bonus, and an exact match is enough: 30 points pay a
    // cost of 30. Nothing is deducted here.
    if (resource < cost) {
        DebugPrint("CP足らん\n");
        return false;
    }
    if (shape < kFirstAreaShape) {
        const int32_t target = actor->m_awTarget[0];
        // The range test has to come before m_aChrWork is indexed, since a target word may be a
        // code and not an actor number.
        bool valid = target < kActors;
        if (valid) {
            const uint32_t cond = m_aChrWork[target].Conditions();
            // A vanished target is always refused; a fallen one is accepted only when the record
            // carries kTargetFallen.
            valid = (cond & kCondVanish) == 0 &&
                    ((cond & kCondKO) == 0 || (record.flags & kTargetFallen) != 0);
        }
        if (valid) {
            // The target was chosen on an earlier turn, so the grid and the list are built again
            // from the present positions before the target is looked up in it.
            MakeMoveGrid(actor, true, true, true, 9999);
            MakeTargetList(actor, actor->m_wActKind, false);
            valid = IsInTargetList(target);
        }
        if (!valid) {
            DebugPrint("クラフト発動[%d] ターゲットがいないので再選択\n", actor->m_wNo);
            // A lost target does not end the cast at once: a new one is sought first, and only a
            // result of 0 gives up.
            if (RethinkTarget(actor, 0) == 0) {
                DebugPrint("クラフト発動 再選択できなかった\n");
                return false;
            }
        }
    }
    ContinueCast(actor);
    m_nStep = kStepWaitAction;
    return true;
}

// Chooses who decides the action. Guests and AI units think at once and go straight to
// kStepWaitAction, while a player's unit goes to the command menu or, with the chain bonus active,
// to the team-rush offer.
void CBattle::AskForCommand(BtChrWork* actor)
{
    ClearCommandResult(&m_MainMenu);
    const bool automatic = (m_dwFlags & kFlagAutoBattle) != 0;
    // Tested before the AI mode and the automatic flag, so a guest slot thinks for itself in
    // either case.
    if (IsGuestSlot(actor->m_wNo, 1)) {
        ThinkSupport(actor);
        m_nStep = kStepWaitAction;
    } else if (actor->m_wAiMode == kModePlayer) {
        if (automatic) {
            m_nStep = kStepWaitAction;
        } else if (m_AtBonus.GetActiveBonus() == CAtBonusTable::kChain) {
            m_SBreakMenu.RequestClose();
            m_nStep = kStepTeamRush;
        } else {
            m_nStep = kStepCommand;
        }
    } else {
        // In automatic mode the unit does no thinking here; the step just moves on to wait.
        if (!automatic) {
            EnemyThink(actor);
        }
        m_nStep = kStepWaitAction;
    }
}

// Starts a unit's turn. The checks run in order of priority: a pending S-break, then disabling
// conditions, then a cast or charge in progress, then confusion, and at last a normal command.
// Moving one changes which wins when several apply.
void CBattle::ActivateAction()
{
    if (m_wStepHold == kHoldActivation) {
        return;
    }
    const int32_t stepBefore = m_nStep;
    int32_t n = 0;
    if ((m_dwFlags & kFlagAutoBattle) != 0) {
        // In automatic mode the actor number arrives in this word. A negative value means none has
        // come yet, so the step waits; once read, the word is overwritten so the same number isn't
        // taken again.
        n = m_anAutoWord[1];
        if (n < 0) {
            return;
        }
        m_anAutoWord[1] = kTgtNone;
    } else {
        n = m_ActTurn.GetHeadChr();
    }
    // An empty or out-of-range slot must not become m_nCurrentActor, because later steps index
    // m_aChrWork with it.
    if (n < 0 || n >= kActors || m_aChrWork[n].IsEmptySlot()) {
        DebugPrint("CBattle::ActivateAction: actor %d is not in the battle; the turn ends\n", n);
        m_nStep = kStepWaitAction;
        m_nSubStep = 0;
        return;
    }
    m_nCurrentActor = n;
    BtChrWork* actor = &m_aChrWork[n];
    PushTurnHistory(actor);
    if (CScript::IsMainPartyChrNo(actor->m_wChrNo)) {
        m_ResultBonus.AddBonus(2, 2, 1);
    } else {
        m_ResultBonus.AddBonus(2, 253, 0);
    }
    // Once entry 21 has been cancelled, later turns no longer add to it.
    if (m_ResultBonus.GetState(21) != CBTResultBonus::kCancelled) {
        m_ResultBonus.AddBonus(21, 2, 0);
    }
    // This branch returns before the condition checks. On success the step is left as ExecSBreak
    // set it; on failure the unit is handled as disabled and the turn still moves on.
    if (IsSBreakPending(n)) {
        if (!ExecSBreak(actor)) {
            AddTextPopup(actor, "SBREAK FAILED", kSBreakFailedColour);
            ThinkDisabled(actor);
            UpdateSBreakButton(actor, 0);
            m_nStep = kStepWaitAction;
            m_nSubStep = 0;
        }
        return;
    }
    bool activated = false;
    if ((actor->Conditions() & kCondDisabling) != 0) {
        ThinkDisabled(actor);
        m_nStep = kStepWaitAction;
        activated = true;
    } else if (actor->m_wAlgo == kAlgoCast || actor->m_wAlgo == kAlgoCharge) {
        // May stay false, in which case the unit falls through to AskForCommand below like one
        // with nothing pending.
        activated = ActivateCast(actor);
    } else {
        UnhideChrEffectWorks();
        if ((actor->Conditions() & kCondConfusion) != 0) {
            ConfusionThink(actor);
            m_nStep = kStepWaitAction;
            activated = true;
        }
    }
    m_fStepTimer = 0.0f;
    if (!activated) {
        AskForCommand(actor);
    }
    // A new step must begin at sub-step 0. If the step has not changed, its sub-step is kept.
    if (m_nStep != stepBefore) {
        m_nSubStep = 0;
    }
}

bool CBattle::CheckChosenLine(const BtChrWork* actor, int32_t line, int32_t entries)
{
    const int32_t lines = m_MagMenu.m_ != nullptr ? m_MagMenu.m_->m_nLineCount : 0;
    if (line < 0 || line >= lines) {
        DebugPrint("CBattle::CommitCommand: line %d of a list of %d; back to the command menu\n",
                   line, lines);
        return false;
    }
    const int32_t entry = m_MagMenu.m_abListIndex[line];
    if (entries > 0 && entry >= entries) {
        DebugPrint("CBattle::CommitCommand: line %d names list entry %d of %d; back to the "
                   "command menu\n",
                   line, entry, entries);
        return false;
    }
    (void)actor;
    return true;
}

// Function number 0 means there is none to run and passes. Call this after the action has been
// set, since it reads the function numbers stored in the actor.
bool CBattle::CheckActionFunctions(const BtChrWork* actor)
{
    for (const uint8_t function : {actor->m_byCastFunc, actor->m_byActFunc}) {
        if (function != 0 && !HasScriptFunction(actor, function)) {
            DebugPrint("CBattle: action %d of actor %d runs function %d its script does not "
                       "have; back to the command menu\n",
                       actor->m_wActId, actor->m_wNo, function);
            return false;
        }
    }
    return true;
}

void CBattle::CloseList()
{
    m_MagMenu.Close();
    if (m_pGlobal != nullptr) {
        m_pGlobal->CloseHelpWindow();
    }
}

// Common way back to the command menu for a cancelled or refused choice: closes the list, pops the
// turn-order snapshot and clears the action id, so no half-chosen action stays on the actor.
void CBattle::CancelCommand(BtChrWork* actor)
{
    CloseList();
    m_ActTurn.PopSnapshot(255);
    m_ArtsName.Close();
    actor->m_wActId = 0;
    m_nStep = kStepCommand;
    m_nSubStep = 0;
}

// Ids from 1000 up index the actor's own magic table, so 1003 gives the m_wId of entry 3. An index
// past the table gives 0; lower ids are returned as they are.
uint16_t CBattle::ArtEffectId(const BtChrWork* actor, uint16_t id) const
{
    if (id < kOwnActionBase) {
        return id;
    }
    const int32_t own = id - kOwnActionBase;
    if (own >= BtChrWork::kOwnMagic) {
        return 0;
    }
    return actor->m_aMagic[own].m_wId;
}

// Uses line as an index without a test, so CheckChosenLine must have passed first. It has no
// failure of its own; CommitCommand checks the script functions afterwards.
bool CBattle::CommitArt(BtChrWork* actor, uint16_t id, int32_t line)
{
    const int32_t entry = m_MagMenu.m_abListIndex[line];
    SetActionMagic(actor, id, entry);
    m_anLastArt[actor->m_wNo] = id;
    PackCache()->RequestRange(kEffectSlotFirst, kEffectSlotLast, kArtEffectKey,
                              ArtEffectId(actor, id), kRequestFlags, 0, 0);
    return true;
}

void CBattle::PreviewListChoice(uint16_t id)
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    // Keeps the kind from before the reclassification below, which may overwrite m_wActKind; the
    // test for an art at the end uses this copy.
    const uint16_t kind = actor->m_wActKind;
    actor->m_wActId = id;
    // All three kinds are accepted because an earlier preview may have changed the kind: going
    // from a chain craft back to a plain one must restore kActCraft.
    if (kind == kActCraft || kind == kActTeamRush || kind == kActChainCraft) {
        if (CItemProc::IsItemRange140(id) != 0) {
            actor->m_wActKind = kActTeamRush;
        } else if (CItemProc::IsItemRange330(id) != 0) {
            MarkChainPartners(id);
            actor->m_wActKind = kActChainCraft;
        } else {
            actor->m_wActKind = kActCraft;
        }
    }
    m_ActTurn.PreviewAction(actor, actor->m_wActKind, id, kind == kActArt);
}

// Sorts the chosen id into a chain craft, an S-craft by id range, or a craft whose table depends
// on the open tab. A false return may leave the actor partly set; CommitCommand then calls
// CancelCommand.
bool CBattle::CommitCraft(BtChrWork* actor, uint16_t id, int32_t line)
{
    const int32_t entry = m_MagMenu.m_abListIndex[line];
    const bool sCraftTab = m_MagMenu.m_ != nullptr && m_MagMenu.m_->m_nTab == 1;
    if (CItemProc::IsItemRange330(id) != 0) {
        MarkChainPartners(id);
        actor->m_wActKind = kActChainCraft;
        actor->m_wActId = id;
    } else if (CItemProc::IsItemRange250(id) != 0) {
        // The line was already checked against the list; this adds the limit of the S-craft table,
        // which differs from that of the craft table used below.
        if (!CheckChosenLine(actor, line, BtChrWork::kSCraftAi)) {
            return false;
        }
        SetActionSCraft(actor, id, entry);
        actor->m_wActKind = kActSCraft;
    } else {
        MakeMoveGridForAction(actor);
        if (sCraftTab) {
            if (!CheckChosenLine(actor, line, BtChrWork::kSCraftAi)) {
                return false;
            }
            SetActionSCraft(actor, id, entry);
        } else {
            if (!CheckChosenLine(actor, line, BtChrWork::kCraftAi)) {
                return false;
            }
            SetActionCraft(actor, id, entry);
        }
    }
    if (!CheckActionFunctions(actor)) {
        return false;
    }
    // Remembered only after the checks have passed, so a refused craft does not replace the last
    // one used.
    m_anLastCraft[actor->m_wNo] = id;
    m_wChainWord = 0;
    const BtChrWork* owner = actor;
    uint16_t index = 0;
    if (actor->m_wActKind == kActChainCraft) {
        // A chain craft takes its motion pack from the first chain member, or from the actor if
        // there is none. A negative combo index falls back to 0.
        const BtChrWork* first = GetChainMember(0);
        owner = first != nullptr ? first : actor;
        const int32_t combo = ComboCraftIndex(id);
        index = static_cast<uint16_t>(combo < 0 ? 0 : combo);
    } else {
        index = CraftMotionIndex(actor);
    }
    actor->m_byComboIndex = static_cast<uint8_t>(index);
    PackCache()->RequestRange(kMotionSlotFirst, kMotionSlotLast, owner->m_dwPackId,
                              MapPackId(owner, index), kRequestFlags, 0, 0);
    return true;
}

bool CBattle::CommitItem(BtChrWork* actor, uint16_t id)
{
    MakeMoveGrid(actor, true, true, true, 9999);
    actor->m_wActKind = kActItem;
    actor->m_wActId = id;
    m_nLastItem = id;
    BuildItemAction(id, 3);
    // Items below 400 use their own id as the pack key, so 399 stays 399; from 400 up the key
    // comes from GetSystemRedirect. An item without a pack is still committed, just with no effect
    // requested.
    const uint16_t subKey = id >= kRedirectBase ? GetSystemRedirect(id) : id;
    if (subKey == kNoFunction) {
        DebugPrint("CBattle::CommitCommand: item %d has no effect pack\n", id);
    } else {
        PackCache()->RequestRange(kEffectSlotFirst, kEffectSlotLast, kItemEffectKey, subKey,
                                  kRequestFlags, 0, 0);
    }
    return true;
}

// Handles the open list each time the step runs. A chosen line is turned into an id, committed by
// the list it belongs to, and followed by a target list for the selection step; any refusal goes
// through CancelCommand.
void CBattle::CommitCommand()
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    if (m_MagMenu.m_ == nullptr) {
        DebugPrint("CBattle::CommitCommand: the list is not open; back to the command menu\n");
        CancelCommand(actor);
        return;
    }
    const int result = m_MagMenu.Input(static_cast<uint32_t>(m_nCurrentActor));
    // Cancel and disabled are tested by name before the general negative test; what is left below
    // zero means no line has been chosen yet.
    if (result == CYr6Menu::kCancel) {
        CancelCommand(actor);
        PlaySe(2);
        return;
    }
    if (result == CYr6Menu::kDisabled) {
        // Refused: the list waits with the cursor still on the greyed line.
        PlaySe(3);
        m_MagMenu.m_->m_nResult = CYr6Menu::kNone;
        return;
    }
    if (result < 0) {
        // The list stays: its help window follows the tab now shown.
        FitListHelp();
        return;
    }
    const int32_t lines = m_MagMenu.m_->m_nLineCount;
    if (result >= lines || m_MagMenu.m_->m_pdwValues == nullptr) {
        DebugPrint("CBattle::CommitCommand: line %d of a list of %d; back to the command menu\n",
                   result, lines);
        CancelCommand(actor);
        return;
    }
    CloseList();
    PlaySe(1);
    const uint16_t id = static_cast<uint16_t>(m_MagMenu.m_->m_pdwValues[result]);
    bool committed = false;
    switch (m_MainMenu.GetResult()) {
    case CBattleMainMenu::kArts:
        // The order matters: the line is checked before CommitArt indexes with it, and the
        // functions after it, once the new action is set.
        committed = CheckChosenLine(actor, result, BtChrWork::kArtsAi) &&
                    CommitArt(actor, id, result) && CheckActionFunctions(actor);
        break;
    case CBattleMainMenu::kCraft:
        committed = CommitCraft(actor, id, result);
        break;
    case CBattleMainMenu::kItem:
        committed = CommitItem(actor, id);
        break;
    default:
        DebugPrint("CBattle::CommitCommand: command %d has no list; back to the command menu\n",
                   m_MainMenu.GetResult());
        break;
    }
    if (!committed) {
        CancelCommand(actor);
        return;
    }
    // Built only now because CommitCraft and CommitItem may have changed m_wActKind, which both
    // calls take.
    MakeTargetList(actor, actor->m_wActKind, false);
    MakeTargetArea(actor, actor->m_wActKind);
    m_SBreakMenu.RequestClose();
    m_nStep = kStepSelection;
    m_nSubStep = 0;
}

// Runs once per hand-over, guarded by the sub-step, and sends a move to kStepMove, craft 172 to
// kStepGuest and the rest to kStepTarget. The sub-step goes back to 0 so the next step starts from
// its beginning.
void CBattle::BeginSelection()
{
    if (m_nSubStep != 0 || m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    m_nSubStep = 1;
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    ResetCursorState();
    ShowRangeRings();
    if (actor->m_wActKind == kActMove) {
        SetCursorToActor();
        SetTargetCamera(kStepMove);
        m_nStep = kStepMove;
    } else if (actor->m_wActId == kGuestCraft) {
        m_nStep = kStepGuest;
    } else {
        InitTargetCursor();
        SetTargetCamera(kStepTarget);
        m_fTargetZoom = 1.0f;
        m_nStep = kStepTarget;
        m_HelpBar.Open(kHelpTarget);
    }
    m_nSubStep = 0;
}

// Returns the number of the closest candidate, or -1 if none qualifies. Party-side units win
// whatever the distance: one at 10 is chosen over another unit at 2.
int32_t CBattle::NearestCandidate(const BtChrWork* from) const
{
    const BtChrObj* origin = from->m_pBody;
    int32_t nearest[2] = {-1, -1}; // party side, any other
    float best[2] = {9999999.0f, 9999999.0f};
    for (int i = 0; i < m_wCandidateCount && i < 17; ++i) {
        const BtChrWork* unit = m_apCandidate[i];
        if (unit == nullptr || unit == from || unit->m_pBody == nullptr || origin == nullptr) {
            continue;
        }
        const float dx = unit->m_pBody->m_vPos.x - origin->m_vPos.x;
        const float dz = unit->m_pBody->m_vPos.z - origin->m_vPos.z;
        // Squared ground distance, enough for comparing: offsets of 3 and 4 give 25. Height is
        // ignored, and on a tie the earlier candidate stays.
        const float d = dx * dx + dz * dz;
        const int side = (unit->m_wFlags & kPartySide) != 0 ? 0 : 1;
        if (d < best[side]) {
            best[side] = d;
            nearest[side] = unit->m_wNo;
        }
    }
    return nearest[0] >= 0 ? nearest[0] : nearest[1];
}

// Sets up the offer or falls back to the command menu. It needs at least two able members, the
// actor among those able to join, and at least one target.
void CBattle::OfferTeamRush(BtChrWork* actor)
{
    actor->m_wActKind = kActTeamRush;
    actor->m_wActId = kTeamRushId;
    if (m_pCamera != nullptr) {
        m_pCamera->LookingTgt_Clear();
    }
    int able = 0;
    for (int n = 0; n < kPartyMembers; ++n) {
        if (!m_aChrWork[n].IsEmptySlot() && CanJoinTeamRush(&m_aChrWork[n])) {
            ++able;
        }
    }
    MakeTargetList(actor, kActTeamRush, true);
    if (able < 2 || !CanJoinTeamRush(actor) || m_wCandidateCount == 0) {
        DebugPrint("CBattle::TeamRush: %d able members; back to the command menu\n", able);
        m_nStep = kStepCommand;
        m_nSubStep = 0;
        return;
    }
    // Must come before the target list, area cells and chain are cleared; TeamRush calls
    // RestoreTeamRushState if the player stops the rush.
    SaveTeamRushState();
    ClearTargetList(actor);
    ClearAreaCells();
    ClearChainMembers();
    AddChainMember(actor->m_wNo, true);
    // Joins the other members in random order by redrawing slots 0 to 3. With three able and the
    // actor in slot 1, draws of 1, 3, 0 skip the first, add the other two and stop. The draw limit
    // ends the loop even if the count is never reached.
    for (int draws = 0; m_wChainMembers < able && draws < kMaxChainDraws; ++draws) {
        const int slot = CrtRand() % kPartyMembers;
        BtChrWork* member = &m_aChrWork[slot];
        if (member->IsEmptySlot() || !CanJoinTeamRush(member) || IsChainMember(slot)) {
            continue;
        }
        AddChainMember(slot, true);
        if (m_pCamera != nullptr) {
            m_pCamera->LookingTgt_Add(static_cast<uint16_t>(slot), "", 0.0f);
        }
    }
    for (int i = 0; i < kPartyMembers; ++i) {
        if (!m_aChrWork[i].IsEmptySlot()) {
            PackCache()->RequestRange(kTeamRushSlot + i, kTeamRushSlot + i,
                                      m_aChrWork[i].m_dwPackId, kTeamRushMotion, kTeamRushPackFlags,
                                      0, 0);
        }
    }
    if (m_pCamera != nullptr) {
        m_pCamera->LookingTgt_MoveTo(100, 25.0f, 25.0f);
    }
    m_nSubStep = 1;
    m_nStepCounter = 0;
    // With the timer at 0, the first icon appears on the next pass without a wait.
    m_fStepTimer = 0.0f;
}

void CBattle::DecideTeamRushTarget(BtChrWork* actor)
{
    if (CursorTarget() >= 8) {
        m_anTarget[3] = -1;
        m_HelpBar.Close();
    }
    KillMarker(actor);
    ReleaseTargets(actor);
    HideAreaMarkers();
    m_ArtsName.Close();
    const int32_t nearest = NearestCandidate(actor);
    // The nearest candidate replaces the cursor's choice; without one, m_anTarget[0] stays as it
    // was.
    if (nearest >= 0) {
        m_anTarget[0] = nearest;
    }
    m_nStep = kStepChainCraft;
    m_nSubStep = 0;
}

// Clears the target display and list before the question is answered. Sub-step 8 reads the answer,
// and a "no" goes back to sub-step 6, which builds them again.
void CBattle::AskStopTeamRush(BtChrWork* actor)
{
    m_HelpBar.Close();
    char text[kPromptBytes];
    // "一斉攻撃をやめますか？　" (stop the team rush?) in the game's code page.
    std::snprintf(text, sizeof(text),
                  "#5C%c\x88\xea\x90\xc4\x8d\x55\x8c\x82\x82\xf0\x82\xe2\x82\xdf\x82\xdc\x82\xb7"
                  "\x82\xa9\x81\x48\x81\x40",
                  kTeamRushCharCode);
    OpenPrompt(text, 60);
    OpenYesNo(kStopYes, kStopNo, 136);
    ReleaseTargets(actor);
    ClearTargetList(actor);
    KillMarker(actor);
    HideAreaMarkers();
    m_HelpBar.Close();
    m_nSubStep = 8;
}

// Runs the offer as a chain of sub-steps: 0 sets up, 1 shows the icons, 2 announces, 6 opens the
// target choice, 7 waits for it and 8 asks whether to stop. Sub-step 7 leaves for kStepChainCraft,
// and 8 either returns to 6 or leaves for the command menu.
void CBattle::TeamRush()
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    // Counts down before the switch on every pass; sub-steps 1, 2 and 6 wait until it reaches 0 or
    // less.
    m_fStepTimer -= m_fFrameTime;
    switch (m_nSubStep) {
    case 0:
        OfferTeamRush(actor);
        break;
    case 1:
        if (m_fStepTimer > 0.0f) {
            break;
        }
        // One member per 60 ms: with three members, three icons appear in turn and the next pass
        // starts the 500 ms pause.
        if (m_nStepCounter < m_wChainMembers) {
            const BtChrWork* member = GetChainMember(m_nStepCounter);
            if (member != nullptr) {
                m_Emotion.Add(member->m_wNo, 0.0f, 2.0f, 2, 7, 40, 1, 1.0f);
                PlaySe(kTeamRushChime);
            }
            ++m_nStepCounter;
            m_fStepTimer = kTeamRushIconMs;
        } else {
            m_fStepTimer = kTeamRushPauseMs;
            m_nSubStep = 2;
        }
        break;
    case 2:
        if (m_fStepTimer <= 0.0f) {
            PlayTeamRushVoice(actor);
            m_ArtsName.OpenText("TEAMRUSH chance!!", kBannerMs, 0);
            m_fStepTimer = kTeamRushPauseMs;
            m_nSubStep = 6;
        }
        break;
    case 6:
        if (m_fStepTimer > 0.0f) {
            break;
        }
        // Stays in sub-step 6 while the tutorial step holds, so the target choice opens only after
        // it.
        if (IsTutorialStep(kTutorialTeamRush)) {
            OpenTutorial(kTutorialTeamRush, 0);
            break;
        }
        m_pSaveData->ClearMode(kSaveModeBattleInput);
        ResetCursorState();
        // The list has to be made again here, because both OfferTeamRush and AskStopTeamRush clear
        // it.
        MakeTargetList(actor, kActTeamRush, true);
        InitTargetCursor();
        SetTargetCamera(kStepTarget);
        SetAreaMarker(actor->m_wNo, CursorTarget(), 0);
        m_HelpBar.Open(kHelpTeamRush);
        m_nSubStep = 7;
        break;
    case 7: {
        const int32_t answer = SelectTeamRushTarget(actor);
        if (answer == 0) {
            DecideTeamRushTarget(actor);
        } else if (answer == kTeamRushCancelled) {
            AskStopTeamRush(actor);
        } else {
            FollowTargetInfo(actor);
        }
        break;
    }
    case 8: {
        m_HelpBar.Close();
        m_pSaveData->SetMode(kSaveModeBattleInput);
        const int answer = m_YesNo.InputValue();
        // Cancelling the question counts as "no" and returns to the target choice. The timer has
        // already run out, so sub-step 6 doesn't wait again.
        if (answer == static_cast<int>(kStopNo) || answer == CYr6Menu::kCancel) {
            CloseYesNo();
            m_nSubStep = 6;
        } else if (answer == static_cast<int>(kStopYes)) {
            CloseYesNo();
            // Stopping undoes the offer: the turn-order snapshot is popped and the state saved by
            // OfferTeamRush comes back before the command menu opens.
            m_ActTurn.PopSnapshot(255);
            RestoreTeamRushState();
            m_nStep = kStepCommand;
            m_nSubStep = 0;
        }
        break;
    }
    default:
        break;
    }
}
