// Support characters: actors that stand outside the field, are loaded on
// demand from their character packs while the battle runs, step in for one
// support craft and step out again. Guests of slots 16 and 17 decide by
// their three support AI entries; the fixed support actor of slot 6 is
// brought onto the AT bar by a battle script.
#include <cstdio>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/script_sound.h"
#include "system/ccc.h"
#include "system/debug_print.h"

using namespace battle_act;

namespace {

// Where a support actor waits between its actions, outside the field.
const CVector kParked(1100.0f, 0.0f, 0.0f);
// Where it stands while its support craft is aimed.
const CVector kSupportStand(8.0f, 0.0f, -1.0f);

constexpr int32_t kFixedSupport = 6;
constexpr uint16_t kNoChr = 255;
constexpr uint32_t kPackModePacks = 0x2;
constexpr int kSupportPackFirst = 44;
constexpr int kSupportPackLast = 64;
constexpr uint16_t kSupportPackFlags = 138;
constexpr uint16_t kPackRequested = 0x2;
constexpr uint8_t kChrPackKind = 9;

constexpr uint16_t kCountdownPinch = 200;
// Value of the support countdown outside the pinch state; ThinkSupport takes the shorter 200
// during it.
constexpr uint16_t kCountdownCalm = 350;
constexpr int kPinchMusicOn = 1;

constexpr uint16_t kAlgoSupportAttack = 18;
constexpr uint16_t kAlgoActionEnd = 24;
constexpr int32_t kFuncStand = 1;
constexpr int32_t kFuncWalk = 2;
constexpr uint32_t kAppearFadeMs = 500;
constexpr float kAppearRunUp = 4.0f;
constexpr int32_t kLastPartySide = 7;

constexpr int32_t kCalledAT = 10;
constexpr int32_t kCallEffect = 3;
constexpr int32_t kCallSound = 565;
constexpr float kCallEffectDepth = 0.85f;

} // namespace

// Returns false while the caller has to ask again and true once nothing is left to do, which
// covers failure as well; IsSupportLoadFailed tells the two apart. With packs, the first call
// sends the request, later calls wait until the pack is in memory, and the call that finds it
// there does the loading. Without packs, or when the request is rejected, everything is loaded
// within the same call.
bool CBattle::LoadSupportChr(int32_t actor)
{
    // An empty slot, one already loaded, or one whose load failed before
    // has nothing left to do.
    if (actor < 0 || actor >= kActors || m_aChrWork[actor].IsEmptySlot() ||
        m_anTexSlot[kFirstSymbolTex + actor] != -1 || m_abSupportLoadFailed[actor] != 0) {
        return true;
    }
    BtChrWork& work = m_aChrWork[actor];
    CCC* cache = PackCache();
    int slot = -1;
    if (m_pGlobal != nullptr && (m_pGlobal->m_dwPackMode & kPackModePacks) != 0 &&
        cache != nullptr) {
        // One request is outstanding at a time, and 0 means none. While slot 16 waits for its
        // pack, a call for slot 17 returns false without asking the cache.
        if (m_wPendingSupport == 0) {
            DebugPrint("SupportChr read start.\n");
            if (cache->RequestRange(kSupportPackFirst, kSupportPackLast, work.m_dwPackId, 0,
                                    kSupportPackFlags, kChrPackKind, 0) >= 0) {
                DebugPrint("LoadSupportChr %x\n", work.m_dwPackId);
                m_wPendingSupport = static_cast<uint16_t>(actor);
                return false;
            }
            // No return here: the code goes on to load directly, with slot still -1.
            DebugPrint("LoadSupportChr(): CClmPreLoad is failed\n");
        } else if (m_wPendingSupport != actor) {
            return false;
        } else {
            slot = cache->FindSlot(work.m_dwPackId, 0, kChrPackKind);
            if (slot < 0 || !cache->IsOnMemory(work.m_dwPackId, 0, kChrPackKind)) {
                return false;
            }
            cache->Touch(slot);
            cache->ClearFlags(slot, kPackRequested);
        }
    }
    // Opens the way for the next support actor's request, whether or not the loading below
    // succeeds.
    m_wPendingSupport = 0;
    DebugPrint("waooooooooooooooooooooooooooo SupportChrLoaded %d\n", actor);
    LoadSymbolTexture(actor, work.m_dwSymbolId);
    LoadChrData(actor, work.m_dwPackId);
    LoadChrTextures(actor, true);
    LoadFaceTexture(actor);
    // Only a pack that came through the cache is unloaded, and only after the four load calls
    // above.
    if (slot >= 0) {
        cache->Unload(slot);
    }
    // Without its symbol texture or its action script the actor cannot
    // act. It stays parked for the rest of the battle instead of being
    // loaded again on every frame.
    if (m_anTexSlot[kFirstSymbolTex + actor] == -1 || m_aScript[actor].Length() == 0) {
        m_abSupportLoadFailed[actor] = 1;
        DebugPrint("CBattle::LoadSupportChr(%d): pack 0x%x did not load (symbol texture %d, "
                   "script %u bytes); the support stays parked\n",
                   actor, work.m_dwPackId, m_anTexSlot[kFirstSymbolTex + actor],
                   m_aScript[actor].Length());
    }
    return true;
}

bool CBattle::IsSupportLoadFailed(int32_t actor) const
{
    return actor >= 0 && actor < kActors && m_abSupportLoadFailed[actor] != 0;
}

// Strength follows the level of the first party member: level 45 gives 450. Without global data or
// a leader it becomes 0.
void CBattle::SetSupportStr(BtChrWork* work)
{
    const PartyParameter* leader =
        m_pGlobal != nullptr ? m_pGlobal->m_SaveData.GetPartyParameter(0) : nullptr;
    const int32_t level = leader != nullptr ? leader->m_wLevel : 0;
    work->m_Status.m_nSTR = static_cast<int16_t>(level * 10);
}

// Brings the fixed support actor in once. It does nothing unless the slot's character number is
// 255, and an icon already on the bar blocks a second call. Loading happens on the spot, without
// the waiting of LoadSupportChr.
void CBattle::CallSupportChr()
{
    BtChrWork* work = &m_aChrWork[kFixedSupport];
    if (work->m_wChrNo != kNoChr || m_ActTurn.FindChrIcon(work, 0) != nullptr) {
        return;
    }
    LoadSymbolTexture(kFixedSupport, work->m_dwSymbolId);
    LoadChrData(kFixedSupport, work->m_dwPackId);
    PosOf(work) = kParked;
    SetSupportStr(work);
    // Set before the bar is rearranged, and the icon is looked up only after that, so the effect
    // below appears at the icon's new place.
    work->m_nAT = kCalledAT;
    m_ActTurn.RemoveChr(work);
    m_ActTurn.Rearrange(0);
    const CActTurnIcon* icon = m_ActTurn.FindChrIcon(work, 0);
    // Without an icon only the effect and the sound are left out; the loading, the parking and the
    // AT value stand.
    if (icon == nullptr) {
        return;
    }
    const CVector point(static_cast<float>(icon->m_nX - 24), static_cast<float>(icon->m_nY + 12),
                        kCallEffectDepth);
    PlaySystemEffectAt(kCallEffect, point, nullptr, 1.0f);
    ScriptSound::Current().SoundEffectPlay(kCallSound, 1, 0, 100, 0, 35, 0);
}

// Tries the support entries in order and takes the first whose condition holds and which finds a
// target. If none does, the actor is parked again and falls back to ThinkDefault.
void CBattle::ThinkSupport(BtChrWork* actor)
{
    m_wSupportCountdown =
        m_anPinch[kPinchState] == kPinchMusicOn ? kCountdownPinch : kCountdownCalm;
    for (int i = 0; i < BtChrWork::kSupportAi; ++i) {
        BtAiEntry& entry = actor->m_aSupportAi[i];
        if (entry.Kind() == 0) {
            continue;
        }
        // Hidden at once and moved to its stand before the tests, so that targets are judged from
        // where the craft will start and not from the parking place.
        FadeOutBody(actor, 0);
        PosOf(actor) = kSupportStand;
        // The candidate action is entered before the tests and overwritten by the next entry if
        // they fail. The remaining action fields are filled only for the entry that is taken.
        actor->m_wActKind = kActCraft;
        actor->m_wActId = entry.ActionId();
        if (TestThinkCondition(actor, &entry) != 0 &&
            ThinkTarget(actor, entry.TargetKind(), entry.ActionId(), kActCraft, &entry) != 0) {
            actor->m_wAction = entry.ActionId();
            actor->m_byCastFunc = entry.CastFunc();
            actor->m_byActFunc = entry.ActFunc();
            // The offset kAiExtraBase keeps the support entries apart from other AI indices: the
            // third one is stored as kAiExtraBase + 2.
            actor->m_nAiIndex = static_cast<int16_t>(kAiExtraBase + i);
            actor->m_nDecidedAlgo = kAlgoSupportAttack;
            SetAlgo(kAlgoSupportAttack, actor);
            return;
        }
    }
    PosOf(actor) = kParked;
    ThinkDefault(actor);
}

// Runs in steps kept in m_wAlgoStep: 0 starts the craft's script, 1 waits for it to end, 2 cleans
// up. Step 0 runs on into the wait, whose branch returns every time, so the clean-up comes one
// call after the script is found idle.
void CBattle::AlgoSupportAttack(BtChrWork* actor)
{
    if (actor->m_wAlgoStep == 0) {
        actor->m_byActionCancelled = 0;
        if (actor->m_pBody != nullptr) {
            // The script may move the body; step 2 puts it back from here.
            actor->m_pBody->m_vSavedPos = actor->m_pBody->m_vPos;
        }
        SetActionState(actor, 0.0f, 0.0f, 0);
        StartChrScript(actor, actor->m_byActFunc, 0, 0);
        ResetHitCache(actor);
        ShowActionName(actor);
        actor->m_wAlgoStep = 1;
        if (m_pGlobal != nullptr) {
            m_pGlobal->m_SaveData.RaiseCounter(CSSaveData::kCounterSupports);
        }
    }
    if (actor->m_wAlgoStep == 1) {
        if (IsScriptIdle(actor->m_wNo, 0)) {
            actor->m_wAlgoStep = 2;
        }
        return;
    }
    if (actor->m_wAlgoStep != 2) {
        return;
    }
    // Slots up to 7, among them the fixed support actor, become visible again and stand. Guests
    // are not faded in.
    if (actor->m_wNo <= kLastPartySide) {
        FadeInBody(actor, 0);
        StartChrScript(actor, kFuncStand, 0, 0);
    }
    if (actor->m_pBody != nullptr) {
        actor->m_pBody->m_vPos = actor->m_pBody->m_vSavedPos;
    }
    // Must follow the restore above, or a guest would end at its saved stand instead of the
    // parking place.
    if (IsGuestSlot(actor->m_wNo, 1)) {
        PosOf(actor) = kParked;
    }
    ReleaseChrAtodeAll(0);
    if (m_pEffectMngr != nullptr) {
        m_pEffectMngr->ReleaseFieldEffects();
    }
    if (m_pCamera != nullptr) {
        m_pCamera->LookingTgt_Clear();
    }
    SetAlgo(kAlgoActionEnd, actor);
}

// Lets the actor walk in: it starts 4 units further along z and moves straight to its own
// position. With a home z of 3 the walk begins at 7.
void CBattle::AlgoSupportAppear(BtChrWork* actor)
{
    if (actor->m_wAlgoStep == 0) {
        StartChrScript(actor, kFuncWalk, 0, 0);
        FadeInBody(actor, kAppearFadeMs);
        // Zero means no move is running. If there is no walk speed or no body, it stays 0 and the
        // next call ends the step at once instead of waiting.
        actor->m_dwMoveDuration = 0;
        const float speed = GetWalkSpeed(actor);
        if (speed != 0.0f && actor->m_pBody != nullptr) {
            // Copied before the position is shifted, because it is the goal of the walk.
            const CVector home = PosOf(actor);
            PosOf(actor).z += kAppearRunUp;
            StartStraightMove(actor, home, speed);
        }
        actor->m_wAlgoStep = 1;
        return;
    }
    if (actor->m_dwMoveDuration == 0 || StepStraightMove(actor) != 0) {
        SetAlgo(kAlgoActionEnd, actor);
    }
}
