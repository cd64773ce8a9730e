/*
 * Sorts the pixels of one panel's mark square into three reference inks and judges from the counts
 * which mark is showing.
 */
#include "support/panel_mark_ink.h"

#include "support/pixel565.h"
#include "support/sample_battle_hud.h"

MarkInk PanelMarkInk(const std::vector<uint16_t>& frame, int32_t row, int32_t scale, int panel)
{
    constexpr int32_t kStar = 32;
    const int32_t x0 = (104 * panel + 26) * scale;
    const int32_t y0 = 202 * scale;
    MarkInk ink;
    for (int32_t y = y0; y < y0 + kStar * scale; ++y) {
        for (int32_t x = x0; x < x0 + kStar * scale; ++x) {
            const size_t at = static_cast<size_t>(y) * row + x;
            // A square that runs past the frame's end adds nothing there, not even to pixels, so
            // the share below is taken of pixels really read.
            if (at >= frame.size()) {
                continue;
            }
            const uint16_t p = frame[at];
            ++ink.pixels;
            ink.lit += Within565(p, sample_battle_hud::kMarkRgb[0], 2) ? 1 : 0;
            ink.unlit += Within565(p, sample_battle_hud::kMarkRgb[1], 2) ? 1 : 0;
            ink.label += Within565(p, sample_battle_hud::kLabelInkRgb, 2) ? 1 : 0;
        }
    }
    return ink;
}

bool ShowsMark(const MarkInk& ink, bool lit)
{
    constexpr int32_t kStray = 16;
    const int32_t wanted = lit ? ink.lit : ink.unlit;
    const int32_t other = lit ? ink.unlit : ink.lit;
    // At scale 1 the square has 1024 pixels, so 128 in the wanted ink pass. The stray limit stays
    // at 16 whatever the scale.
    return 8 * wanted >= ink.pixels && other < kStray && ink.label < kStray;
}

std::ostream& operator<<(std::ostream& out, const MarkInk& ink)
{
    return out << "lit " << ink.lit << ", unlit " << ink.unlit << ", label " << ink.label;
}
