#include "game/main/menu/window_quad.h"

namespace {

constexpr uint16_t kBackDepth = 0xFFFF;

void SetVertex(stVertexUVCS* v, float u, float tv, int32_t x, int32_t y, uint32_t colour)
{
    v->u = u;
    v->v = tv;
    v->r = static_cast<uint8_t>(colour >> 16);
    v->g = static_cast<uint8_t>(colour >> 8);
    v->b = static_cast<uint8_t>(colour);
    v->a = static_cast<uint8_t>(colour >> 24);
    v->x = static_cast<int16_t>(x);
    v->y = static_cast<int16_t>(y);
    v->z = kBackDepth;
    v->unused[0] = v->unused[1] = 0;
}

} // namespace

stVertexUVCS* PutWindowQuad(stVertexUVCS* out, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                            float u0, float v0, float u1, float v1, uint32_t colour)
{
    SetVertex(out++, u0, v0, x0, y0, colour);
    SetVertex(out++, u1, v0, x1, y0, colour);
    SetVertex(out++, u0, v1, x0, y1, colour);
    SetVertex(out++, u1, v0, x1, y0, colour);
    SetVertex(out++, u1, v1, x1, y1, colour);
    SetVertex(out++, u0, v1, x0, y1, colour);
    return out;
}
