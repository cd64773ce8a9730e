#pragma once

#include <cstdint>

// The portraits and pictures shown over the scene. Until the interface layer
// is built there are none: each call says once that it did nothing.
class CPortraitMgr {
public:
    // Draws the portraits of layer 0 (under the windows) or 1 (over them).
    void Draw(int32_t layer);
    // One logic step of `ms` milliseconds of the portraits' animations.
    void Update(float ms);
    // Releases portrait n, or all ten for 255.
    void Release(int32_t n);
};
