#include "game/main/field/ccamera.h"

#include <cmath>

void CCamera::SetTarget(float x, float y, float z)
{
    if (m_pParam != nullptr) {
        m_pParam->m_afTarget[0] = x;
        m_pParam->m_afTarget[1] = y;
        m_pParam->m_afTarget[2] = z;
    }
}

void CCamera::SetEyeOffset(float x, float y, float z)
{
    if (m_pParam != nullptr) {
        m_pParam->m_afBase[0] = x;
        m_pParam->m_afBase[1] = y;
        m_pParam->m_afBase[2] = z;
    }
}

void CCamera::SetYaw(float degrees)
{
    if (m_pParam != nullptr) {
        float yaw = std::fmod(degrees, 360.0f);
        m_pParam->m_fYaw = yaw < 0.0f ? yaw + 360.0f : yaw;
    }
}

void CCamera::SetDistance(float distance)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fDistance = distance;
    }
}

void CCamera::SetFov(float radians)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fFov = radians;
    }
}

void CCamera::SetNearClip(float value)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fNear = value <= 0.0f ? 10.0f : value;
    }
}

void CCamera::SetFarClip(float value)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fFar = value <= 0.0f ? 400.0f : value;
    }
}
