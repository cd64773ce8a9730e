#pragma once

#include <cstdint>

#include "system/cvector.h"

// The light and fog record a caller may give the mesh draw: three light
// directions each followed by its colour (entries 0-5), a fourth direction
// (6), a further vector (7), then six point lights as position (range in w)
// and colour (8-19); entry 16 is also the ambient colour of the coloured-
// light programs. 320 bytes, owned by the caller.
struct CDrawEnv {
    static constexpr int32_t kEntries = 20;
    CVector m_entry[kEntries];
};

static_assert(sizeof(CDrawEnv) == 320);
