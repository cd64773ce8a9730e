// The action algos: the normal attack, the craft, the art, the S-craft, the
// item and an enemy's last action. Each prepares its action once, hands the
// steps to the procedure its action record names and closes the action when
// the procedure reports step 100. The procedures mostly start a function of
// the actor's action script and wait for it; merge, split and summon bring a
// unit prepared by the AI onto the grid.
#include <algorithm>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/item/citemproc.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "system/ccc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// The same numbers that RunAlgo and SetAlgo use. They are written out again in this file, so a
// change has to be made in both places.
enum : uint16_t {
    kAlgoIdle = 0,
    kAlgoCast = 6,
    kAlgoCharge = 8,
    kAlgoDefeat = 12,
    kAlgoPause = 24,
};

// The step ranges shared by the action algos: 0 prepares, 1-99 belong to the procedure, 100 is the
// procedure's report that it is done, and 101 waits for the remaining damage cues. Only the
// S-craft goes on to 102. A procedure must therefore keep its own steps below 100.
enum : uint16_t {
    kStepProcedure = 1,
    kStepDone = 100,
    kStepClose = 101,
    kStepSCraftFade = 102,
};

// Action kinds.
constexpr uint16_t kKindArt = 2;
constexpr uint16_t kKindCraft = 3;
constexpr uint16_t kKindSCraft = 4;

// Fields of an action record.
constexpr int kRecProcedure = 0;
// These are byte offsets into the record. The area is a single byte; the other fields are 16-bit
// little-endian words read through RecordWord.
constexpr int kRecArea = 5;
constexpr int kRecDelay = 14;
constexpr int kRecCost = 16;
constexpr int kRecSlot2P1 = 26; // split mode, summoner link
// Areas below this number lie around the first target; from this number on they lie on the cell in
// m_anTargetCell.
constexpr uint8_t kAreaOnCell = 10;

// Action-script functions.
constexpr int32_t kFuncAppear = 0;
constexpr int32_t kFuncStand = 1;
constexpr int32_t kFuncWalk = 2;
constexpr int32_t kFuncItem = 10;
constexpr int32_t kFuncCraftBase = 16;
constexpr int32_t kFuncSCraftBase = 26;
constexpr int32_t kAllThreads = 255;
constexpr int32_t kSignalUnitReady = 2;

constexpr uint32_t kModeBattleCamera = 0x20;
constexpr uint16_t kBodyHidden = 0x8;
constexpr uint16_t kBodyShown = 0x1;
constexpr uint16_t kBodyNoObstacle = 0x40;
constexpr uint16_t kBodySCraft = 0x2000;
constexpr uint16_t kDispKeepChip = 0x8000;
constexpr uint16_t kFlagsHasLink = 0x80;
constexpr uint16_t kSideSummoned = 0x2;
constexpr uint16_t kWorkEmpty = 0x8000;
constexpr int kLastPartyActor = 7;
constexpr int kSBreakWords = 16;
constexpr int kShownActors = 20;
constexpr int32_t kNoItemWalk = 525;
constexpr int32_t kArtFlagId = 121;
constexpr uint16_t kArtFlag = 727;
constexpr uint16_t kLastCameraNone = 0xFFFF;
constexpr uint32_t kEnterATDelay = 20;

// Pack-cache memory reserves (KB) around an S-craft's script.
constexpr uint32_t kReserveSCraftBlock = 1408;
constexpr uint32_t kReserveBigBlock = 2048;
constexpr uint32_t kReserveSCraftTotal = 2006;
constexpr uint32_t kReserveBlock = 1024;
constexpr uint32_t kReserveTotal = 1750;

constexpr uint32_t kScriptStartWait = 500;
constexpr uint32_t kCameraMove = 500;
constexpr uint32_t kItemCamera = 300;
constexpr uint32_t kDarkenIn = 1500;
constexpr uint32_t kDarkenOut = 1000;
constexpr uint32_t kMergeLeaveWait = 500;
constexpr uint32_t kSplitWait = 250;
constexpr uint32_t kSummonFade = 1000;
constexpr uint32_t kSummonWait = 200;
constexpr int32_t kCameraActionPreset = 9;
constexpr int32_t kCameraItemPreset = 18;
constexpr int32_t kCameraSCraftEndPreset = 23;
constexpr int32_t kDarkenMode = 1;
constexpr uint16_t kPackKind = 9;
constexpr uint16_t kPackRequestFlag = 0x2;

// Craft and S-craft function bases: the first id of each character.
constexpr int32_t kCraftIdBase = 150;
constexpr int32_t kCraftIdsPerChr = 10;
constexpr int32_t kSCraftIdBase = 250;
constexpr int32_t kSCraftIdsPerChr = 5;
constexpr uint16_t kLastScriptedChr = 9;

// Conditions under which a resumed actor only idles.
constexpr uint32_t kStandStill = kCondKO | kCondVanish | kCondInstantDeath | kCondFaint |
                                 kCondSleep | kCondPetrify | kCondFreeze;

// A missing record reads as 0 in every field: the action then costs nothing, and AlgoMagic finds
// no procedure under number 0 and ends it at once.
int16_t RecordWord(const uint8_t* record, int at)
{
    return record != nullptr ? static_cast<int16_t>(ReadLE16(record + at)) : 0;
}

CCamera* CameraOf(CGlobal* global)
{
    CGlobal* g = global != nullptr ? global : g_pGlobal;
    return g != nullptr ? &g->m_Camera : nullptr;
}

// Split and summon bring their unit into an enemy slot the AI prepared.
constexpr int32_t kFirstEnemySlot = 8;
constexpr int32_t kLastEnemySlot = 15;

int16_t CellOfBody(float v)
{
    // The small addition makes up for float error before the fraction is cut off: 6.9995 becomes
    // 7.0005 and gives cell 7, where a plain cast would give 6.
    return static_cast<int16_t>(v + 0.001f);
}

} // namespace

// Checked before the slot is used as an index, because the value comes from what the AI prepared
// and may name no unit. Slots 8-15 pass if they are occupied.
bool CBattle::IsPreparedEnemySlot(int32_t slot) const
{
    return slot >= kFirstEnemySlot && slot <= kLastEnemySlot && !m_aChrWork[slot].IsEmptySlot();
}

// The start shared by attack, craft, art and S-craft. The item and the enemy's last action set the
// parts they need themselves.
void CBattle::BeginActionCommon(BtChrWork* actor)
{
    if (m_pSaveData != nullptr) {
        m_pSaveData->SetMode(kModeBattleCamera);
    }
    m_adwPendingCond[16] = 1;
    actor->m_nTargetIndex = 0;
    m_nSeChannel = 0;
}

// Gathers everyone the action reaches, either around m_awTarget[0] or around m_anTargetCell.
// Whichever of the two the area uses must be filled in beforehand. Without a record the area
// counts as 0 and the first target is used.
void CBattle::CollectActionTargets(BtChrWork* actor, const uint8_t* record)
{
    const uint8_t area = record != nullptr ? record[kRecArea] : 0;
    if (area < kAreaOnCell) {
        CollectAreaTargets(actor->m_wNo, actor->m_awTarget[0], nullptr);
    } else {
        CollectAreaTargets(actor->m_wNo, kTgtAreaCell, actor->m_anTargetCell);
    }
}

// Called in each logic step of step 101. As long as StepDamageCue reports work left it returns
// without changing the step, so the algo comes back here; the action is not closed before the last
// cue is through.
void CBattle::CloseAction(BtChrWork* actor, bool toStep102)
{
    if (m_nCueReplay == 0) {
        EndSkipPlayback();
    }
    if (StepDamageCue() != 0) {
        return;
    }
    EndEffectSkip();
    // An S-craft still has a fade to wait for. The other actions go to the pause, which marks the
    // actor ready.
    if (toStep102) {
        actor->m_wAlgoStep = kStepSCraftFade;
    } else {
        SetAlgo(kAlgoPause, actor);
    }
}

// Brings an actor back to what it was doing before an S-craft interrupted it. The caller must fill
// in m_wReturnAlgo first, as AlgoSCraft does from m_wPrevAlgo. The algo is written directly, since
// SetAlgo would reset the step and might park the request.
void CBattle::BeginAction(BtChrWork* actor)
{
    // A falling actor finishes its defeat.
    if (actor->IsEmptySlot() || actor->m_wAlgo == kAlgoDefeat || actor->m_byDefeatStarted != 0) {
        return;
    }
    if ((actor->Conditions() & kStandStill) != 0) {
        SetAlgo(kAlgoIdle, actor);
        StartDisabledMotion(actor);
        return;
    }
    const uint16_t back = actor->m_wReturnAlgo;
    if ((back == kAlgoCast || back == kAlgoCharge) && actor->m_byActionCancelled == 0) {
        // The cast algo's step 100 starts the cast motion again.
        actor->m_wAlgo = back;
        actor->m_wAlgoStep = kStepDone;
        actor->m_byCastStarted = 1;
        return;
    }
    // Step 0 makes AlgoDefault start the stand motion in the next logic step.
    actor->m_wAlgo = kAlgoIdle;
    actor->m_wAlgoStep = 0;
}

// Runs the normal attack and the craft. Step 0 collects the targets and pays the cost, steps below
// 100 go to the procedure, and step 100 cleans up and goes straight on into the closing step.
void CBattle::AlgoAttack(BtChrWork* actor)
{
    CCamera* camera = CameraOf(m_pGlobal);
    BtChrObj* body = actor->m_pBody;
    if (actor->m_wAlgoStep == 0) {
        BeginActionCommon(actor);
        const uint8_t* record = GetMagicData(actor, actor->m_wActId);
        CollectActionTargets(actor, record);
        // A normal attack shows no name and costs no CP, so both are left to the craft kinds.
        if (actor->m_wActKind == kKindCraft || actor->m_wActKind == kKindSCraft) {
            EndChrEffect(actor, 0, 0);
            EndChrEffect(actor, 0, 1);
            ShowActionName(actor);
            SubCP(actor, RecordWord(record, kRecCost), false);
        }
        SetActionState(actor, 0.0f, 0.0f, 0);
        SaveChrPos();
        if (body != nullptr) {
            // The starting place is kept, since the procedure may move the body during the attack.
            body->m_vHome = body->m_vPos;
        }
        DebugPrint("AlgoAttack chr%d mag[%d] act[%d]\n", actor->m_wNo, actor->m_wActId,
                   actor->m_wAlgo);
        actor->m_wAlgoStep = kStepProcedure;
        return;
    }
    // When the procedure sets step 100, this call still returns; the clean-up follows in the next
    // logic step.
    if (actor->m_wAlgoStep < kStepDone) {
        AlgoMagic(actor);
        return;
    }
    if (actor->m_wAlgoStep == kStepDone) {
        if (actor->m_wNo <= kLastPartyActor && m_pGlobal != nullptr) {
            // Only actors 0-7 count. A craft adds 5 to the counter and a normal attack 1;
            // AlgoArtsExec adds 5 for an art.
            m_pGlobal->m_wAtChainCounter += actor->m_wActKind == kKindCraft ? 5 : 1;
        }
        if (camera != nullptr) {
            camera->StopAllMoves();
            camera->ClearFollowChr();
        }
        m_nSeChannel = 0;
        if (body != nullptr) {
            body->m_vSavedPos = body->m_vPos;
        }
        if (body != nullptr && (body->m_bDispFlags & kDispKeepChip) != 0) {
            // The flag holds for one action: it is cleared as soon as it has been obeyed, so the
            // next action closes in the usual way.
            body->m_bDispFlags &= static_cast<uint16_t>(~kDispKeepChip);
            ForgetChrAtodeAll(0);
            DebugPrint("ReleaseSCraftChip(0) はキャンセル\n");
        } else {
            ReleaseChrAtodeAll(0);
        }
        ReleaseChrAtodeAll(0);
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->ReleaseFieldEffects();
        }
        ReleaseModelWorks();
        m_anDisplaySwitch[0] = 1;
        m_anDisplaySwitch[1] = 0;
        // Stealth lasts through the attack and is lost when it closes. An art gives it up at the
        // start instead.
        if (IsStealthBreakable(actor)) {
            RemoveCondition(actor, kCondStealth, 0);
        }
        actor->m_wAlgoStep = kStepClose;
    }
    if (actor->m_wAlgoStep == kStepClose) {
        CloseAction(actor, false);
    }
}

// Runs an art after its cast. It has the same steps as AlgoAttack, but pays EP and darkens the
// background from step 0 until the procedure is done.
void CBattle::AlgoArtsExec(BtChrWork* actor)
{
    if (actor->m_wAlgoStep == 0) {
        BeginActionCommon(actor);
        const uint8_t* record = GetMagicData(actor, actor->m_wActId);
        // Read before the targets are collected, so the cell set below belongs to the target the
        // art was aimed at, whatever the collected list begins with.
        const uint16_t first = actor->m_awTarget[0];
        CollectActionTargets(actor, record);
        // An art aimed at an actor gets that actor's cell as its target cell. With an area of 10
        // or more the cell was chosen beforehand and must not be overwritten.
        if ((record == nullptr || record[kRecArea] < kAreaOnCell) && first < kActors &&
            m_aChrWork[first].m_pBody != nullptr) {
            const CVector& at = m_aChrWork[first].m_pBody->m_vPos;
            actor->m_anTargetCell[0] = static_cast<int16_t>(at.x);
            actor->m_anTargetCell[1] = static_cast<int16_t>(at.z);
        }
        if (actor->m_wNo <= kLastPartyActor && actor->m_wActId == kArtFlagId &&
            m_pSaveData != nullptr) {
            m_pSaveData->SetFlag(kArtFlag);
        }
        SaveChrPos();
        ShowActionName(actor);
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->KillEffect(&actor->m_pOwnEffect);
        }
        EndChrEffect(actor, 0, 0);
        EndChrEffect(actor, 0, 1);
        if (IsStealthBreakable(actor)) {
            RemoveCondition(actor, kCondStealth, 0);
        }
        const int16_t cost = RecordWord(record, kRecCost);
        // A negative cost becomes 0 before the conversion to unsigned; -1 would otherwise turn
        // into 4294967295 EP.
        SubEP(actor, static_cast<uint32_t>(std::max<int16_t>(cost, 0)), false, false);
        ResetHitCache(actor);
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->BeginBgDarken(kDarkenMode, kDarkenIn);
        }
        actor->m_wAlgoStep = kStepProcedure;
        return;
    }
    if (actor->m_wAlgoStep < kStepDone) {
        AlgoMagic(actor);
        return;
    }
    if (actor->m_wAlgoStep == kStepDone) {
        if (actor->m_wNo <= kLastPartyActor && m_pGlobal != nullptr) {
            m_pGlobal->m_wAtChainCounter += 5;
        }
        if (CCamera* camera = CameraOf(m_pGlobal)) {
            camera->StopAllMoves();
        }
        if (m_pEffectMngr != nullptr) {
            // Belongs to BeginBgDarken in step 0. Step 100 is the one place here that lifts the
            // darkening, so a procedure has to reach it.
            m_pEffectMngr->EndBgDarken(kDarkenOut);
        }
        for (uint32_t slot = 2; slot <= 9; ++slot) {
            EndChrEffect(actor, 1, slot);
        }
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->ReleaseFieldEffects();
        }
        m_anDisplaySwitch[0] = 1;
        m_anDisplaySwitch[1] = 0;
        m_nSeChannel = 0;
        actor->m_wAlgoStep = kStepClose;
    }
    if (actor->m_wAlgoStep == kStepClose) {
        CloseAction(actor, false);
    }
}

// Runs an S-craft on a field cleared of everyone not involved. Step 0 hides the actors and marks
// those taking part, step 100 restores positions and restarts the others, and step 102 waits for
// the fades before the actor pauses. The S-craft flag and its battle word are set in step 0 and
// cleared in step 100, so they hold for the whole procedure.
void CBattle::AlgoSCraft(BtChrWork* actor)
{
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    CCamera* camera = CameraOf(m_pGlobal);
    const uint16_t no = actor->m_wNo;
    if (actor->m_wAlgoStep == 0) {
        if (g != nullptr) {
            g->m_Clock.m_fSpeed = 1.0f;
            g->m_Capture.CrossFade(1.0f);
        }
        BeginActionCommon(actor);
        const uint8_t* record = GetMagicData(actor, actor->m_wActId);
        CollectActionTargets(actor, record);
        for (uint32_t slot = 2; slot <= 9; ++slot) {
            EndChrEffect(actor, 1, slot);
        }
        FaceActor(actor, actor->m_awTarget[0], true);
        SaveChrPos();
        if (actor->m_pBody != nullptr) {
            actor->m_pBody->m_wState = 0;
        }
        ResetHitCache(actor);
        // All sixteen are hidden first. The actor, its targets and the first target's companion
        // are then marked with kBodySCraft, so the marking has to come after this loop.
        for (int n = 0; n < 16; ++n) {
            HideChr(&m_aChrWork[n]);
        }
        if (actor->m_pBody != nullptr) {
            actor->m_pBody->m_wFlags |= kBodySCraft;
        }
        const uint16_t first = actor->m_awTarget[0];
        // When the first target has a linked companion, that body is marked as well, even if it is
        // not in the target list.
        if (first < kActors && (m_aChrWork[first].m_wFlags2 & kFlagsHasLink) != 0) {
            const uint8_t linked = GetCompanion(first);
            if (linked < kActors) {
                BtChrObj& body = m_aChrObj[linked];
                body.m_wFlags = static_cast<uint16_t>(
                    (body.m_wFlags & ~(kBodyHidden | kBodyShown)) | kBodySCraft);
            }
        }
        // The count is limited to 16 entries and numbers outside the actor range are skipped, so a
        // bad entry cannot be used as an index.
        for (int t = 0; t < actor->m_nTargetCount && t < 16; ++t) {
            const uint16_t target = actor->m_awTarget[t];
            if (target >= kActors) {
                continue;
            }
            BtChrWork& work = m_aChrWork[target];
            if (work.m_pBody != nullptr) {
                work.m_pBody->m_wFlags =
                    static_cast<uint16_t>((work.m_pBody->m_wFlags & ~kBodyShown) | kBodySCraft);
            }
            // Targets drop their current motion and stand, ready for the scene. The actor is left
            // out because its own script is about to run, and a knocked-out target keeps lying.
            if (target != no && (work.Conditions() & kCondKO) == 0) {
                StopChrScript(&work, 0);
                StartChrScript(&work, kFuncStand, 0, 0);
            }
        }
        ShowActionName(actor);
        // Any cost other than 0 takes all the CP the actor has, not the number in the record. With
        // 175 CP the level becomes 1 and 175 are spent; with 200 it becomes 2. The amount is read
        // first, as SubCP changes it.
        if (RecordWord(record, kRecCost) != 0) {
            const uint16_t cp = actor->m_Status.m_wCP;
            actor->m_bySCraftLevel = static_cast<uint8_t>(cp / 100);
            SubCP(actor, cp, false);
        }
        if (no < kSBreakWords) {
            m_anBattleWord[no] = 0;
        }
        m_dwFlags |= kFlagSCraft;
        ShowSkipBar();
        m_anBattleWord[kWordSCraftRunning] = 1;
        actor->m_wAlgoStep = kStepProcedure;
        return;
    }
    if (actor->m_wAlgoStep < kStepDone) {
        AlgoMagic(actor);
        return;
    }
    if (actor->m_wAlgoStep == kStepDone) {
        if (camera != nullptr) {
            camera->StopAllMoves();
            camera->ClearFollowChr();
        }
        // Puts the actors back where SaveChrPos recorded them in step 0. Bit 0 of m_wKeepPositions
        // changes the argument to false.
        RestoreChrPos((m_wKeepPositions & 1) == 0);
        m_anBattleWord[kWordSCraftRunning] = 0;
        m_dwFlags &= ~kFlagSCraft;
        ReleaseCutIns();
        for (int n = 0; n < kShownActors; ++n) {
            BtChrWork& work = m_aChrWork[n];
            if (work.IsEmptySlot() || IsGuestSlot(n, 1)) {
                continue;
            }
            // A knocked-out actor is not shown here, but it still goes through BeginAction below,
            // which gives it its disabled motion.
            if ((work.Conditions() & kCondKO) == 0) {
                ShowChr(&work, 1);
            }
            if (n != no) {
                // Must be set before BeginAction, which reads it: an actor that was casting when
                // the S-craft began has 6 here and returns to its cast.
                work.m_wReturnAlgo = work.m_wPrevAlgo;
                if (work.m_pBody != nullptr) {
                    work.m_pBody->m_nLastFunc = -1;
                }
                BeginAction(&work);
            }
        }
        // Taken away whether or not IsStealthBreakable would allow it; the other actions ask that
        // first.
        if ((actor->Conditions() & kCondStealth) != 0) {
            RemoveCondition(actor, kCondStealth, 0);
        }
        SetBattleCamera(kCameraSCraftEndPreset, 0);
        StopChrScript(actor, 0);
        StartChrScript(actor, kFuncStand, 0, 0);
        ReleaseChrAtodeAll(0);
        if (actor->m_pBody != nullptr) {
            actor->m_pBody->m_vSavedPos = actor->m_pBody->m_vPos;
        }
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->ReleaseFieldEffects();
        }
        ReleaseModelWorks();
        m_anDisplaySwitch[0] = 1;
        m_anDisplaySwitch[1] = 0;
        m_nSeChannel = 0;
        actor->m_wAlgoStep = kStepClose;
    }
    if (actor->m_wAlgoStep == kStepClose) {
        CloseAction(actor, true);
        return;
    }
    // The last step waits until neither the light nor the captured picture is changing. Taking the
    // marks off earlier would alter the bodies while the fade is still visible.
    if (actor->m_wAlgoStep == kStepSCraftFade) {
        const bool lightMoving = m_pEffectMngr != nullptr && m_pEffectMngr->IsLightMoving() != 0;
        const bool fading = g != nullptr && g->m_Capture.IsFading();
        if (lightMoving || fading) {
            return;
        }
        if (actor->m_pBody != nullptr) {
            actor->m_pBody->m_wFlags &= static_cast<uint16_t>(~kBodySCraft);
        }
        const uint16_t first = actor->m_awTarget[0];
        if (first < kActors && m_aChrWork[first].m_pBody != nullptr) {
            m_aChrWork[first].m_pBody->m_wFlags &= static_cast<uint16_t>(~kBodySCraft);
        }
        SetAlgo(kAlgoPause, actor);
        if (g != nullptr) {
            g->m_Clock.m_fSpeed = 1.0f;
        }
    }
}

// Runs the use of an item. There is no action record behind it: the fixed steps 3-6 of
// UseItemSequence take the place of a procedure. No damage cues are waited for, so the pause
// follows at once.
void CBattle::AlgoUseItem(BtChrWork* actor)
{
    if (actor->m_wAlgoStep == 0) {
        if (m_pSaveData != nullptr) {
            m_pSaveData->SetMode(kModeBattleCamera);
        }
        m_adwPendingCond[16] = 1;
        actor->m_nTargetIndex = 0;
        if (CCamera* camera = CameraOf(m_pGlobal)) {
            camera->StopAllMoves();
        }
        SetBattleCamera(kCameraItemPreset, kItemCamera);
        // The sequence begins at 3, and the call below already runs that step in this same logic
        // step.
        actor->m_wAlgoStep = 3;
    }
    UseItemSequence(actor);
    if (actor->m_wAlgoStep == kStepDone) {
        StopChrScript(actor, kAllThreads);
        StartChrScript(actor, kFuncStand, 0, 0);
        SetAlgo(kAlgoPause, actor);
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->ReleaseFieldEffects();
        }
        if (IsStealthBreakable(actor)) {
            RemoveCondition(actor, kCondStealth, 0);
        }
    }
}

// Walks to the target, turns to it, plays the item function and waits for it. Item 525 is used on
// the spot: no approach is started, and step 4 lets it pass at once.
void CBattle::UseItemSequence(BtChrWork* actor)
{
    const bool walks = actor->m_wActId != kNoItemWalk;
    switch (actor->m_wAlgoStep) {
    case 3:
        if (walks) {
            StartApproach(actor, -1.0f);
        }
        StopChrScript(actor, kAllThreads);
        StartChrScript(actor, kFuncWalk, 0, 0);
        if (CCamera* camera = CameraOf(m_pGlobal)) {
            camera->SetFollowChr(actor->m_wNo);
        }
        actor->m_wAlgoStep = 4;
        break;
    case 4:
        // StepApproach advances the walk, so it must be called in each logic step until it gives
        // 1. Without an approach it must not be asked at all, hence the order of the test.
        if (walks && StepApproach(actor) != 1) {
            break;
        }
        // The actor turns after the walk, because its direction to the target depends on where it
        // has stopped.
        FaceActor(actor, actor->m_awTarget[0], true);
        if (CCamera* camera = CameraOf(m_pGlobal)) {
            camera->ClearFollowChr();
        }
        actor->m_wAlgoStep = 5;
        break;
    case 5:
        StopChrScript(actor, kAllThreads);
        StartChrScript(actor, kFuncItem, 0, 0);
        actor->m_wAlgoStep = 6;
        break;
    case 6:
        if (IsScriptIdle(actor->m_wNo, -1)) {
            StartChrScript(actor, kFuncStand, 0, 0);
            // AlgoUseItem sees this step right after the call and closes the action in the same
            // logic step.
            actor->m_wAlgoStep = kStepDone;
        }
        break;
    default:
        break;
    }
}

// Runs the action an enemy performs as it goes down. The target is chosen here from an AI entry
// instead of in an earlier turn. The procedure starts in the same logic step as the preparation
// and, when it is done, the actor pauses without waiting in step 101.
void CBattle::AlgoDieMagic(BtChrWork* actor)
{
    if (actor->m_wAlgoStep == 0) {
        if (m_pSaveData != nullptr) {
            m_pSaveData->SetMode(kModeBattleCamera);
        }
        m_adwPendingCond[16] = 1;
        const int16_t index = actor->m_nAiIndex;
        const BtAiEntry* entry = nullptr;
        // The same index points into the craft list or the arts list depending on the action kind,
        // each with its own limit. A kind or index that fits neither leaves the entry null.
        if (actor->m_wActKind == kKindCraft && index >= 0 && index < BtChrWork::kCraftAi) {
            entry = &actor->m_aCraftAi[index];
        } else if (actor->m_wActKind == kKindArt && index >= 0 && index < BtChrWork::kArtsAi) {
            entry = &actor->m_aArtsAi[index];
        }
        // The conditions build on each other: the entry is tested before it is read, and
        // ThinkMagicTarget runs only after a target was found. If one of them fails, no name is
        // shown, but the cost is paid and the procedure still runs.
        if (entry != nullptr &&
            ThinkTarget(actor, entry->TargetKind(), entry->ActionId(), actor->m_wActKind, entry) !=
                0 &&
            ThinkMagicTarget(actor, entry->ActionId(), entry) != 0) {
            EndChrEffect(actor, 0, 0);
            EndChrEffect(actor, 0, 1);
            ShowActionName(actor);
        }
        ResetHitCache(actor);
        SubCP(actor, RecordWord(GetMagicData(actor, actor->m_wActId), kRecCost), false);
        actor->m_wAlgoStep = kStepProcedure;
    }
    AlgoMagic(actor);
    if (actor->m_wAlgoStep == kStepDone) {
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->ReleaseFieldEffects();
        }
        SetAlgo(kAlgoPause, actor);
    }
}

// Passes one logic step to the procedure named by the action record. Numbers 0-10 come from the
// table, 11-139 all run MagScript0, and 145, 146 and 147 merge, split and summon. Any other
// number, and an empty table entry, ends the action at once so that the turn cannot hang.
void CBattle::AlgoMagic(BtChrWork* actor)
{
    using Procedure = void (CBattle::*)(BtChrWork*);
    // Indexed directly with the record's number, so the order and the empty entries must stay.
    // Entries 0, 2, 3 and 4 are empty; 8 and 9 share a function.
    static constexpr Procedure kTable[11] = {
        nullptr,
        &CBattle::MagProcAttack,
        nullptr,
        nullptr,
        nullptr,
        &CBattle::MagProcScript,
        &CBattle::MagProcBigScript,
        &CBattle::MagProcCraft,
        &CBattle::MagProcSCraft,
        &CBattle::MagProcSCraft,
        &CBattle::MagScript0,
    };
    // An action that is already done must not be handed to its procedure again.
    if (actor->m_wAlgoStep >= kStepDone) {
        return;
    }
    // Read as unsigned: a word of -1 becomes 65535 and ends the action below, instead of passing
    // the test for 10 or less and reaching in front of the table.
    const int32_t number =
        static_cast<uint16_t>(RecordWord(GetMagicData(actor, actor->m_wActId), kRecProcedure));
    Procedure procedure = nullptr;
    if (number <= 10) {
        procedure = kTable[number];
        if (procedure == nullptr) {
            DebugPrint("AlgoMagic():%d番の関数テーブルが登録されていません。", number);
            actor->m_wAlgoStep = kStepDone;
            return;
        }
    } else if (number < 140) {
        procedure = &CBattle::MagScript0;
    } else if (number == 145) {
        procedure = &CBattle::MagProcMerge;
    } else if (number == 146) {
        procedure = &CBattle::MagProcSplit;
    } else if (number == 147) {
        procedure = &CBattle::MagProcSummon;
    } else {
        // No procedure would ever end the action: it closes at once so the
        // turn goes on.
        if (m_abProcLogged[0] == 0) {
            // Logged once; the flag keeps later actions with such a number from filling the log.
            m_abProcLogged[0] = 1;
            DebugPrint("CBattle::AlgoMagic: procedure %d has no steps; actor %u's action ends at "
                       "once\n",
                       number, actor->m_wNo);
        }
        actor->m_wAlgoStep = kStepDone;
        return;
    }
    (this->*procedure)(actor);
    // Also runs in the logic step in which the procedure reports that it is done, because nothing
    // returns in between.
    TickMagicProc(actor);
}

// The general script procedure: half a second of rest, then the camera move and the action
// function together, then the wait for its end. It is also what every number from 10 to 139 gets.
void CBattle::MagScript0(BtChrWork* actor)
{
    switch (actor->m_wAlgoStep) {
    case 1:
        ActWaitInit(actor, kScriptStartWait);
        actor->m_wAlgoStep = 2;
        break;
    case 2:
        if (ActWait(actor) != 0) {
            SetBattleCamera(kCameraActionPreset, kCameraMove);
            StopChrScript(actor, kAllThreads);
            StartChrScript(actor, actor->m_byActFunc, 0, 0);
            actor->m_wAlgoStep = 3;
        }
        break;
    case 3:
        // Both the common script record and the actor's own have to be idle, so an effect the
        // action runs on the common record is not cut off.
        if (IsScriptIdle(kRecordCommon, -1) && IsScriptIdle(actor->m_wNo, -1)) {
            actor->m_wAlgoStep = 4;
        }
        break;
    case 4:
        DebugPrint("MagScript0 ----- END \n");
        StartChrScript(actor, kFuncStand, 0, 0);
        actor->m_wAlgoStep = kStepDone;
        break;
    default:
        break;
    }
}

// Runs the normal attack. The function comes from the actor's attack entry, not from m_byActFunc,
// and step 1 clears the hit cache so that results of an earlier action are not used again.
void CBattle::MagProcAttack(BtChrWork* actor)
{
    const uint8_t function = actor->m_AttackAi.ActFunc();
    if (function == 0) {
        // Without a function nothing would end the action.
        DebugPrint("CBattle::MagProcAttack: actor %u's attack entry names no function; the "
                   "attack ends\n",
                   actor->m_wNo);
        actor->m_wAlgoStep = kStepDone;
        return;
    }
    if (actor->m_wAlgoStep == 1) {
        ResetHitCache(actor);
        StartChrScript(actor, function, 0, 0);
        actor->m_wAlgoStep = 2;
    } else if (actor->m_wAlgoStep == 2 && IsScriptIdle(actor->m_wNo, 0)) {
        StartChrScript(actor, kFuncStand, 0, 0);
        actor->m_wAlgoStep = kStepDone;
    }
}

// Runs the action function after removing the actor's own effect. Steps 1 to 3 take one logic step
// each, so the effect is gone a step before the function starts.
void CBattle::MagProcScript(BtChrWork* actor)
{
    if (actor->m_pBody == nullptr) {
        return;
    }
    switch (actor->m_wAlgoStep) {
    case 1:
        actor->m_wAlgoStep = 2;
        break;
    case 2:
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->KillEffect(&actor->m_pOwnEffect);
        }
        actor->m_wAlgoStep = 3;
        break;
    case 3:
        ResetHitCache(actor);
        StopChrScript(actor, kAllThreads);
        StartChrScript(actor, actor->m_byActFunc, 0, 0);
        actor->m_wAlgoStep = 4;
        break;
    case 4:
        if (IsScriptIdle(actor->m_wNo, 0)) {
            StartChrScript(actor, kFuncStand, 0, 0);
            actor->m_wAlgoStep = kStepDone;
            // The camera choice remembered from this action is dropped, so the next one does not
            // take it into account.
            m_wLastCamera = kLastCameraNone;
        }
        break;
    default:
        break;
    }
}

// Runs a large script with more pack memory held in reserve. The reserve is raised before the
// function starts and put back when it has ended, so both steps have to be passed. No stand
// function is started here; for an S-craft, step 100 of AlgoSCraft does that.
void CBattle::MagProcBigScript(BtChrWork* actor)
{
    CCC* cache = PackCache();
    if (actor->m_wAlgoStep == 1) {
        if (cache != nullptr) {
            cache->SetReserve(kReserveBigBlock, kReserveSCraftTotal);
        }
        StopChrScript(actor, kAllThreads);
        StartChrScript(actor, actor->m_byActFunc, 0, 0);
        actor->m_wAlgoStep = 2;
    } else if (actor->m_wAlgoStep == 2 && IsScriptIdle(actor->m_wNo, 0)) {
        if (cache != nullptr) {
            cache->SetReserve(kReserveBlock, kReserveTotal);
        }
        actor->m_wAlgoStep = kStepDone;
    }
}

// Runs a playable character's craft by computing its function number from the craft id. Steps 1
// and 2 just let two logic steps go by.
void CBattle::MagProcCraft(BtChrWork* actor)
{
    switch (actor->m_wAlgoStep) {
    case 1:
    case 2:
        ++actor->m_wAlgoStep;
        break;
    case 3: {
        ResetHitCache(actor);
        const int32_t chr = actor->m_wChrNo;
        // The id first goes through GetBaseCraftId, because the formula below counts from the
        // character's first base id.
        const int32_t id = CItemProc::GetBaseCraftId(chr, actor->m_wActId);
        StopChrScript(actor, 0);
        // Each character owns ten ids from 150 on, and its crafts are functions 16 and up. For
        // character 2 the ids begin at 170, so craft 173 gives 173 - 170 + 16 = function 19.
        StartChrScript(actor, id - (kCraftIdBase + kCraftIdsPerChr * chr) + kFuncCraftBase, 0, 0);
        actor->m_wAlgoStep = 4;
        break;
    }
    case 4:
        if (IsScriptIdle(actor->m_wNo, 0)) {
            StartChrScript(actor, kFuncStand, 0, 0);
            actor->m_wAlgoStep = kStepDone;
            m_wLastCamera = kLastCameraNone;
        }
        break;
    default:
        break;
    }
}

// Runs an S-craft script with a larger pack reserve. The big S-craft is tested first and uses
// m_byActFunc, so it does not depend on the character number; the others compute their function
// from the id.
void CBattle::MagProcSCraft(BtChrWork* actor)
{
    if ((m_dwFlags & kFlagBigSCraft) != 0) {
        MagProcBigScript(actor);
        return;
    }
    const int32_t chr = actor->m_wChrNo;
    // The formula below holds for characters 0-9. A higher number ends the S-craft before the
    // reserve is touched, so there is nothing to put back.
    if (chr > kLastScriptedChr) {
        // Only the playable characters have S-craft functions.
        DebugPrint("CBattle::MagProcSCraft: character %d has no S-craft functions; the S-craft "
                   "ends\n",
                   chr);
        actor->m_wAlgoStep = kStepDone;
        return;
    }
    CCC* cache = PackCache();
    if (actor->m_wAlgoStep == 1) {
        if (cache != nullptr) {
            cache->SetReserve(kReserveSCraftBlock, kReserveSCraftTotal);
        }
        StopChrScript(actor, kAllThreads);
        // Five ids per character from 250 on, with functions from 26. For character 3 the ids
        // begin at 265, so S-craft 266 gives function 27.
        const int32_t base = kSCraftIdBase + kSCraftIdsPerChr * chr;
        StartChrScript(actor, actor->m_wActId - base + kFuncSCraftBase, 0, 0);
        actor->m_wAlgoStep = 2;
    } else if (actor->m_wAlgoStep == 2 && IsScriptIdle(actor->m_wNo, 0)) {
        // Must match the SetReserve of step 1; otherwise the larger reserve would stay in force
        // for the rest of the battle.
        if (cache != nullptr) {
            cache->SetReserve(kReserveBlock, kReserveTotal);
        }
        actor->m_wAlgoStep = kStepDone;
    }
}

void CBattle::LookAtUnit(const BtChrWork* unit, uint32_t ms)
{
    CCamera* camera = CameraOf(m_pGlobal);
    if (camera == nullptr || unit->m_pBody == nullptr) {
        return;
    }
    const BtChrObj& body = *unit->m_pBody;
    CVector head = body.m_vPos + body.m_vPosOffset;
    // The height is added while y is still the upward axis; after CopySwapYZ it would have to go
    // into another component.
    head.y += body.m_fHeadHeight;
    CVector goal;
    CopySwapYZ(goal, head);
    camera->MoveTarget(goal, ms, 0, 0);
}

// Makes a newly arrived unit take part: visible, with a delay before its first turn, and pausing.
// The slot must no longer be marked empty, since SetAlgo ignores empty slots.
void CBattle::EnterField(BtChrWork* unit, uint32_t fadeMs, uint32_t atDelay)
{
    FadeInBody(unit, fadeMs);
    if (unit->m_pBody != nullptr) {
        unit->m_pBody->m_wFlags &= static_cast<uint16_t>(~kBodyHidden);
    }
    // Cleared first so that the delay counts from zero and not from a value left over in the slot.
    // If the delay comes out as 0, the unit enters with 1.
    unit->m_nAT = 0;
    AddATDelay(unit, atDelay);
    if (unit->m_nAT == 0) {
        unit->m_nAT = 1;
    }
    SetAlgo(kAlgoPause, unit);
    m_ActTurn.RemoveChr(unit);
}

// Joins the units around the actor into the one the AI prepared. The actor's script gives signal 2
// when the new unit is to appear. The other units are released at that moment; the actor itself
// stays until its script has ended and then leaves too.
void CBattle::MagProcMerge(BtChrWork* actor)
{
    const int32_t slot = actor->m_nPreparedSlot;
    switch (actor->m_wAlgoStep) {
    case 1: {
        // The area is centred on where the actor stands now, not on a cell chosen earlier.
        if (actor->m_pBody != nullptr) {
            actor->m_anTargetCell[0] = CellOfBody(actor->m_pBody->m_vPos.x);
            actor->m_anTargetCell[1] = CellOfBody(actor->m_pBody->m_vPos.z);
        }
        CollectAreaTargets(actor->m_wNo, kTgtAreaCell, actor->m_anTargetCell);
        for (int t = 0; t < actor->m_nTargetCount && t < 16; ++t) {
            if (actor->m_awTarget[t] < kActors) {
                // The units about to merge stop casting and lose their effects, so none of them
                // acts while the script runs.
                ClearChrAction(&m_aChrWork[actor->m_awTarget[t]], 1);
            }
        }
        if (slot >= 0 && slot < kActors) {
            m_aChrWork[slot].m_wFlags &= static_cast<uint16_t>(~kWorkEmpty);
        }
        StopChrScript(actor, kAllThreads);
        StartChrScript(actor, actor->m_byActFunc, 0, 0);
        actor->m_wAlgoStep = 2;
        break;
    }
    case 2:
        if (TestScriptThread(actor, actor->m_wNo, -1, kSignalUnitReady)) {
            actor->m_wAlgoStep = 3;
        }
        break;
    case 3: {
        if (__BT_CHR_NO_OK_AL(slot)) {
            BtChrWork* unit = &m_aChrWork[slot];
            unit->m_wFlags &= static_cast<uint16_t>(~kWorkEmpty);
            LoadSymbolTexture(slot, unit->m_dwSymbolId);
            LoadChrData(slot, unit->m_dwPackId);
            // Set around the appear function alone, so that the stand function that follows no
            // longer counts as part of the entry.
            m_bInEntry = 1;
            StartChrScript(unit, kFuncAppear, 0, 0);
            m_bInEntry = 0;
            StartChrScript(unit, kFuncStand, 0, 0);
            EnterField(unit, 0, kEnterATDelay);
            uint16_t merged[16];
            const int count = std::min<int>(actor->m_nTargetCount, 16);
            // The numbers are copied because the loop releases and resets slots; it must not
            // depend on a list that belongs to one of the actors involved.
            std::copy(actor->m_awTarget, actor->m_awTarget + count, merged);
            for (int t = 0; t < count; ++t) {
                const uint16_t n = merged[t];
                // The actor is skipped because its script is still running and step 6 removes it.
                // The new unit is skipped because it may stand in the area it has just appeared
                // in.
                if (n >= kActors || n == actor->m_wNo || n == slot) {
                    continue;
                }
                m_ActTurn.HideChrIcons(&m_aChrWork[n]);
                ReleaseChr(n);
                InitChrObj(n);
                InitChrWork(n);
            }
            LookAtUnit(unit, kCameraMove);
        }
        actor->m_wAlgoStep = 4;
        break;
    }
    case 4:
        if (IsScriptIdle(actor->m_wNo, 0)) {
            ActWaitInit(actor, kMergeLeaveWait);
            actor->m_wAlgoStep = 5;
        }
        break;
    case 5:
        if (ActWait(actor) != 0) {
            actor->m_wAlgoStep = 6;
        }
        break;
    case 6: {
        // Kept in a local because InitChrWork resets the very record it is read from.
        const uint16_t no = actor->m_wNo;
        m_ActTurn.HideChrIcons(actor);
        ReleaseChr(no);
        InitChrObj(no);
        InitChrWork(no);
        // Set after the reset, which could otherwise wipe it out. The algo that called the
        // procedure still looks at this record and needs the step to close the action.
        actor->m_wAlgoStep = kStepDone;
        break;
    }
    default:
        break;
    }
}

// Splits the actor in two: the copy takes a prepared enemy slot, starts on the actor's own
// position and walks to the cell in m_anPrepared[1] and [2]. The action ends when the copy has
// arrived and the actor's script is through.
void CBattle::MagProcSplit(BtChrWork* actor)
{
    const int32_t slot = m_anPrepared[0];
    switch (actor->m_wAlgoStep) {
    case 1:
        StopChrScript(actor, kAllThreads);
        StartChrScript(actor, actor->m_byActFunc, 0, 0);
        actor->m_wAlgoStep = 2;
        break;
    case 2:
        if (TestScriptThread(actor, actor->m_wNo, -1, kSignalUnitReady)) {
            actor->m_wAlgoStep = 3;
        }
        break;
    case 3: {
        // The actor's own slot is refused as well, since the copy would overwrite the unit it is
        // made from.
        if (!IsPreparedEnemySlot(slot) || slot == actor->m_wNo) {
            DebugPrint("CBattle::MagProcSplit: no prepared slot (%d); actor %u does not split\n",
                       slot, actor->m_wNo);
            actor->m_wAlgoStep = kStepDone;
            break;
        }
        BtChrWork* copy = &m_aChrWork[slot];
        LoadSymbolTexture(slot, copy->m_dwSymbolId);
        if (actor->m_wNo < kScriptRecords) {
            // The copy takes over the actor's loaded script record, so its functions need not be
            // loaded again.
            m_aScript[slot] = m_aScript[actor->m_wNo];
        }
        LoadChrTextures(slot, false);
        if (copy->m_pBody != nullptr && actor->m_pBody != nullptr) {
            copy->m_pBody->m_vPos = actor->m_pBody->m_vPos;
            copy->m_pBody->m_wFlags = actor->m_pBody->m_wFlags;
            copy->m_pBody->m_bDispFlags = actor->m_pBody->m_bDispFlags;
        }
        copy->m_wFlags = actor->m_wFlags;
        copy->m_wFlags2 = actor->m_wFlags2;
        // Comes before the HP and EP are set, so those values are the last ones written.
        StatusRev(copy);
        PartyParameter& own = actor->m_Status;
        PartyParameter& other = copy->m_Status;
        // Mode 0 halves the actor and gives the copy the same values; mode 1 gives the copy the
        // actor's values undivided; any other mode leaves the copy's own. An actor with 901 of
        // 2000 HP goes on with 450 of 1000 in mode 0, and so does the copy. No value falls below
        // 1, so an actor with 1 HP survives the split.
        switch (RecordWord(GetMagicData(actor, actor->m_wActId), kRecSlot2P1)) {
        case 0:
            own.m_dwMaxHP = std::max<uint32_t>(own.m_dwMaxHP / 2, 1);
            own.m_dwHP = std::max<uint32_t>(own.m_dwHP / 2, 1);
            own.m_wMaxEP = static_cast<uint16_t>(std::max(own.m_wMaxEP / 2, 1));
            own.m_wEP = static_cast<uint16_t>(std::max(own.m_wEP / 2, 1));
            [[fallthrough]];
        case 1:
            other.m_dwMaxHP = own.m_dwMaxHP;
            other.m_dwHP = own.m_dwHP;
            other.m_wMaxEP = own.m_wMaxEP;
            other.m_wEP = own.m_wEP;
            break;
        default:
            break;
        }
        // The copy is worth a third of its experience, rounded down, and its vyrite and item drops
        // are emptied, so splitting does not multiply the rewards.
        other.m_nExp /= 3;
        std::fill(std::begin(copy->m_abVyrite), std::end(copy->m_abVyrite), 0);
        std::fill(std::begin(copy->m_awDropItem), std::end(copy->m_awDropItem), 0);
        std::fill(std::begin(copy->m_abDropRate), std::end(copy->m_abDropRate), 0);
        const int16_t delay = RecordWord(GetMagicData(actor, actor->m_wActId), kRecDelay);
        // A negative delay in the record counts as 0 instead of becoming a huge unsigned number.
        AddATDelay(copy, static_cast<uint32_t>(std::max<int16_t>(delay, 0)));
        if (copy->m_nAT == 0) {
            copy->m_nAT = 1;
        }
        SetAlgo(kAlgoPause, copy);
        m_ActTurn.RemoveChr(copy);
        m_bInEntry = 1;
        StartChrScript(copy, kFuncAppear, 0, 1);
        m_bInEntry = 0;
        StartChrScript(copy, kFuncWalk, 0, 0);
        if (actor->m_pBody != nullptr) {
            // The copy starts inside the actor, so the actor must not count as an obstacle during
            // the walk. Step 4 takes the mark off again.
            actor->m_pBody->m_wFlags |= kBodyNoObstacle;
        }
        StartRouteMove(copy, CVector(static_cast<float>(m_anPrepared[1]), 0.0f,
                                     static_cast<float>(m_anPrepared[2])));
        actor->m_wAlgoStep = 4;
        break;
    }
    case 4:
        // StepRouteMove stands first so that the copy keeps walking while the actor's script is
        // still busy; the other way round it would stop until the script ended.
        if (StepRouteMove(&m_aChrWork[slot]) == 1 && IsScriptIdle(actor->m_wNo, 0)) {
            if (actor->m_pBody != nullptr) {
                actor->m_pBody->m_wFlags &= static_cast<uint16_t>(~kBodyNoObstacle);
            }
            StartChrScript(&m_aChrWork[slot], kFuncStand, 0, 0);
            StartChrScript(actor, kFuncStand, 0, 0);
            ActWaitInit(actor, kSplitWait);
            actor->m_wAlgoStep = 5;
        }
        break;
    case 5:
        if (ActWait(actor) != 0) {
            actor->m_wAlgoStep = 6;
        }
        break;
    case 6:
        actor->m_wAlgoStep = kStepDone;
        break;
    default:
        break;
    }
}

// Brings a prepared enemy onto the field. It waits for the unit's pack, runs the actor's function
// up to signal 2, loads and shows the unit, and ends when the fade and the script are over. The
// slot is checked again in each logic step, and the action ends if it has become empty.
void CBattle::MagProcSummon(BtChrWork* actor)
{
    const int32_t slot = m_anPrepared[0];
    if (!IsPreparedEnemySlot(slot)) {
        DebugPrint("CBattle::MagProcSummon: no prepared slot (%d); nothing is summoned\n", slot);
        actor->m_wAlgoStep = kStepDone;
        return;
    }
    BtChrWork* unit = &m_aChrWork[slot];
    CCC* cache = PackCache();
    // -1 means that the pack has no slot in the cache. Step 1 then does not wait for it, and the
    // cache calls in step 3 are left out.
    const int packSlot = cache != nullptr ? cache->FindSlot(unit->m_dwPackId, 0, kPackKind) : -1;
    // An actor that merely stands gives no signal and its function need not end, so the wait in
    // step 2 and the script test in step 4 are both left out. Without this such a summon could
    // wait for ever.
    const bool ownFunction = actor->m_byActFunc == kFuncStand;
    switch (actor->m_wAlgoStep) {
    case 1:
        // The pack has a slot but is not in memory yet. The step stays at 1 and the test is
        // repeated in the next logic step.
        if (packSlot >= 0 && (cache->GetSlotState(packSlot) & CCC::kOnMemory) == 0) {
            break;
        }
        StopChrScript(actor, kAllThreads);
        StartChrScript(actor, actor->m_byActFunc, 0, 0);
        actor->m_wAlgoStep = ownFunction ? 3 : 2;
        break;
    case 2:
        if (TestScriptThread(actor, actor->m_wNo, -1, kSignalUnitReady)) {
            actor->m_wAlgoStep = 3;
        }
        break;
    case 3:
        if (m_bAutoSet == 0) {
            AddMonsNoteItem(unit->m_dwDataId, 0, -1);
        }
        if (packSlot >= 0) {
            cache->Touch(packSlot);
        }
        LoadSymbolTexture(slot, unit->m_dwSymbolId);
        LoadChrData(slot, unit->m_dwPackId);
        if (packSlot >= 0) {
            // The request mark is taken off after LoadChrData has used the pack; before that it
            // must stay.
            cache->ClearFlags(packSlot, kPackRequestFlag);
        }
        m_bInEntry = 1;
        StartChrScript(unit, kFuncAppear, 0, 0);
        m_bInEntry = 0;
        StartChrScript(unit, kFuncStand, 0, 0);
        EnterField(unit, kSummonFade, kEnterATDelay);
        // When this word of the record is not 0, the new unit remembers who summoned it and is
        // marked as summoned.
        if (RecordWord(GetMagicData(actor, actor->m_wActId), kRecSlot2P1) != 0) {
            unit->m_wSummoner = actor->m_wNo;
            unit->m_wFlags |= kSideSummoned;
        }
        LookAtUnit(unit, kCameraMove);
        actor->m_wAlgoStep = 4;
        break;
    case 4: {
        // The body counts as faded in at 255, which takes about the 1000 ms given to EnterField. A
        // unit without a body has nothing to wait for.
        const bool faded = unit->m_pBody == nullptr || unit->m_pBody->m_fFade >= 255.0f;
        if (faded && (ownFunction || IsScriptIdle(actor->m_wNo, 0))) {
            ActWaitInit(actor, kSummonWait);
            actor->m_wAlgoStep = 5;
        }
        break;
    }
    case 5:
        if (ActWait(actor) != 0) {
            actor->m_wAlgoStep = 6;
        }
        break;
    case 6:
        actor->m_wAlgoStep = kStepDone;
        break;
    default:
        break;
    }
}
