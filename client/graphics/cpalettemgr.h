#pragma once

#include <cstdint>

// The texture manager's palette set: colour tables that palette-indexed
// textures hold references to. The palettes themselves come with the
// texture loaders; until then no palette exists and a release only logs.
class CPaletteMgr {
public:
    // Drops one reference of palette `index` (a negative index does
    // nothing). Answers 0.
    static int Release(int32_t index, int32_t pinned);
};
