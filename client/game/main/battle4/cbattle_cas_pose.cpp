/*
 * Script commands that fade, show, hide, turn and circle bodies, several of them over many frames.
 * A command that must wait notes the offset of its own opcode before reading operands; while
 * unfinished it puts the instruction pointer back there and returns 1, so the same instruction
 * runs again and reads its operands anew. Progress therefore cannot live in local variables:
 * cas_chr_rotate and cas_orbit mark a started run with a phase flag in the thread. That flag has
 * to be cleared on every way out, or the next command using it would take itself for already
 * started.
 */
#include "game/main/battle/cbattle.h"
#include "game/main/battle4/sub_step_frame.h"
#include "game/main/cglobal.h"

namespace {

constexpr uint8_t kEveryTarget = 252;
constexpr uint8_t kSavedBodies = 247; // cas_save_pos: bodies 0-17
constexpr int kSavedBodyCount = 18;
constexpr int kTargets = 16;
// The bits run from z at the bottom to x at the top: a mask of 5 turns x and z and leaves y alone.
constexpr uint8_t kMaskX = 0x4;
constexpr uint8_t kMaskY = 0x2;
constexpr uint8_t kMaskZ = 0x1;
constexpr uint16_t kMotionFinished = 0x20;

// The start offset must have been taken before the first operand was read, because each read moves
// the same pointer.
int Rewind(BtScriptThread* thread, uint32_t start)
{
    thread->m_Ip.m_dwOffset = start;
    return 1;
}

} // namespace

// cas_chr_fade_in and cas_chr_fade_out: self's targets for 252, else one
// actor; bodiless actors are left alone.
static int FadeChr(CBattle& battle, BtChrWork* self, BtScriptThread* thread, bool in,
                   const char* name)
{
    const uint8_t chr = battle.ReadU8(thread);
    const int32_t time = battle.ReadS32(thread);
    if (battle.m_bDecodeOnly != 0 || !thread->IsRunning() || battle.m_pGlobal == nullptr) {
        return 0;
    }
    CChrFade& fade = battle.m_pGlobal->m_ChrFade;
    // While effects are skipped the fade is still issued, but with a duration of 0.
    const int32_t duration = battle.m_bEffectSkip != 0 ? 0 : time;
    auto apply = [&](BtChrWork& actor) {
        if (actor.m_pBody == nullptr) {
            return;
        }
        if (in) {
            fade.ChrFadeIn(actor.m_pBody, duration);
        } else {
            fade.ChrFadeOut(actor.m_pBody, duration);
        }
    };
    if (chr == kEveryTarget) {
        if (!battle.HasSelf(self, name)) {
            return 0;
        }
        // The count is capped at 16 entries, and entries that name no actor are passed over.
        for (int i = 0; i < self->m_nTargetCount && i < kTargets; ++i) {
            if (self->m_awTarget[i] < CBattle::kActors) {
                apply(battle.m_aChrWork[self->m_awTarget[i]]);
            }
        }
        return 0;
    }
    const int32_t n = battle.SelectActor(self, thread, chr, name);
    if (n >= 0) {
        apply(battle.m_aChrWork[n]);
    }
    return 0;
}

int CBattle::cas_chr_fade_in(BtChrWork* self, BtScriptThread* thread)
{
    return FadeChr(*this, self, thread, true, "cas_chr_fade_in");
}

int CBattle::cas_chr_fade_out(BtChrWork* self, BtScriptThread* thread)
{
    return FadeChr(*this, self, thread, false, "cas_chr_fade_out");
}

// Repeats itself until the fade of the chosen body is done.
int CBattle::cas_chr_fade_wait(BtChrWork* self, BtScriptThread* thread)
{
    // The opcode byte has already been consumed at this point, so the instruction begins one byte
    // back.
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_chr_fade_wait");
    const BtChrObj* body = n >= 0 ? m_aChrWork[n].m_pBody : nullptr;
    // An actor that cannot be resolved or has no body ends the wait at once, so the script cannot
    // hang on it.
    if (body != nullptr && !m_pGlobal->m_ChrFade.IsChrFadeDone(body)) {
        return Rewind(thread, start);
    }
    return 0;
}

// The resolved number goes to ShowChrGroup together with self. SelectActor is not used, so nothing
// is reported here for a number that is no actor.
int CBattle::cas_chr_show(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t mode = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    ShowChrGroup(self, GetScriptActor(self, thread, chr), mode);
    return 0;
}

int CBattle::cas_chr_hide(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    HideChrGroup(self, GetScriptActor(self, thread, chr));
    return 0;
}

int CBattle::cas_restore_pos(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t restore = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    // Any non-zero byte counts as true.
    RestoreChrPos(restore != 0);
    return 0;
}

// Turns a body from its present rotation to a goal in a straight line over the given duration, one
// step for each run of the instruction. Only the axes named in the mask are written.
int CBattle::cas_chr_rotate(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    CVector goal;
    // The operands are signed 16-bit values: 0xffa6 is read as -90.
    goal.x = static_cast<int16_t>(ReadU16(thread));
    goal.y = static_cast<int16_t>(ReadU16(thread));
    goal.z = static_cast<int16_t>(ReadU16(thread));
    const uint32_t duration = ReadU32(thread);
    const uint8_t mask = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_chr_rotate");
    BtChrObj* body = n >= 0 ? m_aChrWork[n].m_pBody : nullptr;
    if (body == nullptr) {
        // If the body disappears during the turn, the phase flag must not survive for a later
        // command.
        thread->m_byFlags &= static_cast<uint8_t>(~kThreadPhase1);
        return 0;
    }
    // The first run fixes start, goal and duration in the thread. Later runs read the operands
    // again but take these three from here, and the start must not be renewed because the body has
    // already moved.
    if ((thread->m_byFlags & kThreadPhase1) == 0) {
        thread->m_dwDuration = duration;
        thread->m_fTimer = 0.0f;
        thread->m_vWorkA = body->m_vRotate;
        thread->m_vWorkB = goal;
        thread->m_byFlags |= kThreadPhase1;
    }
    // The first run counts as a step too. With a duration of 200 and a step of 50, a turn from 0
    // to 90 shows 22.5 after the first run and ends in the fourth.
    thread->m_fTimer += m_fSubStepTime;
    // A duration of 0 goes straight to the goal and avoids dividing by zero.
    float t = thread->m_dwDuration == 0
                  ? 1.0f
                  : thread->m_fTimer / static_cast<float>(thread->m_dwDuration);
    // The last step usually passes the end; the cap makes the rotation stop on the goal exactly.
    if (t > 1.0f) {
        t = 1.0f;
    }
    const CVector& a = thread->m_vWorkA;
    const CVector& b = thread->m_vWorkB;
    if ((mask & kMaskX) != 0) {
        body->m_vRotate.x = a.x + (b.x - a.x) * t;
    }
    if ((mask & kMaskY) != 0) {
        body->m_vRotate.y = a.y + (b.y - a.y) * t;
    }
    if ((mask & kMaskZ) != 0) {
        body->m_vRotate.z = a.z + (b.z - a.z) * t;
    }
    if (t >= 1.0f) {
        thread->m_byFlags &= static_cast<uint8_t>(~kThreadPhase1);
        return 0;
    }
    return Rewind(thread, start);
}

// Remembers the position that cas_place mode 1 later puts back. The saved yaw is not touched here.
int CBattle::cas_save_pos(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    // Code 247 saves bodies 0 to 17 in one go and passes over records without a body.
    if (chr == kSavedBodies) {
        for (int n = 0; n < kSavedBodyCount; ++n) {
            if (m_aChrWork[n].m_pBody != nullptr) {
                m_aChrWork[n].m_pBody->m_vSavedPos = m_aChrWork[n].m_pBody->m_vPos;
            }
        }
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_save_pos");
    BtChrObj* body = n >= 0 ? m_aChrWork[n].m_pBody : nullptr;
    if (body != nullptr) {
        body->m_vSavedPos = body->m_vPos;
    }
    return 0;
}

int CBattle::cas_wait_popup(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    // The byte has to be consumed all the same, so that the pointer reaches the next instruction
    // when the wait ends.
    ReadU8(thread); // not used
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    return IsPopupBusy() != 0 ? Rewind(thread, start) : 0;
}

// The first run starts the orbit, and each later run advances it until StepOrbit reports the end.
// Centre offset and speed are given in thousandths, the angle in whole signed degrees.
int CBattle::cas_orbit(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t centreChr = ReadU8(thread);
    CVector offset;
    offset.x = static_cast<float>(ReadS32(thread)) / 1000.0f;
    offset.y = static_cast<float>(ReadS32(thread)) / 1000.0f;
    offset.z = static_cast<float>(ReadS32(thread)) / 1000.0f;
    const auto degrees = static_cast<int16_t>(ReadU16(thread));
    const float speed = static_cast<float>(ReadS32(thread)) / 1000.0f;
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_orbit");
    BtChrWork* actor = n >= 0 ? &m_aChrWork[n] : nullptr;
    if (actor == nullptr || actor->m_pBody == nullptr) {
        thread->m_byFlags &= static_cast<uint8_t>(~kThreadPhase2);
        return 0;
    }
    // Stays in scope until the handler returns, so it spans both the start and the step of the
    // orbit.
    const SubStepFrame frame(*this);
    if ((thread->m_byFlags & kThreadPhase2) == 0) {
        CVector centre;
        // The centre is read only when the orbit starts. If the centre actor moves later,
        // StartOrbit is not given the new position.
        const uint8_t c = GetScriptActor(self, thread, centreChr);
        if (c < kActors && m_aChrWork[c].m_pBody != nullptr) {
            centre = m_aChrWork[c].m_pBody->m_vPos;
        }
        StartOrbit(actor, centre.x + offset.x, centre.y + offset.y, centre.z + offset.z,
                   static_cast<float>(degrees), speed);
        thread->m_byFlags |= kThreadPhase2;
        // The starting run does not step; the first step comes when the instruction is run again.
        return Rewind(thread, start);
    }
    if (StepOrbit(actor) != 0) {
        thread->m_byFlags &= static_cast<uint8_t>(~kThreadPhase2);
        return 0;
    }
    return Rewind(thread, start);
}

int CBattle::cas_chr_motion_end(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_chr_motion_end");
    if (n >= 0 && m_aChrWork[n].m_pBody != nullptr) {
        // Only raises the flag in the body; no motion is changed here.
        m_aChrWork[n].m_pBody->m_wFlags |= kMotionFinished;
    }
    return 0;
}
