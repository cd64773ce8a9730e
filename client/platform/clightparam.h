#pragma once

#include <cstdint>

#include "system/cvector.h"

// The one scene light the vertex programs read (registers c20-c23). Lit
// program variants are chosen only while m_on is 1.
struct CLightParam {
    CVector m_position; // a point light's position; a directional light's negated direction
    CVector m_color;
    CVector m_color2;
    int32_t m_on = 0;
    int32_t m_type = 0; // 0 directional, else point
    int32_t m_mode = 0;
    float m_attenuation[3] = {0.0f, 0.0f, 0.0f}; // constant, linear, quadratic
    float m_param = 0.0f;
};
