// The help line of the corvane slot menu's rows.
#include <cstdio>

#include "game/main/camp/ccorvanemenu.h"
#include "game/main/cglobal.h"
#include "game/main/shop/cmyvyritewindow.h"
#include "game/main/shop/cshopmenu.h"

namespace {

constexpr uint8_t kHelpText = 4;
constexpr uint32_t kMode2NoEnhance = 0x80;

} // namespace

void CCorvaneMenu::ShowCorvaneSlotHelp(void* global, int32_t tab, int32_t row, CYr6Window* menu)
{
    // The rows' values hold their slot in the low 16 bits, which is what the
    // quartz slot help describes.
    static_cast<CGlobal*>(global)->SetHelpWindowQuartzSlot(tab, row, menu);
}

// Picks the help text from the slot's level, making the info window on first use. Without a shop
// menu nothing is shown, as both the character and the slot rows come from it.
void CCorvaneMenu::ShowSlotHelp(void* global, int32_t, int32_t row, CYr6Window*)
{
    CGlobal& g = *static_cast<CGlobal*>(global);
    if (g.m_pShopMenu == nullptr) {
        return;
    }
    CInfoWindow& help = g.m_InfoWindow;
    if (help.m_ == nullptr) {
        help.m_pGlobal = &g;
        (void)help.Init(&g.m_Window);
        // Init's answer is dropped, so m_ is what tells whether the window exists.
        if (help.m_ == nullptr) {
            return;
        }
    }
    // The shop's Vyrite window shows the costs of the highlighted line.
    if (CMyVyriteWindow* vyrite = CMyVyriteWindow::s_pShopWindow; vyrite != nullptr) {
        // Done before the slot is looked up, so the highlight follows the cursor even on a row
        // without a slot; a row outside the range clears it.
        vyrite->SetHighlight(row >= 0 && row < kRows ? row : CMyVyriteWindow::kNoHighlight);
    }
    help.SetHelpMode(kHelpText);
    const CCorvaneMenu& slots = g.m_pShopMenu->m_CorvaneMenu;
    const uint16_t chr = g.m_pShopMenu->SelectedChrId();
    const int32_t slot = slots.SlotAt(chr, row);
    // Must return before `row` is used as an index into m_abEnable below.
    if (slot < 0) {
        help.SetText("");
        return;
    }
    const int level = g.GetQuartzSlotLevel(chr, slot);
    if (level == 0) {
        help.SetText(slots.m_abEnable[row] == 1
                         ? "This slot can be opened."
                         : "Because this slot's corvane circuit does\nnot connect, it cannot be "
                           "opened.");
    } else if (g.m_SaveData.TestMode2(kMode2NoEnhance) != 0) {
        help.SetText("This slot is already open.");
    } else if (level >= CItemProc::ReturnTwo()) {
        help.SetText("This slot cannot be enhanced any further.");
    } else {
        char text[64];
        std::snprintf(text, sizeof(text), "This slot ccan be enchanced to level %d.", level + 1);
        help.SetText(text);
    }
}
