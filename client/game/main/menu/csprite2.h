#pragma once

#include <cstdint>

#include "system/cyr6calc.h"

// One textured rectangle placed around an anchor point, with scale,
// rotation (degrees, clockwise) and colour. The owner passes the texture
// slot at each draw. Zero when constructed.
class CSprite2 : public CYr6Calc {
public:
    CSprite2() { Clear(); }

    void Clear();
    // The rectangle's edges from the anchor, texture coordinates and
    // colours; the anchor at (0, 0), no rotation, scale 1.
    void Set(int16_t left, int16_t top, int16_t right, int16_t bottom, float u0, float v0,
             float u1, float v1, uint32_t colour, uint32_t colour2);
    void SetPos(int16_t x, int16_t y)
    {
        m_x = x;
        m_y = y;
    }
    void SetScale(float x, float y)
    {
        m_fScaleX = x;
        m_fScaleY = y;
    }
    void SetRotation(float degrees) { m_fRotation = degrees; }
    void SetUV(float u0, float v0, float u1, float v1);
    void SetColor(uint32_t colour) { m_dwColor = colour; }
    void SetSecondColor(uint32_t colour) { m_dwColor2 = colour; }
    // 1 when (px, py) lies in the scaled rectangle, edges included; the
    // rotation is ignored.
    int HitTest(int16_t px, int16_t py) const;
    // Draws through DrawTexRectF; nothing for a negative slot.
    void Draw(int32_t tex);

    int16_t m_x;
    int16_t m_y;
    int16_t m_left;
    int16_t m_top;
    int16_t m_right;
    int16_t m_bottom;
    float m_u0;
    float m_v0;
    float m_u1;
    float m_v1;
    float m_fScaleX;
    float m_fScaleY;
    float m_fRotation;
    uint32_t m_dwColor;
    uint32_t m_dwColor2;
};
