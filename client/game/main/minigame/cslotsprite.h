#pragma once

#include <cstdint>

// A textured rectangle of the slot machine (the pay-line bar, the button
// highlights, the stop button and the arrow): a rectangle relative to its
// position, a texture rectangle in fractions, a scale, a colour and an angle.
class CSlotSprite {
public:
    void Clear();
    // Position 0, 0 and scale 1, 1; the rest from the arguments.
    void Set(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
             uint32_t colour, float angle);
    void SetPos(float x, float y)
    {
        m_fX = x;
        m_fY = y;
    }
    void SetScale(float x, float y)
    {
        m_fScaleX = x;
        m_fScaleY = y;
    }
    void SetUV(float u0, float v0, float u1, float v1);
    void SetColour(uint32_t colour) { m_nColour = colour; }
    void SetAngle(float angle) { m_fAngle = angle; }
    // Nothing for a negative slot (a texture that did not load).
    void Draw(int32_t slot, float dx, float dy) const;

    float m_fX;
    float m_fY;
    float m_fX0;
    float m_fY0;
    float m_fX1;
    float m_fY1;
    float m_fU0;
    float m_fV0;
    float m_fU1;
    float m_fV1;
    float m_fScaleX;
    float m_fScaleY;
    uint32_t m_nColour;
    float m_fAngle;
};
