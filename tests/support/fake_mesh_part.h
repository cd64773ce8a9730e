/*
 * Gives tests a mesh part whose tables are plain arrays inside the same object. The constructor
 * fills the ranges for all four slots and then points the part at them, so a test can change an
 * array afterwards and the part sees it.
 */
#pragma once

#include <cstdint>

#include "graphics/cmeshpart.h"

// A part of up to four entries over the test's own arrays, not built on the
// device: entry i covers vertices 10i..10i+9 and indices 30i..30i+29.
struct FakePart {
    // `count` must not exceed this, as it is not checked against the array sizes.
    static constexpr int32_t kMax = 4;
    explicit FakePart(int32_t count, int32_t cullFlag = 0)
    {
        for (int32_t i = 0; i < kMax; ++i) {
            tex[i] = -1;
            tex2[i] = -1;
            vertexStart[i] = static_cast<uint16_t>(10 * i);
            // Ends are exclusive: entry 2 has vertices 20 up to 30 and indices 60 up to 90.
            vertexEnd[i] = static_cast<uint16_t>(10 * i + 10);
            indexStart[i] = 30 * i;
            indexEnd[i] = 30 * i + 30;
            cull[i] = static_cast<uint8_t>(cullFlag);
        }
        part.m_buffer = 7;
        // These point into this object, so it must stay in place while the part is used.
        part.m_tex = tex;
        part.m_tex2 = tex2;
        part.m_matFlags = flags;
        part.m_vertexStart = vertexStart;
        part.m_vertexEnd = vertexEnd;
        part.m_indexStart = indexStart;
        part.m_indexEnd = indexEnd;
        part.m_cullFlag = cull;
        part.m_cullCone = cone;
        part.m_box = box;
        part.m_boneIndex = bones;
        part.m_palette = palette;
        part.m_first = 0;
        part.m_end = static_cast<int16_t>(count);
        part.m_count = count;
    }
    CMeshPart part;
    int16_t tex[kMax];
    int16_t tex2[kMax];
    int32_t flags[kMax] = {};
    uint16_t vertexStart[kMax];
    uint16_t vertexEnd[kMax];
    int32_t indexStart[kMax];
    int32_t indexEnd[kMax];
    uint8_t cull[kMax];
    CVector cone[kMax];
    CVector box[kMax][2];
    int16_t bones[kMax][CMeshPart::kBoneIndexCount] = {};
    CVector palette[2][3];
};
