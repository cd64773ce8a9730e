#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One camera preset of a scene, as the scene's entry file stores it and as
// the camera keeps it: a node change blends the camera to it.
struct CameraNodePreset {
    static constexpr uint16_t kFixedEye = 0x1;  // m_afBase is the eye position
    static constexpr uint16_t kLookPast = 0x4;  // look past the followed character

    float m_afTarget[4]; // look-at x, y, z; w the look-at height above the followed character
    float m_afBase[4];   // orbit base vector, or the fixed eye
    float m_afAngle[4];  // pitch, roll, yaw (degrees), fourth angle
    float m_fDistance;
    float m_fFov; // radians
    uint16_t m_wFlags;
    uint16_t m_wBlendTime; // ms of a change to this preset when the caller gives none
};
static_assert(sizeof(CameraNodePreset) == 60);
static_assert(std::is_trivially_copyable_v<CameraNodePreset>);
static_assert(offsetof(CameraNodePreset, m_afBase) == 16);
static_assert(offsetof(CameraNodePreset, m_afAngle) == 32);
static_assert(offsetof(CameraNodePreset, m_fDistance) == 48);
static_assert(offsetof(CameraNodePreset, m_fFov) == 52);
static_assert(offsetof(CameraNodePreset, m_wFlags) == 56);
static_assert(offsetof(CameraNodePreset, m_wBlendTime) == 58);

// The scene's preset table, "SCamera": room for eight presets.
constexpr int kCameraNodePresets = 8;
constexpr int32_t kCameraNodeTableBytes = kCameraNodePresets * int32_t{sizeof(CameraNodePreset)};
