// The battle camera's fixed presets that actions and turns ask for, the
// look targets an action script names, and the follow channel's step.
#include <algorithm>
#include <cstring>

#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/field/ccamera.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kChanLook = 0;
constexpr uint16_t kChanRotate = 1;
constexpr uint16_t kChanDistance = 2;
constexpr uint16_t kChanEyeOffset = 3;
constexpr uint16_t kChanFov = 4;
constexpr uint16_t kChanRoll = 5;
constexpr uint16_t kChanPitch = 6;
constexpr uint16_t kExtraHeight = 0x100; // extra flag: the camera looks at the body's height
constexpr uint32_t kMode2BattleCamera = 0x20;
constexpr float kPitch = 30.0f;
constexpr float kDistance = 20.0f;
constexpr float kWideDistance = 30.0f;
constexpr float kFov = 0.5f;
constexpr float kEntryYaw = 45.0f;
constexpr float kGridCentre = 8.0f;
constexpr int kScriptActors = 17; // actors above 16 name no script look targets
constexpr int kLinkedRecords = 20;
constexpr float kFrameWeight = 2.0f;

// A battle position (height second) as the camera's (height third).
CVector CameraPoint(const CVector& p)
{
    return CVector(p.x, p.z, p.y);
}

} // namespace

// Looks up the current actor and its first target once, then runs the preset; timed moves take ms
// as their duration. An actor or target without a body counts as null, so moves that need one are
// skipped, but the preset is still recorded as the last one.
void CBattle::SetBattleCamera(int32_t preset, uint32_t ms)
{
    CCamera* camera = m_pCamera;
    BtChrWork* actor =
        m_nCurrentActor >= 0 && m_nCurrentActor < kActors ? &m_aChrWork[m_nCurrentActor] : nullptr;
    if (actor != nullptr && actor->m_pBody == nullptr) {
        actor = nullptr;
    }
    BtChrWork* target = nullptr;
    if (actor != nullptr && actor->m_awTarget[0] < kActors &&
        m_aChrWork[actor->m_awTarget[0]].m_pBody != nullptr) {
        target = &m_aChrWork[actor->m_awTarget[0]];
    }
    // Takes a battle position and swaps it to the camera's order itself, so callers adjust the
    // height in y before the call.
    const auto lookAt = [&](const CVector& p) {
        camera->MoveTarget(CameraPoint(p), ms, kChanLook, 0);
    };
    // The battle camera orbits its look-at, so that its angle, distance and
    // pitch moves turn and close in; a saved fixed eye is put back fixed.
    const auto savedEyeMode = [&] {
        camera->SetEyeMode(m_dwFixedEye != 0 ? CCamera::kEyeFixed : CCamera::kEyeOrbit);
    };

    if (camera != nullptr) {
        switch (preset) {
        case 2:
            camera->StartLookTargetsFit(ms, 1.0f, 3.0f, kChanDistance);
            break;
        case 3:
            if (actor != nullptr && actor->m_nTargetCount > 0) {
                CVector centre;
                GetTargetsCentre(&centre, actor, false);
                lookAt(centre);
            }
            break;
        case 4:
            if (target != nullptr) {
                lookAt(PosOf(target) + target->m_pBody->m_vPosOffset);
            }
            break;
        case 6:
        case 9:
        case 20:
            if (actor != nullptr) {
                camera->StopAllMoves();
                CVector at = PosOf(actor);
                if ((actor->m_wFlags2 & kExtraHeight) != 0) {
                    at.y += actor->m_pBody->m_fHeadHeight;
                }
                lookAt(at);
                camera->MoveDistance(kDistance, ms, kChanDistance, 0, 0);
                camera->MoveRotate(m_fCameraYaw, kPitch, 0.0f, ms, kChanRotate, 0);
            }
            break;
        case 11:
            if (m_pSaveData != nullptr) {
                m_pSaveData->SetMode2(kMode2BattleCamera);
            }
            ShowCameraHiddenChrs();
            camera->StopAllMoves();
            lookAt(CVector(kGridCentre, 0.0f, kGridCentre));
            camera->MoveDistance(kWideDistance, ms, kChanDistance, 0, 0);
            break;
        // Set at once instead of moved, so ms plays no part. The yaw ends 170 degrees round from
        // the actor's facing: a facing of 90 gives 260.
        case 17:
            if (actor != nullptr) {
                camera->SetEyeMode(CCamera::kEyeOrbit);
                camera->SetTargetVec(CameraPoint(PosOf(actor) + actor->m_pBody->m_vPosOffset));
                camera->SetYaw(actor->m_fFacing + 180.0f - 10.0f);
            }
            break;
        case 18:
            ShowCameraHiddenChrs();
            // Asking for 18 again while it is the last preset does not restart the move or rebuild
            // the look target list.
            if (m_nLastPreset != 18 && actor != nullptr) {
                camera->MoveDistance(kDistance, ms, kChanDistance, 0, 0);
                camera->LookingTgt_Clear();
                camera->LookingTgt_Add(actor->m_wNo, "", 0.0f);
                camera->LookingTgt_MoveTo(300, 20.0f, 30.0f);
            }
            break;
        // Puts the default view in place without a timed move. The stored yaw goes back to 45 as
        // well, since presets 6, 9, 20 and 23 turn the camera to m_fCameraYaw.
        case 19:
            camera->SetAngles(camera->GetYaw(), 0.0f, 0.0f);
            camera->SetAngles(kEntryYaw, kPitch, 0.0f);
            camera->SetEyeOffset(0.0f, -1.0f, 0.0f);
            camera->SetTargetVec(CameraPoint(CVector(kGridCentre, 0.0f, kGridCentre)));
            camera->SetDistance(kDistance);
            camera->SetFov(kFov);
            camera->SetEyeMode(CCamera::kEyeOrbit);
            m_fCameraYaw = kEntryYaw;
            break;
        // Brings back the entire saved record. Running moves stop before the copy, so that they do
        // not carry on over the restored values.
        case 22:
            camera->StopAllMoves();
            savedEyeMode();
            if (camera->m_pParam != nullptr) {
                std::memcpy(camera->m_pParam, &m_SavedCamera, sizeof(m_SavedCamera));
            }
            break;
        // Eases back to the default distance, pitch, eye offset and field of view, each on a
        // channel of its own so that the moves can run side by side. Unlike preset 19 it keeps
        // m_fCameraYaw and leaves the look-at alone.
        case 23:
            camera->SetEyeMode(CCamera::kEyeOrbit);
            camera->StopAllMoves();
            camera->MoveEyeOffset(CVector(0.0f, -1.0f, 0.0f), ms, kChanEyeOffset);
            camera->MoveDistance(kDistance, ms, kChanDistance, 0, 0);
            camera->MoveYaw(m_fCameraYaw, ms, kChanRotate);
            camera->MoveRoll(0.0f, ms, kChanRoll);
            camera->MovePitch(kPitch, ms, kChanPitch);
            camera->MoveFov(kFov, ms, kChanFov);
            break;
        // A partial restore: the look-at target, the first two floats of the eye and the base come
        // back, while the rest of the live record keeps its present values.
        case 24:
            savedEyeMode();
            camera->StopAllMoves();
            if (camera->m_pParam != nullptr) {
                CameraParam& record = *camera->m_pParam;
                std::memcpy(record.m_afTarget, m_SavedCamera.m_afTarget, sizeof(record.m_afTarget));
                std::memcpy(record.m_afEye, m_SavedCamera.m_afEye, 2 * sizeof(float));
                std::memcpy(record.m_afBase, m_SavedCamera.m_afBase, sizeof(record.m_afBase));
            }
            break;
        default:
            break;
        }
    }
    m_nLastPreset = static_cast<int16_t>(preset);
}

// Rebuilds the camera's look target list from the frame names in the actor's script record, then
// starts one move that takes them in. The 16-bit value at offset 4 of the record is where the name
// block starts, and zero means there is none.
void CBattle::SetLookTargetsFromScript(int32_t actor, bool addSelf, uint32_t time)
{
    if (actor < 0 || actor >= kScriptActors || m_pCamera == nullptr) {
        return;
    }
    CCamera* camera = m_pCamera;
    camera->LookingTgt_Clear();
    bool added = false;
    if (actor < kLinkedRecords) {
        const BtScriptRecord& record = m_aScript[actor];
        uint16_t block = 0;
        if (record.Read16(4, &block) && block != 0) {
            const uint32_t length = record.Length();
            // The first name begins one byte past the block start, and each step skips a name and
            // its zero byte. A block at 0x40 gives a first name at 0x41, and if that has four
            // characters the next is at 0x46.
            uint32_t at = block + 1u;
            while (at < length) {
                const auto* start = reinterpret_cast<const char*>(&record.m_abyData[at]);
                const size_t room = length - at;
                const size_t size = strnlen(start, room);
                // strnlen gives back room when no zero byte lies in the bytes left. Names added
                // before this one stay in the list.
                if (size == room) {
                    DebugPrint("CBattle::SetLookTargetsFromScript: actor %d's frame name at 0x%x "
                               "runs past its script; ignored\n",
                               actor, at);
                    break;
                }
                if (size < 2) {
                    break;
                }
                char name[LookTarget::kNameBytes];
                // A long name is cut to fit, but the offset still moves on by the full size, so
                // the next name is read from its true start.
                const size_t kept = std::min(size, sizeof(name) - 1);
                std::memcpy(name, start, kept);
                name[kept] = '\0';
                camera->LookingTgt_Add(static_cast<uint16_t>(actor), name, kFrameWeight);
                added = true;
                at += static_cast<uint32_t>(size) + 1u;
            }
        }
    }
    if (addSelf) {
        camera->LookingTgt_Add(static_cast<uint16_t>(actor), "", 0.0f);
        added = true;
    }
    if (added) {
        camera->LookingTgt_MoveTo(time, 25.0f, 40.0f);
    }
}

// Tries SetCameraTarget first and is finished if the followed body is on screen. Otherwise it
// steps the look-at toward the body itself. The result is 1 on every path.
int32_t CBattle::UpdateFollowCamera(int32_t channel)
{
    if (m_pCamera == nullptr || m_pCamera->m_pParam == nullptr) {
        return 1;
    }
    uint32_t a = m_pCamera->m_wFollowChr;
    if (a >= static_cast<uint32_t>(kActors)) {
        a = 0;
    }
    const BtChrObj* body = m_aChrWork[a].m_pBody;
    if (body == nullptr) {
        return 1;
    }
    const int result = SetCameraTarget(body);
    if (result != 0) {
        return result;
    }
    const CVector p = CameraPoint(body->m_vPos + body->m_vPosOffset);
    float* look = m_pCamera->m_pParam->m_afTarget;
    const uint32_t d =
        channel >= 0 && channel < CCamera::kChannels ? m_pCamera->m_aChannel[channel].m_dwTime : 0;
    const float goal[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        // The step is the remaining gap shared over the channel's time: a gap of 10 with a time of
        // 500 and a frame time of 25 moves 0.5. A time of zero, or a channel out of range, jumps
        // straight to the goal.
        look[i] =
            d != 0 ? look[i] + (goal[i] - look[i]) / static_cast<float>(d) * m_fFrameTime : goal[i];
    }
    return 1;
}
