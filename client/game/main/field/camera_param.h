#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The camera's parameters, the first record of the save data and saved with
// it. Angles are degrees; the field of view is radians.
struct CameraParam {
    float m_afBase[4];   // eye direction before rotation; y is scaled by the distance
    float m_afTarget[4]; // the look-at point
    float m_afEye[4];
    float m_fPitch;
    float m_fRoll;
    float m_fYaw; // kept in [0, 360)
    float m_fAngle4;
    float m_afFollow[4];
    float m_fTargetHeight;
    float m_fDistance;
    float m_fFov;
    float m_fNear;
    float m_fFar;
    uint32_t m_adwUnused[2];
    uint16_t m_wFlags; // 1 fixed eye, 2 shake active, 4 look past the followed character
    uint16_t m_wSpare;
};
static_assert(sizeof(CameraParam) == 112);
static_assert(std::is_trivially_copyable_v<CameraParam>);
static_assert(offsetof(CameraParam, m_afTarget) == 16);
static_assert(offsetof(CameraParam, m_fPitch) == 48);
static_assert(offsetof(CameraParam, m_afFollow) == 64);
static_assert(offsetof(CameraParam, m_fDistance) == 84);
static_assert(offsetof(CameraParam, m_fFov) == 88);
static_assert(offsetof(CameraParam, m_fFar) == 96);
static_assert(offsetof(CameraParam, m_wFlags) == 108);

// The fog's parameters, kept in the save data right after the camera's.
struct stFogParam {
    float m_afColor[4]; // R, G, B, A
    float m_fNear;      // start distance
    float m_fFar;       // end distance
    float m_fDensity;
};
static_assert(sizeof(stFogParam) == 28);
static_assert(std::is_trivially_copyable_v<stFogParam>);
