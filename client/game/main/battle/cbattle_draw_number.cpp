/*
 * Draws a battle number as small text through CGlobal, held to five digit slots: zero and below
 * show as 0, and a value above 99999 draws nothing.
 */
#include <cstdio>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"

void CBattle::DrawNumber(int32_t value, int32_t x, int32_t y, int32_t digitWidth,
                         int32_t digitHeight, int32_t sheet, float overlap, int32_t centred,
                         uint32_t colour1, uint32_t colour2)
{
    if (value > 99999 || m_pGlobal == nullptr) {
        return;
    }
    if (!m_bNumberStandInLogged) {
        m_bNumberStandInLogged = true;
        DebugPrint("CBattle::DrawNumber: no battle number sheet yet, digits drawn with the small "
                   "font (sheet %d, overlap %.2f)\n",
                   sheet, static_cast<double>(overlap));
    }
    const int32_t shown = value > 0 ? value : 0;
    char text[8];
    const int n = std::snprintf(text, sizeof(text), "%d", shown);
    // The digits sit right-aligned in five slots, as the sheet's digits do.
    x += (5 - n) * digitWidth;
    // Centring takes back the right-alignment, then shifts left by half the text width: with 3
    // digits of width 10, x first gains 20, then loses 20 + 15, ending 15 left of the given x.
    if (centred != 0) {
        x -= (5 - n) * digitWidth + (digitWidth * (n - 1) + digitWidth) / 2;
        y -= digitHeight / 2;
    }
    const uint32_t colour = (colour1 & 0xFF000000u) | (colour2 & 0x00FFFFFFu);
    m_pGlobal->DrawNumber(x, y, text, digitHeight > 12 ? 3 : 1, colour, 0);
}
