/*
 * Turns the selector bytes of script instructions into actors, points and effect slots.
 * GetScriptActor maps a selector to a number, SelectActor adds the check for a missing self and
 * the range check, and SelectRecordActor also demands a script record; both report failure as -1.
 * AddScriptPoint reads selectors by its own table and adds a position to the caller's point.
 * Target selectors go through DBG_CHECK_TARGETCOUNTER, which may repair the actor's target list on
 * the way.
 */
#include <cstdio>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint32_t kKnockedOut = 0x80000000u;
constexpr uint8_t kNone = 255;
constexpr int kTargets = 16;

// A check's failure raises its box once a battle.
void RaiseCheck(const CBattle& battle, int line, const char* function, const char* message)
{
    ShowAlertBoxOnce(battle.m_ScriptFaults, "client/game/main/battle4/cbattle_selectors.cpp", line,
                     function, message);
}

bool Present(const BtChrWork& work)
{
    return !work.IsEmptySlot();
}

// An actor without a body gives a default CVector, so callers need no check of their own.
CVector BodyPos(const BtChrWork& work)
{
    return work.m_pBody != nullptr ? work.m_pBody->m_vPos : CVector();
}

CVector BodyCentre(const BtChrWork& work)
{
    return work.m_pBody != nullptr ? work.m_pBody->m_vCentre : CVector();
}

} // namespace

bool CBattle::__BT_CHR_NO_OK_AL(int32_t actor) const
{
    if (actor >= 0 && actor < kActors) {
        return true;
    }
    RaiseCheck(*this, __LINE__, "CBattle::__BT_CHR_NO_OK_AL", "battle chr no hen!!\n");
    return false;
}

// Returns the current target, or repairs the list when the index is at or past the count or the
// entry is 255. With index 3 and count 3 the index goes to 0, entry 0 becomes the actor itself and
// its own number is returned. The count is not changed.
uint8_t CBattle::DBG_CHECK_TARGETCOUNTER(BtChrWork* actor)
{
    if (actor->m_nTargetIndex < actor->m_nTargetCount && actor->m_nTargetIndex < kTargets &&
        actor->m_awTarget[actor->m_nTargetIndex] != kNone) {
        return static_cast<uint8_t>(actor->m_awTarget[actor->m_nTargetIndex]);
    }
    char message[128];
    std::snprintf(message, sizeof(message), "\"%s\"[%d] ターゲットカウンタ変 (本家バグ)\n",
                  actor->m_szName, ActorNo(actor));
    RaiseCheck(*this, __LINE__, "CBattle::DBG_CHECK_TARGETCOUNTER", message);
    actor->m_nTargetIndex = 0;
    actor->m_awTarget[0] = ActorNo(actor);
    return ActorNo(actor);
}

// The result is not range-checked: an unlisted selector comes back unchanged, so a plain actor
// number stands for itself.
uint8_t CBattle::GetScriptActor(BtChrWork* self, BtScriptThread*, uint8_t selector)
{
    switch (selector) {
    case 226:
    case 227: {
        // Without that member the selector stands for self.
        const BtChrWork* member = GetChainMember(selector - 226);
        return member != nullptr ? ActorNo(member) : ActorNo(self);
    }
    case 234: {
        const BtChrWork* member = GetChainMember(0);
        return member != nullptr ? ActorNo(member) : ActorNo(self);
    }
    case 248:
    case 254:
        return self != nullptr ? DBG_CHECK_TARGETCOUNTER(self) : kNone;
    case 249:
    case 255:
        return ActorNo(self);
    default:
        return selector;
    }
}

int32_t CBattle::SelectActor(BtChrWork* self, BtScriptThread* thread, uint8_t selector,
                             const char* name)
{
    const bool needsSelf = selector == 226 || selector == 227 || selector == 234 || selector >= 248;
    // 252 and 253 are let through without a self because GetScriptActor returns them unchanged and
    // uses no actor for them; the range check below then decides.
    if (self == nullptr && needsSelf && selector != 252 && selector != 253) {
        HasSelf(self, name);
        return -1;
    }
    const uint8_t actor = GetScriptActor(self, thread, selector);
    return __BT_CHR_NO_OK_AL(actor) ? actor : -1;
}

// Narrows SelectActor to actors with a script record of their own. A number of kActorRecords or
// more is logged and becomes -1, like a failed selection.
int32_t CBattle::SelectRecordActor(BtChrWork* self, BtScriptThread* thread, uint8_t selector,
                                   const char* name)
{
    const int32_t actor = SelectActor(self, thread, selector, name);
    if (actor < kActorRecords) {
        return actor;
    }
    m_ScriptFaults.Print(
        "%s: actor %d has no script record of its own; the instruction is skipped\n", name, actor);
    return -1;
}

// Enemies are slots 8 to 15, so the list needs room for 8 numbers. They are written in ascending
// order, and only the returned count of them is valid.
int32_t CBattle::ListLiveEnemies(uint8_t* list) const
{
    int32_t count = 0;
    for (uint8_t n = 8; n < 16; ++n) {
        if (Present(m_aChrWork[n]) && (m_aChrWork[n].Conditions() & kKnockedOut) == 0) {
            list[count++] = n;
        }
    }
    return count;
}

// Party members are slots 0 to 7, so this list needs 8 entries too.
int32_t CBattle::ListPartyActors(uint8_t* list, bool withKnockedOut) const
{
    int32_t count = 0;
    for (uint8_t n = 0; n < 8; ++n) {
        if (Present(m_aChrWork[n]) &&
            (withKnockedOut || (m_aChrWork[n].Conditions() & kKnockedOut) == 0)) {
            list[count++] = n;
        }
    }
    return count;
}

// The mean body position of the actor's valid targets; false without one.
static bool MeanTargetPosition(const CBattle& battle, const BtChrWork& actor, CVector* mean)
{
    CVector sum;
    int count = 0;
    for (int i = 0; i < actor.m_nTargetCount && i < kTargets; ++i) {
        const uint16_t n = actor.m_awTarget[i];
        // Invalid entries such as 255 count neither in the sum nor in the divisor: bodies at x 2
        // and x 4 plus one 255 give x 3.
        if (n < CBattle::kActors) {
            sum += BodyPos(battle.m_aChrWork[n]);
            ++count;
        }
    }
    if (count == 0) {
        return false;
    }
    *mean = sum * (1.0f / static_cast<float>(count));
    return true;
}

// Adds to *point instead of setting it, so an offset the caller put there is kept. When a selector
// finds nothing, the point stays as it was.
void CBattle::AddScriptPoint(BtChrWork* self, BtChrWork* subject, uint8_t selector, CVector* point)
{
    if (selector < kActors) {
        *point += BodyPos(m_aChrWork[selector]);
        return;
    }
    const bool needsSelf = selector == 226 || selector == 227 || selector == 230 ||
                           selector == 251 || selector == 241 || selector == 242 ||
                           selector == 244 || selector == 252 || selector == 248 ||
                           selector == 249 || selector == 254 || selector == 255;
    const bool needsSubject = selector == 235 || selector == 238 || selector == 240;
    // Checked before the switch because its cases use self and subject without a test. Even 226
    // and 227 need self, as their fallback, when the chain member exists.
    if ((needsSelf && !HasSelf(self, "AddScriptPoint")) ||
        (needsSubject && !HasSelf(subject, "AddScriptPoint"))) {
        return;
    }
    uint8_t list[8];
    CVector mean;
    switch (selector) {
    case 226:
    case 227: {
        // Without that member the selector stands for self.
        const BtChrWork* member = GetChainMember(selector - 226);
        *point += BodyPos(member != nullptr ? *member : *self);
        return;
    }
    case 230:
    case 251:
        *point += CVector(self->m_anCell[0], 0.0f, self->m_anCell[1]);
        return;
    // Not the chain member that 234 means in GetScriptActor: here it is the body of actor 0.
    case 234:
        *point += BodyPos(m_aChrWork[0]);
        return;
    case 235:
        // The subject's route toward its first target is set up as a move
        // to that target would; its end is the point.
        StartApproach(subject, -1.0f);
        *point += subject->m_vDestination;
        return;
    case 236:
    case 237: {
        // With nobody to choose from the point stays the offset.
        const int32_t count = selector == 236 ? ListLiveEnemies(list) : ListPartyActors(list, true);
        if (count > 0) {
            *point += BodyPos(m_aChrWork[list[CYr6Calc::RandN(static_cast<uint16_t>(count))]]);
        }
        return;
    }
    // Uses the destination as it stands, whereas 235 first changes it through StartApproach.
    case 238:
        *point += subject->m_vDestination;
        return;
    case 240:
        if (subject->m_pBody != nullptr) {
            *point += subject->m_pBody->m_vHome;
        }
        return;
    case 241:
        if (self->m_wMoveTarget < kActors) {
            *point += BodyPos(m_aChrWork[self->m_wMoveTarget]);
        }
        return;
    case 242:
        if (MeanTargetPosition(*this, *self, &mean)) {
            // The height is dropped, so only the offset's own y remains; 244 and 252 keep the mean
            // height.
            mean.y = 0.0f;
            *point += mean;
        }
        return;
    case 243:
        *point += CVector(8.0f, 0.0f, 8.0f);
        return;
    case 244:
    case 252:
        if (MeanTargetPosition(*this, *self, &mean)) {
            *point += mean;
        }
        return;
    case 248:
    case 254: {
        const uint8_t target = DBG_CHECK_TARGETCOUNTER(self);
        // The target counter rules out only 255, so the number is checked again before it indexes
        // m_aChrWork.
        if (__BT_CHR_NO_OK_AL(target)) {
            *point += BodyPos(m_aChrWork[target]);
            // 248 aims at the body's centre by adding m_vCentre to the position; 254 stays at the
            // position. 249 and 255 differ in the same way for self.
            if (selector == 248) {
                *point += BodyCentre(m_aChrWork[target]);
            }
        }
        return;
    }
    case 249:
        *point += BodyPos(*self) + BodyCentre(*self);
        return;
    case 250:
        if (m_pGlobal != nullptr) {
            *point += m_pGlobal->m_Camera.m_vLookAt;
        }
        return;
    // Valid but adds nothing, so the point is the offset alone and no check is raised.
    case 253:
        return;
    case 255:
        *point += BodyPos(*self);
        return;
    default:
        // Called for its alert box only; a selector that gets here is already known to be no actor
        // number.
        __BT_CHR_NO_OK_AL(selector);
        return;
    }
}

// Returns the address of the slot, so the caller can replace the pointer in it as well as read it.
// Low numbers are the shared system slots, and 256 to 271 are the actor's own: 260 is
// m_apEffect[4]. Other numbers give null, as does a missing owner.
EffData** CBattle::GetEffectDefSlot(uint16_t slot, BtChrWork* self)
{
    if (slot < CEffectMngr::kSystemSlots) {
        return m_pGlobal != nullptr ? &m_pGlobal->m_EffectMngr.m_apSystem[slot] : nullptr;
    }
    if (slot >= 256 && slot < 272 && self != nullptr) {
        return &self->m_apEffect[slot - 256];
    }
    return nullptr;
}

CBattleEffect** CBattle::GetAttachedEffect(BtChrWork* actor, uint8_t slot)
{
    if (actor == nullptr || slot >= 16) {
        return nullptr;
    }
    return &actor->m_apAttached[slot];
}
