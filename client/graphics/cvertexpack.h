#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/cvertex.h"
#include "system/cvector.h"

// One draw range of a node's vertices: the 112-byte pack header (the pack's
// form in model files, decoded field by field by the loader) and the vertex
// array, which is the pack's own block (m_own 1) or lies in a block owned
// elsewhere (the loader's, a shared registry entry's).
struct CVertexPack {
    CVector m_cone;      // cull cone; a non-zero w makes the mesh part cull by it
    int32_t m_own = 0;   // 1: m_vertex is this pack's block
    int32_t m_material = 0; // low 16 bits: index into the node's materials
    int32_t m_extra = 0;    // carried along by the copies
    int32_t m_numVertex = 0;
    CVector m_min;
    CVector m_max;
    int32_t m_coneMode = 0; // 1: the mesh part stores the cone's w as -1
    int32_t m_skin = 0;     // low byte set in a node's first pack: palette skinning
    int32_t m_reserved[2] = {};
    int32_t m_bone[8] = {};           // low 16 bits: palette indices
    CVertex* m_vertex = nullptr;      // in memory only

    int Init();
    // An owned array of n vertices (the old one freed). 0, with the pack
    // empty, for a negative n or when the heap has no room.
    int Alloc(int32_t n);
    // Frees an owned array; the count stays.
    int Release();
    // A copy with an array of its own. 0 for a null or empty source or when
    // the heap has no room (the count is 0 then).
    int CopyFrom(const CVertexPack* other);
    // The header fields but the count, own flag and array.
    int CopyHeader(const CVertexPack* other);
};

// The on-file pack header ends where the array address begins.
static_assert(offsetof(CVertexPack, m_own) == 16);
static_assert(offsetof(CVertexPack, m_material) == 20);
static_assert(offsetof(CVertexPack, m_extra) == 24);
static_assert(offsetof(CVertexPack, m_numVertex) == 28);
static_assert(offsetof(CVertexPack, m_min) == 32);
static_assert(offsetof(CVertexPack, m_max) == 48);
static_assert(offsetof(CVertexPack, m_coneMode) == 64);
static_assert(offsetof(CVertexPack, m_skin) == 68);
static_assert(offsetof(CVertexPack, m_reserved) == 72);
static_assert(offsetof(CVertexPack, m_bone) == 80);
static_assert(offsetof(CVertexPack, m_vertex) == 112);

// The triangle list of one vertex pack: three unsigned 32-bit vertex
// indices a triangle.
struct CIndexPack {
    int32_t m_own = 0;
    int32_t m_num = 0;
    uint32_t* m_index = nullptr;

    int Init();
    int Alloc(int32_t n);
    int Release();
    int CopyFrom(const CIndexPack* other);
};

// Arrays of n empty records ("pp", "id"); null for a negative or too large
// n or when the heap has no room.
CVertexPack* NewVertexPacks(int32_t n);
CIndexPack* NewIndexPacks(int32_t n);
