// What the battle shows of its actors while actions run: hiding and showing
// actors singly or by group, every actor's place saved before an effect and
// put back after it, the party's team-rush choices kept across a team rush,
// and the work grids' small operations.
#include <cstring>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/field/ccamera.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kExtraLinked = 0x80;  // extra flag: a linked unit shows and hides with it
constexpr uint16_t kEffectsOwnFirst = 2; // attached effects 0 and 1 are the actor's own
constexpr int kAttached = 16;
// Slots from 16 up are not saved. RestoreChrPos sets slots 18 and 19 up anew instead of putting
// them back.
constexpr int kSavedActors = 16;
constexpr int kGroupActors = 20;
constexpr int kRushMembers = 4;
constexpr float kNearClip = 10.0f;
constexpr float kFarClip = 400.0f;

// Selector values with a group meaning. Another value from 0 to below kActors names that single
// slot, and the rest select nobody.
enum : int32_t {
    kGroupEnemies = 233,
    kGroupChain = 234,
    kGroupParty = 245,
    kGroupAll = 247,
    kGroupTargets = 252,
};

} // namespace

// Hides an actor together with its linked companion, if it has one. Body flag and display flag are
// both set, and ShowChr clears both.
void CBattle::HideChr(BtChrWork* actor)
{
    if (actor == nullptr || actor->IsEmptySlot()) {
        return;
    }
    BtChrWork* units[2] = {actor, nullptr};
    if ((actor->m_wFlags2 & kExtraLinked) != 0) {
        const uint8_t linked = GetCompanion(actor->m_wNo);
        // The range test rejects a result that is no slot, and the second test keeps an actor
        // linked to itself from being handled twice. The companion's own link is not followed, so
        // two units linked to each other cause no endless loop.
        if (linked < kActors && linked != actor->m_wNo) {
            units[1] = &m_aChrWork[linked];
        }
    }
    for (BtChrWork* unit : units) {
        if (unit == nullptr || unit->IsEmptySlot() || unit->m_pBody == nullptr) {
            continue;
        }
        unit->m_pBody->m_wFlags |= kBodyHiddenFlag;
        unit->m_pBody->m_bDispFlags |= kDispCameraHidden;
        HideConditionEffects(unit);
        HideEffectWork(&unit->m_pOwnEffect);
        HideChrEffects(unit);
    }
}

// With withEffects at 0, the body and attached effects 2 to 15 come back. The actor's own effects
// 0 and 1, its condition effects and its remaining effects need a nonzero value.
void CBattle::ShowChr(BtChrWork* actor, int32_t withEffects)
{
    if (actor == nullptr) {
        return;
    }
    BtChrWork* units[2] = {actor, nullptr};
    if ((actor->m_wFlags2 & kExtraLinked) != 0) {
        const uint8_t linked = GetCompanion(actor->m_wNo);
        if (linked < kActors && linked != actor->m_wNo) {
            units[1] = &m_aChrWork[linked];
        }
    }
    // Each unit is tested on its own, so a vanished companion stays hidden without holding back
    // the actor, and the other way round.
    for (BtChrWork* unit : units) {
        if (unit == nullptr || unit->IsEmptySlot() || unit->m_pBody == nullptr ||
            (unit->Conditions() & kCondVanish) != 0) {
            continue;
        }
        unit->m_pBody->m_wFlags &= static_cast<uint16_t>(~kBodyHiddenFlag);
        unit->m_pBody->m_bDispFlags &= static_cast<uint16_t>(~kDispCameraHidden);
        for (int i = kEffectsOwnFirst; i < kAttached; ++i) {
            ShowEffectWork(&unit->m_apAttached[i]);
        }
        if (withEffects != 0) {
            ShowEffectWork(&unit->m_apAttached[0]);
            ShowEffectWork(&unit->m_apAttached[1]);
            ShowConditionEffects(unit);
            ShowChrEffectWork(unit);
        }
    }
}

// The work argument matters for kGroupTargets alone and may be null, in which case that group is
// empty. Every shown unit goes through ShowChr, so vanished actors stay hidden whatever the
// selector.
void CBattle::ShowChrGroup(BtChrWork* work, int32_t selector, int32_t withEffects)
{
    switch (selector) {
    case kGroupEnemies:
        for (int n = 8; n < 16; ++n) {
            ShowChr(&m_aChrWork[n], withEffects);
        }
        break;
    case kGroupChain:
        // The count is capped at the array's size and each entry is checked against kActors, so a
        // stale count or an entry that is no slot cannot index past m_aChrWork.
        for (int i = 0; i < std::min<int>(m_wChainMembers, kChainMembers); ++i) {
            if (m_awChainMember[i] < kActors) {
                ShowChr(&m_aChrWork[m_awChainMember[i]], withEffects);
            }
        }
        break;
    case kGroupParty:
        for (int n = 0; n < 8; ++n) {
            ShowChr(&m_aChrWork[n], withEffects);
        }
        break;
    case kGroupAll:
        for (int n = 0; n < kGroupActors; ++n) {
            ShowChr(&m_aChrWork[n], withEffects);
        }
        break;
    case kGroupTargets:
        if (work != nullptr) {
            for (int i = 0; i < std::min<int>(work->m_nTargetCount, 16); ++i) {
                if (work->m_awTarget[i] < kActors) {
                    ShowChr(&m_aChrWork[work->m_awTarget[i]], withEffects);
                }
            }
        }
        break;
    default:
        if (selector >= 0 && selector < kActors) {
            ShowChr(&m_aChrWork[selector], withEffects);
        }
        break;
    }
}

// Takes the same selectors as ShowChrGroup, but the two are not exact mirrors: hiding everyone
// spares guest slots, while showing everyone includes them.
void CBattle::HideChrGroup(BtChrWork* work, int32_t selector)
{
    switch (selector) {
    case kGroupEnemies:
        for (int n = 8; n < 16; ++n) {
            HideChr(&m_aChrWork[n]);
        }
        break;
    case kGroupChain:
        for (int i = 0; i < std::min<int>(m_wChainMembers, kChainMembers); ++i) {
            if (m_awChainMember[i] < kActors) {
                HideChr(&m_aChrWork[m_awChainMember[i]]);
            }
        }
        break;
    case kGroupParty:
        for (int n = 0; n < 8; ++n) {
            HideChr(&m_aChrWork[n]);
        }
        break;
    case kGroupAll:
        for (int n = 0; n < kGroupActors; ++n) {
            // Guest slots are left out of this loop and keep their current visibility. The enemy,
            // party and single-slot selectors make no such exception.
            if (!IsGuestSlot(n, 1)) {
                HideChr(&m_aChrWork[n]);
            }
        }
        break;
    case kGroupTargets:
        if (work != nullptr) {
            for (int i = 0; i < std::min<int>(work->m_nTargetCount, 16); ++i) {
                if (work->m_awTarget[i] < kActors) {
                    HideChr(&m_aChrWork[work->m_awTarget[i]]);
                }
            }
        }
        break;
    default:
        if (selector >= 0 && selector < kActors) {
            HideChr(&m_aChrWork[selector]);
        }
        break;
    }
}

// Clears the display flag alone and leaves kBodyHiddenFlag as it is, so a body hidden by HideChr
// needs ShowChr to lose both flags.
void CBattle::ShowCameraHiddenChrs()
{
    for (int n = 0; n < kGroupActors; ++n) {
        BtChrWork& actor = m_aChrWork[n];
        // Stealth holds an actor back here as well as VANISH, whereas ShowChr tests for VANISH
        // alone.
        if (actor.IsEmptySlot() || actor.m_pBody == nullptr ||
            (actor.Conditions() & (kCondVanish | kCondStealth)) != 0) {
            continue;
        }
        if ((actor.m_pBody->m_bDispFlags & kDispCameraHidden) != 0) {
            actor.m_pBody->m_bDispFlags &= static_cast<uint16_t>(~kDispCameraHidden);
            ShowChrEffects(&actor);
        }
    }
}

// Takes the snapshot that RestoreChrPos puts back. There is one snapshot per slot, so a second
// save before the restore overwrites the first. Both methods skip by the same test, and a slot
// skipped here keeps its older entry.
void CBattle::SaveChrPos()
{
    for (int n = 0; n < kSavedActors; ++n) {
        BtChrWork& actor = m_aChrWork[n];
        if (actor.IsEmptySlot() || actor.m_pBody == nullptr || IsGuestSlot(n, 1)) {
            continue;
        }
        BtChrObj& body = *actor.m_pBody;
        SavedChrPos& saved = m_aSavedChrPos[n];
        saved.pos = body.m_vPos;
        saved.scale = body.m_vScale;
        saved.rotate = body.m_vRotate;
        saved.yaw = body.m_fYaw;
        saved.angles[0] = body.m_fAngle2;
        saved.angles[1] = body.m_fAngle3;
        saved.lastFunc = body.m_nLastFunc;
        saved.flags = body.m_wFlags;
        saved.dispFlags = body.m_bDispFlags;
        saved.home = body.m_vHome;
        body.m_vSavedPos = body.m_vPos;
        body.m_fSavedYaw = body.m_fYaw;
        // The actor's own flags are kept in the actor, not in m_aSavedChrPos; RestoreChrPos reads
        // them from there.
        actor.m_wSavedFlags = actor.m_wFlags;
        actor.m_wSavedFlags2 = actor.m_wFlags2;
        actor.m_wPrevAlgo = actor.m_wAlgo;
    }
    if (m_pCamera != nullptr && m_pCamera->m_pParam != nullptr) {
        // The copy is as long as m_SavedCamera, so the camera's parameter block must be at least
        // that large.
        std::memcpy(&m_SavedCamera, m_pCamera->m_pParam, sizeof(m_SavedCamera));
        m_dwFixedEye = m_pCamera->IsFixedEye() ? 1 : 0;
    }
    // The current actor can be no valid slot, so the index is checked before use.
    if (m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
        SetActionState(&m_aChrWork[m_nCurrentActor], 0.0f, 0.0f, 0);
    }
    m_wKeepPositions = 0;
}

// With restorePositions false, place, scale, rotation and angles stay as the effect left them.
// Flags, home position and opacity are still put back.
void CBattle::RestoreChrPos(bool restorePositions)
{
    for (int n = 0; n < kSavedActors; ++n) {
        BtChrWork& actor = m_aChrWork[n];
        if (actor.IsEmptySlot() || actor.m_pBody == nullptr || IsGuestSlot(n, 1)) {
            continue;
        }
        BtChrObj& body = *actor.m_pBody;
        const SavedChrPos& saved = m_aSavedChrPos[n];
        if (restorePositions) {
            body.m_vPos = saved.pos;
            body.m_vScale = saved.scale;
            body.m_vRotate = saved.rotate;
            body.m_fYaw = saved.yaw;
            body.m_fAngle2 = saved.angles[0];
            body.m_fAngle3 = saved.angles[1];
        }
        // The flags are restored before the VANISH test because HideChr adds its hidden bits to
        // them; the other order would wipe those bits and show a vanished actor.
        body.m_wFlags = saved.flags;
        body.m_bDispFlags = saved.dispFlags;
        actor.m_wFlags = actor.m_wSavedFlags;
        actor.m_wFlags2 = actor.m_wSavedFlags2;
        if ((actor.Conditions() & kCondVanish) != 0) {
            HideChr(&actor);
        } else {
            // An effect may have ended in the middle of a fade, so the body is made fully opaque
            // and the fade stopped.
            body.m_fFade = 255.0f;
            body.m_fFadeStep = 0.0f;
        }
        body.m_vHome = saved.home;
    }
    // These two slots lie outside the saved range, so whatever used them is cleared out.
    for (int n : {18, 19}) {
        InitChrWork(n);
        InitChrObj(n);
    }
    m_wKeepPositions = 0;
    if (m_pCamera != nullptr) {
        m_pCamera->SetNearClip(kNearClip);
        m_pCamera->SetFarClip(kFarClip);
    }
    m_nSeChannel = 0;
}

// Keeps the first target, the cell and the action of slots 0 to 3. The target is stored in one
// byte, so it must be below 256 to come back unchanged.
void CBattle::SaveTeamRushState()
{
    for (int n = 0; n < kRushMembers; ++n) {
        BtChrWork& actor = m_aChrWork[n];
        m_abRushTarget[n] = static_cast<uint8_t>(actor.m_awTarget[0]);
        m_aanRushCell[n][0] = actor.m_anTargetCell[0];
        m_aanRushCell[n][1] = actor.m_anTargetCell[1];
        actor.m_wSavedActId = actor.m_wActId;
        actor.m_wSavedActKind = actor.m_wActKind;
        // SaveChrPos writes this same field, so RestoreTeamRushState sees the value of whichever
        // save ran last.
        actor.m_wPrevAlgo = actor.m_wAlgo;
    }
}

void CBattle::RestoreTeamRushState()
{
    const BtChrWork* leader = GetChainMember(0);
    for (int n = 0; n < kRushMembers; ++n) {
        BtChrWork& actor = m_aChrWork[n];
        // The leader, chain member 0, is left as the rush ended for it; the others get their
        // earlier choices back.
        if (&actor == leader || actor.IsEmptySlot()) {
            continue;
        }
        actor.m_wActId = actor.m_wSavedActId;
        actor.m_wReturnAlgo = actor.m_wPrevAlgo;
        actor.m_awTarget[0] = m_abRushTarget[n];
        actor.m_anTargetCell[0] = m_aanRushCell[n][0];
        actor.m_anTargetCell[1] = m_aanRushCell[n][1];
        // Called last, once the action, the algo to return to and the target are in place again.
        ResumeAfterHit(&actor);
    }
}

void CBattle::ClearWorkGrids()
{
    // Each grid is cleared over the full size of a WorkGrid, so old move and route marks do not
    // reach the next search.
    std::memset(Grid(kMoveGrid), 0, sizeof(WorkGrid));
    std::memset(Grid(kRouteGrid), 0, sizeof(WorkGrid));
}
