#include <algorithm>
#include <cmath>

#include "graphics/ctexmgr.h"
#include "system/vertex2d.h"
#include "system/cvector.h"

namespace {

// A virtual-screen co-ordinate: truncated toward zero, held to 16 bits.
int16_t ScreenUnit(float value)
{
    if (!(value > -32768.0f)) {
        return value < 0.0f ? -32768 : 0;
    }
    return static_cast<int16_t>(std::min(value, 32767.0f));
}

// Alpha 0..1 as 0..255, truncated.
uint8_t AlphaByte(float alpha)
{
    const float scaled = alpha * 255.0f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// Depth 0 (nearest, 0xFFFF) to 1 (farthest, 0).
uint16_t DepthWord(float depth)
{
    const float clamped = depth > 0.0f ? std::min(depth, 1.0f) : 0.0f;
    return static_cast<uint16_t>((1.0f - clamped) * 65535.0f);
}

} // namespace

int CTexMgr::DrawSprite(int32_t slot, float x0, float y0, float x1, float y1, float tu0, float tv0,
                        float tu1, float tv1, float depth, float alpha, float angle,
                        uint32_t colour, int32_t, uint8_t texelMode)
{
    CDxTexture* texture = GetTexture(slot);
    if (texture == nullptr) {
        return 0;
    }
    if (texelMode != 0) {
        tu0 *= texture->m_width;
        tu1 *= texture->m_width;
        tv0 *= texture->m_height;
        tv1 *= texture->m_height;
    }
    stVertexUVCS vertex{};
    vertex.r = static_cast<uint8_t>(colour >> 16);
    vertex.g = static_cast<uint8_t>(colour >> 8);
    vertex.b = static_cast<uint8_t>(colour);
    vertex.a = AlphaByte(alpha);
    vertex.z = DepthWord(depth);
    auto corner = [&vertex](float x, float y, float u, float v) {
        stVertexUVCS out = vertex;
        out.x = ScreenUnit(x);
        out.y = ScreenUnit(y);
        out.u = u;
        out.v = v;
        return out;
    };
    if (angle == 0.0f) {
        const stVertexUVCS pair[2] = {corner(x0, y0, tu0, tv0), corner(x1, y1, tu1, tv1)};
        texture->DrawArray(pair, 1, 0, 2, texelMode);
        return 1;
    }
    // Turned about the centre: corners A (x0, y0), B (x1, y1), C (x1, y0),
    // D (x0, y1) as the triangles A C D and C B D.
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    auto turned = [&](float x, float y, float u, float v) {
        CVector p(x - cx, y - cy, 0.0f);
        p.RotateZ(angle);
        return corner(p.x + cx, p.y + cy, u, v);
    };
    const stVertexUVCS a = turned(x0, y0, tu0, tv0);
    const stVertexUVCS b = turned(x1, y1, tu1, tv1);
    const stVertexUVCS c = turned(x1, y0, tu1, tv0);
    const stVertexUVCS d = turned(x0, y1, tu0, tv1);
    const stVertexUVCS triangles[6] = {a, c, d, c, b, d};
    texture->DrawArray(triangles, 2, 0, 0, texelMode);
    return 1;
}
