/*
 * Fills and draws the list in which record points are exchanged for extras. Setup turns the bought
 * bits and the points left into one item per extra, packing cost and bought state into the item's
 * value and the affordability into its enable byte. DrawText later works from those items alone,
 * so Setup has to run again after a purchase or a change of points for the list to show it. The
 * static lookups share the same row table, which ties an item's number to its extra's number.
 */
#include "game/main/extra/cpointchangemenu.h"

#include <cstdio>

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kCostColumn = 27;
constexpr int32_t kColourEnabled = 0;
constexpr int32_t kColourDisabled = 6;
// Values at or above this mark a bought extra.
constexpr uint32_t kBoughtGate = 0x10000000u;

// The help is a format string whose %c takes the key-wait code, so it must be formatted before it
// is shown.
struct stExtra {
    const char* label;
    const char* help;
};

// The extras in row order: the extra mode's five screens (full-width
// labels), then what a new game may carry over from clear data.
constexpr stExtra kExtraRows[CPointChangeMenu::kExtras] = {
    {"\x82\x62\x82\x67\x82\x60\x82\x71\x82\x60\x82\x62\x82\x73\x82\x64\x82\x71",
     "CHARACTER will become unlocked.%c"},
    {"\x82\x75\x82\x68\x82\x72\x82\x74\x82\x60\x82\x6b", "VISUAL will become unlocked.%c"},
    {"\x82\x6c\x82\x6e\x82\x75\x82\x68\x82\x64", "MOVIE will become unlocked.%c"},
    {"\x82\x64\x82\x75\x82\x64\x82\x6d\x82\x73", "EVENT will become unlocked.%c"},
    {"\x82\x6c\x82\x68\x82\x6d\x82\x68\x82\x66\x82\x60\x82\x6c\x82\x64",
     "MINIGAME will become playable.%c"},
    {"Combat Notebook", "You can inherit the Combat\nNotebook for a 2nd playthrough.%c"},
    {"Recipe Notebook", "You can inherit the Recipe\nNotebook for a 2nd playthrough.%c"},
    {"Fishing Notebook", "You can inherit the Fishing\nNotebook for a 2nd playthrough.%c"},
    {"Status", "You can inherit Level and\nStatus for a 2nd playthrough.%c"},
    {"Dalen & Vyrite", "You can inherit Dalen, Vyrite\nand Medal for a 2nd playthrough.%c"},
    {"Weapons", "You can inherit Weapons\nfor a 2nd playthrough.%c"},
    {"Armor", "You can inherit Armors\nfor a 2nd playthrough.%c"},
    {"Accessories", "You can inherit Accessories\nfor a 2nd playthrough.%c"},
    {"Quartz", "You can inherit Quartz\nfor a 2nd playthrough.%c"},
    {"Consumables", "You can inherit Consumable\nItems for a 2nd playthrough.%c"},
    {"Alley Dr. Vesk", "You can inherit Alley Dr. Vesk's\ncures for a 2nd playthrough.%c"},
    {"Craft Enhancement", "You can inherit the current\nCrafts for a 2nd playthrough.%c"},
};

} // namespace

const char* CPointChangeMenu::ExtraLabel(int e)
{
    return e >= 0 && e < kExtras ? kExtraRows[e].label : nullptr;
}

const char* CPointChangeMenu::ExtraHelp(int e)
{
    return e >= 0 && e < kExtras ? kExtraRows[e].help : nullptr;
}

void CPointChangeMenu::Setup(const CGlobal& global)
{
    ClearItems();
    const int32_t points = global.GetRecordPointsLeft();
    // Items are added in extra order, so item e is extra e. Skipping a row here would shift every
    // later label, cost and help text.
    for (int e = 0; e < kExtras; ++e) {
        const bool bought = (global.m_dwExtraBought & ExtraBit(e)) != 0;
        const int32_t cost = CGlobal::GetExtraCost(e);
        // A bought extra keeps its cost in the low bits: a cost of 30 becomes 0xF000001E. A cost
        // equal to the points left still enables the item, while a bought one is disabled whatever
        // it costs.
        AddItem(kExtraRows[e].label, static_cast<uint32_t>(cost) | (bought ? kBought : 0u),
                !bought && cost <= points ? 1 : 0);
    }
}

void CPointChangeMenu::DrawText(int32_t x, int32_t y)
{
    CYr6Menu::DrawText(x, y);
    if (m_ == nullptr || m_->m_pdwValues == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    for (int32_t i = 0; i < w.m_nVisibleLines && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const int32_t item = w.m_nTopLine + i;
        const uint32_t value = w.m_pdwValues[item];
        char text[16];
        if (value < kBoughtGate) {
            std::snprintf(text, sizeof text, "%3dpt", static_cast<int>(value & 0xFFFF));
        } else {
            std::snprintf(text, sizeof text, "Unlock");
        }
        // The enable state is looked up by item number, but the cell is placed by visible line;
        // the two differ as soon as the list is scrolled.
        PutTextCell(kCostColumn, i, text, IsItemDisabled(item) ? kColourDisabled : kColourEnabled);
    }
}
