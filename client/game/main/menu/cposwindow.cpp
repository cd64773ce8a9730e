/*
 * Shows a place name, with an optional shop line, in a window that fades in, waits and fades out
 * on its own. ShowPlace creates the window on first use and reuses it afterwards; Open measures
 * the texts, lays out and lists the window, and Update runs the three phases from the work flags.
 * DrawText looks the name up again from m_nPlace, so no text is copied. FreePlaceWindow undoes the
 * creation.
 */
#include "game/main/menu/cposwindow.h"

#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr float kDisplayTime = 3000.0f; // in milliseconds x fade speed
constexpr float kFullAlpha = 255.0f;
constexpr int32_t kScreenWidth = 480;
constexpr int32_t kWindowY = 8;
constexpr int32_t kNameClass = 3;
constexpr int32_t kShopClass = 2;
constexpr int32_t kSizeDelta = -2;
constexpr int32_t kNameColour = 0;
constexpr int32_t kShopColour = 1;
constexpr int32_t kNormalWeight = 400;
constexpr uint32_t kClearWhite = 0x00FFFFFF;

// Indexed by shop kind. The null entry gives kind 0 no shop line, while kinds 10 to 16 do get one,
// made of dashes.
const char* const kShopLines[CPosWindow::kShopKinds] = {
    nullptr,         "Weapon/Armor",    "Corvane",  "Remodel",  "Trade",
    "Eatery/Lounge", "Eatery/Sundries", "Meal/Inn", "Inn/Rest", "Sundry/Food/Clothes",
    "-----",         "-----",           "-----",    "-----",    "-----",
    "-----",         "-----",
};

int32_t TextLength(const char* text)
{
    return static_cast<int32_t>(std::strlen(text));
}

} // namespace

const char* CPosWindow::ShopLine(int32_t kind)
{
    return kind >= 0 && kind < kShopKinds ? kShopLines[kind] : nullptr;
}

// Reads one byte past the terminator, so the name must be a town table entry; an ordinary string
// has no such byte. The byte is signed: 0xFF gives -1, for which ShopLine answers null.
int32_t CPosWindow::ShopKindOf(const char* name)
{
    return static_cast<int8_t>(name[std::strlen(name) + 1]);
}

const char* CPosWindow::GetPlaceName(int32_t place) const
{
    return m_pGlobal != nullptr ? m_pGlobal->m_ItemProc.GetTownName(place) : nullptr;
}

int CPosWindow::Open(int32_t place)
{
    // Has to come before the name lookup, because GetPlaceName answers null while m_pGlobal is
    // null.
    if (m_ == nullptr) {
        CGlobal* global = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
        if (global == nullptr || Init(&global->m_Window) == 0) {
            return 0;
        }
    }
    const char* name = GetPlaceName(place);
    if (name == nullptr || name[0] == '\0') {
        return 0;
    }
    m_nPlace = place;
    const char* shop = ShopLine(ShopKindOf(name));
    int32_t columns = TextLength(name);
    // Name bytes count as 8 pixels and shop bytes as 6. The 19 bytes of "Sundry/Food/Clothes" need
    // 114 pixels, so a 10-byte name (80) is widened to 114 / 8 = 14 columns. The two columns added
    // below make up for the remainder lost in the division.
    if (shop != nullptr && columns * 8 < TextLength(shop) * 6) {
        columns = TextLength(shop) * 6 / 8;
    }
    SetFontSize(kNameClass, kSizeDelta);
    SetWindowByChars(0, kWindowY, columns + 2, 1);
    CWindowWork& w = *m_;
    if (shop != nullptr) {
        w.m_nInnerHeight = static_cast<int16_t>(w.m_nInnerHeight + 8);
        w.m_nOuterHeight += 4;
    } else {
        w.m_nInnerHeight = static_cast<int16_t>(w.m_nInnerHeight + 2);
    }
    w.m_nX = static_cast<int16_t>((kScreenWidth - w.m_nOuterWidth) / 2);
    // The zoom rectangle starts at full width with top and bottom on the window's middle line, so
    // it has no height. With y 8 and an outer height of 30 both lie at 23.
    const auto middle = static_cast<float>(w.m_nY + w.m_nOuterHeight / 2);
    w.m_afZoom[0] = static_cast<float>(w.m_nX);
    w.m_afZoom[1] = middle;
    w.m_afZoom[2] = static_cast<float>(w.m_nX + w.m_nOuterWidth);
    w.m_afZoom[3] = middle;
    SetWorkFlags(kWorkZoom);
    m_pGlobal->AddWindow(this, 0, 0);
    // The window object is reused, so the time left from the previous place must go.
    m_fTimer = 0.0f;
    w.m_dwColour = kClearWhite;
    return 1;
}

void CPosWindow::Update()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    // One step drives both fades and the display timer, so a higher fade speed also shortens the
    // display: at speed 2, 3000 units last 1500 ms.
    const float step = w.m_fFadeSpeed * static_cast<float>(m_pGlobal->m_Clock.m_wRaw);
    if (!(w.m_wFlags & kWorkOpen)) {
        w.m_fAlpha += step;
        if (w.m_fAlpha >= kFullAlpha) {
            w.m_fAlpha = kFullAlpha;
            w.m_wFlags |= kWorkOpen;
        }
    } else if (!(w.m_wFlags & kWorkClosing)) {
        w.m_fFade = 1.0f;
        m_fTimer += step;
        if (m_fTimer > kDisplayTime) {
            w.m_wFlags = kWorkClosing | kWorkZoom;
            w.m_fAlpha = kFullAlpha;
        }
        // Skips the colour update below; the colour was already set to full alpha by the update
        // that finished the fade-in.
        return;
    } else {
        w.m_fAlpha -= step;
        if (w.m_fAlpha <= 0.0f) {
            w.m_wFlags = kWorkClosed;
            w.m_fAlpha = 0.0f;
        }
    }
    // Both fade branches keep alpha within 0 to 255, which the cast and the shift rely on. An
    // alpha of 128 gives 0x80FFFFFF and a fade of 0.5.
    w.m_dwColour = static_cast<uint32_t>(w.m_fAlpha) << 24 | 0xFFFFFF;
    w.m_fFade = w.m_fAlpha / 256.0f;
}

void CPosWindow::DrawText(int32_t x, int32_t y)
{
    (void)x;
    (void)y;
    if (m_ == nullptr) {
        return;
    }
    const char* name = GetPlaceName(m_nPlace);
    if (name == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    int32_t lineY = 4;
    const char* shop = ShopLine(ShopKindOf(name));
    if (shop != nullptr) {
        SetFontSize(kShopClass, kSizeDelta);
        // Each byte takes half a glyph width. With an inner width of 128 and a glyph width of 12,
        // 19 bytes take 114 pixels and start at x 7.
        PutText((w.m_nInnerWidth - TextLength(shop) * w.m_nGlyphWidth / 2) / 2, 0, shop,
                kShopColour, kNormalWeight, 1.0f);
        lineY = 12;
    }
    SetFontSize(kNameClass, kSizeDelta);
    PutText((w.m_nInnerWidth - (w.m_nGlyphWidth * TextLength(name)) / 2) / 2, lineY, name,
            kNameColour, kNormalWeight, 1.0f);
}

int CPosWindow::ShowPlace(CGlobal& global, int32_t place)
{
    if (global.m_pPosWindow == nullptr) {
        void* block = CPU::NewBack(static_cast<int32_t>(sizeof(CPosWindow)), "poswnd");
        if (block == nullptr) {
            DebugPrint("CPosWindow::ShowPlace: no memory for the place-name window\n");
            return 0;
        }
        global.m_pPosWindow = new (block) CPosWindow();
    }
    CPosWindow* window = global.m_pPosWindow;
    if (global.IsWindowListed(window)) {
        // Asking again for the place already shown neither restarts the fade nor extends the
        // display time.
        if (window->m_nPlace == place) {
            return 1;
        }
        window->Destroy();
    }
    return window->Open(place);
}

void CPosWindow::FreePlaceWindow(CGlobal& global)
{
    CPosWindow* window = global.m_pPosWindow;
    if (window == nullptr) {
        return;
    }
    window->Destroy();
    // The object was built by placement new in an arena block, so its destructor is called by hand
    // before CPU::Del returns the block. Clearing the pointer lets the next ShowPlace allocate a
    // new one.
    window->~CPosWindow();
    CPU::Del(window);
    global.m_pPosWindow = nullptr;
}
