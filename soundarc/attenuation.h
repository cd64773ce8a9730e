#pragma once

#include <cstdint>

// Volumes reach the sound process as attenuations: 0 plays at full volume and
// 10000 or more (the client sends 11000) is silent. The loudness falls
// linearly in between, so a larger value is never louder.
inline float AttenuationGain(int32_t value)
{
    if (value <= 0) {
        return 1.0f;
    }
    if (value >= 10000) {
        return 0.0f;
    }
    return 1.0f - static_cast<float>(value) / 10000.0f;
}
