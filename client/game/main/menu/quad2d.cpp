#include "game/main/menu/quad2d.h"

#include <cmath>

#include "game/main/cglobal.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kHalfWidth = 240.0f;
constexpr float kHalfHeight = 136.0f;

CVector ColourVector(uint32_t argb)
{
    return CVector(static_cast<float>(argb >> 16 & 0xFF) / 255.0f,
                   static_cast<float>(argb >> 8 & 0xFF) / 255.0f,
                   static_cast<float>(argb & 0xFF) / 255.0f,
                   static_cast<float>(argb >> 24 & 0xFF) / 255.0f);
}

} // namespace

bool DrawQuad2DPolygons(const stQuad2D& quad, const uint32_t* colour, uint32_t colour2)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr) {
        return false;
    }
    auto* strip = static_cast<stVertexUVCP*>(
        global->m_Window.AllocCmdData(static_cast<int32_t>(4 * sizeof(stVertexUVCP))));
    if (strip == nullptr) {
        return false;
    }
    const float xs[4] = {quad.x0, quad.x1, quad.x0, quad.x1};
    const float ys[4] = {quad.y0, quad.y0, quad.y1, quad.y1};
    const float us[4] = {quad.u0, quad.u1, quad.u0, quad.u1};
    const float vs[4] = {quad.v0, quad.v0, quad.v1, quad.v1};
    const float cx = quad.x0 + (quad.x1 - quad.x0) * 0.5f;
    const float cy = quad.y0 + (quad.y1 - quad.y0) * 0.5f;
    const float c = std::cos(quad.angle);
    const float s = std::sin(quad.angle);
    for (int i = 0; i < 4; ++i) {
        float x = xs[i];
        float y = ys[i];
        if (quad.angle != 0.0f) {
            const float dx = xs[i] - cx;
            const float dy = ys[i] - cy;
            x = dx * c - dy * s + cx;
            y = dx * s + dy * c + cy;
        }
        const uint32_t argb = quad.corner[i];
        CYr6Calc::SetVertexUVCP(&strip[i], (x - kHalfWidth) / kHalfWidth,
                                (y - kHalfHeight) / kHalfHeight, quad.z,
                                static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24),
                                us[i], vs[i]);
    }
    CMatrix view = global->m_mIdentity;
    view.m[1][1] = -1.0f;
    const CVector multiply = colour != nullptr ? ColourVector(*colour) : CVector();
    const CVector secondary = ColourVector(colour2);
    global->m_TexMgr.DrawPolygons(quad.tex, global->m_mIdentity, view, global->m_mIdentity, strip,
                                  4, 1, colour != nullptr ? &multiply : nullptr, &secondary,
                                  nullptr, 0);
    return true;
}
