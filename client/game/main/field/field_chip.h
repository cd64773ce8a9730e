#pragma once

#include <cstdint>

#include "system/cmatrix.h"

// Field character chips: the sprite sheets that need special handling when
// drawn, the chip column a facing shows, and the matrix of a projected
// shadow.
namespace field_chip {

// Chips compared by the low 20 bits of their id.
constexpr uint32_t kIdMask = 0xFFFFF;
// Sheets drawn at half resolution (divisor 2).
constexpr uint32_t kHalfSizeChipIds[] = {0x50090};
// Sheets drawn 0.07 higher than their position.
constexpr uint32_t kRaisedChipIds[] = {
    0x50309, 0x50122, 0x50210, 0x50156, 0x50130, 0x50294, 0x50523,
    0x50379, 0x50390, 0x50524, 0x50222, 0x50389, 0x50225, 0x50420,
    0x50233, 0x50515, 0x50234, 0x50021, 0x50332, 0x50121, 0x50343,
};
constexpr float kRaisedLift = 0.07f;

bool IsHalfSizeChip(uint32_t id);
bool IsRaisedChip(uint32_t id);

// The chip column (0-7) of a character facing `yaw` seen by a camera whose
// yaw is `cameraYaw`, both in degrees: a character facing the camera's way
// shows column 2.
int ChipColumn(float yaw, float cameraYaw);

} // namespace field_chip

// The silhouette matrix of a projected shadow with the angle (radians)
// about the vertical it was turned by and its slope ratio.
struct stShadowMatrix {
    CMatrix m_mWorld;
    float m_fAngle;
    float m_fRatio;
};
