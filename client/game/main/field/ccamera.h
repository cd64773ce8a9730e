#pragma once

#include "game/main/field/camera_param.h"
#include "system/cmatrix.h"
#include "system/cvector.h"

// The field camera. Until the field is built it keeps the setters the
// new-game reset calls, each writing its field of the bound parameter record
// and nothing more (without a record they do nothing), and the matrices the
// scene's billboards read, each the identity.
class CCamera {
public:
    CCamera()
    {
        m_mProjection.SetIdentity();
        m_mView.SetIdentity();
        m_mHeading.SetIdentity();
    }

    void Bind(CameraParam* param) { m_pParam = param; }
    void SetTarget(float x, float y, float z);
    void SetEyeOffset(float x, float y, float z);
    // Wrapped to [0, 360).
    void SetYaw(float degrees);
    void SetDistance(float distance);
    void SetFov(float radians);
    // A value <= 0 becomes 10 (near) or 400 (far).
    void SetNearClip(float value);
    void SetFarClip(float value);

    CameraParam* m_pParam = nullptr;
    CMatrix m_mProjection; // perspective projection
    CMatrix m_mView;       // from eye, look-at, up and roll
    CMatrix m_mHeading;    // rotation by the view heading
    CVector m_vEye;        // scene order
    CVector m_vLookAt;
    float m_fDistance = 0.0f; // eye distance of the camera parameters
    float m_fYaw = 0.0f;      // degrees, of the camera parameters
    float m_fViewAngle = 0.0f; // horizontal view angle, radians, computed each frame

    float GetYaw() const { return m_fYaw; }
    CVector m_vViewDir;   // unit vector from the eye to the look-at point
    CVector m_vEyeOffset; // from the look-at point towards the eye, length 0.35
};
