#pragma once

#include <cstdint>

#include "system/cvector.h"

// A ribbon trail that follows an effect part. Trails are not held yet: no
// trail is ever free, so parts run without one.
class CLocus2 {
public:
    // A free trail, or null (always null until trails are held; logged once).
    static CLocus2* FindFree();
    void Init(int16_t texture);
    // Adds the segment a-b with its UV span, ARGB colour and life (ms).
    void Start(int16_t texture, const CVector& a, const CVector& b, float u0, float v0, float u1,
               float v1, uint32_t colour, float life);
    void Release();

    uint16_t m_wState = 0; // 0 and 0xFFFF: done; 0x01 while the work is hidden
};
