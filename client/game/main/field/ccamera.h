#pragma once

#include "game/main/field/camera_param.h"

// The field camera. Until the field is built it only keeps the setters the
// new-game reset calls: each writes its field of the bound parameter record
// and nothing more (no matrices are made). Without a record they do nothing.
class CCamera {
public:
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

    CameraParam* m_pParam;
};
