/*
 * Builds the shop's service menu as a column of picture entries and draws it. Each public set-up
 * passes its own label list and help callback to one shared Setup, which fills the icons' slide
 * positions and delays, resets the enable flags, then opens and lists the window. Draw reads the
 * icons' current positions and cells, and the same flags, to paint the entries and place their
 * mouse areas.
 */
#include "game/main/shop/cshoptopmenu.h"

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"

namespace {

constexpr int32_t kMenuX = 12;
constexpr int32_t kMenuY = 12;
constexpr int32_t kInnerWidth = 177;
constexpr int32_t kInnerHeight = 190;
constexpr float kFadeSpeed = 1.3f;
// Entries rise from 79 to 39 pixels below the menu's y, 24 apart, each
// 160 ms after the one above.
constexpr float kStartDrop = 79.0f;
constexpr float kEndDrop = 39.0f;
constexpr float kEntryDelayMs = 160.0f;
constexpr int32_t kCursorX = 12;
constexpr int32_t kCursorY = 30;
// The second of CGlobal's shared enable arrays holds the entries' flags.
constexpr int kEnableArray = 1;
constexpr uint32_t kEntryValue = 0xF0000000u;
constexpr uint32_t kEnabledColour = 0xFFFFFF;
constexpr uint32_t kRefusedColour = 0x666666;
constexpr uint32_t kCursorGlow = 0x305030;
constexpr float kSheet = 512.0f;

// Label cells of the menu sheet, 96 x 24 texels from (u, v).
constexpr int32_t kLabelTexel[][2] = {
    {128, 272}, {128, 296}, {128, 320}, {128, 344}, {128, 390}, {224, 440},
    {128, 416}, {224, 464}, {128, 368}, {128, 440}, {128, 464},
};
constexpr int kLabels = static_cast<int>(sizeof(kLabelTexel) / sizeof(kLabelTexel[0]));

// The position in such a list is the entry's index, and the number there is a row of kLabelTexel.
// In kGoodsLabels entry 3 holds 7, so it shows the cell at (224, 464).
constexpr uint16_t kGoodsLabels[] = {0, 1, 2, 7, 3};
constexpr uint16_t kCorvaneLabels[] = {5, 4, 2, 8, 3};
constexpr uint16_t kInnLabels[] = {6, 2, 3};
constexpr uint16_t kMedalLabels[] = {2, 9, 3};

} // namespace

void CShopTopMenu::LabelTexel(uint16_t label, int32_t* u, int32_t* v)
{
    const int n = label < kLabels ? label : 0;
    *u = kLabelTexel[n][0];
    *v = kLabelTexel[n][1];
}

void CShopTopMenu::SetupGoods(CShopMenu& shop, int cursor)
{
    Setup(shop, cursor, kGoodsLabels, 5, &CShopMenu::ShowGoodsHelp);
}

void CShopTopMenu::SetupCorvane(CShopMenu& shop, int cursor)
{
    Setup(shop, cursor, kCorvaneLabels, 5, &CShopMenu::ShowCorvaneHelp);
}

void CShopTopMenu::SetupInn(CShopMenu& shop, int cursor)
{
    Setup(shop, cursor, kInnLabels, 3, &CShopMenu::ShowInnHelp);
}

void CShopTopMenu::SetupMedal(CShopMenu& shop, int cursor)
{
    Setup(shop, cursor, kMedalLabels, 3, &CShopMenu::ShowMedalHelp);
}

void CShopTopMenu::Setup(CShopMenu& shop, int cursor, const uint16_t* labels, int count,
                         stWindowCallback::Handler help)
{
    CGlobal& g = *shop.m_pGlobal;
    m_pGlobal = &g;
    m_pShop = &shop;
    m_pOwner = &shop;
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetWindow(kMenuX, kMenuY, kInnerWidth, kInnerHeight, 0, count, cursor);
    CWindowWork& w = *m_;
    w.m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    // The handler's owner is the global object, not this menu, so the handler has to reach the
    // shop through it.
    w.m_Notify = {help, &g};
    w.m_pdwValues = m_adwValue;
    // The flags live in the global object while the values belong to this menu. ResetItems below
    // writes to the same array, so the index must match in both places.
    w.m_pbEnable = g.m_aMenuEnable[kEnableArray];
    w.m_fFadeSpeed = kFadeSpeed;
    w.m_nLineCount = static_cast<int16_t>(count);
    const auto x = static_cast<float>(w.m_nX);
    const auto y = static_cast<float>(w.m_nY);
    for (int i = 0; i < count; ++i) {
        CMenuIcon& icon = m_aIcon[i];
        const float row = static_cast<float>(kCellHeight * i);
        icon.m_wCell = labels[i];
        icon.m_fX = x;
        // With the window's y at 12, entry 2 starts at 12 + 79 + 48 = 139 and ends at 12 + 39 + 48
        // = 99.
        icon.m_fY = y + kStartDrop + row;
        icon.m_fSlideStartX = x;
        icon.m_fSlideStartY = y + kStartDrop + row;
        icon.m_fSlideEndX = x;
        icon.m_fSlideEndY = y + kEndDrop + row;
        icon.m_fTimer = 0.0f;
        // Entry 0 has no delay and entry 4 has 640 ms.
        icon.m_fTimer2 = kEntryDelayMs * static_cast<float>(i);
        icon.m_nAlpha = 0;
    }
    ResetItems();
    CYr6Window::Open(1);
    g.AddWindow(this, 0, 1);
}

void CShopTopMenu::ResetItems()
{
    if (m_pGlobal == nullptr) {
        return;
    }
    uint8_t* enable = m_pGlobal->m_aMenuEnable[kEnableArray];
    // All five slots are written even when the menu has three entries, so no flag left in the
    // shared array by an earlier use survives.
    for (int i = 0; i < kMaxEntries; ++i) {
        m_adwValue[i] = kEntryValue;
        enable[i] = 1;
    }
    // Has to follow the loop, which would otherwise enable these entries again.
    if (m_pShop != nullptr && m_pShop->m_Record.m_wId == kIdWithoutServices) {
        enable[1] = 0;
        enable[2] = 0;
        enable[3] = 0;
    }
}

void CShopTopMenu::Draw()
{
    if (m_ == nullptr || m_pShop == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const bool open = (w.m_wFlags & kWorkOpen) != 0 && (w.m_wFlags & kWorkClosing) == 0;
    // The clamp keeps the index inside the five-element icon and value arrays.
    const int count = IconCount() < kMaxEntries ? IconCount() : kMaxEntries;
    const CWindow& window = m_pGlobal->m_Window;
    for (int i = 0; i < count; ++i) {
        const CMenuIcon& icon = m_aIcon[i];
        int32_t u = 0;
        int32_t v = 0;
        LabelTexel(icon.m_wCell, &u, &v);
        const bool enabled = w.m_pbEnable == nullptr || w.m_pbEnable[i] != 0;
        // m_nCursor counts from the top line, so the two are added to get the entry. The glow goes
        // out as soon as closing starts.
        const bool glow = open && i == w.m_nTopLine + w.m_nCursor && m_adwValue[i] != 0;
        // Texels become fractions of the 512-texel sheet: label 0 at u 128 spans 0.25 to 0.4375.
        icon.Draw(m_pShop->m_nCampTex, kCellWidth, kCellHeight, static_cast<float>(u) / kSheet,
                  static_cast<float>(v) / kSheet, static_cast<float>(u + kCellWidth) / kSheet,
                  static_cast<float>(v + kCellHeight) / kSheet,
                  enabled ? kEnabledColour : kRefusedColour, glow ? kCursorGlow : 0);
        // The rectangles are taken anew from each icon's position at every draw, so the mouse
        // areas stay on the entries when they move.
        const auto x = static_cast<int32_t>(icon.m_fX);
        const auto y = static_cast<int32_t>(icon.m_fY);
        m_aLineRect[i][0] = window.ScaleX(x);
        m_aLineRect[i][1] = window.ScaleY(y);
        m_aLineRect[i][2] = window.ScaleX(x + kCellWidth);
        m_aLineRect[i][3] = window.ScaleY(y + kCellHeight);
    }
    DrawCursor(static_cast<float>(kCursorX),
               static_cast<float>(kCellHeight * w.m_nCursor + kCursorY), 1.0f);
}
