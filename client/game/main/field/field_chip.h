#pragma once

#include <cstdint>

#include "system/cmatrix.h"

class CGlobal;
struct ChrWork;
struct ObjectWork;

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

// Where a chip is drawn from its world matrix: party slots (index below 8)
// step back by 0.025 a slot along `back` (the horizontal direction toward
// the eye), raised sheets go up 0.07, and every sheet without its own
// baseline sinks 0.005; the divisor its sheet is sampled with.
struct stChipPlacement {
    CMatrix world;
    int divisor;
};
stChipPlacement PlaceChip(const CMatrix& world, int index, const CVector& back, uint32_t id);
// Sheets that stand on their own baseline (low byte 2, or 0x850000).
bool OwnBaseline(uint32_t id);

// The translation of a projected shadow cast from `position` onto `ground`
// along `angle` (radians) with the slope ratio: the height counts at most
// 1.25, the ground rising to match.
CVector ProjectedShadowPosition(const CVector& position, CVector ground, float angle, float ratio);

// The sprite a character's chip shows: the field attack's while it attacks
// (animation mode 2), the moving set while it moves, else the standing set.
struct stChipSprite {
    uint32_t id;
    int32_t kind;
};
stChipSprite SelectChipSprite(const ChrWork& chr, const ObjectWork* object, const CGlobal& global);

} // namespace field_chip

// The silhouette matrix of a projected shadow with the angle (radians)
// about the vertical it was turned by and its slope ratio.
struct stShadowMatrix {
    CMatrix m_mWorld;
    float m_fAngle;
    float m_fRatio;
};
