// The player's side of a turn: the command ring (step 12), the choice of a
// target or area (step 14) and of a move destination (step 16), the prompt
// that calls the guest (step 17) and the retreat attempt (step 34).
#include <cstdio>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/item/citemproc.h"
#include "game/scenario/script_sound.h"
#include "system/ccc.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

using namespace battle_act;
using namespace battle_turn;

namespace {

enum : uint16_t {
    kAlgoMove = 2,
    kAlgoAttack = 5,
    kAlgoCast = 6,
    kAlgoCharge = 8,
    kAlgoCraft = 9,
    kAlgoSCraft = 10,
    kAlgoItem = 11,
    kAlgoChainCraft = 15,
    kAlgoCraftRange300 = 18,
    kAlgoWait = 22,
};

constexpr uint32_t kFlagNoEscape = 0x4;
constexpr uint32_t kFlagNoCancel = 0x400;
constexpr uint32_t kSaveModeBattleInput = 0x20;
constexpr uint8_t kSideEnemyFirst = 8;
constexpr uint8_t kSideEnemyEnd = 16;
constexpr int32_t kNoSBreakActor = 14;
constexpr uint32_t kSBreakFailedRgb = 0xFF0088FF;
constexpr uint8_t kCameraChannels = 255;
constexpr uint16_t kTutorialCommand = 8;
constexpr uint16_t kTutorialCommand2 = 16;
constexpr uint16_t kTutorialAttack = 2;
constexpr uint16_t kTutorialChain = 128;
constexpr uint16_t kTutorialRetreat = 512;
constexpr int kRetreatTutorialDelay = 15; // logic steps the battle runs on first
constexpr int32_t kAreaFirst = 10;
constexpr int32_t kAreaNeedsTargets = 13;
constexpr int32_t kAreaNeedsTargets2 = 14;
constexpr int32_t kAreaWhole = 19;
constexpr int32_t kEquipRetreat = 158;
constexpr int kRetreatBonus = 50;
constexpr int kRetreatStep = 10;
constexpr uint16_t kAttackMotion = 5;
constexpr uint16_t kItemMotion = 10;
constexpr uint16_t kArtMotions[2] = {6, 7};
constexpr uint16_t kPackFlags = 8;
constexpr uint16_t kPreloadFlags = 136;
constexpr int kMotionSlotFirst = 0;
constexpr int kMotionSlotLast = 19;
constexpr uint16_t kLoadingState = 3;
constexpr float kBannerMs = 2000.0f;
constexpr int kSeDecide = 1;
constexpr int kSeCancel = 2;
constexpr int kSeRefused = 3;
constexpr int kSeRetreatFailed = 504;
constexpr uint32_t kRetreatYes = 0;
constexpr uint32_t kRetreatNo = 1;
constexpr uint32_t kGuestYes = 0;
constexpr uint32_t kGuestNo = 1;
constexpr int32_t kGuestActor = 6;
constexpr int32_t kPartyEscapeBit = 0x2;
constexpr int kConfirmButtons[4] = {5, 7, 14, 15}; // decide, cancel and both clicks
constexpr uint32_t kRecordChargeField = 12;

void PlaySe(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

// Tells CancelTargetSelect where to return: these kinds go back to a list, the others, such as
// attack and move, straight to the ring.
bool OpensAList(uint16_t kind)
{
    return kind == kActArt || kind == kActCraft || kind == kActSCraft || kind == kActChainCraft ||
           kind == kActItem || kind == kActTeamRush;
}

} // namespace

// Raises the battle input mode, which CommandMenu lowers again in sub-step 2, once the ring is up
// and the camera has settled.
void CBattle::OpenCommandMenu()
{
    m_pSaveData->SetMode(kSaveModeBattleInput);
    SetBattleCamera(6, 250);
    m_MainMenu.Open(m_nCurrentActor);
}

// Called on each pass of the command, target and move steps, so it gives up quickly and without
// side effects when it can't load. m_abPreRead is set just after a request is made; a try that
// fails for a busy cache or lack of memory is therefore repeated on the next call.
void CBattle::PreloadAttackMotion(BtChrWork* actor)
{
    const uint16_t n = actor->m_wNo;
    // Mark 0, which RetreatSucceeds raises, stands for a victory motion read ahead. If the battle
    // is still asking for commands, that guess was wrong; the mark has to be dropped here or the
    // next test would keep the attack motion from loading.
    if (m_abPreRead[n] == 0 && m_abPreReadMark[0] != 0) {
        m_abPreReadMark[0] = 0;
        m_byVictoryPreloaded = 0;
        DebugPrint("\n勝利モーション先読みしたけど誤報だったらしい\n\n");
    }
    if (m_abPreReadMark[0] != 0 || m_abPreReadMark[1] != 0 || m_abPreRead[n] != 0) {
        return;
    }
    CCC* cache = PackCache();
    // A slot still in the loading state holds back a new request, so this read-ahead doesn't add
    // to a load under way.
    if (cache == nullptr || cache->FindSlotByState(kLoadingState, -1) >= 0) {
        return;
    }
    const uint16_t subKey = MapPackId(actor, kAttackMotion);
    if (cache->CheckMemory(cache->GetPackSize(actor->m_dwPackId, subKey, 0), 0, 0) != 0) {
        return;
    }
    cache->RequestRange(kMotionSlotFirst, kMotionSlotLast, actor->m_dwPackId, subKey, kPreloadFlags,
                        0, 0);
    m_abPreRead[n] = 1;
}

// Puts the turn back to its owner after a refused S-Break. The popup appears over actor, the
// ring's owner, while pending names the member whose button is redrawn; a pending outside the
// actor range skips the button. Sub-step 0 makes CommandMenu open the ring anew, so callers close
// it first.
void CBattle::RefuseSBreak(BtChrWork* actor, int32_t pending)
{
    AddTextPopup(actor, "SBREAK FAILED", kSBreakFailedRgb);
    if (pending >= 0 && pending < kActors) {
        UpdateSBreakButton(&m_aChrWork[pending], 0);
    }
    m_nPendingSBreak = -1;
    m_nStep = kStepCommand;
    m_nSubStep = 0;
}

// Returns true when the S-Break has used up this call, whether it started or was refused, and
// CommandMenu must then do nothing more. It covers two cases: another actor has come to the head
// of the turn order, or the ring's owner has a pending S-Break itself.
bool CBattle::RunSBreakFromRing(BtChrWork* actor)
{
    const int32_t head = m_ActTurn.GetHeadChr();
    // From sub-step 3 on, CommandMenu deals with another member's S-Break through
    // m_nPendingSBreak, so this path is limited to the steps before it.
    if (head != m_nCurrentActor && head != 255 && m_nSubStep < 3) {
        DebugPrint("\n * * * ActiveChr(%d) != m_nSelect(%d) : S-Break ? * * *\n\n", head,
                   m_nCurrentActor);
        if (head < kNoSBreakActor && IsSBreakPending(head)) {
            const int32_t owner = m_nCurrentActor;
            BtChrWork* breaker = &m_aChrWork[head];
            ClearTargetList(breaker);
            ClearAreaCells();
            m_nPendingSBreak = head;
            // The turn is handed over before ExecSBreak and taken back if it refuses. With owner 2
            // and head 4, the current actor becomes 4; on refusal it is 2 again, the popup shows
            // over 2 and the button of 4 is redrawn.
            m_nCurrentActor = head;
            m_MainMenu.Close();
            if (ExecSBreak(breaker)) {
                m_SBreakMenu.ResetDecision();
                m_MainMenu.m_nCursor = 0;
                return true;
            }
            // The refused member's icon has left the bar again, and the ring
            // just closed was its owner's: the owner's turn goes on from a
            // ring opened afresh, as after a refusal chosen in the ring.
            m_nCurrentActor = owner;
            RefuseSBreak(actor, head);
            return true;
        }
    }
    // ExecSBreak is reached just for a pending S-Break. If it refuses the owner, the answer is
    // false and the ring carries on as if nothing had been asked.
    return IsSBreakPending(actor->m_wNo) && ExecSBreak(actor);
}

// Turns the ring's answer into the next step. A negative result means no choice yet and leaves
// everything as it is; a real choice closes the ring and ends with sub-step 0, so that the next
// step begins at its start.
void CBattle::TakeCommand(BtChrWork* actor)
{
    const int16_t result = m_MainMenu.GetResult();
    switch (result) {
    case CBattleMainMenu::kAttack:
        PackCache()->RequestRange(kMotionSlotFirst, kMotionSlotLast, actor->m_dwPackId,
                                  MapPackId(actor, kAttackMotion), kPackFlags, 0, 0);
        m_MainMenu.Close();
        m_ArtsName.OpenText(" Attack  ", kBannerMs, 0);
        SetActionAttack(actor);
        // Attack needs both the grid and the target list, because a target out of reach may still
        // be chosen and walked toward. Move, further down, builds the grid alone.
        MakeMoveGrid(actor, true, true, true, 9999);
        MakeTargetList(actor, kActAttack, true);
        m_SBreakMenu.RequestClose();
        m_nStep = kStepSelection;
        break;
    case CBattleMainMenu::kCraft:
        m_MainMenu.Close();
        actor->m_wActKind = kActCraft;
        m_nStep = kStepList;
        OpenActionMenu(CBattleMagMenu::kCrafts);
        break;
    case CBattleMainMenu::kItem:
        PackCache()->RequestRange(kMotionSlotFirst, kMotionSlotLast, actor->m_dwPackId, kItemMotion,
                                  kPackFlags, 0, 0);
        m_MainMenu.Close();
        actor->m_wActKind = kActItem;
        OpenActionMenu(CBattleMagMenu::kItems);
        m_nStep = kStepList;
        break;
    case CBattleMainMenu::kRetreat:
        m_MainMenu.Close();
        m_SBreakMenu.RequestClose();
        m_nStep = kStepRetreat;
        break;
    case CBattleMainMenu::kMove:
        m_MainMenu.Close();
        m_ArtsName.OpenText("  Move   ", kBannerMs, 0);
        actor->m_wActKind = kActMove;
        actor->m_wActId = 0;
        MakeMoveGrid(actor, true, true, true, 9999);
        m_SBreakMenu.RequestClose();
        m_nStep = kStepSelection;
        break;
    case CBattleMainMenu::kArts:
        m_MainMenu.Close();
        for (const uint16_t motion : kArtMotions) {
            PackCache()->RequestRange(kMotionSlotFirst, kMotionSlotLast, actor->m_dwPackId, motion,
                                      kPackFlags, 8, 0);
        }
        actor->m_wActKind = kActArt;
        m_nStep = kStepList;
        OpenActionMenu(CBattleMagMenu::kArts);
        break;
    default:
        // An answer without a case of its own gives the cancel sound and leaves the sub-step
        // alone, so the ring stays open and is read again.
        if (result >= 0) {
            PlaySe(kSeCancel);
            m_nStep = kStepCommand;
        }
        return;
    }
    m_nSubStep = 0;
}

// Sub-step 0 opens the ring, 1 waits for it, 2 lets input in and 3 reads the choice. The preload
// and the S-Break test come ahead of the switch, so an S-Break can take over in any of them.
void CBattle::CommandMenu()
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    PreloadAttackMotion(actor);
    if (RunSBreakFromRing(actor)) {
        return;
    }
    switch (m_nSubStep) {
    case 0:
        m_nStep10Mark = 0;
        OpenCommandMenu();
        m_nSubStep = 1;
        break;
    case 1:
        if ((m_pCamera != nullptr && m_pCamera->IsMoveDone(kCameraChannels) == 0) ||
            (m_MainMenu.GetFlags() & CBattleMenu::kActive) == 0) {
            break;
        }
        // Opening a tutorial leaves the sub-step at 1, so both checks are made again afterwards
        // and the second tutorial can follow the first. The ring goes on when neither is due.
        if (IsTutorialStep(kTutorialCommand)) {
            OpenTutorial(kTutorialCommand, 0);
        } else if (IsTutorialStep(kTutorialCommand2)) {
            OpenTutorial(kTutorialCommand2, 0);
        } else {
            m_nSubStep = 2;
        }
        break;
    case 2:
        RefreshSBreakButtons();
        m_pSaveData->ClearMode(kSaveModeBattleInput);
        m_nSubStep = 3;
        break;
    case 3:
        // Repeated on every pass while the ring waits, so targets and cells left from a cancelled
        // selection don't reach the next command.
        ClearTargetList(actor);
        ClearAreaCells();
        if (m_nPendingSBreak != -1) {
            const int32_t pending = m_nPendingSBreak;
            m_MainMenu.Close();
            // Here the breaker becomes the current actor after ExecSBreak has accepted, so a
            // refusal has no owner to put back. An index out of range is refused as well, without
            // touching the actor array.
            if (pending >= 0 && pending < kActors && ExecSBreak(&m_aChrWork[pending])) {
                m_nCurrentActor = pending;
                m_SBreakMenu.ResetDecision();
                m_MainMenu.m_nCursor = 0;
                return;
            }
            RefuseSBreak(actor, pending);
            return;
        }
        // The chain is rebuilt with the actor alone before each reading, which drops partners
        // gathered for a choice that was then cancelled.
        ClearChainMembers();
        AddChainMember(actor->m_wNo, true);
        TakeCommand(actor);
        break;
    default:
        break;
    }
}

void CBattle::CancelTargetSelect(BtChrWork* actor)
{
    // While cancelling is barred, the player hears the refusal and the step stays where it is.
    if ((m_dwFlags & kFlagNoCancel) != 0) {
        PlaySe(kSeRefused);
        return;
    }
    PlaySe(kSeCancel);
    m_ArtsName.Close();
    // The snapshot is popped on the way out, as MoveSelect and Retreat do on cancel, so the turn
    // order doesn't keep the abandoned action's preview.
    m_ActTurn.PopSnapshot(255);
    m_anTarget[3] = -1;
    KillMarker(actor);
    if (OpensAList(actor->m_wActKind)) {
        m_nStep = kStepList;
        OpenActionMenu(m_byOpenList);
    } else {
        m_nStep = kStepCommand;
        m_ArtsName.Close();
    }
    m_HelpBar.Close();
    m_nSubStep = 0;
}

// Checks the choice, then turns it into an algo. False means the player must choose again, and
// each such return comes before the actor's action, marker or items are changed; true lets
// TargetSelect go on to the wait step.
bool CBattle::DecideTarget(BtChrWork* actor, uint8_t shape)
{
    // Shape 14 needs at least one target for every kind, shape 13 for all but arts: an art of
    // shape 13 may be decided on empty ground.
    if (actor->m_nTargetCount == 0 &&
        ((shape == kAreaNeedsTargets && actor->m_wActKind != kActArt) ||
         shape == kAreaNeedsTargets2)) {
        PlaySe(kSeRefused);
        return false;
    }
    const uint16_t kind = actor->m_wActKind;
    const int32_t cursor = CursorTarget();
    if (kind == kActCraft && actor->m_nTargetCount == 0 && shape < kAreaFirst) {
        // A craft whose area holds nobody would spend its CP on nothing.
        DebugPrint("CBattle::TargetSelect: actor %d's craft %u has no target in its area; it "
                   "chooses again\n",
                   actor->m_wNo, actor->m_wActId);
        PlaySe(kSeRefused);
        return false;
    }
    // A first entry of 255 is an empty list and is turned into kTgtInvalid before the check. A
    // negative result means no target.
    int32_t first =
        CheckTargetWord(actor->m_awTarget[0] == 255 ? kTgtInvalid : actor->m_awTarget[0]);
    if (first < 0 && cursor >= 0) {
        // A move toward a target out of reach catches nobody; the cursor
        // names the target.
        first = cursor;
    }
    // Shapes from 10 up can do with a place alone. Past this test, a shape below 10 with the
    // cursor off a free cell has first at 0 or more, which the indexing of m_aChrWork[first] below
    // relies on.
    if (cursor != kTgtCell && shape < kAreaFirst && first < 0) {
        DebugPrint("CBattle::TargetSelect: actor %d decided without a target; it chooses again\n",
                   actor->m_wNo);
        PlaySe(kSeRefused);
        return false;
    }
    if (kind == kActAttack || kind == kActCraft || kind == kActSCraft || kind == kActItem ||
        kind == kActChainCraft || kind == kActTeamRush) {
        KillMarker(actor);
    }
    PlaySe(kSeDecide);
    m_HelpBar.Close();
    // A cursor on a free cell makes the decision a move there, whatever kind was chosen before, so
    // kind and id are rewritten before the move algo starts.
    if (cursor == kTgtCell) {
        actor->m_wActId = 0;
        actor->m_wActKind = kActMove;
        actor->m_vDestination = CVector(m_anCursorCell[0], 0.0f, m_anCursorCell[1]);
        SetAlgo(kAlgoMove, actor);
        return true;
    }
    if (shape < kAreaFirst) {
        // An actor without a body is placed by its destination instead. The casts drop the
        // fraction toward zero: 12.7 becomes 12 and -3.6 becomes -3.
        const CVector& at = m_aChrWork[first].m_pBody != nullptr ? m_aChrWork[first].m_pBody->m_vPos
                                                                 : m_aChrWork[first].m_vDestination;
        actor->m_anTargetCell[0] = static_cast<int16_t>(at.x);
        actor->m_anTargetCell[1] = static_cast<int16_t>(at.z);
    }
    if (first >= 0) {
        actor->m_wMainTarget = static_cast<uint16_t>(first);
    }
    switch (kind) {
    case kActAttack: {
        CVector cell;
        // With a cell to strike from, the attack goes ahead. Otherwise the turn is spent walking
        // toward the target, and the action becomes a move with id 0 so that it agrees with the
        // algo.
        if (first >= 0 && SearchReachableCells(actor, &m_aChrWork[first], &cell, false, true)) {
            SetActionAttack(actor);
            SetAlgo(kAlgoAttack, actor);
        } else if (first >= 0) {
            MoveToReach(actor, &m_aChrWork[first]);
            actor->m_wActKind = kActMove;
            actor->m_wActId = 0;
            SetAlgo(kAlgoMove, actor);
        }
        break;
    }
    case kActMove:
        // The cursor already turned an attack out of reach into a move
        // toward its target.
        if (first >= 0) {
            MoveToReach(actor, &m_aChrWork[first]);
            actor->m_wActId = 0;
            SetAlgo(kAlgoMove, actor);
        }
        break;
    case kActArt:
        // TargetSelect has hidden the area markers just before this call, so the art's marker must
        // be set here to stay visible during the cast.
        SetAreaMarker(m_nCurrentActor, cursor, 1);
        SetAlgo(kAlgoCast, actor);
        break;
    case kActCraft: {
        MagicData record{};
        const uint8_t* bytes = CopyMagicData(&record, actor, actor->m_wActId);
        // The charge field is two bytes, and either one being non-zero is enough: 0 and 2 select
        // the charge algo, 0 and 0 the plain craft. A missing record counts as no charge, and the
        // range 300 test below takes precedence over both.
        const bool charge = bytes != nullptr &&
                            (bytes[kRecordChargeField] != 0 || bytes[kRecordChargeField + 1] != 0);
        if (CItemProc::IsItemRange300(actor->m_wActId) != 0) {
            SetAlgo(kAlgoCraftRange300, actor);
        } else {
            SetAlgo(charge ? kAlgoCharge : kAlgoCraft, actor);
        }
        break;
    }
    case kActSCraft:
        m_HelpBar.Clear();
        // The bar on cancelling ends with the decision; left raised, it would also refuse the
        // cancel in later selections.
        m_dwFlags &= ~kFlagNoCancel;
        SetAlgo(kAlgoSCraft, actor);
        break;
    case kActItem:
        // The item is taken at the decision, ahead of its algo. All the refusals lie above, so a
        // choice that is sent back costs nothing.
        m_pItemProc->RemoveItem(actor->m_wActId, 1);
        SetAlgo(kAlgoItem, actor);
        m_ResultBonus.AddBonus(4, 2, 1);
        break;
    case kActChainCraft:
        SetAlgo(kAlgoChainCraft, actor);
        break;
    default:
        break;
    }
    return true;
}

// Each call reads the input once and acts on the answer: -2 cancels, 0 decides, anything else
// means the player is still choosing. Due tutorials return before the input is read, so they don't
// share a call with a decision.
void CBattle::TargetSelect()
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    if (m_MainMenu.GetResult() == CBattleMainMenu::kAttack && !m_MainMenu.IsFinished() &&
        IsTutorialStep(kTutorialAttack)) {
        OpenTutorial(kTutorialAttack, 0);
        return;
    }
    if (CItemProc::IsItemRange330(actor->m_wActId) != 0 && IsTutorialStep(kTutorialChain)) {
        OpenTutorial(kTutorialChain, 0);
        return;
    }
    m_pSaveData->ClearMode(kSaveModeBattleInput);
    uint8_t shape = 0;
    GetActionArea(actor, &shape, nullptr);
    PreloadAttackMotion(actor);
    int32_t answer = -1;
    // Shape 19 picks a free position, the other shapes from 10 up an area, and those below 10 a
    // single target; shape 13, for one, goes to SelectAreaInput.
    if (shape == kAreaWhole) {
        answer = SelectPositionInput(actor);
    } else if (shape >= kAreaFirst) {
        answer = SelectAreaInput(actor);
    } else {
        answer = ChooseTarget(actor);
    }
    const int32_t cursor = CursorTarget();
    m_anTarget[2] = cursor >= 0 ? cursor : -1;
    // Must come before DecideTarget, which may set an area marker for an art; clearing afterwards
    // would wipe it.
    if (answer == -2 || answer == 0) {
        ReleaseTargets(actor);
        HideAreaMarkers();
    }
    if (answer == -2) {
        CancelTargetSelect(actor);
        return;
    }
    if (answer == 0) {
        // After a refusal the step and sub-step stand, so the next call asks for a target again.
        if (DecideTarget(actor, shape)) {
            m_nStep = kStepWaitAction;
            m_nSubStep = 0;
            m_anTarget[3] = -1;
        }
        return;
    }
    FollowTargetInfo(actor);
}

// Uses the same answers as TargetSelect. TakeCommand has already made the action a move, so a
// decision adds just the id and the destination from the cursor cell. Cancelling goes straight to
// the ring, since a move has no list to return to.
void CBattle::MoveSelect()
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    PreloadAttackMotion(actor);
    m_pSaveData->ClearMode(kSaveModeBattleInput);
    const int32_t answer = ChooseMoveCell();
    if (answer == -2) {
        HideAreaMarkers();
        m_ActTurn.PopSnapshot(255);
        m_ArtsName.Close();
        PlaySe(kSeCancel);
        m_nStep = kStepCommand;
        m_nSubStep = 0;
    } else if (answer == 0) {
        PlaySe(kSeDecide);
        HideAreaMarkers();
        actor->m_wActId = 0;
        actor->m_vDestination = CVector(m_anCursorCell[0], 0.0f, m_anCursorCell[1]);
        SetAlgo(kAlgoMove, actor);
        m_nStep = kStepWaitAction;
        m_nSubStep = 0;
    }
}

// The first call puts up the question and later ones poll the answer. Yes starts the craft algo
// with the action the actor already carries, as neither kind nor id is set here; no and cancel
// both lead back to the ring.
void CBattle::CallGuest()
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    if (m_nSubStep == 0) {
        char text[kPromptBytes];
        // A long name is cut to fit the buffer, and snprintf still ends the text with a zero.
        std::snprintf(text, sizeof(text), "#5CCall %s?", m_aChrWork[kGuestActor].m_szName);
        OpenPrompt(text, 60);
        OpenYesNo(kGuestYes, kGuestNo, 128);
        m_nSubStep = 1;
        return;
    }
    const int answer = m_YesNo.InputValue();
    if (answer == static_cast<int>(kGuestYes)) {
        CloseYesNo();
        m_ArtsName.Close();
        SetAlgo(kAlgoCraft, actor);
        m_nStep = kStepWaitAction;
        m_nSubStep = 0;
    } else if (answer == static_cast<int>(kGuestNo) || answer == CYr6Menu::kCancel) {
        CloseYesNo();
        m_ArtsName.Close();
        m_nStep = kStepCommand;
        m_nSubStep = 0;
    }
}

// Gives the chance in percent, for both the prompt and the roll. The order matters: a sure escape
// replaces the base, the equipment bonus is added, the no-escape flag then overrides everything
// with 0, and the cap comes last. A base of 30 with the bonus gives 80; 60 gives 110, cut to 100.
int32_t CBattle::GetRetreatRate() const
{
    int32_t rate = m_byEscapeChance;
    bool enemyStands = false;
    for (int n = kSideEnemyFirst; n < kSideEnemyEnd; ++n) {
        const BtChrWork& enemy = m_aChrWork[n];
        // An enemy counts as standing when its slot is filled and no kCondDisabling bit is set.
        // One such enemy is enough to keep the rate below a sure escape.
        enemyStands =
            enemyStands || (!enemy.IsEmptySlot() && (enemy.Conditions() & kCondDisabling) == 0);
    }
    if (!enemyStands ||
        (m_pGlobal != nullptr && m_pGlobal->m_Debug.TestBattleFlag(kDbgEscape100))) {
        rate = 100;
    }
    if (m_nCurrentActor >= 0 && m_nCurrentActor < kPartySlots &&
        HasEquipEffect(m_nCurrentActor, kEquipRetreat) != 0) {
        rate += kRetreatBonus;
    }
    if ((m_dwFlags & kFlagNoEscape) != 0) {
        return 0;
    }
    return rate > 100 ? 100 : rate;
}

void CBattle::RetreatSucceeds(BtChrWork* actor)
{
    m_abPreReadMark[0] = 1;
    PlayRetreatVoice(actor, 1);
    m_anBattleWord[kWordPartyEscaped] |= kPartyEscapeBit;
    CCC* cache = PackCache();
    const int kept = cache->FindSlot(0, 0, 0);
    if (kept >= 0) {
        DebugPrint("InitBccのこす\n");
        // The slot found is stripped of the flags that Clear is given and gets them back
        // afterwards, which keeps its pack through the clearing. When none is found, Clear runs
        // without an exception.
        cache->ClearFlags(kept, kPackFlags);
    }
    cache->Clear(0, kPackFlags);
    if (kept >= 0) {
        cache->SetFlags(kept, kPackFlags);
    }
    // Has to follow the clearing, or what it loads could be cleared with the rest.
    PreLoadChrp();
    StartEscape(actor);
}

// Sub-step 0 asks, 1 takes the answer and rolls, and 2 to 4 play out a failure: fade back in,
// announce it, wait for a button. Success leaves from sub-step 1 through RetreatSucceeds.
void CBattle::Retreat()
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    CScreenCapture& capture = m_pGlobal->m_Capture;
    switch (m_nSubStep) {
    case 0: {
        // The sub-step stays at 0, so the question is put once the tutorial is no longer due.
        if (IsTutorialStep(kTutorialRetreat)) {
            OpenTutorial(kTutorialRetreat, kRetreatTutorialDelay);
            break;
        }
        if (m_pGlobal->IsReportOpen() != 0) {
            m_pGlobal->CloseReport();
        }
        m_ArtsName.OpenText(" Retreat  ", kBannerMs, 0);
        const int32_t rate = GetRetreatRate();
        if (rate == 100) {
            OpenPrompt("#5CRetreat?", 60);
        } else {
            char text[kPromptBytes];
            std::snprintf(text, sizeof(text), "#5CAttempt Retreat?\nRetreat Success Rate: #1C%d%%",
                          rate);
            OpenPrompt(text, 50);
        }
        OpenYesNo(kRetreatYes, kRetreatNo, 110);
        // The turn order shows the retreat as a move, the same kind a failed attempt ends up with.
        // A cancelled prompt pops this preview again.
        m_ActTurn.PreviewAction(actor, kActMove, 0, false);
        PlayRetreatVoice(actor, 0);
        m_nSubStep = 1;
        break;
    }
    case 1: {
        const int answer = m_YesNo.InputValue();
        if (answer == static_cast<int>(kRetreatNo) || answer == CYr6Menu::kCancel) {
            CloseYesNo();
            m_ActTurn.PopSnapshot(255);
            m_nStep = kStepCommand;
            m_nSubStep = 0;
        } else if (answer == static_cast<int>(kRetreatYes)) {
            CloseYesNo();
            m_ArtsName.Close();
            capture.FadeOut(1.0f, 255, 0);
            // The rate is worked out anew, not kept from the prompt. The roll must lie below it:
            // at 60, a roll of 59 escapes and 60 fails. The screen is already fading out, so both
            // outcomes start alike.
            if (CYr6Calc::RandN(100) < GetRetreatRate()) {
                RetreatSucceeds(actor);
                m_nStep = kStepWaitAction;
                m_nSubStep = 0;
            } else {
                m_nSubStep = 2;
            }
        }
        break;
    }
    case 2:
        // Each fade must finish before the next stage: the failure sound waits for the dark
        // screen, the voice and message for the picture to return.
        if (!capture.IsFadingOut()) {
            capture.FadeIn(1.0f, 0);
            if (m_pSeMgr != nullptr) {
                m_pSeMgr->SoundEffectPlay(kSeRetreatFailed, 1, 0, 100, 0, 35, 0);
            }
            m_nSubStep = 3;
        }
        break;
    case 3:
        if (!capture.IsFadingIn()) {
            PlayRetreatVoice(actor, 2);
            OpenPrompt("#5CRetreat failed!", 64);
            m_nSubStep = 4;
        }
        break;
    case 4: {
        const CPadState& pad = m_pGlobal->m_Pad;
        bool pressed = false;
        for (const int button : kConfirmButtons) {
            pressed = pressed || pad.m_abTrig[button] != 0;
        }
        if (!pressed) {
            break;
        }
        // Every failure raises the base chance by 10, up to 100: 40 becomes 50, and 95 becomes
        // 100. The sum is formed as an int, so it can't wrap before the comparison. The equipment
        // bonus isn't stored here.
        m_byEscapeChance = static_cast<uint8_t>(
            m_byEscapeChance + kRetreatStep > 100 ? 100 : m_byEscapeChance + kRetreatStep);
        m_pSaveData->SetMode(kSaveModeBattleInput);
        m_pGlobal->CloseReport();
        m_ArtsName.Close();
        // A failed attempt costs the turn: the actor is given an empty move and the wait algo, and
        // the battle goes on to the wait step instead of the ring.
        actor->m_wActKind = kActMove;
        actor->m_wActId = 0;
        SetAlgo(kAlgoWait, actor);
        m_nStep = kStepWaitAction;
        m_nSubStep = 0;
        break;
    }
    default:
        break;
    }
}
