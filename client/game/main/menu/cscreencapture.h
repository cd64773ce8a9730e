#pragma once

#include <cstdint>

// Screen captures, transitions and the capture fade. Until the interface
// layer is built it holds no capture and runs no fade: each call says once
// that it did nothing.
class CScreenCapture {
public:
    void Init();
    // Draws the current transition over the open display list.
    void Draw(int32_t mode);
    // Draws capture slot `slot` over the whole screen in `colour`.
    void DrawSlot(uint32_t colour, int32_t slot);
    // Grabs the frame just drawn into capture slot `slot`. Counts the
    // request in m_nCaptureRequests (nothing is kept yet).
    void Capture(int32_t slot, int32_t fromTop, int32_t x, int32_t y, int32_t size, int32_t extra);
    // Releases the texture of capture slot n, or of all three for -1.
    void ReleaseTextures(int32_t slot);
    // One logic step of `ms` milliseconds of the capture fade.
    void UpdateFade(float ms);

    int32_t m_nCaptureRequests = 0;
};
