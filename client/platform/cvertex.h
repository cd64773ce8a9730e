#pragma once

#include <cstddef>
#include <type_traits>

#include "system/cvector.h"

// The vertex of all 3D drawing: seven four-float fields that the vertex
// programs read as inputs v0 to v6.
struct CVertex {
    CVector m_pos;    // x, y, z and w 1.0
    CVector m_normal; // or a displacement or screen offset, as the program reads it
    CVector m_color;  // diffuse R, G, B, A in 0..1
    CVector m_uv;     // u, v and two further values
    CVector m_color2; // second colour
    CVector m_bone;   // x, y: bone register offsets; z: extra; w: fog bias
    CVector m_weight; // x, y: bone weights; z, w: extra

    // All zero; the constructors below fill every element, taking for those
    // they are not given position w 1, normal w 1, colour (1, 1, 1, 1),
    // texture co-ordinate, second colour and bone offsets 0 and weights
    // (1, 0, 0, 0).
    CVertex() = default;
    CVertex(float x, float y, float z) { Set(x, y, z, 0, 0, 0, 0, 0, 1, 1, 1, 1); }
    CVertex(float x, float y, float z, float u, float v) { Set(x, y, z, 0, 0, 0, u, v, 1, 1, 1, 1); }
    CVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v)
    {
        Set(x, y, z, nx, ny, nz, u, v, 1, 1, 1, 1);
    }
    CVertex(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b,
            float a)
    {
        Set(x, y, z, nx, ny, nz, 0, 0, r, g, b, a);
    }
    // Skinned: two bones by their register offsets and weights.
    CVertex(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b,
            float a, float weight0, float weight1, int bone0, int bone1)
    {
        Set(x, y, z, nx, ny, nz, 0, 0, r, g, b, a);
        m_bone.Set4(static_cast<float>(bone0), static_cast<float>(bone1), 0.0f, 0.0f);
        m_weight.Set4(weight0, weight1, 0.0f, 0.0f);
    }

    // Position, normal, texture co-ordinate and colour; the other elements
    // take their defaults.
    void Set(float x, float y, float z, float nx, float ny, float nz, float u, float v, float r,
             float g, float b, float a)
    {
        m_pos.Set4(x, y, z, 1.0f);
        m_normal.Set4(nx, ny, nz, 1.0f);
        m_color.Set4(r, g, b, a);
        m_uv.Set4(u, v, 0.0f, 0.0f);
        m_color2.Clear();
        m_bone.Clear();
        m_weight.Set4(1.0f, 0.0f, 0.0f, 0.0f);
    }
};

static_assert(sizeof(CVertex) == 112);
static_assert(std::is_standard_layout_v<CVertex>);
static_assert(offsetof(CVertex, m_normal) == 16);
static_assert(offsetof(CVertex, m_color) == 32);
static_assert(offsetof(CVertex, m_uv) == 48);
static_assert(offsetof(CVertex, m_color2) == 64);
static_assert(offsetof(CVertex, m_bone) == 80);
static_assert(offsetof(CVertex, m_weight) == 96);
