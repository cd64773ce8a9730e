/*
 * Takes a two-argument arc tangent from one division, leaving divisors near zero to std::atan2.
 */
#include "system/atan2safe.h"

#include <cmath>

float Atan2Safe(float a, float b)
{
    if (std::fabs(b) < 0.0001f) {
        return std::atan2(a, b);
    }
    float angle = std::atan(a / b);
    if (b < 0.0f) {
        angle = (a < 0.0f) ? angle - 3.141593f : angle + 3.141593f;
    }
    return angle;
}
