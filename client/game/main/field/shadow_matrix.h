#pragma once

#include "game/main/field/field_chip.h"
#include "system/cvector.h"

// The silhouette matrix of a projected shadow for the placement's shadow
// direction: flat on the ground, 4.6 wide, stretched by the slope ratio
// (horizontal length over height of the direction) and turned about the
// vertical so that the chip's top points along the direction; fixed-pattern
// chips are turned half round first.
stShadowMatrix MakeShadowMatrix(const CVector& direction, bool fixedPattern);
