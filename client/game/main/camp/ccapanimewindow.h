#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"
#include "system/vertex2d.h"

class CCampPicture;

// The cover over a camp page picture (the picture area x 303 to 479, y 15
// to 255) that folds up from its bottom edge while fading out (opening) or
// folds down while fading in (closing) over 180 ms. It draws nothing but
// that animation.
class CCapAnimeWindow : public CYr6Window {
public:
    static constexpr uint8_t kIdle = 0;
    static constexpr uint8_t kOpening = 1;
    static constexpr uint8_t kClosing = 2;
    static constexpr uint32_t kDurationMs = 180;
    static constexpr int kVertices = 6;

    // Binds the cover to `picture`, idle.
    void Open(CCampPicture* picture);
    // Starts `mode` (3 ms back on the game clock, so the first draw already
    // moves), or stops for mode 0; `next` is what running becomes once the
    // animation is over.
    void SetMode(uint8_t mode, uint8_t next);
    // The cover's six vertices with the picture's texture while running;
    // afterwards running takes the next-running flag.
    void Redraw() override;

    // The six vertices `elapsed` ms into `mode` for a texture `texWidth`
    // texels wide; false (nothing drawn) at 0 ms and from 180 ms on.
    static bool Shape(uint8_t mode, uint32_t elapsed, int32_t texWidth,
                      stVertexUVCS (&out)[kVertices]);

    CCampPicture* m_pPicture = nullptr;
    uint8_t m_bMode = kIdle;
    uint32_t m_dwStart = 0; // game-clock ms; 0 while not running
    uint8_t m_bRunning = 0;
    uint8_t m_bNextRunning = 0;
};
