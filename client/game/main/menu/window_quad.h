#pragma once

#include <cstdint>

#include "system/vertex2d.h"

// One patch of a window frame or balloon as two triangles (top-left,
// top-right, bottom-left; top-right, bottom-right, bottom-left) in one
// colour at the back of the 2D depth range. Answers the vertex behind the
// six written.
stVertexUVCS* PutWindowQuad(stVertexUVCS* out, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                            float u0, float v0, float u1, float v1, uint32_t colour);
