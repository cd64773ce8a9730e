#pragma once

// The records of the field's collision queries: the answer of a segment
// query and the walls that scripts place.

#include <cstdint>

#include "graphics/model_hit.h"
#include "system/cplane.h"
#include "system/cvector.h"

// The answer of CGlobal::QueryMeshes: the crossed polygon's unit normal
// (w 0), the world crossing, the node that holds the polygon and the
// distance from the segment's end. The model queries fill the same record.
using CollisionHit = stModelHit;

// An invisible wall placed by a script: a vertical rectangle with its
// plane and box.
struct ScriptWall {
    static constexpr uint8_t kFlagOff = 0x1;

    uint16_t m_wId;
    uint8_t m_byInUse;
    uint8_t m_byFlags;
    // Bottom-left, top-left, top-right, bottom-right.
    CVector m_aCorner[4];
    CPlane m_plane; // through corners 0, 1, 2
    CVector m_vMin;
    CVector m_vMax;
};

static_assert(sizeof(ScriptWall) == 116);

constexpr int32_t kScriptWalls = 16;

class CModelNode;

// A point in a node's space (less its world translation) turned back by the
// node's yaw, then by its tilt, as the sphere and box tests read it.
CVector UndoYawAndTilt(const CModelNode& node, CVector q);
