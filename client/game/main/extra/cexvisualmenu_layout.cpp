// The geometry of the gallery lists: window, grid, thumbnails, cursor box
// and hand cursor of each list.
#include "game/main/extra/cexvisualmenu.h"

namespace {

// Indexed by mode: visual, movie, minigame, character.
constexpr stExListLayout kLayouts[4] = {
    {24, 66, 221, 169, 3, 4, 43, 76, 48, 35, 32, 16, 32, 16, -10, -12, "extra/th_vis%02d.itp"},
    {96, 64, 104, 168, 1, 3, 59, 76, 81, 51, 64, 32, 48, 24, -22, -16, "extra/th_mov%02d.itp"},
    {24, 59, 212, 152, 2, 2, 75, 112, 68, 58, 64, 32, 35, 31, -9, -14, "extra/extra02%d.itp"},
    {24, 66, 221, 169, 3, 4, 43, 76, 48, 35, 32, 16, 32, 16, -10, -12, "extra/th_chr%02d.itp"},
};

// The visual list's first pictures take a narrower box and another hand.
constexpr int32_t kVisualNarrowItems = 11;
constexpr int16_t kVisualNarrowHalfW = 31;
constexpr int16_t kVisualNarrowGlyphX = -19;
constexpr int16_t kVisualNarrowGlyphY = -6;

// The minigame list's boxes fit each game's picture.
constexpr int16_t kMiniGameBox[CExVisualMenu::kMiniGames][2] = {
    {35, 31}, {54, 31}, {27, 31}, {49, 29}};

} // namespace

const stExListLayout& CExVisualMenu::Layout(int mode)
{
    return kLayouts[mode >= kVisual && mode <= kChar ? mode : kVisual];
}

void CExVisualMenu::CellCentre(int mode, int32_t x, int32_t y, int32_t cell, float* cx, float* cy)
{
    const stExListLayout& l = Layout(mode);
    const int32_t column = cell % l.columns;
    const int32_t row = cell / l.columns;
    *cx = static_cast<float>(x + l.pitch * column + l.centreX);
    *cy = static_cast<float>(y + (l.lineHeight + 1) * row + l.centreY);
}

stExRect CExVisualMenu::CursorBox(int mode, int32_t item, float cx, float cy, float g)
{
    const stExListLayout& l = Layout(mode);
    if (mode == kMovie) {
        // The movie box is cut for a 48 x 24 box but placed from the
        // thumbnail's corner, so it leans left of the centre.
        const float w = l.thumbHalfW;
        const float h = l.thumbHalfH;
        return {cx - g * (w + 4.0f), cy - g * (h + 4.0f), cx + g * (2.0f * l.boxHalfW - w + 3.0f),
                cy + g * (2.0f * l.boxHalfH - h + 3.0f)};
    }
    float w = l.boxHalfW;
    float h = l.boxHalfH;
    if (mode == kVisual && item >= 0 && item < kVisualNarrowItems) {
        w = kVisualNarrowHalfW;
    } else if (mode == kMiniGame && item >= 0 && item < kMiniGames) {
        w = kMiniGameBox[item][0];
        h = kMiniGameBox[item][1];
    }
    return {cx - g * (w + 4.0f), cy - g * (h + 4.0f), cx + g * (w + 3.0f), cy + g * (h + 3.0f)};
}

void CExVisualMenu::CursorGlyph(int mode, int32_t item, int32_t* dx, int32_t* dy)
{
    const stExListLayout& l = Layout(mode);
    *dx = l.glyphX;
    *dy = l.glyphY;
    if (mode == kVisual && item >= 0 && item < kVisualNarrowItems) {
        *dx = kVisualNarrowGlyphX;
        *dy = kVisualNarrowGlyphY;
    }
}
