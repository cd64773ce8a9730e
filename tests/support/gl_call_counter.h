#pragma once

#include <cstdint>

// Counts the OpenGL calls of the process while it lives, by putting a
// counting wrapper in front of each libepoxy entry point it watches: the
// calls that change a state or binding, the calls that fill buffers (with
// their bytes) and textures (with their texels), and the draws. Make it
// while an OpenGL context is current.
class GlCallCounter {
public:
    GlCallCounter();
    ~GlCallCounter();
    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    void Reset();
    // Calls of one entry point, by its OpenGL name ("glBlendFunc").
    int Calls(const char* name) const;
    // Calls that change a state, binding, vertex input or uniform.
    int StateCalls() const;
    // Bytes given to glBufferData, glBufferSubData and glMapBufferRange.
    int64_t UploadBytes() const;
    // Texels given to glTexSubImage2D.
    int64_t TextureTexels() const;
    int Draws() const;
};
