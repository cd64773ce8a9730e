#pragma once

#include <cstdint>

// The heat-haze work of the effects: two screen captures, one current, that
// effect parts and the motion blur sample. Capturing the screen is not built
// yet: Capture makes no texture and says so once, Flip does nothing and says
// so once.
class CShimmer {
public:
    // Swaps the haze's two buffers at the end of every frame.
    void Flip();
    // Captures the screen into the texture that is not current.
    void Capture();
    // Both capture textures that exist go to the deferred texture release
    // and become -1.
    void ReleaseTextures();
    // The capture texture parts sample this frame; -1 until capturing
    // exists (the part draw takes the white texture then).
    int32_t GetCurrentTex() const;

    int32_t m_anTex[2] = {-1, -1}; // the capture textures, -1 = none
};
