#pragma once

#include <cstdint>

#include "game/main/notebook/cnotebasemenu.h"

class CNoteBase;

// A notebook's list: lines x stride bytes of text with a value and an enable
// byte each, `visible` lines of `columns` shown.
struct stNoteList {
    int32_t lines;
    int32_t stride;
    int32_t visible;
    int32_t columns;
    char* text;
    uint32_t* values;
    uint8_t* enables;
};

// The left page of a notebook: the open book on a dimmed screen, the
// notebook's banner, its list (drawn by the notebook's DrawContents) and the
// list's scroll bar.
class CNoteBaseLeft : public CNoteBaseMenu {
public:
    void Redraw() override;
    void Draw() override;
    // Each notebook draws its own list.
    void DrawContents() override {}
    // Wheel moves, and the pointer over a line: hovering moves the cursor to
    // an entry, a click on an entry answers its line; lines below the last
    // entry take nothing.
    int MouseInput(uint32_t word) override;
    // Sets the page up for `list` at (5, 35) in the small font, 16 pixels a
    // line and no entries yet; the book at (6, 15), the scroll bar at
    // (100, barY) and banner row `banner`, for note and owner.
    void SetupList(const stNoteList& list, int16_t barY, uint8_t banner, CNoteBase* note,
                   void* owner);

    int16_t m_nBookX = 0;
    int16_t m_nBookY = 0;
    int16_t m_nBarX = 0;
    int16_t m_nBarY = 0;
    uint8_t m_bBanner = 0; // 0 fishing, 1 monsters, 2 police, 3 cooking
    CNoteBase* m_pNote = nullptr;
    void* m_pOwner = nullptr; // the derived page's own data

protected:
    // The screen rectangle of visible line i, for the pointer.
    void SetLineRect(int i, int32_t x, int32_t y, int32_t width, int32_t height);
    // Visible line i of a list of names (cooking, fishing) at the text
    // origin less its slide-in offset in note: the 89 x 19 name plate in
    // `plate` colour and the name's first word, fitted to 10 bytes, in text
    // colour `colour`. Answers the plate's corner in x and y.
    void DrawNamePlate(const CNoteBase& note, int i, const char* text, uint32_t plate,
                       int32_t colour, int32_t* x, int32_t* y);
};
