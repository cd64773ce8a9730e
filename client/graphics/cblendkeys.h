#pragma once

#include <cstdint>

#include "system/cvector.h"

// A track of at most two keys with 32-bit times: the blend from a saved pose
// to an animated one. Linear and step flags as on key tracks; no loops and
// no TCB.
class CBlendKeys {
public:
    static constexpr int32_t kMaxKeys = 2;

    // Clears the track; answers it.
    CBlendKeys* Init();
    void Clear();
    // Appends a key; 0 when the track holds two.
    int PushKey(int32_t time, const CVector& value, uint8_t flags);
    // Inserts before the first key of this time or later (flags 0); the
    // index, or -1 when the track holds two.
    int InsertKey(int32_t time, const CVector& value);
    // The value at an integer or float time: 2 on a key, else 1 (the ends
    // clamp). `rotation`: the keys are quaternions, blended spherically.
    int GetValue(int32_t time, CVector& out, int rotation);
    int GetValueSpline(float time, CVector& out, int rotation);
    static float Spline(float s, float p0, float p1, float p2, float p3);

    int32_t m_time[kMaxKeys] = {};
    CVector m_value[kMaxKeys];
    uint8_t m_flag[kMaxKeys] = {};
    int16_t m_num = 0;
    int16_t m_cur = 0;
};
