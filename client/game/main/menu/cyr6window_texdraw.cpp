#include "game/main/menu/cyr6window.h"

#include "game/main/cglobal.h"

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
    const float alpha = static_cast<float>(colour >> 24) / 255.0f;
    m_pGlobal->m_TexMgr.DrawSprite(tex, static_cast<float>(x0), static_cast<float>(y0),
                                   static_cast<float>(x1), static_cast<float>(y1), uLeft, vTop,
                                   uRight, vBottom, 0.0f, alpha, 0.0f, colour, 0, flag);
}
