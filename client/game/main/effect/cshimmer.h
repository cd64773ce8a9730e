#pragma once

#include <cstdint>

// The screen capture of the heat haze and the motion blur: the last frame
// made into a texture, double-buffered, while something samples it. The
// capture buffer follows the window's off-screen size and is made again
// when that size changes.
class CShimmer {
public:
    // Both textures -1, index and name counter 0.
    void Init();
    // Captures the window's frame into the texture that is not current.
    void Capture();
    // Swaps the two captures at the end of every frame.
    void Flip() { m_nIndex ^= 1; }
    // Both capture textures that exist go to the deferred texture release
    // and become -1.
    void ReleaseTextures();
    // ReleaseTextures and frees the buffer.
    void Release();
    // The capture texture parts and the blur sample this frame; -1 for none.
    int32_t GetCurrentTex() const { return m_anTex[m_nIndex]; }

    int32_t m_nIndex = 0;
    int32_t m_nCounter = 0;        // the "SHIMMER%d" name counter, 0-9
    int32_t m_anTex[2] = {-1, -1}; // the capture textures, -1 = none
    uint16_t* m_pBuffer = nullptr; // "SHIMMER_buf", R5G6B5
    int32_t m_nBufferSize = 0;     // the off-screen size the buffer was made for

private:
    bool EnsureBuffer(int32_t size);
};
