// Selling: the party's items in seven tabs, a quantity, and a quarter of the
// price for each piece.
#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/menu/message_text_code.h"
#include "game/main/shop/cshopmenu.h"
#include "game/main/shop/shop_flow.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kListX = 113;
constexpr int32_t kListY = 43;
constexpr int32_t kListWidth = 208;
constexpr int32_t kListHeight = 144;
constexpr int32_t kListStyle = 2;
constexpr int32_t kListLines = 9;
constexpr int32_t kSizeClass = 2;
constexpr int32_t kSizeDelta = 2;
constexpr int16_t kListTop = 16;
constexpr float kFadeSpeed = 1.3f;

constexpr int32_t kQuantityX = 258;
constexpr int32_t kQuantityY = 52 + 16;
constexpr int32_t kLinePitch = 16;

// A sell line's value: sellable << 28 | count << 16 | item id.
constexpr uint32_t kSellable = 0x10000000;
// Bit 3 of the item record's flag byte: the item may be sold.
constexpr uint8_t kFlagSellable = 0x08;
constexpr int kSellEntry = 1;

constexpr char kNoRowHelp[] = "What will you sell?";

// Packs what a line needs into one number, so sorting the numbers moves whole lines. Five sellable
// pieces of item 300 give 0x1005012C. The count is cut to eight bits, which keeps it clear of the
// sellable bit.
uint32_t SellValue(bool sellable, uint16_t count, uint16_t id)
{
    return (sellable ? kSellable : 0u) | static_cast<uint32_t>(count & 0xFF) << 16 | id;
}

} // namespace

// Prepares the list window and its callbacks, then fills the first tab. If the window cannot be
// initialised it returns with no work block, and the loop in Sell then ends without running.
void CShopMenu::OpenSellList()
{
    CGlobal& g = *m_pGlobal;
    CItemMenu& list = m_SellList;
    list.m_pGlobal = &g;
    list.m_pShop = this;
    if (list.m_ == nullptr && list.Init(&g.m_Window) == 0) {
        return;
    }
    list.SetWindow(kListX, kListY, kListWidth, kListHeight, kListStyle, kListLines, 0);
    list.SetHelpMode(kStateSell);
    list.SetFontSize(kSizeClass, kSizeDelta);
    CWindowWork& w = *list.m_;
    w.m_Notify = {&shop_flow::ToShop<&CShopMenu::OnSellCursor>, &g};
    // Changing tabs rebuilds the lines for the new tab. The callback receives the global object
    // and finds the shop through it, doing nothing when no shop is set.
    w.m_Tab = {[](void* owner, int32_t, int32_t, CYr6Window*) {
                   if (CShopMenu* shop = static_cast<CGlobal*>(owner)->m_pShopMenu) {
                       shop->BuildSellList();
                   }
               },
               &g};
    // The values live in an array of the global object, while the enable bytes belong to the list
    // itself.
    w.m_pdwValues = g.m_adwMenuValues;
    w.m_pbEnable = list.m_abEnable;
    w.m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    w.m_nTitleMargin = kListTop;
    w.m_nTabCount = CItemMenu::kTabs;
    w.m_nTab = 0;
    w.m_fFadeSpeed = kFadeSpeed;
    // Has to follow the value pointer and tab set above: without the pointer BuildSellList returns
    // at once, and the tab decides which items it takes.
    BuildSellList();
    g.AddWindow(&list, 0, 1);
}

// Refills the lines from the inventory for the current tab. It runs on opening, on a tab change
// and after each chosen row, so the list follows what the party still holds.
void CShopMenu::BuildSellList()
{
    CItemMenu& list = m_SellList;
    if (list.m_ == nullptr || list.m_->m_pdwValues == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CItemProc& rules = g.m_ItemProc;
    CWindowWork& w = *list.m_;
    list.ClearItems();
    for (const stItemEntry& entry : g.m_SaveData.m_Inventory) {
        // Stops at the line limit so that items beyond it are left out instead of being added past
        // it.
        if (w.m_nLineCount >= CItemMenu::kMaxLines) {
            break;
        }
        if (entry.m_wId == 0) {
            continue;
        }
        ItemData item;
        rules.CopyItemData(&item, entry.m_wId);
        if (!CGlobal::IsItemKindInTab(w.m_nTab, item.type)) {
            continue;
        }
        const bool sellable = (item.flags & kFlagSellable) != 0;
        list.AddItem(nullptr, SellValue(sellable, entry.m_wCount, entry.m_wId), sellable ? 1 : 0);
    }
    // Item order; each line's enable byte follows its value.
    SortItemValues(reinterpret_cast<int32_t*>(w.m_pdwValues), w.m_nLineCount);
    // The sort is given only the values, so the enable bytes stored in inventory order would sit
    // beside the wrong lines. They are derived again from the sellable bit.
    for (int32_t i = 0; i < w.m_nLineCount; ++i) {
        list.m_abEnable[i] = (w.m_pdwValues[i] & kSellable) != 0 ? 1 : 0;
    }
    list.ClampCursor();
    // An empty tab leaves the cursor on line 0, ready for the next one.
    w.m_nCursor = std::max<int32_t>(w.m_nCursor, 0);
}

int32_t CShopMenu::KeepSellCursor(int32_t index)
{
    CItemMenu& list = m_SellList;
    if (list.m_ == nullptr || index < list.m_->m_nLineCount) {
        return index;
    }
    CWindowWork& w = *list.m_;
    index = w.m_nLineCount - 1;
    if (index >= 0) {
        w.m_nTopLine =
            static_cast<int16_t>(std::max<int32_t>(w.m_nLineCount - w.m_nVisibleLines, 0));
        w.m_nCursor = index - w.m_nTopLine;
    }
    return index;
}

void CShopMenu::OnSellCursor(int32_t index)
{
    CGlobal& g = *m_pGlobal;
    index = KeepSellCursor(index);
    // Negative after the correction means that the tab has no lines, so a general question
    // replaces the item help.
    if (index < 0) {
        shop_flow::ShowHelpText(g, kNoRowHelp);
        return;
    }
    g.SetHelpWindowItem(0, index, &m_SellList);
}

// Called while the quantity is being chosen. The amount comes from the unit price that SellLine
// stores before it asks, so that order must stay.
void CShopMenu::OnSellQuantity(int32_t value)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Convert %d for %lld Dalen.", value,
                  static_cast<long long>(SaleTotal(m_nUnitPrice, value)));
    shop_flow::ShowHelpText(*m_pGlobal, text);
    if ((m_SubWindow.GetWorkFlags() & kWorkShown) != 0) {
        m_SubWindow.SetValue(value);
    }
    KeepSellCursor(m_SellList.GetCursorIndex());
}

// Runs the list until the player cancels or the game quits, with SellLine handling one row at a
// time. The sell windows are closed before the top menu returns with its cursor on the sell entry.
void CShopMenu::Sell()
{
    CGlobal& g = *m_pGlobal;
    m_SubWindow.OpenForSell(this);
    OpenSellList();
    while (g.m_Window.m_quit == 0 && m_SellList.m_ != nullptr) {
        m_SellList.Open(1);
        const int row = g.RunMenuModal(&m_SellList, 1, 0, 0, 0, 0, 0);
        if (g.m_Window.m_quit != 0 || row == CYr6Menu::kCancel) {
            break;
        }
        if (row < 0 || row >= m_SellList.m_->m_nLineCount) {
            continue;
        }
        char report[256] = {};
        SellLine(row, report, sizeof(report));
        // SellLine leaves the report empty when the player backs out or the removal is refused,
        // and no message is shown then.
        if (report[0] != '\0') {
            g.ShowReport(report, 0, 0, 0, 0);
        }
        // A sale changes counts and may remove a line, so the quantity goes back to 1 and the list
        // is rebuilt before it runs again.
        m_SubWindow.SetValue(1);
        BuildSellList();
    }
    m_SellList.Close();
    m_SubWindow.Close();
    m_TopMenu.SetupGoods(*this, kSellEntry);
    SetState(kStateTop);
}

void CShopMenu::SellLine(int32_t row, char* report, size_t size)
{
    CGlobal& g = *m_pGlobal;
    CItemProc& rules = g.m_ItemProc;
    // Everything about the line is read from the packed value: 0x1005012C gives item 300, count 5
    // and the sellable bit.
    const uint32_t value = m_SellList.ValueAt(row);
    const int32_t id = static_cast<int32_t>(value & 0xFFFF);
    const int32_t count = static_cast<int32_t>((value >> 16) & 0xFF);
    if ((value & kSellable) == 0) {
        shop_flow::PlaySound(shop_flow::kSoundRefusal);
        std::snprintf(report, size, "%cYou cannot sell this.", kTextTypedOff);
        return;
    }
    const uint32_t price = rules.GetItemPrice(id);
    m_nUnitPrice = static_cast<int32_t>(std::min<uint32_t>(price, 0x7FFFFFFF));
    const int32_t cursor = m_SellList.m_->m_nCursor;
    // The held count is passed as the limit, and the box follows the cursor: the third visible
    // line, cursor 2, puts it at 68 + 2 * 16 = 100.
    const int32_t n = shop_flow::AskCount(*this, kQuantityX, kQuantityY + kLinePitch * cursor,
                                          count, &shop_flow::ToShop<&CShopMenu::OnSellQuantity>);
    if (n <= 0) {
        return;
    }
    const int64_t total = SaleTotal(price, n);
    const char* name = rules.GetItemName(id);
    char text[256];
    std::snprintf(text, sizeof(text), "%cSell #1C%s#5C x %d for #3C%lld Dalen#5C?", kTextTypedOff,
                  name, n, static_cast<long long>(total));
    // Anything but a clear yes leaves the items and the money alone.
    if (g.ConfirmYesNo(1, text, &CGlobal::DrawPlainBackdrop, -1, 0, 0) != 1) {
        return;
    }
    // The items are taken before the money is added, so a refused removal can still stop the sale.
    if (rules.RemoveItem(id, n) == CItemProc::kRefused) {
        // The line no longer matches the inventory: nothing was taken, so
        // nothing is paid.
        shop_flow::PlaySound(shop_flow::kSoundRefusal);
        DebugPrint("CShopMenu::Sell: %d of item %d are not held; nothing sold\n", n, id);
        return;
    }
    // The 64-bit total is capped at the money limit before it is narrowed, so a huge total cannot
    // wrap to a wrong amount.
    CItemProc::AddMoney(static_cast<int32_t>(std::min<int64_t>(total, CSSaveData::kMaxMoney)));
    std::snprintf(report, size, "%cSold #1C%s#5C x %d for #3C%lld Dalen#5C.", kTextTypedOff, name,
                  n, static_cast<long long>(total));
}
