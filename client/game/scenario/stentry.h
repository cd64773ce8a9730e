#pragma once

#include <cstdint>

#include "system/cmatrix.h"

// One exit trigger of the map, built from an exit record of the map's ".ent"
// file: where the exit lies, where it leads and the matrix that maps a world
// point into the exit's unit box (-0.5..0.5, -0.5..0.5, 0..1). Memory only.
struct STEntry {
    // Bits of m_wFlags.
    static constexpr uint16_t kDisabled = 0x0001;
    static constexpr uint16_t kCylinder = 0x0002; // no box test
    static constexpr uint16_t kKeepChrs =
        0x2000; // a re-entry of the same scene keeps its characters

    float m_afPos[4]; // x, y, base height, w
    float m_fRadius2; // squared horizontal radius
    float m_fHeight;
    int32_t m_nTargetFile; // file id of the target scene
    uint16_t m_wAngle;     // degrees: turns the box; direction of arrival
    uint16_t m_wChange;    // transition kind of the scene change
    uint16_t m_wFlags;
    uint16_t m_wNorth;       // compass north for an arrival here
    uint16_t m_wTargetEntry; // exit number in the target scene's table to arrive at
    uint16_t m_wPlace;       // place-name number for an arrival here
    CMatrix m_mWorldToBox;
};
