/*
 * Shows the shop's name plate along the top of the screen, with button hints and a tab naming the
 * service in use. Open prepares the text and starts the window at zero alpha; Update then moves
 * the alpha up or down, and Draw uses the resulting colour for most of its pieces. The tab is
 * different: it follows the alpha of the service's own window, so it slides in and out with that
 * window. Update and Draw also drive the shop's picture, and all the drawing depends on the shop
 * pointer that Open stores.
 */
#include "game/main/shop/cshopnamewindow.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kColumns = 64;
constexpr int16_t kLineBytes = 64;
constexpr int32_t kSizeClass = 3;
constexpr int32_t kSizeDelta = -2;
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
constexpr float kFullAlpha = 255.0f;
constexpr float kSheet = 512.0f;

// Kind icons of the name plate, by the record's kind byte 0-8.
constexpr int32_t kKindIcon[] = {0, 87, 83, 82, 0, 84, 31, 83, 83};
constexpr int kKinds = static_cast<int>(sizeof(kKindIcon) / sizeof(kKindIcon[0]));

constexpr int kHintSwitch = 3;
constexpr int kHintLeft = 4;
constexpr int kHintRight = 5;

// A window that is closing still counts as open by its first flag, so the second test makes the
// hints vanish as soon as the closing starts.
bool IsOpenNotClosing(const CYr6Window& w)
{
    const uint16_t flags = w.GetWorkFlags();
    return (flags & kWorkOpen) != 0 && (flags & kWorkClosing) == 0;
}

} // namespace

// Pairs each shop state with the window its tab follows and the tab's place on the sheet. Several
// states share the goods list and differ only in the artwork.
CShopNameWindow::TitleTab CShopNameWindow::TitleTabOf(const CShopMenu& shop)
{
    // Back at the top menu the previous state is used, so after selling the sell tab can slide out
    // while the sell list is still fading.
    const int state = shop.m_bState == CShopMenu::kStateTop ? shop.m_bPrevState : shop.m_bState;
    switch (state) {
    case CShopMenu::kStateBuy:
        return {&shop.m_GoodsList, 128, 272};
    case CShopMenu::kStateSell:
        return {&shop.m_SellList, 128, 296};
    case CShopMenu::kStateExchange:
        return {&shop.m_ExchangeMenu, 128, 320};
    case CShopMenu::kStateSlots:
        return {&shop.m_CorvaneMenu, 128, 392};
    case CShopMenu::kStateSynthesis:
        return {&shop.m_ThirdList, 224, 440};
    case CShopMenu::kStateMedalBuy:
        return {&shop.m_MedalNum, 128, 320};
    case CShopMenu::kStateMedalTrade:
    case CShopMenu::kStateTrade:
        return {&shop.m_GoodsList, 128, 440};
    case CShopMenu::kStateMake:
        return {&shop.m_GoodsList, 128, 464};
    case CShopMenu::kStateEquip:
        return {&shop.m_EquipMenu, 224, 464};
    case CShopMenu::kStateQuartz:
        return {&shop.m_CorvaneMenu, 128, 368};
    default:
        return {nullptr, 0, 0};
    }
}

int32_t CShopNameWindow::KindIcon(uint8_t kind)
{
    // A kind past the end of the table gets icon 0 instead of reading beyond it.
    return kind < kKinds ? kKindIcon[kind] : 0;
}

int CShopNameWindow::Init(CWindow* context)
{
    const int result = CYr6Window::Init(context);
    SetFontSize(kSizeClass, kSizeDelta);
    return result;
}

void CShopNameWindow::Open(CShopMenu* shop, const char* name)
{
    CGlobal& g = *shop->m_pGlobal;
    // Initialises the window only when it has no work block, so opening again uses the existing
    // one; on failure nothing else is touched.
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetWindowByChars(0, 0, kColumns, 1);
    if (!AllocLineBuffer(1, kLineBytes)) {
        DebugPrint("CShopNameWindow::Open: no line buffer, the name \"%s\" is not shown\n", name);
    }
    // The name is passed as an argument and not as the format, so a percent sign in it is shown as
    // it is.
    SetText(this, "%s", name);
    m_pShop = shop;
    // Five units a character less 22: a name of 12 bytes gives 38, and one of 4 bytes gives -2.
    m_nNameWidth = static_cast<int32_t>(std::strlen(name)) * 5 - 22;
    // White with zero alpha, the starting point of the fade that Update runs.
    m_->m_dwColour = kClearWhite;
    g.AddWindow(this, 0, 0);
    CYr6Window::Open(0);
    SetWorkFlags(kWorkZoom);
}

void CShopNameWindow::Update()
{
    if (m_ != nullptr && m_pGlobal != nullptr) {
        CWindowWork& w = *m_;
        // The step is scaled by the clock value, so the fade depends on that and not on the number
        // of calls alone.
        const float step = w.m_fFadeSpeed * static_cast<float>(m_pGlobal->m_Clock.m_wRaw);
        bool faded = false;
        // Until the open flag is set the window is fading in. The closing flag is tested only
        // after that, so a close during the fade-in takes effect once full alpha is reached.
        if ((w.m_wFlags & kWorkOpen) == 0) {
            w.m_fAlpha += step;
            if (w.m_fAlpha >= kFullAlpha) {
                w.m_fAlpha = kFullAlpha;
                w.m_wFlags |= kWorkOpen;
            }
            faded = true;
        } else if ((w.m_wFlags & kWorkClosing) != 0) {
            w.m_fAlpha -= step;
            if (w.m_fAlpha <= 0.0f) {
                // Assigned and not added, so the open and closing flags are dropped together with
                // all others.
                w.m_wFlags = kWorkClosed;
                w.m_fAlpha = 0.0f;
            }
            faded = true;
        }
        if (faded) {
            // The alpha goes into the top byte over white: 128 gives 0x80FFFFFF. The fade value
            // divides by 256, so full alpha gives just under 1.
            w.m_dwColour = static_cast<uint32_t>(w.m_fAlpha) << 24 | 0xFFFFFFu;
            w.m_fFade = w.m_fAlpha / 256.0f;
        }
    }
    // Outside the window check, so the picture keeps updating even without a work block.
    if (m_pShop != nullptr) {
        m_pShop->m_Picture.Update();
    }
}

void CShopNameWindow::Draw()
{
    if (m_ == nullptr || m_pShop == nullptr) {
        return;
    }
    // Drawn from back to front: the picture lies under the top band, and the hints, plate, name
    // and tab go over both.
    m_pShop->m_Picture.Draw();
    const uint32_t colour = m_->m_dwColour;
    SetDrawTexture(m_->m_nFrameTex);
    DrawTexRect(0, 0, 480, 24, 400.0f / kSheet, 464.0f / kSheet, 462.0f / kSheet, 1.0f, colour, 0,
                0);
    DrawHints(colour);
    DrawPlate(colour);
    DrawName();
    DrawTitleTab();
    const CShopMenu& shop = *m_pShop;
    if (shop.m_bState == CShopMenu::kStateSlots || shop.m_nServiceMode == CShopMenu::kModeEquip ||
        shop.m_PreviewWnd.m_ != nullptr) {
        m_pShop->DrawMemberStrip(384, 16, colour);
    }
}

void CShopNameWindow::DrawHints(uint32_t colour)
{
    CGlobal& g = *m_pGlobal;
    const CShopMenu& shop = *m_pShop;
    if (IsOpenNotClosing(shop.m_GoodsList) && shop.m_bCalcPaging != 0) {
        g.DrawIconText(kHintSwitch, 356, -1, colour,
                       shop.m_bCalcFlipped != 0 ? "Attack Member" : "Support Member");
    }
    if (IsOpenNotClosing(shop.m_SellList)) {
        g.DrawIconText(kHintLeft, 340, -1, colour, "");
        g.DrawIconText(kHintRight, 356, -1, colour, "Change Category");
    }
    if (shop.m_PreviewWnd.m_ != nullptr) {
        g.DrawIconText(kHintSwitch, 384, -1, colour, "Arts List");
    }
}

// Builds the plate from a fixed left end, a middle stretched to the width and a fixed right end. A
// width of 38 puts them at 0 to 32, 32 to 70 and 70 to 110.
void CShopNameWindow::DrawPlate(uint32_t colour)
{
    const int32_t w = PlateWidth();
    const auto texel = [](int32_t t) { return static_cast<float>(t) / kSheet; };
    SetDrawTexture(m_pShop->m_nStatusTex);
    DrawTexRect(w + 61, 0, w + 93, 32, texel(224), texel(288), texel(288), texel(352), colour, 0,
                0);
    DrawIconXY(w + 53, -8, KindIcon(m_pShop->m_Record.m_bKind), 16, 16, 0);
    // Selected again because the icon was drawn in between and the plate pieces come from the
    // status sheet.
    SetDrawTexture(m_pShop->m_nStatusTex);
    DrawTexRect(0, 3, 32, 35, texel(0), texel(288), texel(64), texel(352), colour, 0, 0);
    DrawTexRect(32, 3, w + 32, 35, texel(64), texel(288), texel(128), texel(352), colour, 0, 0);
    DrawTexRect(w + 32, 3, w + 72, 35, texel(128), texel(288), texel(208), texel(352), colour, 0,
                0);
}

void CShopNameWindow::DrawName()
{
    if (m_ != nullptr) {
        CYr6Window::DrawText(m_->m_nX + 8, m_->m_nY + 10);
    }
}

void CShopNameWindow::DrawTitleTab()
{
    const CShopMenu& shop = *m_pShop;
    const TitleTab tab = TitleTabOf(shop);
    // No tab is drawn for a state without a service window, or once that window has lost its work
    // block.
    if (tab.window == nullptr || tab.window->m_ == nullptr) {
        return;
    }
    const CWindowWork& followed = *tab.window->m_;
    // The followed window's alpha becomes the right edge: 0 keeps the 96-wide tab wholly off the
    // left side, and 255 brings the edge to 80, leaving 16 units hidden.
    const auto right = static_cast<int32_t>(80.0f * followed.m_fAlpha / kFullAlpha);
    SetDrawTexture(shop.m_nCampTex);
    DrawTexRect(right - 96, 28, right, 52, static_cast<float>(tab.u) / kSheet,
                static_cast<float>(tab.v) / kSheet, static_cast<float>(tab.u + 96) / kSheet,
                static_cast<float>(tab.v + 24) / kSheet, followed.m_dwColour, 0, 0);
}
