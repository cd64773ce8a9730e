/*
 * Turns script instructions into timed camera moves, screen fades and motion blur. A handler reads
 * its operands in script order even when it will not act, because reading is what carries the
 * thread to the next instruction. CanRunCameraOp then decides whether anything happens, and it
 * also guarantees the game object that ScriptCamera and the fades go through. Moves are started
 * and left to run; a script that needs one to finish uses cas_cam_wait with the move's channel.
 */
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"

// The camera's timed moves, the screen fades and the motion blur of the
// action scripts. Every move names its camera channel: 0 the look-at point,
// 1 yaw and rotation, 2 distance, 4 field of view, 5 roll, 7 shake.

namespace {

constexpr uint16_t kChannelLookAt = 0;
constexpr uint16_t kChannelAngle = 1;
constexpr uint16_t kChannelDistance = 2;
constexpr uint16_t kChannelFov = 4;
constexpr uint16_t kChannelRoll = 5;
constexpr uint16_t kChannelShake = 7;
// Actor bytes with a special meaning in cas_cam_follow; other values are passed on as actor
// numbers.
constexpr uint8_t kFollowOff = 253;
constexpr uint8_t kFollowFirstTarget = 254;
constexpr uint8_t kFollowSelf = 255;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

float Thousandths(int32_t value)
{
    return static_cast<float>(value) / 1000.0f;
}

// Angles are whole degrees stored as signed 16-bit numbers: 0xFFA6 is -90, not 65446.
float Degrees(uint16_t value)
{
    return static_cast<float>(static_cast<int16_t>(value));
}

float Seconds(uint32_t ms)
{
    return static_cast<float>(ms) / 1000.0f;
}

} // namespace

// Null only without a game object, so a handler may use the result directly once CanRunCameraOp
// has agreed.
CCamera* CBattle::ScriptCamera() const
{
    return m_pGlobal != nullptr ? &m_pGlobal->m_Camera : nullptr;
}

// While effects are skipped a move gets a time of 0. The move is still issued, so the camera is
// sent to the same goal as in a normal run.
uint32_t CBattle::ScriptMoveTime(uint32_t ms) const
{
    return m_bEffectSkip != 0 ? 0 : ms;
}

// Has to be asked after the operands are read, since a failed read shows only in the thread no
// longer running.
bool CBattle::CanRunCameraOp(const BtScriptThread* thread) const
{
    return m_bDecodeOnly == 0 && thread->IsRunning() && m_pGlobal != nullptr;
}

int CBattle::cas_cam_yaw(BtChrWork*, BtScriptThread* thread)
{
    const float yaw = Degrees(ReadU16(thread));
    const uint32_t time = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        ScriptCamera()->MoveYaw(yaw, ScriptMoveTime(time), kChannelAngle);
    }
    return 0;
}

int CBattle::cas_cam_preset(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t preset = ReadU8(thread);
    const uint32_t time = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        SetBattleCamera(preset, ScriptMoveTime(time));
    }
    return 0;
}

int CBattle::cas_cam_stop_all(BtChrWork*, BtScriptThread* thread)
{
    if (CanRunCameraOp(thread)) {
        ScriptCamera()->StopAllMoves();
    }
    return 0;
}

// Moves the look-at point to an offset from a base place that the first byte selects.
int CBattle::cas_cam_target(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t base = ReadU8(thread);
    CVector point;
    point.x = Thousandths(ReadS32(thread));
    point.y = Thousandths(ReadS32(thread));
    point.z = Thousandths(ReadS32(thread));
    const uint32_t time = ReadU32(thread);
    if (!CanRunCameraOp(thread)) {
        return 0;
    }
    // The base is added while the point is still in the script's axes; the swap to the camera's
    // axes has to come last.
    AddScriptPoint(self, self, base, &point);
    ScriptCamera()->MoveTarget(SwapYZ(point), ScriptMoveTime(time), kChannelLookAt, 0);
    return 0;
}

// The operand is a set of bits, one for each channel: 0x0005 stops channel 0, the look-at point,
// and channel 2, the distance. The value for all channels is handed over whole instead of being
// split into bits.
int CBattle::cas_cam_stop(BtChrWork*, BtScriptThread* thread)
{
    const uint16_t flags = ReadU16(thread);
    if (!CanRunCameraOp(thread)) {
        return 0;
    }
    CCamera* camera = ScriptCamera();
    if (flags == CCamera::kAllChannels) {
        camera->StopMove(CCamera::kAllChannels);
        return 0;
    }
    for (uint16_t channel = 0; channel < CCamera::kChannels; ++channel) {
        if ((flags & (1u << channel)) != 0) {
            camera->StopMove(channel);
        }
    }
    return 0;
}

// Shares the angle channel with the two yaw instructions, so a wait on that channel covers them as
// well.
int CBattle::cas_cam_rotate(BtChrWork*, BtScriptThread* thread)
{
    const float yaw = Degrees(ReadU16(thread));
    const float pitch = Degrees(ReadU16(thread));
    const float roll = Degrees(ReadU16(thread));
    const uint32_t time = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        ScriptCamera()->MoveRotate(yaw, pitch, roll, ScriptMoveTime(time), kChannelAngle, 0);
    }
    return 0;
}

// The goal is worked out once, from the yaw at this moment: a yaw of 170 and an angle of 20 give
// 190, with no wrapping here.
int CBattle::cas_cam_yaw_add(BtChrWork*, BtScriptThread* thread)
{
    const float angle = Degrees(ReadU16(thread));
    const uint32_t time = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        CCamera* camera = ScriptCamera();
        camera->MoveYaw(camera->GetYaw() + angle, ScriptMoveTime(time), kChannelAngle);
    }
    return 0;
}

int CBattle::cas_cam_distance(BtChrWork*, BtScriptThread* thread)
{
    const int32_t zoom = ReadS32(thread);
    const uint32_t time = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        ScriptCamera()->MoveDistance(Thousandths(zoom), ScriptMoveTime(time), kChannelDistance, 0,
                                     0);
    }
    return 0;
}

int CBattle::cas_cam_roll(BtChrWork*, BtScriptThread* thread)
{
    const float roll = Degrees(ReadU16(thread));
    const uint32_t time = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        ScriptCamera()->MoveRoll(roll, ScriptMoveTime(time), kChannelRoll);
    }
    return 0;
}

int CBattle::cas_cam_shake(BtChrWork*, BtScriptThread* thread)
{
    const int32_t x = ReadS32(thread);
    const int32_t y = ReadS32(thread);
    const int32_t z = ReadS32(thread);
    const uint32_t time = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        ScriptCamera()->StartShake(Thousandths(x), Thousandths(y), Thousandths(z),
                                   ScriptMoveTime(time), kChannelShake);
    }
    return 0;
}

int CBattle::cas_cam_fov(BtChrWork*, BtScriptThread* thread)
{
    const int32_t fov = ReadS32(thread);
    const uint32_t time = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        ScriptCamera()->MoveFov(Thousandths(fov), ScriptMoveTime(time), kChannelFov);
    }
    return 0;
}

// Holds the thread until the channel's move is done. A walk passes on at once.
int CBattle::cas_cam_wait(BtChrWork*, BtScriptThread* thread)
{
    // The position of the instruction byte itself. It is taken before the channel is read, so that
    // going back to it repeats the whole instruction, operand included.
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t channel = ReadU8(thread);
    if (!CanRunCameraOp(thread)) {
        return 0;
    }
    if (ScriptCamera()->IsMoveDone(channel) != 0) {
        return 0;
    }
    thread->m_Ip.m_dwOffset = start;
    return 1;
}

int CBattle::cas_cam_eye_mode(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t mode = ReadU8(thread);
    if (CanRunCameraOp(thread)) {
        ScriptCamera()->SetEyeMode(mode);
    }
    return 0;
}

// Hands the camera an actor number to follow, or clears the followed actor.
int CBattle::cas_cam_follow(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    if (!CanRunCameraOp(thread)) {
        return 0;
    }
    CCamera* camera = ScriptCamera();
    if (chr == kFollowOff) {
        camera->ClearFollowChr();
        return 0;
    }
    // Only these two values look into self; turning the follow off or naming an actor by number
    // works without one.
    if ((chr == kFollowSelf || chr == kFollowFirstTarget) && !HasSelf(self, "cas_cam_follow")) {
        return 0;
    }
    uint16_t followed = chr;
    if (chr == kFollowSelf) {
        followed = ActorNo(self);
    } else if (chr == kFollowFirstTarget) {
        // This is the first entry of the target list, not the target at the counter, so it stays
        // the same while a target loop advances.
        followed = self->m_awTarget[0];
    }
    camera->SetFollowChr(followed);
    return 0;
}

// With a non-zero last byte the camera is given the actor's number. With zero it is given one
// fixed point, the body's centre at this moment, and does not learn of later movement.
int CBattle::cas_cam_look_chr(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint32_t time = ReadU32(thread);
    const uint8_t keep = ReadU8(thread);
    if (!CanRunCameraOp(thread)) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_cam_look_chr");
    if (n < 0) {
        return 0;
    }
    if (keep != 0) {
        ScriptCamera()->MoveLookChr(static_cast<uint16_t>(n), ScriptMoveTime(time), kChannelLookAt);
        return 0;
    }
    // A fixed point needs a body to measure from; without one the camera stays as it is.
    const BtChrObj* body = m_aChrWork[n].m_pBody;
    if (body == nullptr) {
        return 0;
    }
    CVector goal;
    CopySwapYZ(goal, body->m_vPos + body->m_vCentre);
    ScriptCamera()->MoveTarget(goal, ScriptMoveTime(time), kChannelLookAt, 0);
    return 0;
}

// Acts for mode 0 only; with other modes the operands are just stepped over.
int CBattle::cas_fade_out(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t mode = ReadU8(thread);
    const uint32_t time = ReadU32(thread);
    const uint32_t colour = ReadU32(thread);
    if (!CanRunCameraOp(thread) || mode != 0) {
        return 0;
    }
    ResetPopups();
    StopBodyGauges();
    // The script gives milliseconds and the fade takes seconds: 1500 becomes 1.5. The mask drops
    // the top byte of the colour, so 0xFF102030 becomes 0x102030.
    m_pGlobal->m_Capture.FadeOut(Seconds(ScriptMoveTime(time)), 255, colour & kRgbMask);
    return 0;
}

int CBattle::cas_fade_in(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t mode = ReadU8(thread);
    const uint32_t time = ReadU32(thread);
    const uint32_t colour = ReadU32(thread);
    if (!CanRunCameraOp(thread)) {
        return 0;
    }
    // The camera is updated before either kind of fade begins, and also for a mode that starts
    // none.
    ScriptCamera()->Update(0, 0);
    if (mode == 0) {
        m_pGlobal->m_Capture.FadeIn(Seconds(ScriptMoveTime(time)), colour & kRgbMask);
    } else if (mode == 1) {
        // Only the cross-fade clears popups and gauges here, and it has no use for the colour
        // operand.
        ResetPopups();
        StopBodyGauges();
        m_pGlobal->m_Capture.CrossFade(Seconds(ScriptMoveTime(time)));
    }
    return 0;
}

int CBattle::cas_blur_on(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t time = ReadU32(thread);
    const uint32_t colour = ReadU32(thread);
    const uint32_t flags = ReadU32(thread);
    const uint8_t mode = ReadU8(thread);
    const uint32_t param = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        // The time is passed on as read, without ScriptMoveTime, so skipping effects does not
        // shorten the blur.
        m_pGlobal->m_MotionBlur.BlurSwitch(static_cast<int32_t>(time), colour, flags, mode, param);
    }
    return 0;
}

int CBattle::cas_blur_off(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t time = ReadU32(thread);
    if (CanRunCameraOp(thread)) {
        m_pGlobal->m_MotionBlur.Stop(static_cast<int32_t>(time));
    }
    return 0;
}
