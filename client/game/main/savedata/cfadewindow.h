#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The save interface's dimmer: a listed window whose draw pass covers the
// whole 480 x 272 screen in black with the alpha of its fade value. It
// holds no work block; the interface sets the fade each frame.
class CFadeWindow : public CYr6Window {
public:
    void Redraw() override;
    void Update() override {}

    int32_t m_nFade = 0; // 0 clear to 255 opaque
};
