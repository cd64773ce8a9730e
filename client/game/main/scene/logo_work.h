#pragma once

#include <cstdint>

#include "platform/cmovie.h"

class CGlobal;

// The logo scene's data block ("S_LOGO", taken by sizeof; CGlobal::m_pLogoData):
// the movie player and the texture its frames are copied into.
struct stLogoWork {
    CMovie movie;
    int16_t texture; // "logotex", 512 x 512; -1 = none
    int16_t width;   // of the current frame; 0 until the first frame was copied
    int16_t height;
    uint8_t ended;  // the movie has ended (or was found stopped)
    uint8_t fading; // the closing fade-out has started
};

// Opens "movie/yr7_logo.dat" and starts it with the title music; 0 when it
// plays, -1 when it cannot be opened.
int PlayLogo(CGlobal& global);

// The pad-word buttons whose new press skips the logo.
constexpr uint32_t kLogoSkipBits = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x100 | 0x200;
