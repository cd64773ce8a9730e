#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The vertex records of 2D drawing, in the byte layout the drawing code and
// the render queue share. Positions of the screen-space records are in units
// of the 480 x 272 virtual screen; depth 0xFFFF is nearest, 0 farthest.

// An alpha of 0..1 as the vertex byte 0..255: truncated, held to the range.
inline uint8_t VertexAlphaByte(float alpha)
{
    const float scaled = alpha * 255.0f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// Untextured screen-space vertex (12 bytes).
struct stVertexCS {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
    int16_t x;
    int16_t y;
    uint16_t z;
    uint8_t unused[2];
};

// Textured screen-space vertex (20 bytes).
struct stVertexUVCS {
    float u;
    float v;
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
    int16_t x;
    int16_t y;
    uint16_t z;
    uint8_t unused[2];
};

// Textured polygon vertex in the model space of its draw (24 bytes).
struct stVertexUVCP {
    float u;
    float v;
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
    float x;
    float y;
    float z;
};

static_assert(std::is_standard_layout_v<stVertexCS> && std::is_trivial_v<stVertexCS>);
static_assert(sizeof(stVertexCS) == 12);
static_assert(offsetof(stVertexCS, a) == 3);
static_assert(offsetof(stVertexCS, x) == 4);
static_assert(offsetof(stVertexCS, y) == 6);
static_assert(offsetof(stVertexCS, z) == 8);
static_assert(offsetof(stVertexCS, unused) == 10);

static_assert(std::is_standard_layout_v<stVertexUVCS> && std::is_trivial_v<stVertexUVCS>);
static_assert(sizeof(stVertexUVCS) == 20);
static_assert(offsetof(stVertexUVCS, v) == 4);
static_assert(offsetof(stVertexUVCS, r) == 8);
static_assert(offsetof(stVertexUVCS, a) == 11);
static_assert(offsetof(stVertexUVCS, x) == 12);
static_assert(offsetof(stVertexUVCS, y) == 14);
static_assert(offsetof(stVertexUVCS, z) == 16);
static_assert(offsetof(stVertexUVCS, unused) == 18);

static_assert(std::is_standard_layout_v<stVertexUVCP> && std::is_trivial_v<stVertexUVCP>);
static_assert(sizeof(stVertexUVCP) == 24);
static_assert(offsetof(stVertexUVCP, v) == 4);
static_assert(offsetof(stVertexUVCP, r) == 8);
static_assert(offsetof(stVertexUVCP, a) == 11);
static_assert(offsetof(stVertexUVCP, x) == 12);
static_assert(offsetof(stVertexUVCP, y) == 16);
static_assert(offsetof(stVertexUVCP, z) == 20);
