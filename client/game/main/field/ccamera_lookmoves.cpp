// The look-target moves: kind 14 chases a frame of a battle actor's model,
// kind 16 frames every look target. Neither ends by itself.
#include <algorithm>
#include <cmath>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"

namespace {

constexpr uint16_t kFitChannel = 2;
constexpr float kFitHold = 2.0f;      // a new fit this close to the last keeps the last
constexpr float kFitRampMs = 500.0f;  // the look-at's approach reaches full speed after this
constexpr float kFitZoomRate = 0.2f;  // the distance approaches at a fifth of the look-at's rate

} // namespace

void CCamera::LookingTgt_MoveTo(uint32_t time, float min, float max)
{
    StopMove(0);
    StopMove(kFitChannel);
    if (m_nLookTargets == 0) {
        return;
    }
    Update(0, 1);
    ClearFollowChr();
    StartLookTargetsFit(time, min, max, kFitChannel);
}

void CCamera::StartLookTargetsFit(uint32_t time, float min, float max, uint16_t channel)
{
    CameraMoveChannel* ch = ChannelFor(channel, "StartLookTargetsFit");
    if (ch == nullptr || m_pParam == nullptr) {
        return;
    }
    const float from[4] = {0.0f, 0.0f, min, 0.0f};
    const float to[4] = {0.0f, 0.0f, max, 0.0f};
    StartMove(ch, kLookTargetsFit, from, to, time, 0);
    StepLookTargetsFit(*ch);
}

void CCamera::MoveLookFrameInit(uint16_t actor, const char* name, uint32_t time, uint16_t channel)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MoveLookFrameInit");
    if (ch == nullptr || m_pParam == nullptr) {
        return;
    }
    // A frame of an earlier battle's model must not outlive it.
    m_pLookFrame = nullptr;
    m_wLookFrameActor = kNoActor;
    const BtChrObj* body = ActorBody(actor);
    if (body != nullptr && body->m_pModelRoot != nullptr && name != nullptr) {
        m_pLookFrame = CGlobal::FindNodeWithPrefix(body->m_pModelRoot, name, "Frame");
        if (m_pLookFrame == nullptr) {
            PostDebugMessage("MoveLookFrameInit : \"%s\" is not found.\n", name);
        } else {
            m_wLookFrameActor = actor;
            LookingTgt_Update(2);
        }
    }
    const float none[4] = {};
    StartMove(ch, kMoveLookFrame, none, none, time, 0);
}

void CCamera::StepLookFrame(const CameraMoveChannel& ch)
{
    if (m_pLookFrame == nullptr) {
        return;
    }
    LookingTgt_Update(2);
    const CVector p = m_mFrame.GetTranslation();
    CVector at = GetTarget();
    if (ch.m_dwTime == 0) {
        at = p;
    } else {
        at += (p - at) * (StepMs() / static_cast<float>(ch.m_dwTime));
    }
    SetTarget(at.x, at.y, at.z);
}

void CCamera::StepLookTargetsFit(const CameraMoveChannel& ch)
{
    if (m_nLookTargets == 0) {
        return;
    }
    LookingTgt_Update(1);
    const CVector cur = GetTarget();
    const float d0 = GetDistance();
    CVector look;
    CalcLookPoint(&look);
    SetTarget(look.x, look.y, look.z);
    float fit = FitDistanceToTargets(ch.m_afFrom[2], ch.m_afTo[2]);
    if (std::fabs(m_fLastFit - fit) <= kFitHold) {
        fit = m_fLastFit;
    } else {
        m_fLastFit = fit;
    }
    if (ch.m_dwTime == 0) {
        SetDistance(fit);
        return;
    }
    const float share = StepMs() / static_cast<float>(ch.m_dwTime);
    const float ramp = std::min(static_cast<float>(Now() - ch.m_dwStart) / kFitRampMs, 1.0f);
    const CVector at = cur + (look - cur) * (share * ramp);
    SetTarget(at.x, at.y, at.z);
    SetDistance(d0 + (fit - d0) * share * kFitZoomRate);
}
