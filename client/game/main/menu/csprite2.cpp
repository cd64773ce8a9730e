/*
 * Places a textured rectangle by one formula, anchor plus edge offset times scale; HitTest and
 * Draw both use it, so the hit area matches the drawn one while the rotation is 0. Clear leaves
 * the scale at 0, so the rectangle has no area until Set makes it 1.
 */
#include "game/main/menu/csprite2.h"

namespace {

constexpr float kPi = 3.141593f;

} // namespace

void CSprite2::Clear()
{
    m_x = 0;
    m_y = 0;
    m_left = 0;
    m_top = 0;
    m_right = 0;
    m_bottom = 0;
    m_u0 = 0.0f;
    m_v0 = 0.0f;
    m_u1 = 0.0f;
    m_v1 = 0.0f;
    m_fScaleX = 0.0f;
    m_fScaleY = 0.0f;
    m_fRotation = 0.0f;
    m_dwColor = 0;
    m_dwColor2 = 0;
}

void CSprite2::Set(int16_t left, int16_t top, int16_t right, int16_t bottom, float u0, float v0,
                   float u1, float v1, uint32_t colour, uint32_t colour2)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    SetUV(u0, v0, u1, v1);
    m_dwColor = colour;
    m_dwColor2 = colour2;
    m_x = 0;
    m_y = 0;
    m_fRotation = 0.0f;
    m_fScaleX = 1.0f;
    m_fScaleY = 1.0f;
}

void CSprite2::SetUV(float u0, float v0, float u1, float v1)
{
    m_u0 = u0;
    m_v0 = v0;
    m_u1 = u1;
    m_v1 = v1;
}

int CSprite2::HitTest(int16_t px, int16_t py) const
{
    const float x = static_cast<float>(px);
    const float y = static_cast<float>(py);
    // With the anchor at 100, edges -64 and 63 and scale 0.5, x from 68 to 131.5 counts as inside.
    const bool inX = m_x + m_left * m_fScaleX <= x && x <= m_x + m_right * m_fScaleX;
    const bool inY = m_y + m_top * m_fScaleY <= y && y <= m_y + m_bottom * m_fScaleY;
    return inX && inY ? 1 : 0;
}

void CSprite2::Draw(int32_t tex)
{
    if (tex < 0) {
        return;
    }
    // The stored degrees become radians here: 180 gives kPi.
    DrawTexRectF(tex, m_x + m_left * m_fScaleX, m_y + m_top * m_fScaleY,
                 m_x + m_right * m_fScaleX, m_y + m_bottom * m_fScaleY, m_u0, m_v0, m_u1, m_v1,
                 m_dwColor, m_dwColor2, m_fRotation / 180.0f * kPi);
}
