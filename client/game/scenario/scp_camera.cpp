// The field camera commands: eye mode, timed moves of the look-at,
// distance, rotation and field of view, camera nodes and following a
// character. Each takes effect at once and the thread goes on.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

// Channels and options the script moves use.
constexpr uint16_t kDistanceChannel = 2;
constexpr uint16_t kRotateChannel = 1;
constexpr uint16_t kFovChannel = 4;

CCamera& Camera()
{
    return g_pGlobal->m_Camera;
}

} // namespace

// The camera commands below share this shape: read the operands, let EndOperands move the thread
// past them, then drive the camera and return 1 so that the thread goes on.
int CScript::scp_camera_eye_mode(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t mode = in.U16();
    // EndOperands gives an answer in scan mode or when the operands run past the script. Returning
    // it before the camera is touched keeps a scan free of side effects.
    if (const auto answer = EndOperands(thread, in, "scp_camera_eye_mode")) {
        return *answer;
    }
    Camera().SetEyeMode(mode);
    return 1;
}

int CScript::scp_camera_target(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float x = in.Milli();
    const float height = in.Milli();
    const float y = in.Milli();
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_camera_target")) {
        return *answer;
    }
    Camera().MoveTarget(CVector(x, y, height, 0.0f), time, 0, 0);
    return 1;
}

int CScript::scp_camera_node(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t node = in.U8();
    // The time is 16 bits wide here but 32 bits in the timed moves. The widths belong to the
    // script format: reading another size would leave the thread in the middle of an operand.
    const uint16_t time = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_camera_node")) {
        return *answer;
    }
    Camera().SetCameraNode(node, time);
    return 1;
}

int CScript::scp_camera_target_chr(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_camera_target_chr")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    // The position is read once, here: the camera moves to where the character stands now. Without
    // a work for the actor the camera stays as it was and the thread still goes on.
    if (const ChrWork* chr = GetChrWork(actor)) {
        // The work keeps x, y, height; the camera takes x, height, y.
        Camera().MoveTarget(
            CVector(chr->m_afPos[0], chr->m_afPos[2], chr->m_afPos[1], chr->m_afPos[3]), time, 0,
            0);
    }
    return 1;
}

int CScript::scp_camera_follow(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_camera_follow")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    // There are three outcomes: kNone ends the following, a valid number starts it, and another
    // number leaves the present state alone.
    if (actor == kNone) {
        Camera().ClearFollowChr();
    } else if (__SCP_CHR_NO_OK_AL(actor)) {
        Camera().SetFollowChr(actor);
    }
    return 1;
}

int CScript::scp_camera_distance(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float distance = in.Milli();
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_camera_distance")) {
        return *answer;
    }
    Camera().MoveDistance(distance, time, kDistanceChannel, 0, 0);
    return 1;
}

int CScript::scp_camera_rotate(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    // The cast gives the operand its sign back before it becomes a float: 0xFFA6 is read as 65446
    // and turns into -90. Without it a small negative angle would become a large positive one.
    const auto yaw = static_cast<int16_t>(in.U16());
    const auto pitch = static_cast<int16_t>(in.U16());
    const auto roll = static_cast<int16_t>(in.U16());
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_camera_rotate")) {
        return *answer;
    }
    Camera().MoveRotate(static_cast<float>(yaw), static_cast<float>(pitch),
                        static_cast<float>(roll), time, kRotateChannel, 0);
    return 1;
}

int CScript::scp_camera_fov(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float fov = in.Milli();
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_camera_fov")) {
        return *answer;
    }
    Camera().MoveFov(fov, time, kFovChannel);
    return 1;
}
