#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

// What a battle status panel's S-Break mark shows on a captured frame of
// the sample's battle (565 pixels, `row` of them a row, `scale` pixels a
// screen unit): the panels stand at x 104 n, y 208 and each mark's star
// fills the 32 x 32 square at (104 n + 26, 202). Counts of the square's
// pixels in the lit mark's ink, the unlit mark's ink and the ring labels'.
struct MarkInk {
    int32_t lit = 0;
    int32_t unlit = 0;
    int32_t label = 0;
    int32_t pixels = 0; // the square's
};
MarkInk PanelMarkInk(const std::vector<uint16_t>& frame, int32_t row, int32_t scale, int panel);
// True when at least an eighth of the square is in the wanted mark's ink
// (`lit` or unlit) and hardly a pixel in the other mark's or a label's.
bool ShowsMark(const MarkInk& ink, bool lit);
std::ostream& operator<<(std::ostream& out, const MarkInk& ink);
