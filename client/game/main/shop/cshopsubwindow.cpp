/*
 * Opens and draws a small framed box beside the shop's lists, leaving what stands inside the frame
 * to the shop. Both open calls share one helper, which records the owning shop, sizes the box,
 * sets its number and adds it to the global window list. Draw later hands the box back to that
 * recorded shop.
 */
#include "game/main/shop/cshopsubwindow.h"

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"

namespace {

constexpr int32_t kColumns = 12;
constexpr int32_t kStyle = 4;
constexpr int32_t kSizeClass = 2;
constexpr int32_t kInnerWidth = 69;
constexpr int32_t kOuterWidth = 97;
// Buy side: one line; sell side: three.
constexpr int32_t kBuyInnerHeight = 8;
constexpr int32_t kBuyOuterHeight = 30;
constexpr int32_t kSellX = -3;
constexpr int32_t kSellY = 135;
constexpr int32_t kSellLines = 3;
constexpr int32_t kSellInnerHeight = 35;
constexpr int32_t kSellOuterHeight = 57;

// Lays the box out at (x, y) with `lines` lines and its fixed sizes, opens
// it without a cursor and lists it.
void OpenBox(CShopSubWindow& box, CShopMenu* owner, int32_t x, int32_t y, int32_t lines,
             int32_t innerHeight, int32_t outerHeight, int32_t number)
{
    CGlobal& g = *g_pGlobal;
    box.m_pGlobal = &g;
    box.m_pShop = owner;
    // Init runs only while the box has no work, so the same box can be opened again; if Init
    // fails, the box is neither opened nor listed.
    if (box.m_ == nullptr && box.Init(&g.m_Window) == 0) {
        return;
    }
    box.SetFontSize(kSizeClass, 0);
    box.SetWindowByChars(x, y, kColumns, lines);
    CWindowWork& w = *box.m_;
    w.m_bStyle = kStyle;
    // Written after SetWindowByChars so that these fixed sizes are the ones that stand.
    w.m_nInnerWidth = kInnerWidth;
    w.m_nInnerHeight = static_cast<int16_t>(innerHeight);
    w.m_nOuterWidth = kOuterWidth;
    w.m_nOuterHeight = outerHeight;
    w.m_nCursor = -1;
    box.SetValue(number);
    box.Open(0);
    g.AddWindow(&box, 0, 0);
}

} // namespace

void CShopSubWindow::OpenForBuy(CShopMenu* owner, int32_t x, int32_t y)
{
    OpenBox(*this, owner, x, y, 1, kBuyInnerHeight, kBuyOuterHeight, 0);
}

void CShopSubWindow::OpenForSell(CShopMenu* owner)
{
    OpenBox(*this, owner, kSellX, kSellY, kSellLines, kSellInnerHeight, kSellOuterHeight, 1);
}

void CShopSubWindow::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    DrawWindowFrame();
    if (m_pShop != nullptr) {
        m_pShop->DrawSellInfo(*this);
    }
}
