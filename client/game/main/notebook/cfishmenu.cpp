/*
 * Draws the visible lines of the fish list as name plates, records each plate's rectangle with
 * SetLineRect, and puts the hand beside the cursor line. Names and states come from the owning
 * CFishNote, scrolling from the window's work data.
 */
#include <algorithm>

#include "game/main/notebook/cfishnote.h"

CFishNote& CFishMenu::Note() const
{
    return *static_cast<CFishNote*>(m_pOwner);
}

void CFishMenu::DrawContents()
{
    if (m_ == nullptr || m_pOwner == nullptr) {
        return;
    }
    CFishNote& note = Note();
    const CWindowWork& w = *m_;
    const int32_t px = w.m_nX;
    const int32_t py = w.m_nY;
    const int visible = std::min<int>(w.m_nVisibleLines, CNoteBase::kLines);
    SetDrawTexture(static_cast<int16_t>(note.m_nIconTex));
    for (int i = 0; i < visible && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const int entry = w.m_nTopLine + i;
        const char* text = note.m_apszText[entry];
        if (text == nullptr) {
            break;
        }
        const uint32_t state = note.m_adwState[entry];
        // The cursor line's plate is white whatever its state; otherwise a caught fish (state 1)
        // gets a lighter plate than the rest.
        const uint32_t plate = i == w.m_nCursor ? 0xFFFFFFFF : state == 1 ? 0xFFBBBBBB : 0xFF888888;
        const int32_t colour = state == 1 ? 15 : state == 2 || state == 0 ? 6 : 11;
        int32_t lx = 0;
        int32_t ly = 0;
        DrawNamePlate(note, i, text, plate, colour, &lx, &ly);
        SetLineRect(i, lx, ly, 107, 21);
    }
    // The hand moves 20 pixels a line: cursor 3 puts it at py + 69.
    note.DrawHand(note.m_nIconTex, static_cast<float>(px + 16 - 25),
                  static_cast<float>(py + 16 + 20 * w.m_nCursor - 7));
}
