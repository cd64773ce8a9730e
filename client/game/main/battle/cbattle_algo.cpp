// The algos: each actor's action state machine, run once per logic step.
// They start and watch functions of the actor's action script and change
// only through SetAlgo.
#include <cmath>
#include <cstdio>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effect_axes.h"
#include "game/scenario/script_sound.h"
#include "system/ccc.h"
#include "system/debug_print.h"

namespace {

// RunAlgo dispatches on these numbers and IsHeldBack tests them as a range, so renumbering one
// changes which requests are held back. Idle and none have no case in RunAlgo and end up in
// AlgoDefault.
enum : uint16_t {
    kAlgoIdle = 0,
    kAlgoStart = 1,
    kAlgoMove = 2,
    kAlgoHit = 3,
    kAlgoAttack = 5,
    kAlgoCast = 6,
    kAlgoArt = 7,
    kAlgoCharge = 8,
    kAlgoCraft = 9,
    kAlgoSCraft = 10,
    kAlgoItem = 11,
    kAlgoDefeat = 12,
    kAlgoDieMagic = 13,
    kAlgoChainPartner = 14,
    kAlgoChainLeader = 15,
    kAlgoReflect = 16,
    kAlgoCounter = 17,
    kAlgoInPlaceCraft = 18,
    kAlgoNextBattle = 19,
    kAlgoNone = 20,
    kAlgoEscape = 21,
    kAlgoWait = 22,
    kAlgoVictory = 23,
    kAlgoPause = 24,
};

// Action-script functions the algos start on thread 0.
constexpr int32_t kFuncStand = 1;
constexpr int32_t kFuncWalk = 2;
constexpr int32_t kFuncFall = 4;
constexpr int32_t kFuncVictory = 8;
constexpr int32_t kFuncStart = 9;

constexpr uint16_t kEnemySide = 0x1000;
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kProtectedNpc = 0x2000;
constexpr uint16_t kKeepKnockedOut = 0x0004; // second flags
constexpr uint16_t kScriptedMove = 0x0100;
constexpr uint16_t kNotedDefeat = 0x0400;
constexpr uint16_t kNoNpcDeath = 0x8000;
constexpr uint32_t kModeBattleCamera = 0x20; // save-data mode bit of the battle camera
constexpr uint32_t kFlagSetupBattle = 0x1;   // battle flag: started from a set-up record

// Conditions under which an actor stands still in the idle algo.
constexpr uint32_t kIdleStill = kCondKO | kCondVanish | kCondInstantDeath | kCondFaint |
                                kCondSleep | kCondPetrify | kCondFreeze;

// Milliseconds, like the other waits here. This one replaces a wait that ActWaitInit or ActWait
// rejects as too long, so a bad value delays the turn by one second instead of stopping the
// battle.
constexpr uint32_t kForcedWait = 1000;
constexpr uint32_t kCastReadyWait = 1000;
constexpr uint32_t kPauseWait = 250;
constexpr uint32_t kWaitAlgoWait = 500;
constexpr uint32_t kCameraMove = 500;
constexpr uint32_t kWarningTime = 10000;
// "待ち時間が異常 %s(%dms) -> 強制1000ms" (wait time abnormal, forced to
// 1000 ms) in the game's code page, with the name of the call that saw it.
constexpr char kLongWaitText[] = "\x91\xd2\x82\xbf\x8e\x9e\x8a\xd4\x82\xaa\x88\xd9\x8f\xed "
                                 "%s(%dms) -> \x8b\xad\x90\xa7"
                                 "1000ms";
// The action's own pack and the art's pack are requested in separate, non-overlapping slot ranges,
// 0-19 and 20-39, so the two requests made for one cast do not compete for the same slots.
constexpr int32_t kPackFirst = 0;
constexpr int32_t kPackLast = 19;
constexpr int32_t kArtPackFirst = 20;
constexpr int32_t kArtPackLast = 39;
constexpr uint32_t kArtPackKey = 0x30190000;
constexpr uint16_t kPackFlags = 10;
constexpr int32_t kAccoladeEnemies = 14;
constexpr int32_t kAccoladeBattleKills = 21;
constexpr int32_t kBonusKills = 20;
constexpr int32_t kBonusSupportFinish = 22;
constexpr int32_t kQuartzFinishCP = 156;
constexpr int32_t kFinishCP = 10;
constexpr int32_t kDeathCP = 200;
constexpr int32_t kEscapeSound = 503;
constexpr uint8_t kTravellingArea = 12; // an area shape that moves with its actor

// The steps in which an action's data may still be loading.
bool IsLoadingStep(int32_t step)
{
    return step == 10 || step == 14 || step == 16 || step == 17 || step == 21 || step == 30;
}

// Algos a loading step holds back until what the action needs is loaded.
bool IsHeldBack(uint16_t algo)
{
    // The range 5-23 less the six exceptions leaves 5-13, 15, 17, 18 and 23. Idle, start, move,
    // hit and pause lie outside the range, so a loading step lets them through at once.
    return algo >= kAlgoAttack && algo <= kAlgoVictory && algo != kAlgoChainPartner &&
           algo != kAlgoReflect && algo != kAlgoNextBattle && algo != kAlgoNone &&
           algo != kAlgoEscape && algo != kAlgoWait;
}

// Falls back to g_pGlobal when the battle has no global of its own. The result is null when both
// are missing, so callers test it before use.
CCamera* CameraOf(CGlobal* global)
{
    CGlobal* g = global != nullptr ? global : g_pGlobal;
    return g != nullptr ? &g->m_Camera : nullptr;
}

// The camera's look-at moves to the actor's position plus its camera
// offset on channel 0.
void LookAtPoint(CGlobal* global, const BtChrObj* body, const CVector& point)
{
    CCamera* camera = CameraOf(global);
    if (camera == nullptr || body == nullptr) {
        return;
    }
    CVector goal;
    // The point comes separately from the body, so AlgoMove can aim at a destination the actor has
    // not reached yet and still use that actor's camera offset.
    CopySwapYZ(goal, point + body->m_vPosOffset);
    camera->MoveTarget(goal, kCameraMove, 0, 0);
}

// Asks the pack cache for an action's pack in slots first-last; a pack that
// cannot be had is logged and the action goes on without it.
void RequestActionPack(CCC* cache, int first, int last, uint32_t key, uint16_t subKey)
{
    // A refused request still counts as served when the pack is already in memory.
    if (cache->RequestRange(first, last, key, subKey, kPackFlags, 0, 0) >= 0 ||
        cache->IsOnMemory(key, subKey, 0)) {
        return;
    }
    const CGlobal* g = g_pGlobal;
    // The message is kept for a real miss: a kind that the pack mode rules out, or a pack that
    // already has a slot, stays silent.
    if (g != nullptr && CCC::IsKindAllowed(g->m_dwPackMode, 0, subKey) &&
        cache->FindSlot(key, subKey, 0) < 0) {
        DebugPrint("AlgoAriaMagic: pack %x/%u is not to be had; the cast goes on without it\n", key,
                   subKey);
    }
}

} // namespace

// Switches an actor to an algo at step 0, or parks the request. In a loading step the algos named
// by IsHeldBack are parked; in other steps every algo is parked while m_nTopPhase is 6. A parked
// request leaves the actor's algo and step untouched, so a caller cannot count on the switch
// having happened when this returns.
void CBattle::SetAlgo(uint16_t algo, BtChrWork* actor)
{
    if (actor == nullptr || actor->IsEmptySlot()) {
        return;
    }
    // There is room for one parked request. While m_nWaitState is not zero this test is skipped
    // and further calls switch their actor at once, so they cannot overwrite the waiting actor and
    // algo.
    if (m_nWaitState == 0) {
        const bool held = IsLoadingStep(m_nStep) ? IsHeldBack(algo) : m_nTopPhase == 6;
        if (held) {
            m_pWaitActor = actor;
            m_nWaitAlgo = static_cast<int16_t>(algo);
            m_nWaitState = 1;
            m_byAlgoRequested = 1;
            return;
        }
    }
    // A hit and a chain partner's part are interruptions and are not remembered. An actor hit
    // while casting goes from algo 6 to 3 with m_wPrevAlgo still 6, which is how ResumeAfterHit
    // knows that it has a cast to take up again.
    if (algo != kAlgoHit && algo != kAlgoChainPartner) {
        actor->m_wPrevAlgo = algo;
    }
    // The old step is saved before it is cleared. Each algo does its one-time preparation at step
    // 0, so a switch that left the step alone would skip it.
    actor->m_wPrevAlgoStep = actor->m_wAlgoStep;
    actor->m_wAlgoStep = 0;
    actor->m_wAlgo = algo;
    m_byAlgoRequested = 0;
    // The actor counts as ready as soon as the pause is set, not when the pause has run out.
    if (algo == kAlgoPause) {
        actor->m_byReady = 1;
    }
}

// Runs one logic step of the actor's current algo. Cast and charge share a handler, as do attack
// and craft; those handlers tell the two apart by m_wActKind where it matters. A number without a
// case is treated as idle.
void CBattle::RunAlgo(BtChrWork* actor)
{
    switch (actor->m_wAlgo) {
    case kAlgoStart:
        AlgoStartMotion(actor);
        break;
    case kAlgoMove:
        AlgoMove(actor);
        break;
    case kAlgoHit:
        AlgoHit(actor);
        break;
    case kAlgoCast:
    case kAlgoCharge:
        AlgoAriaMagic(actor);
        break;
    case kAlgoDefeat:
        AlgoDefeat(actor);
        break;
    case kAlgoCounter:
        AlgoCounter(actor);
        break;
    case kAlgoEscape:
        AlgoEscape(actor);
        break;
    case kAlgoWait:
        AlgoWait(actor);
        break;
    case kAlgoVictory:
        AlgoVictory(actor);
        break;
    case kAlgoPause:
        AlgoPause(actor);
        break;
    case kAlgoReflect:
        AlgoReflect(actor);
        break;
    case kAlgoAttack:
    case kAlgoCraft:
        AlgoAttack(actor);
        break;
    case kAlgoArt:
        AlgoArtsExec(actor);
        break;
    case kAlgoSCraft:
        AlgoSCraft(actor);
        break;
    case kAlgoItem:
        AlgoUseItem(actor);
        break;
    case kAlgoDieMagic:
        AlgoDieMagic(actor);
        break;
    case kAlgoInPlaceCraft:
        AlgoSupportAttack(actor);
        break;
    case kAlgoNextBattle:
        AlgoSupportAppear(actor);
        break;
    case kAlgoChainPartner:
        AlgoChainMember(actor);
        break;
    case kAlgoChainLeader:
        AlgoComboCraft(actor);
        break;
    default:
        AlgoDefault(actor);
        break;
    }
}

// Loads the countdown that ActWait runs down. A value at or above kLongestWait, such as a negative
// number turned unsigned, is reported on screen and replaced by 1000 ms.
void CBattle::ActWaitInit(BtChrWork* actor, uint32_t ms)
{
    if (ms >= kLongestWait) {
        DebugPrint("\n\n\n\n\n!!!!!!!!! ActWaitInit : time okasii (%d) !!!!!!!!! \n\n\n\n\n\n",
                   static_cast<int32_t>(ms));
        char text[96];
        std::snprintf(text, sizeof(text), kLongWaitText, "AWI", static_cast<int32_t>(ms));
        m_ArtsName2.OpenText(text, static_cast<float>(kWarningTime), 0);
        ms = kForcedWait;
    }
    actor->m_dwWaitTime = ms;
}

// Counts the actor's wait down by one frame and gives 1 once the rest fits into the frame. With
// 250 ms and 16 ms frames, fifteen calls leave 10 ms and the sixteenth gives 1. The rest is not
// cleared then, so the caller has to move to another step or load a new wait.
int32_t CBattle::ActWait(BtChrWork* actor)
{
    if (actor->m_dwWaitTime > kLongestWait) {
        DebugPrint("\n\n\n\n\n!!!!!!!!! ActWait : time okasii (%d) !!!!!!!!! \n\n\n\n\n\n",
                   static_cast<int32_t>(actor->m_dwWaitTime));
        char text[96];
        std::snprintf(text, sizeof(text), kLongWaitText, "ActWait",
                      static_cast<int32_t>(actor->m_dwWaitTime));
        m_ArtsName2.OpenText(text, static_cast<float>(kWarningTime), 0);
        actor->m_dwWaitTime = kForcedWait;
    }
    // Fractions of a millisecond are dropped, so 16.7 counts as 16. A frame time of zero or less
    // lets no time pass, yet a wait of 0 still ends at once.
    const uint32_t elapsed = m_fFrameTime > 0.0f ? static_cast<uint32_t>(m_fFrameTime) : 0;
    // Tested before the subtraction because the time is unsigned: taking 16 from 10 would wrap
    // round to a huge wait.
    if (actor->m_dwWaitTime <= elapsed) {
        return 1;
    }
    actor->m_dwWaitTime -= elapsed;
    return 0;
}

// Puts an idle actor into its stand motion once. Step 1 marks it as started; without it the
// function would restart in every logic step and the motion would stay on its first frame. Actors
// without HP or under a disabling condition are left in whatever pose they have.
void CBattle::AlgoDefault(BtChrWork* actor)
{
    if (actor->m_Status.m_dwHP == 0 || (actor->Conditions() & kIdleStill) != 0) {
        return;
    }
    if (actor->m_wAlgoStep == 0) {
        StopChrScript(actor, 255);
        StartChrScript(actor, kFuncStand, 0, 0);
        actor->m_wAlgoStep = 1;
    }
}

// Plays the start function and then pauses. Step 0 returns right after starting it, so the idle
// test is first made in the following logic step.
void CBattle::AlgoStartMotion(BtChrWork* actor)
{
    if (actor->m_wAlgoStep == 0) {
        StartChrScript(actor, kFuncStart, 0, 0);
        actor->m_wAlgoStep = 1;
        return;
    }
    if (IsScriptIdle(actor->m_wNo, -1)) {
        SetAlgo(kAlgoPause, actor);
    }
}

// Walks the actor to m_vDestination in one of two ways. Normally the battle moves it along a route
// and StepRouteMove reports the arrival. With kScriptedMove no route is started, and the move is
// over when the walk function on thread 0 has ended.
void CBattle::AlgoMove(BtChrWork* actor)
{
    const bool scripted = (actor->m_wFlags2 & kScriptedMove) != 0;
    if (actor->m_wAlgoStep == 0) {
        if (m_pSaveData != nullptr) {
            m_pSaveData->SetMode(kModeBattleCamera);
        }
        const CVector destination = actor->m_vDestination;
        // A scripted move turns the camera to the destination. For a route move the list of
        // looked-at actors is emptied first, so that the camera follows this actor alone.
        if (scripted) {
            SetBattleCamera(6, kCameraMove);
            LookAtPoint(m_pGlobal, actor->m_pBody, destination);
        } else if (CCamera* camera = CameraOf(m_pGlobal)) {
            camera->LookingTgt_Clear();
            camera->LookingTgt_Add(actor->m_wNo, "", 0.0f);
            camera->LookingTgt_MoveTo(100, 20.0f, 20.0f);
        }
        StopChrScript(actor, 255);
        StartChrScript(actor, kFuncWalk, 0, 0);
        if (!scripted) {
            StartRouteMove(actor, destination);
        }
        actor->m_wAlgoStep = 1;
        return;
    }
    // StepRouteMove must run once per logic step to advance the walk, so this line both moves the
    // actor and tests for arrival.
    const bool arrived = scripted ? IsScriptIdle(actor->m_wNo, 0) : StepRouteMove(actor) == 1;
    if (arrived) {
        StopChrScript(actor, 255);
        StartChrScript(actor, kFuncStand, 0, 0);
        SetAlgo(kAlgoPause, actor);
    }
}

// Plays out a hit reaction. It is over when the reaction function on thread 0 has ended and
// StepKnockBack reports a result other than 0. Both paths call StepKnockBack exactly once per
// logic step, so the knock-back runs at the same speed while the script is busy and after it.
void CBattle::AlgoHit(BtChrWork* actor)
{
    if (!IsScriptIdle(actor->m_wNo, 0)) {
        StepKnockBack(actor);
        return;
    }
    if (StepKnockBack(actor) == 0) {
        return;
    }
    // An actor without HP takes up no earlier action. AlgoDefault then leaves it lying, because it
    // does nothing at zero HP.
    if (actor->m_Status.m_dwHP == 0) {
        SetAlgo(kAlgoIdle, actor);
        return;
    }
    ResumeAfterHit(actor);
    // An area that travels with the actor follows its knock-back.
    uint8_t shape = 0;
    float size = 0.0f;
    // Without an effect of its own the actor has no action area to carry along; shape stays 0 and
    // the target cell is left alone.
    if (actor->m_pOwnEffect != nullptr) {
        GetActionArea(actor, &shape, &size);
    }
    if (shape == kTravellingArea && actor->m_pBody != nullptr) {
        // The aim shifts by as far as the actor was pushed, in whole cells and kept on the grid. A
        // push from x 5.0 to 7.6 gives 2.6, cut to 2, so a target cell of 10 becomes 12; a result
        // below 0 becomes 0.
        const CVector moved = actor->m_pBody->m_vPos - actor->m_vKnockFrom;
        for (int axis = 0; axis < 2; ++axis) {
            const float delta = axis == 0 ? moved.x : moved.z;
            const int32_t cell = actor->m_anTargetCell[axis] + static_cast<int32_t>(delta);
            actor->m_anTargetCell[axis] = static_cast<int16_t>(
                cell < 0 ? 0 : (cell > kGridCells - 1 ? kGridCells - 1 : cell));
        }
    }
}

// Decides what an actor does after a hit reaction. The cases are tested in order: a special craft
// in progress, a disabling condition, an interrupted cast or charge, and otherwise idle.
void CBattle::ResumeAfterHit(BtChrWork* actor)
{
    if (m_bySpecialCraft != 0) {
        StartChrScript(actor, kFuncStand, 0, 0);
        return;
    }
    // SetAlgo also writes idle to m_wPrevAlgo, so an actor put out of action by the hit does not
    // take its old cast up again after a later one.
    if ((actor->Conditions() & kIdleStill) != 0) {
        SetAlgo(kAlgoIdle, actor);
        StartDisabledMotion(actor);
        return;
    }
    const uint16_t previous = actor->m_wPrevAlgo;
    // The cast is put back by hand because SetAlgo would restart it at step 0, with the camera
    // move, the pack requests and the announcement. Step 100 of AlgoAriaMagic restarts just the
    // motion. A cancelled action is not resumed.
    if ((previous == kAlgoCast || previous == kAlgoCharge) && actor->m_byActionCancelled == 0) {
        actor->m_wActKind = previous == kAlgoCast ? 2 : 3;
        actor->m_wAlgo = previous;
        actor->m_wAlgoStep = 100;
        actor->m_byCastStarted = 1;
        return;
    }
    actor->m_wAlgoStep = 0;
    actor->m_wAlgo = kAlgoIdle;
}

// The cast and charge motion. Step 0 prepares it, step 1 waits for the script's signal 1, and step
// 2 waits one second and for the camera before marking the actor ready. Steps 3 and 101 have no
// case: the motion runs on until something else changes the algo.
void CBattle::AlgoAriaMagic(BtChrWork* actor)
{
    switch (actor->m_wAlgoStep) {
    case 0: {
        if (m_pSaveData != nullptr) {
            m_pSaveData->SetMode(kModeBattleCamera);
        }
        SetBattleCamera(20, kCameraMove);
        DebugPrint("AlgoAriaMagic %d %d\n", actor->m_wNo, actor->m_byCastFunc);
        actor->m_byCastStarted = 0;
        StopChrScript(actor, 255);
        StartChrScript(actor, actor->m_byCastFunc, 0, 0);
        CCC* cache =
            m_pCCC != nullptr ? m_pCCC : (m_pGlobal != nullptr ? &m_pGlobal->m_CCC : nullptr);
        if (cache != nullptr) {
            uint32_t art = actor->m_wActId;
            // Ids from 1000 up point into the actor's own magic list: 1003 stands for entry 3,
            // whose m_wId is the real art. An index past the end of the list gives art 0.
            if (art > 999) {
                const uint32_t own = art - 1000;
                art = own < BtChrWork::kOwnMagic ? actor->m_aMagic[own].m_wId : 0;
            }
            // Requested when the cast begins, so the loading can go on behind the cast motion
            // instead of holding up the action itself.
            RequestActionPack(cache, kPackFirst, kPackLast, actor->m_dwPackId, actor->m_byActFunc);
            RequestActionPack(cache, kArtPackFirst, kArtPackLast, kArtPackKey,
                              static_cast<uint16_t>(art));
        }
        if (actor->m_wActKind == battle_act::kActArt && (actor->m_wFlags & kEnemySide) != 0) {
            // The one-line window takes no line break: the announcement's
            // closing newline would open a second line and raise the
            // window's line-count alert at every enemy cast.
            char text[96];
            std::snprintf(text, sizeof(text), "%s is preparing to use Arts.    ", actor->m_szName);
            m_ArtsName.OpenText(text, 1500.0f, 0);
        }
        actor->m_wAlgoStep = 1;
        // The signal is already tested in the logic step that started the motion.
        [[fallthrough]];
    }
    case 1:
        if (TestScriptThread(actor, actor->m_wNo, -1, 1)) {
            ActWaitInit(actor, kCastReadyWait);
            actor->m_wAlgoStep = 2;
        }
        break;
    case 2: {
        const CCamera* camera = CameraOf(m_pGlobal);
        // ActWait stands first so that the wait keeps running while the camera still moves. The
        // two delays overlap instead of adding up.
        if (ActWait(actor) != 0 && (camera == nullptr || camera->IsMoveDone(255) != 0)) {
            actor->m_byReady = 1;
            actor->m_wAlgoStep = 3;
        }
        break;
    }
    case 100:
        DebugPrint("ダメージにより再詠唱\n");
        StopChrScript(actor, 255);
        StartChrScript(actor, actor->m_byCastFunc, 0, 1);
        actor->m_wAlgoStep = 101;
        break;
    default:
        break;
    }
}

// Takes a beaten actor off the field: camera move, fall motion, a short wait if its side is now
// beaten, then the counting. Steps 1, 3 and 5 wait for something; step 6 does the counting and
// ends the algo.
void CBattle::AlgoDefeat(BtChrWork* actor)
{
    const bool enemy = (actor->m_wFlags & kEnemySide) != 0;
    switch (actor->m_wAlgoStep) {
    case 0:
        PreLoadVictoryMotion();
        ClearTargetList(actor);
        // DieInit has already run for this actor, so the camera move and the fall are left out and
        // the algo goes straight to the counting.
        if (actor->m_byDefeatStarted != 0) {
            actor->m_wAlgoStep = 6;
            break;
        }
        if (CCamera* camera = CameraOf(m_pGlobal)) {
            camera->SetEyeMode(CCamera::kEyeOrbit);
        }
        if (actor->m_pBody != nullptr) {
            LookAtPoint(m_pGlobal, actor->m_pBody, actor->m_pBody->m_vPos);
        }
        actor->m_wAlgoStep = 1;
        break;
    case 1: {
        const CCamera* camera = CameraOf(m_pGlobal);
        if (camera != nullptr && camera->IsMoveDone(0) == 0) {
            break;
        }
        const BtCondition* vanish = FindCondition(actor, kCondVanish, 0);
        // An actor that has vanished for good has no fall to show. DieInit clears the conditions,
        // so the entry is copied by value first and set again afterwards. The actor stays in its
        // slot and step 6 with its counters is not reached.
        if (vanish != nullptr && vanish->m_byKind == kCondKindForever) {
            const BtCondition kept = *vanish;
            DieInit(actor);
            SetCondition(actor, nullptr, kCondVanish, static_cast<uint16_t>(kept.m_dwTurns),
                         kept.m_nValue);
            SetAlgo(kAlgoIdle, actor);
            break;
        }
        StopChrScript(actor, 255);
        StartChrScript(actor, kFuncFall, 0, 0);
        actor->m_wAlgoStep = 3;
        break;
    }
    case 3:
        if (IsScriptIdle(actor->m_wNo, 0)) {
            actor->m_wAlgoStep = 4;
        }
        break;
    case 4: {
        // When the last of a side falls, the scene holds for another 500 ms before the actor is
        // counted and released.
        const bool lastOfSide = enemy ? AllEnemiesDefeated(0, kNoActor) : IsPartyDown();
        if (lastOfSide) {
            ActWaitInit(actor, kCameraMove);
            actor->m_wAlgoStep = 5;
        } else {
            actor->m_wAlgoStep = 6;
        }
        break;
    }
    case 5:
        if (ActWait(actor) != 0) {
            actor->m_wAlgoStep = 6;
        }
        break;
    case 6: {
        CSSaveData* save = m_pSaveData;
        if (enemy) {
            if (save != nullptr) {
                const uint16_t count = save->RaiseCounter(CSSaveData::kCounterEnemiesDefeated);
                if (m_pGlobal != nullptr) {
                    m_pGlobal->UnlockRecord(kAccoladeEnemies, count, 0);
                }
            }
            ++m_nDefeatCount;
        }
        // An actor with this flag keeps its slot and lies there with the KO condition; the others
        // are released and their slot becomes free. After ReleaseChr the actor is not touched
        // again.
        if ((actor->m_wFlags2 & kKeepKnockedOut) != 0) {
            if ((actor->m_wFlags & kPartySide) != 0) {
                if (save != nullptr) {
                    save->RaiseCounter(CSSaveData::kCounterKnockedOut);
                }
                m_byPartyKOKept = 1;
            }
            SetCondition(actor, nullptr, kCondKO, 0, 0);
            SetAlgo(kAlgoIdle, actor);
        } else {
            ReleaseChr(actor->m_wNo);
        }
        break;
    }
    default:
        break;
    }
}

// Does the bookkeeping of a death exactly once: HP, effects, conditions, drops, bonuses and linked
// actors. The KO condition or m_byDefeatStarted turns a second call away, so an enemy cannot drop
// its items or raise the kill count twice.
void CBattle::DieInit(BtChrWork* actor)
{
    if ((actor->Conditions() & kCondKO) != 0 || actor->m_byDefeatStarted != 0) {
        return;
    }
    actor->m_Status.m_dwHP = 0;
    DebugPrint("DieInit %d %x\n", actor->m_wNo, actor->m_wFlags);
    if (actor->m_pBody != nullptr) {
        actor->m_pBody->m_wState = 0;
    }
    SubCP(actor, kDeathCP, false);
    if (m_pEffectMngr != nullptr) {
        m_pEffectMngr->KillEffect(&actor->m_pOwnEffect);
    }
    m_Emotion.Stop(actor->m_wNo);
    ClearConditions(actor);
    if (m_pEffectMngr != nullptr) {
        for (CBattleEffect*& effect : actor->m_apAttached) {
            m_pEffectMngr->EndEffect(&effect);
        }
    }

    if ((m_dwFlags & kFlagSetupBattle) != 0 && (actor->m_wFlags & kProtectedNpc) != 0 &&
        (actor->m_wFlags2 & kNoNpcDeath) == 0) {
        m_byNpcDied = 1;
    }
    m_ActTurn.HideChrIcons(actor);

    if ((actor->m_wFlags & kEnemySide) != 0) {
        DropItem(actor);
        // The count is a byte and stops at 255. If it wrapped round to 0, the next kills would
        // fall below the bonus limit of four again.
        if (m_byEnemiesDefeated != 255) {
            ++m_byEnemiesDefeated;
            if (m_pGlobal != nullptr) {
                m_pGlobal->UnlockRecord(kAccoladeBattleKills, m_byEnemiesDefeated, 0);
            }
            // The third enemy still passes 255; from the fourth on the call passes 1.
            m_ResultBonus.AddBonus(kBonusKills, m_byEnemiesDefeated < 4 ? 255 : 1, 1);
        }
        m_ResultBonus.AddBonus(kBonusSupportFinish, 255, 1);
        // The bound is tested before the number is used as an index, so an attacker outside the
        // party slots cannot reach HasEquipEffect or AddCP. The bonus for a guest's finishing blow
        // is the alternative case.
        const uint16_t last = actor->m_wLastAttacker;
        if (last < kPartySlots && HasEquipEffect(last, kQuartzFinishCP) != 0) {
            AddCP(&m_aChrWork[last], kFinishCP);
        } else if (IsGuestSlot(last, 1)) {
            m_ResultBonus.AddBonus(kBonusSupportFinish, 1, 1);
        }
    }
    if ((actor->m_wFlags2 & kNotedDefeat) != 0) {
        m_byNotedDefeat = 1;
    }
    m_abActorFlag[actor->m_wNo] = 0;

    // Actors linked to this one die with it. They just lose their HP here, and m_byDeathsPending
    // reports that there are more deaths to handle; DieInit is not called for them from inside
    // itself.
    for (int n = 0; n < 16; ++n) {
        BtChrWork& other = m_aChrWork[n];
        if (&other != actor && !other.IsEmptySlot() && other.m_wLink == actor->m_wNo) {
            other.m_Status.m_dwHP = 0;
            m_byDeathsPending = 1;
        }
    }
    actor->m_byDefeatStarted = 1;
}

// Breaks off what an actor is doing. An actor in its hit reaction keeps that algo even when toIdle
// is set, so the reaction can play to its end. The algo is written directly, because SetAlgo might
// park the request, and m_wPrevAlgo is cleared so that no cast is resumed.
void CBattle::ClearChrAction(BtChrWork* actor, int32_t toIdle)
{
    if (m_pEffectMngr != nullptr) {
        m_pEffectMngr->KillEffect(&actor->m_pOwnEffect);
        m_pEffectMngr->EndEffect(&actor->m_apAttached[0]);
        m_pEffectMngr->EndEffect(&actor->m_apAttached[1]);
    }
    if (toIdle != 0 && actor->m_wAlgo != kAlgoHit) {
        StartChrScript(actor, kFuncStand, 0, 0);
        actor->m_wAlgo = kAlgoIdle;
        actor->m_wPrevAlgo = kAlgoIdle;
    }
    m_pChargeActor = nullptr;
}

// The party escapes together: one member's escape sets the algo for each occupied party slot. An
// enemy leaves alone.
void CBattle::StartEscape(BtChrWork* actor)
{
    if ((actor->m_wFlags & kPartySide) != 0) {
        for (int n = 0; n < kPartySlots; ++n) {
            if (!m_aChrWork[n].IsEmptySlot()) {
                SetAlgo(kAlgoEscape, &m_aChrWork[n]);
            }
        }
        m_byPartyEscaped = 1;
        return;
    }
    SetAlgo(kAlgoEscape, actor);
    m_byEnemyEscaped = 1;
}

// The steps are separate tests, not a switch, so an actor whose body has no fade to wait for goes
// through all of them in one logic step. An enemy is released at the end, while a party member
// keeps its slot and pauses.
void CBattle::AlgoEscape(BtChrWork* actor)
{
    const bool enemy = (actor->m_wFlags & kEnemySide) != 0;
    if (actor->m_wAlgoStep == 0) {
        if (enemy) {
            char text[96];
            std::snprintf(text, sizeof(text), "%s has escapped", actor->m_szName);
            m_ArtsName.OpenText(text, 800.0f, 0);
            m_Emotion.Stop(actor->m_wNo);
            if (m_pEffectMngr != nullptr) {
                for (CBattleEffect*& effect : actor->m_apAttached) {
                    m_pEffectMngr->EndEffect(&effect);
                }
            }
            ResetConditions(actor);
            FadeOutBody(actor, kCameraMove);
            ScriptSound::Current().SoundEffectPlay(kEscapeSound, 1, 0, 100, 0, 35, 0);
        }
        PreLoadVictoryMotion();
        actor->m_wAlgoStep = 1;
    }
    if (actor->m_wAlgoStep == 1 && IsBodyFadeDone(actor)) {
        actor->m_wAlgoStep = 2;
    }
    if (actor->m_wAlgoStep == 2) {
        m_ActTurn.HideChrIcons(actor);
        // Leaves right after the release, because the slot no longer holds this actor.
        if (enemy) {
            ReleaseChr(actor->m_wNo);
            return;
        }
        SetAlgo(kAlgoPause, actor);
    }
}

// Lets an actor pass its turn. It becomes ready after about 500 ms, when the pause is set, and
// idle after about 250 ms more.
void CBattle::AlgoWait(BtChrWork* actor)
{
    if (actor->m_wAlgoStep == 0) {
        DebugPrint("%d は待機\n", actor->m_wNo);
        ActWaitInit(actor, kWaitAlgoWait);
        actor->m_wAlgoStep = 1;
        return;
    }
    if (ActWait(actor) != 0) {
        SetAlgo(kAlgoPause, actor);
    }
}

// SetAlgo has already marked the actor ready, so this wait just keeps it from going idle for
// another 250 ms.
void CBattle::AlgoPause(BtChrWork* actor)
{
    if (actor->m_wAlgoStep == 0) {
        ActWaitInit(actor, kPauseWait);
        actor->m_wAlgoStep = 1;
        return;
    }
    if (ActWait(actor) != 0) {
        SetAlgo(kAlgoIdle, actor);
    }
}

void CBattle::AlgoVictory(BtChrWork* actor)
{
    const uint16_t chr = actor->m_wChrNo;
    // These three characters begin at once. The others hold back, without using up step 0, until
    // the actor found by FindSpecialChr has finished its function on thread 0.
    if (chr != 50 && chr != 82 && chr != 159) {
        const uint8_t special = FindSpecialChr(1);
        if (special != kNoActor && !IsScriptIdle(special, 0)) {
            return;
        }
    }
    if (actor->m_wAlgoStep == 0) {
        CCC* cache =
            m_pCCC != nullptr ? m_pCCC : (m_pGlobal != nullptr ? &m_pGlobal->m_CCC : nullptr);
        if (cache != nullptr) {
            // The pack is looked up but not requested here. If it has no slot, the victory
            // function is started all the same.
            const int slot = cache->FindSlot(actor->m_dwPackId, kFuncVictory, 0);
            if (slot >= 0) {
                cache->Touch(slot);
            }
        }
        StopChrScript(actor, 255);
        StartChrScript(actor, kFuncVictory, 0, 0);
        // Nothing here leaves this algo; step 1 just keeps the victory function from being started
        // again.
        actor->m_wAlgoStep = 1;
    }
}
