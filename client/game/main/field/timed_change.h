#pragma once

#include <cstdint>

// The shared step of the field's timed changes (fog, shadow direction).

// Advances *elapsed by `ms` and answers the fraction of `duration` done;
// at the end 1, with *active cleared.
inline float StepTimedChange(float* elapsed, float duration, float ms, int32_t* active)
{
    *elapsed += ms;
    const float t = *elapsed / duration;
    if (t >= 1.0f) {
        *active = 0;
        return 1.0f;
    }
    return t;
}

// from + (to - from) t; exactly `to` at the end.
inline float LerpToGoal(float from, float to, float t)
{
    return t >= 1.0f ? to : from + (to - from) * t;
}
