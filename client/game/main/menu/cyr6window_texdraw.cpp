/*
 * Draws one textured rectangle with the window's current draw texture, either in a single colour
 * or with a colour for each corner. Both methods draw nothing without the window's work data, the
 * global object or a texture number of at least 0. A non-zero secondary colour sends the call to
 * the global quad functions; otherwise the rectangle goes straight to the texture manager.
 */
#include "game/main/menu/cyr6window.h"

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kTriangleStrip = 1;

} // namespace

void CYr6Window::DrawTexRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float uLeft,
                             float vTop, float uRight, float vBottom, uint32_t colour,
                             uint32_t secondary, uint8_t flag)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_->m_nDrawTex < 0) {
        return;
    }
    const int32_t tex = m_->m_nDrawTex;
    if (secondary != 0) {
        m_pGlobal->DrawQuad2D(tex, x0, y0, x1, y1, uLeft, vTop, uRight, vBottom, 0.0f, 1.0f, 0.0f,
                              colour, secondary);
        return;
    }
    // The top byte of the colour is also handed over as a factor from 0 to 1: 0x80 gives 128 /
    // 255, about 0.5.
    const float alpha = static_cast<float>(colour >> 24) / 255.0f;
    m_pGlobal->m_TexMgr.DrawSprite(tex, static_cast<float>(x0), static_cast<float>(y0),
                                   static_cast<float>(x1), static_cast<float>(y1), uLeft, vTop,
                                   uRight, vBottom, 0.0f, alpha, 0.0f, colour, 0, flag);
}

void CYr6Window::DrawTexQuad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float uLeft,
                             float vTop, float uRight, float vBottom, const uint32_t corner[4],
                             const uint32_t further[4])
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_->m_nDrawTex < 0) {
        return;
    }
    const int32_t tex = m_->m_nDrawTex;
    // One non-zero value among the four is enough to need the quad function, as the vertices built
    // below hold a single colour each.
    if ((further[0] | further[1] | further[2] | further[3]) != 0) {
        m_pGlobal->DrawQuad2DEx(tex, x0, y0, x1, y1, uLeft, vTop, uRight, vBottom, 0.0f, 1.0f, 0.0f,
                                corner, further);
        return;
    }
    auto* v = static_cast<stVertexUVCS*>(
        m_pGlobal->m_Window.AllocCmdData(4 * static_cast<int32_t>(sizeof(stVertexUVCS))));
    if (v == nullptr) {
        return;
    }
    // Texel coordinates, corners in strip order: top-left, top-right,
    // bottom-left, bottom-right.
    const auto width = static_cast<float>(m_pGlobal->m_TexMgr.GetWidth(tex));
    const auto height = static_cast<float>(m_pGlobal->m_TexMgr.GetHeight(tex));
    const int32_t xs[4] = {x0, x1, x0, x1};
    const int32_t ys[4] = {y0, y0, y1, y1};
    const float us[4] = {uLeft, uRight, uLeft, uRight};
    const float vs[4] = {vTop, vTop, vBottom, vBottom};
    for (int i = 0; i < 4; ++i) {
        // The vertices take texels, not fractions: u 0.5 on a texture 256 wide becomes 128.
        v[i].u = us[i] * width;
        v[i].v = vs[i] * height;
        v[i].r = static_cast<uint8_t>(corner[i] >> 16);
        v[i].g = static_cast<uint8_t>(corner[i] >> 8);
        v[i].b = static_cast<uint8_t>(corner[i]);
        v[i].a = static_cast<uint8_t>(corner[i] >> 24);
        // Positions are stored in 16 bits, so the corners must lie within -32768..32767.
        v[i].x = static_cast<int16_t>(xs[i]);
        v[i].y = static_cast<int16_t>(ys[i]);
        v[i].z = 0;
        v[i].unused[0] = v[i].unused[1] = 0;
    }
    // Four strip vertices make two triangles, hence the count of 2.
    m_pGlobal->m_TexMgr.DrawVertices(tex, v, 2, 0, kTriangleStrip, 1);
}
