#pragma once

#include <cstdint>

// The polygon path of the 2D primitives: the rectangle (x0, y0)-(x1, y1) of
// the 480 x 272 screen, turned by `angle` radians about its centre, mapped
// to device units and queued as one 4-vertex strip through
// CTexMgr::DrawPolygons (identity world and projection, a view that flips
// y). Vertices top-left, top-right, bottom-left, bottom-right take the
// corner colours (ARGB) and depth `z`. `colour` is the multiply colour, or
// none when null; `colour2` the secondary colour of every vertex. Answers
// false when nothing was queued (no global object, no display-list room).
struct stQuad2D {
    int32_t tex;
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float z;
    float angle;
    uint32_t corner[4];
};
bool DrawQuad2DPolygons(const stQuad2D& quad, const uint32_t* colour, uint32_t colour2);
