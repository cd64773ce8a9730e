/*
 * Draws the map legend from the compass's bit mask, one row for each set bit that has a legend
 * entry, then a top strip and button hints that appear even with no legend. The mask, icon sheet
 * and map state are read from m_pCompass on each draw, so this window holds no copy of them.
 */
#include "game/main/menu/cminimapinfo.h"

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "system/cyr6calc.h"

namespace {

constexpr int32_t kIconX = 18;
constexpr int32_t kIconY = 20;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kTextX = 16;
constexpr int32_t kTextY = -2;
constexpr int32_t kNormalWeight = 400;

} // namespace

void CMinimapInfo::Draw()
{
    if (m_ == nullptr || m_pCompass == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CCompass& compass = *m_pCompass;
    const CWindowWork& w = *m_;
    const uint32_t colour = w.m_dwColour;
    if (compass.m_dwLegendBits != 0) {
        DrawWindowFrame();
        // Counts rows shown, not rows tested, so the list has no gaps: bits 0 and 3 alone give
        // offsets 0 and 16.
        int32_t k = 0;
        for (int row = 0; row < CCompass::kLegendRows; ++row) {
            if ((compass.m_dwLegendBits & (1u << row)) == 0) {
                continue;
            }
            const CCompass::stLegendRow& legend = CCompass::kLegend[row];
            compass.DrawIcon(w.m_nX + kIconX, w.m_nY + kIconY + kRowHeight * k, legend.kind,
                             compass.m_nTexIcon, colour);
            PutText(kTextX, kTextY + kRowHeight * k, legend.text, 0, kNormalWeight, 1.0f);
            ++k;
        }
    }
    CYr6Calc::DrawTexRectWH(w.m_nFrameTex, 0, 0, 480, 28, 0.78125f, 0.90625f, 0.90234375f, 1.0f,
                            colour, 0, 0.0f);
    if (compass.HasMapModel()) {
        m_pGlobal->DrawIconText(8, 280, 0, colour, "Scroll");
        m_pGlobal->DrawIconText(0, 370, 0, colour, "Zoom");
    }
    m_pGlobal->DrawIconText(1, 432, 0, colour, "Back");
}
