/*
 * Draws the visible part of the recipe list, a name plate per line, with the pointing hand beside
 * the cursor's line. The names, cookable states and icon texture come from the owning CCookNote,
 * the scroll position and cursor from the window's own work record.
 */
#include <algorithm>

#include "game/main/notebook/ccooknote.h"

CCookNote& CCookMenu::Note() const
{
    return *static_cast<CCookNote*>(m_pOwner);
}

void CCookMenu::DrawContents()
{
    if (m_ == nullptr || m_pOwner == nullptr) {
        return;
    }
    CCookNote& note = Note();
    const CWindowWork& w = *m_;
    const int32_t px = w.m_nX;
    const int32_t py = w.m_nY;
    const int visible = std::min<int>(w.m_nVisibleLines, CNoteBase::kLines);
    SetDrawTexture(static_cast<int16_t>(note.m_nIconTex));
    for (int i = 0; i < visible && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const int entry = w.m_nTopLine + i;
        // The index is checked against kEntries before the text is read; the first entry without a
        // text ends the list.
        const char* text = entry < CCookNote::kEntries ? note.m_apszText[entry] : nullptr;
        if (text == nullptr) {
            break;
        }
        // m_nCursor counts from the top visible line, so it is compared with i and not with entry.
        const uint32_t plate = i == w.m_nCursor                                 ? 0xFFFFFFFF
                               : note.m_adwState[entry] == CCookNote::kCookable ? 0xFFBBBBBB
                                                                                : 0xFF888888;
        int32_t lx = 0;
        int32_t ly = 0;
        // DrawNamePlate hands back the plate's position, which becomes the line's rectangle.
        DrawNamePlate(note, i, text, plate, 15, &lx, &ly);
        SetLineRect(i, lx, ly, 89, 19);
    }
    if (note.m_nState < CCookNote::kQuantity) {
        note.DrawHand(note.m_nIconTex, static_cast<float>(px + 16 - 25),
                      static_cast<float>(py + 16 + 20 * w.m_nCursor - 7));
    }
}
