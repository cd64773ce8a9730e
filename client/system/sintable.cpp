#include "system/sintable.h"

#include <cmath>

float SinTable[kAngleTableSize];
float CosTable[kAngleTableSize];

void InitAngleTables()
{
    // Each quarter is evaluated from its own argument, so entry 128 of the
    // cosine is cos(1.5707965), a small value rather than an exact 0.
    constexpr float kStep = 0.012271846f;
    constexpr float kQuarter[4] = {0.0f, 1.5707965f, 3.141593f, 4.7123895f};
    constexpr int kQuarterSize = kAngleTableSize / 4;
    for (int i = 0; i < kQuarterSize; ++i) {
        float b = static_cast<float>(i) * kStep;
        for (int q = 0; q < 4; ++q) {
            float t = b + kQuarter[q];
            SinTable[kQuarterSize * q + i] = std::sin(t);
            CosTable[kQuarterSize * q + i] = std::cos(t);
        }
    }
}
