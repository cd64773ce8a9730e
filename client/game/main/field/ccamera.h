#pragma once

#include "system/cmatrix.h"
#include "system/cvector.h"

// The field camera. Until the camera itself is built (its reset is a
// left-out step of the game-data initialisation) it holds only the matrices
// that the scene's billboards read, each the identity.
class CCamera {
public:
    CCamera()
    {
        m_mProjection.SetIdentity();
        m_mView.SetIdentity();
        m_mHeading.SetIdentity();
    }

    CMatrix m_mProjection; // perspective projection
    CMatrix m_mView;       // from eye, look-at, up and roll
    CMatrix m_mHeading;    // rotation by the view heading
    CVector m_vEye;        // scene order
    CVector m_vLookAt;
    float m_fDistance = 0.0f; // eye distance of the camera parameters
    float m_fYaw = 0.0f;      // degrees, of the camera parameters
    float m_fViewAngle = 0.0f; // horizontal view angle, radians, computed each frame

    float GetYaw() const { return m_fYaw; }
};
