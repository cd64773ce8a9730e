/*
 * Holds a rectangle's placement and look, and on Draw turns them into screen corners for the
 * texture manager.
 */
#include "game/main/minigame/cslotsprite.h"

#include "game/main/cglobal.h"

void CSlotSprite::Clear()
{
    *this = CSlotSprite{};
}

void CSlotSprite::Set(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1, uint32_t colour, float angle)
{
    m_fX = m_fY = 0.0f;
    m_fX0 = x0;
    m_fY0 = y0;
    m_fX1 = x1;
    m_fY1 = y1;
    SetUV(u0, v0, u1, v1);
    m_fScaleX = m_fScaleY = 1.0f;
    m_nColour = colour;
    m_fAngle = angle;
}

void CSlotSprite::SetUV(float u0, float v0, float u1, float v1)
{
    m_fU0 = u0;
    m_fV0 = v0;
    m_fU1 = u1;
    m_fV1 = v1;
}

void CSlotSprite::Draw(int32_t slot, float dx, float dy) const
{
    if (slot < 0) {
        return;
    }
    const float alpha = static_cast<float>(m_nColour >> 24) / 255.0f;
    // Scale applies to the corners around the position, not to the position or dx, dy: corners -10
    // and 10 at scale 2 become -20 and 20. Alpha is the colour's top byte, so 0x80 gives about
    // 0.5.
    g_pGlobal->m_TexMgr.DrawSprite(slot, m_fX + dx + m_fX0 * m_fScaleX,
                                   m_fY + dy + m_fY0 * m_fScaleY, m_fX + dx + m_fX1 * m_fScaleX,
                                   m_fY + dy + m_fY1 * m_fScaleY, m_fU0, m_fV0, m_fU1, m_fV1, 0.0f,
                                   alpha, m_fAngle, m_nColour, 0, 1);
}
