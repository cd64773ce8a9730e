#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// A hint the battle tutorial puts on the screen while it explains a part of
// it: in frame mode a pulsing blue frame around a screen rectangle, in
// picture mode a picture centred on a point. The picture comes from a
// texture slot; nothing loads one, so picture-mode hints draw nothing.
class CHintPortrait : public CYr6Window {
public:
    static constexpr uint32_t kFrameColour = 0xFF0080FFu;

    // Opens the hint at (x, y) with the given size: the frame's top-left in
    // frame mode, the picture's centre in picture mode. The texture name is
    // not used.
    void Open(const char* texture, int32_t x, int32_t y, int16_t u, int16_t v, int16_t width,
              int16_t height, int32_t pictureMode);
    // Fading, restoring and closing are the window's own.
    void Draw() override;
    // Releases the picture; the window stays listed until its fade ends.
    void Destroy() override;
    // The frame, or the picture, pulsing with the play time.
    void DrawHint();

    int32_t m_nPicture = -1; // texture slot of the picture, -1 none
    int32_t m_nPictureMode = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int16_t m_nWidth = 0;
    int16_t m_nHeight = 0;
    int16_t m_nU = 0;
    int16_t m_nV = 0;
};
