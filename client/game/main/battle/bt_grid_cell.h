#pragma once

#include <cmath>
#include <cstdint>

#include "game/main/battle/cbattle.h"

// Positions on the battle grid: an actor stands at its body's position
// (x, height, grid y); a position's cell is its truncated ground coordinates.

// The cell coordinate of a ground coordinate; anything far outside the grid
// (or not a number) answers -1, which every grid query reads as outside.
inline int32_t CellOf(float v)
{
    if (!(v > -64.0f && v < 64.0f)) {
        return -1;
    }
    return static_cast<int32_t>(v);
}

inline CVector& PosOf(BtChrWork* actor)
{
    return actor->m_pBody->m_vPos;
}

inline const CVector& PosOf(const BtChrWork* actor)
{
    return actor->m_pBody->m_vPos;
}

// Present: the slot is in use and the actor has a body.
inline bool IsPresent(const BtChrWork& actor)
{
    return !actor.IsEmptySlot() && actor.m_pBody != nullptr;
}

inline float GroundDistanceSq(float x1, float z1, float x2, float z2)
{
    return (x1 - x2) * (x1 - x2) + (z1 - z2) * (z1 - z2);
}

// Milliseconds of a span in seconds x 1000, truncated; negative, huge and
// not-a-number spans are held to 0 .. 2^31.
inline uint32_t MillisOf(float ms)
{
    if (!(ms > 0.0f)) {
        return 0;
    }
    if (ms >= 2147483648.0f) {
        return 0x80000000u;
    }
    return static_cast<uint32_t>(ms);
}
