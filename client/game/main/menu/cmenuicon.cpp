/*
 * Draws a menu picture at its own position and alpha.
 */
#include "game/main/menu/cmenuicon.h"

void CMenuIcon::Draw(int32_t texture, int32_t width, int32_t height, float uLeft, float vTop,
                     float uRight, float vBottom, uint32_t colour, uint32_t second) const
{
    const auto x = static_cast<int32_t>(m_fX);
    const auto y = static_cast<int32_t>(m_fY);
    // The alpha is ORed in, so the caller's colour needs a zero top byte for the fade to show.
    const uint32_t alpha = (static_cast<uint32_t>(m_nAlpha) & 0xFF) << 24;
    DrawTexRect(texture, x, y, x + width, y + height, uLeft, vTop, uRight, vBottom,
                colour | alpha, second, 0.0f);
}
