#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "system/cvector.h"

// A collision triangle (file layout, 76 bytes): the corners (w 0), the
// plane (unit normal and d, n.p + d = 0) and the integer box padded by 40
// units.
struct stCollisionTri {
    CVector m_v[3];
    CVector m_plane;
    int16_t m_box[6]; // minimum x, y, z, maximum x, y, z
};

static_assert(sizeof(stCollisionTri) == 76);
static_assert(offsetof(stCollisionTri, m_plane) == 48);
static_assert(offsetof(stCollisionTri, m_box) == 64);
static_assert(std::is_standard_layout_v<stCollisionTri>);

// The collision triangles of one pack. The array is this header's block
// (m_own 1) or lies in the node's collision block, which holds n headers
// followed by every header's triangles: n x sizeof(CIndexPackSP) + the sum
// of the triangle counts x 76 bytes.
struct CIndexPackSP {
    int32_t m_own = 0;
    int32_t m_num = 0;
    CVector m_min;
    CVector m_max;
    stCollisionTri* m_tri = nullptr;

    int Init();
    // An owned array of n triangles ("m_indexSP(n)"). 0, the header empty,
    // for a negative n or when the heap has no room.
    int Alloc(int32_t n);
    // Frees an owned array and clears the header; a borrowed array stays.
    int Release();
};
