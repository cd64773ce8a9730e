#pragma once

#include <cstdint>

// Screen captures, transitions and the capture fade. Until the interface
// layer is built it holds no capture: ReleaseTextures logs that it did
// nothing.
class CScreenCapture {
public:
    // Releases the texture of capture slot n, or of all three for -1.
    void ReleaseTextures(int32_t slot);
};
