/*
 * Prepares a caller's number menu for picking a quantity: it binds the menu to the global object,
 * creates a window only if there is none, then sets the range, layout and pixel sizes. Running the
 * menu and reading the answer are left to the caller.
 */
#include "game/main/cglobal.h"
#include "game/main/menu/cmenunum.h"
#include "game/main/shop/cshopmenu.h"

void CShopMenu::AskQuantity(CMenuNum& menu, int32_t x, int32_t y, int32_t columns, int32_t min,
                            int32_t max, int32_t initial)
{
    CGlobal& g = *g_pGlobal;
    menu.m_pGlobal = &g;
    if (menu.m_ == nullptr && menu.Init(&g.m_Window) == 0) {
        return;
    }
    menu.SetBounds(min, max, initial, "CShopMenu::AskQuantity");
    menu.m_nColumns = columns;
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = 2;
    layout.columns = columns + 8;
    layout.lineCount = 2;
    menu.SetLayout(layout);
    CWindowWork& w = *menu.m_;
    w.m_nTitleMargin = 0;
    w.m_nInnerHeight = static_cast<int16_t>(2 * w.m_nLineHeight);
    // A column is half a glyph wide: 12 columns of 16-pixel glyphs give 96 inside and, with the
    // frame, 128 outside.
    w.m_nInnerWidth = static_cast<int16_t>(w.m_nColumns * w.m_nGlyphWidth / 2);
    w.m_nOuterHeight = w.m_nInnerHeight + 16;
    w.m_nOuterWidth = w.m_nInnerWidth + 32;
    menu.m_nLastValue = CMenuNum::kNotReported;
}
