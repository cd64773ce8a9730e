#pragma once

#include <cstdint>

#include "game/main/notebook/cnotebasemenu.h"

class CNoteBase;
class CNoteBaseLeft;

// The right page of a notebook: an information page about the left page's
// entry (drawn by the notebook's DrawContents) over the page-turn sheets.
// Its cursor keys scroll its text; it has no cursor of its own.
class CNoteBaseRight : public CNoteBaseMenu {
public:
    void Redraw() override;
    void Draw() override;
    void DrawContents() override {}
    void CursorUp() override;
    void CursorDown() override;

    // Lays the page out as every notebook does: 13 lines of 32 columns
    // (lines holds them) at (20, 45) in the small font, no bars, beside
    // partner, for note and owner; cursor is the layout's cursor flag.
    void SetupPage(char* lines, int cursor, CNoteBaseLeft* partner, CNoteBase* note, void* owner);

    // A nine-piece frame (at least 48 x 48) in the page colour.
    void DrawPanel(int32_t x, int32_t y, int32_t width, int32_t height);
    // A bar (at least 48 long) with caps, horizontal or vertical, in the
    // page colour; a highlighted horizontal one takes the lit pieces.
    void DrawBar(int32_t x, int32_t y, int32_t length, bool highlighted, bool vertical);

    int16_t m_nBarX = 0;
    int16_t m_nBarY = 0;
    CNoteBaseLeft* m_pPartner = nullptr;
    CNoteBase* m_pNote = nullptr;
    void* m_pOwner = nullptr;
};
