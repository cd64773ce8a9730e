// The screen and camera effect commands: motion blur, the map's colour,
// camera shake, roll, stop and the wait for camera moves, and character
// after-images. Each hands its operands to the object that owns the effect.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_thread.h"

namespace {

// Shake and roll are started on channels of their own, so the two numbers must stay different from
// each other.
constexpr uint16_t kShakeChannel = 7;
constexpr uint16_t kRollChannel = 5;
constexpr uint8_t kStopAll = 255;
// The frame length the millisecond times are divided by, as stored.
constexpr double kFrameMs = 33.33332824707031;

} // namespace

int CScript::scp_motion_blur(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint32_t time = in.U32();
    const uint32_t colour = in.U32();
    const uint32_t flags = in.U32();
    const uint8_t mode = in.U8();
    const uint32_t param = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_motion_blur")) {
        return *answer;
    }
    g_pGlobal->m_MotionBlur.BlurSwitch(static_cast<int32_t>(time), colour, flags, mode, param);
    return 1;
}

int CScript::scp_motion_blur_stop(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_motion_blur_stop")) {
        return *answer;
    }
    g_pGlobal->m_MotionBlur.Stop(static_cast<int32_t>(time));
    return 1;
}

// Holds the thread until the camera moves chosen by `mask` are done. HoldOperands leaves m_dwPc on
// the command, so each 0 returned before then leads back to the same test; only the finished case
// moves past the operands.
int CScript::scp_wait_camera(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mask = in.U8();
    if (const auto answer = HoldOperands(*this, thread, in, "scp_wait_camera")) {
        return *answer;
    }
    if (g_pGlobal->m_Camera.AreMovesDone(mask) != 0) {
        thread->m_dwPc = in.Position();
    }
    // Even when the moves are done the thread goes on in the next frame.
    return 0;
}

int CScript::scp_map_color(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t r = in.U8();
    const uint8_t g = in.U8();
    const uint8_t b = in.U8();
    const uint8_t mode = in.U8();
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_map_color")) {
        return *answer;
    }
    if (mode == 0) {
        // Milliseconds become whole frames, the fraction dropped: 1000 gives 30, 50 gives 1 and 20
        // gives 0. The step through 32 bits keeps the conversion from double in range; the cast to
        // 16 bits then keeps only the low half, so counts above 65535 wrap.
        const auto frames = static_cast<uint16_t>(static_cast<uint32_t>(time / kFrameMs));
        g_pGlobal->SetMapColor(&g_pGlobal->m_Map, frames, r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    }
    return 1;
}

int CScript::scp_camera_shake(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float x = in.Milli();
    const float y = in.Milli();
    const float speed = in.Milli();
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_camera_shake")) {
        return *answer;
    }
    g_pGlobal->m_Camera.StartShake(x, y, speed, time, kShakeChannel);
    return 1;
}

int CScript::scp_after_image(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    uint16_t actor = in.U16();
    const uint16_t interval = in.U16();
    const uint16_t time = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_after_image")) {
        return *answer;
    }
    // The operand may be a code that stands for an actor, so it is resolved in place first. The
    // check must come after that and before the index into m_ChrWork, since it is the resolved
    // number that is used there.
    SCP_GETACTOR(&actor, thread);
    if (!__SCP_CHR_NO_OK_AL(actor)) {
        return 1;
    }
    ChrWork* chr = &g_pGlobal->m_SaveData.m_ChrWork[actor];
    // Mode 0 starts the after-images and any other mode ends them. The interval and time are part
    // of the command in both cases and have to be read even where they are not used.
    if (mode == 0) {
        g_pGlobal->m_AfterImage.SetChr(chr, interval, time);
    } else {
        g_pGlobal->m_AfterImage.ClearChr(chr);
    }
    return 1;
}

int CScript::scp_camera_stop(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_camera_stop")) {
        return *answer;
    }
    // Only 255 stops the camera; with any other mode the command has no effect beyond passing its
    // operands.
    if (mode == kStopAll) {
        g_pGlobal->m_Camera.StopAllMoves();
    }
    return 1;
}

int CScript::scp_camera_roll(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float degrees = in.Milli();
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_camera_roll")) {
        return *answer;
    }
    g_pGlobal->m_Camera.MoveRoll(degrees, time, kRollChannel);
    // The answer 0 makes the thread go on in the next frame, unlike the shake command. EndOperands
    // has already moved past the operands, so the roll is not started a second time.
    return 0;
}
