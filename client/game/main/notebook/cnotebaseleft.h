#pragma once

#include <cstdint>

#include "game/main/notebook/cnotebasemenu.h"

class CNoteBase;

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

    int16_t m_nBookX = 0;
    int16_t m_nBookY = 0;
    int16_t m_nBarX = 0;
    int16_t m_nBarY = 0;
    uint8_t m_bBanner = 0; // 0 fishing, 1 monsters, 2 police, 3 cooking
    CNoteBase* m_pNote = nullptr;
    void* m_pOwner = nullptr; // the derived page's own data
};
