#pragma once

#include <cstdint>

#include "system/cyr6calc.h"

// A picture entry of the camp's and the shop's top menus, drawn at its
// current screen position with its own alpha. The menus that own the
// records move them and fade them.
class CMenuIcon : public CYr6Calc {
public:
    // A width x height rectangle of `texture` at the entry's position
    // (truncated), in `colour` ORed with the entry's alpha in its top byte,
    // and `second` added (a glow; 0 for none).
    void Draw(int32_t texture, int32_t width, int32_t height, float uLeft, float vTop, float uRight,
              float vBottom, uint32_t colour, uint32_t second) const;

    float m_fTimer = 0.0f;  // ms since the current slide or fade began
    float m_fTimer2 = 0.0f; // a second timer of the owning menu
    float m_fX = 0.0f;      // screen position
    float m_fY = 0.0f;
    float m_fSlideStartX = 0.0f;
    float m_fSlideEndX = 0.0f;
    float m_fSlideStartY = 0.0f;
    float m_fSlideEndY = 0.0f;
    uint16_t m_wCell = 0; // which picture of the owner's sheet the entry shows
    int16_t m_nAlpha = 0; // 0 to 255
};
