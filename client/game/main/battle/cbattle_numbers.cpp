// Damage and recovery numbers from the battle's number sheet, the NEXT
// BATTLE banner between chained battles and the opening of the arts, craft
// and item list with the help window under it.
#include <algorithm>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "platform/cwindow.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

// The number sheet's cells are in texels.
constexpr int kDigits = 5;
constexpr int32_t kTriangles = 0;
constexpr uint8_t kTexelCoordinates = 1;
// That makes 30 vertices of 20 bytes each.
constexpr int32_t kNumberBytes = 600; // 2 triangles of 3 vertices for each of 5 digits

// The ten digits stand side by side in one row, so digit d starts at u + d * width. On the first
// sheet a 7 spans 416 to 448.
struct stNumberSheet {
    float u;     // the left edge of digit 0
    float width; // of one cell
    float top;
    float bottom;
};
constexpr stNumberSheet kSheets[2] = {{192.0f, 32.0f, 322.0f, 384.0f},
                                      {352.0f, 16.0f, 452.0f, 476.0f}};

constexpr char kNextBattle[] = "NEXT BATTLE";
constexpr int kNextBattleLetters = 11;
constexpr int32_t kScreenWidth = 480;
constexpr int32_t kLetterAdvance = 22;
constexpr int32_t kSpaceAdvance = 16;
constexpr float kLetterWidth = 28.0f;
constexpr float kLetterHeight = 32.0f;
constexpr int32_t kBannerY = 108;
constexpr int32_t kBannerEntryMs = 2000;
constexpr float kLetterDelayMs = 40.0f;
constexpr float kLetterMs = 255.0f;
constexpr uint32_t kBannerColour = 0xFFC0C0C0u;

constexpr uint32_t kModeBattleList = 0x20;
constexpr float kTitleMs = 2000.0f;
constexpr int32_t kHelpX = 16;
constexpr int32_t kHelpY = 212;
constexpr int32_t kHelpWidth = 412;
constexpr int32_t kHelpHeight = 28;
constexpr int32_t kHelpLines = 3;

// The spaces belong to the title, and OpenActionMenu compares the whole string. Null marks a kind
// that has no list.
const char* ListTitle(int32_t kind)
{
    switch (kind) {
    case CBattleMagMenu::kArts:
        return "  Arts  ";
    case CBattleMagMenu::kCrafts:
        return " Craft  ";
    case CBattleMagMenu::kItems:
        return " Items  ";
    default:
        return nullptr;
    }
}

int32_t HelpStyle(int32_t kind)
{
    switch (kind) {
    case CBattleMagMenu::kArts:
        return 1;
    case CBattleMagMenu::kCrafts:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// Lays the number out in five slots, right-aligned, and draws two triangles for each digit it has.
// Values above 99999 are not drawn; negative ones appear as a single 0.
void CBattle::DrawNumber(int32_t value, int32_t x, int32_t y, int32_t digitWidth,
                         int32_t digitHeight, int32_t sheet, float overlap, int32_t centred,
                         uint32_t colour1, uint32_t colour2)
{
    if (value > 99999 || m_pGlobal == nullptr) {
        return;
    }
    const int n = value >= 10000 ? 5 : value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
    int digit[kDigits] = {}; // units first
    for (int k = 0, rest = value > 0 ? value : 0; k < kDigits; ++k, rest /= 10) {
        digit[k] = rest % 10;
    }
    const float w = static_cast<float>(digitWidth);
    const float o = w * overlap;
    float left = static_cast<float>(x);
    float top = static_cast<float>(y);
    if (centred != 0) {
        // Takes off the unused slots on the left and half the visible width, so the number is
        // centred on x. For 3 digits of width 20 and overlap 0.25, that is 40 + 25 = 65: the first
        // digit starts in slot 2 at x - 25 and the last one ends at x + 25.
        left -= static_cast<float>(kDigits - n) * w + ((w - o) * static_cast<float>(n - 1) + w) / 2;
        top -= static_cast<float>(digitHeight / 2);
    }
    const int firstSlot = kDigits - n;
    float slotX[kDigits];
    for (int k = 0; k < kDigits; ++k) {
        slotX[k] = left + static_cast<float>(k) * w;
        if (k > firstSlot) {
            slotX[k] -= static_cast<float>(k - firstSlot) * o;
        }
        // The second sheet is set tighter: slots 1 to 4 move left by 5, 6, 7 and 8.
        if (sheet != 0 && k > 0) {
            slotX[k] -= static_cast<float>(k + 4);
        }
    }
    if (sheet == 0) {
        for (float& slot : slotX) {
            slot -= 0.5f;
        }
        top -= 0.5f;
    }

    // Room for five digits is taken whatever the value, so the loop below cannot run past it.
    auto* vertices = static_cast<stVertexUVCS*>(m_pGlobal->m_Window.AllocCmdData(kNumberBytes));
    if (vertices == nullptr) {
        return;
    }
    const stNumberSheet& cells = kSheets[sheet != 0 ? 1 : 0];
    // The colour comes from colour2 and the opacity from the top byte of colour1: 0x80FFFFFF with
    // 0xFFFF0000 draws red at alpha 0x80.
    const uint8_t r = static_cast<uint8_t>(colour2 >> 16);
    const uint8_t g = static_cast<uint8_t>(colour2 >> 8);
    const uint8_t b = static_cast<uint8_t>(colour2);
    const uint8_t a = static_cast<uint8_t>(colour1 >> 24);
    stVertexUVCS* v = vertices;
    for (int j = 0; j < n; ++j) {
        // digit[] begins with the units, which belong in the last slot, so the digits are put down
        // from right to left.
        const int slot = kDigits - 1 - j;
        const int x0 = static_cast<int>(slotX[slot]);
        const int x1 = static_cast<int>(slotX[slot] + w);
        const int y0 = static_cast<int>(top);
        const int y1 = static_cast<int>(top + static_cast<float>(digitHeight));
        const float u0 = cells.u + cells.width * static_cast<float>(digit[j]);
        const float u1 = u0 + cells.width;
        const auto put = [&](int px, int py, float u, float tv) {
            CYr6Calc::SetVertexUVCS(v++, px, py, 0, r, g, b, a, u, tv);
        };
        put(x0, y0, u0, cells.top);
        put(x1, y0, u1, cells.top);
        put(x0, y1, u0, cells.bottom);
        put(x0, y1, u0, cells.bottom);
        put(x1, y0, u1, cells.top);
        put(x1, y1, u1, cells.bottom);
    }
    m_pGlobal->m_TexMgr.DrawVertices(m_nTexNumbers, vertices, 2 * n, 0, kTriangles,
                                     kTexelCoordinates);
}

// Draws the banner letter by letter from the time since m_nBannerStart, where 0 means no banner.
// In the first 2000 ms the letters shrink into place; after that the clock starts again from 0 and
// they rise and fade out.
void CBattle::DrawNextBattle()
{
    if (m_nBannerStart == 0 || m_pGlobal == nullptr) {
        return;
    }
    int32_t t = m_nElapsed - m_nBannerStart;
    const bool entry = t < kBannerEntryMs;
    if (!entry) {
        t -= kBannerEntryMs;
    }
    uint32_t colour = kBannerColour;
    // Counts 11 places of 22: (480 - 242) / 2 puts the first letter at 119.
    int32_t x = (kScreenWidth - kNextBattleLetters * kLetterAdvance) / 2;
    for (int i = 0; i < kNextBattleLetters; ++i) {
        const char c = kNextBattle[i];
        const int32_t at = x;
        x += c == ' ' ? kSpaceAdvance : kLetterAdvance;
        if (c == ' ') {
            continue;
        }
        // The time of this letter's own movement: it starts 40 ms after its left neighbour and
        // lasts 255 ms. The last letter, with i = 10, runs from 400 to 655 ms. The space counts in
        // i, so it leaves a gap in time as well.
        const float u = static_cast<float>(t) - kLetterDelayMs * static_cast<float>(i);
        const float f = std::min(1.0f, u / kLetterMs);
        float scale = 1.0f;
        int32_t y = kBannerY;
        if (entry) {
            if (u < 0.0f) {
                continue;
            }
            // Goes from double size to normal: halfway through, the scale is 1.5.
            scale = 2.0f + (1.0f - 2.0f) * f;
        } else if (u >= 0.0f) {
            // Opacity falls to 0 while the letter climbs 32 pixels; halfway, alpha is 127 and y is
            // 92.
            const auto alpha = static_cast<uint32_t>((1.0f - f) * 255.0f);
            colour = (colour & 0x00FFFFFFu) | alpha << 24;
            y -= static_cast<int32_t>(32.0f * f);
        }
        m_pGlobal->DrawLargeLetter(c, at, y, static_cast<int>(kLetterWidth * scale),
                                   static_cast<int>(kLetterHeight * scale), colour, 0);
    }
}

// Opens the list of the given kind: title, cleared target choice, list window, then help window.
// The kind is checked first, so an unknown one changes nothing.
void CBattle::OpenActionMenu(int32_t kind)
{
    const char* title = ListTitle(kind);
    if (m_pGlobal == nullptr || title == nullptr) {
        DebugPrint("CBattle::OpenActionMenu(%d): no such list\n", kind);
        return;
    }
    CGlobal& g = *m_pGlobal;
    m_SBreakMenu.RequestClose();
    m_byOpenList = static_cast<uint8_t>(kind);
    g.m_SaveData.SetMode(kModeBattleList);

    const uint16_t titleFlags = m_ArtsName.GetWorkFlags();
    // A title that is already up with the same text and not closing is left alone; opening it
    // again would restart its 2000 ms.
    const bool titleShown = (titleFlags & (kWorkShown | kWorkOpen)) != 0 &&
                            (titleFlags & kWorkClosing) == 0 &&
                            std::strcmp(m_ArtsName.GetText(), title) == 0;
    if (!titleShown) {
        m_ArtsName.Destroy();
        m_ArtsName.OpenText(title, kTitleMs, 0);
    }

    // Targets and cursor cells left from an earlier choice must not carry over into the new list.
    m_anTarget[0] = kTgtInvalid;
    m_anTarget[1] = kTgtInvalid;
    for (int16_t& cell : m_anCursorCell) {
        cell = -1;
    }
    if (m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
        ClearTargetList(&m_aChrWork[m_nCurrentActor]);
    }
    g.m_wBattleList = 1;

    // The window is taken out of the global's windows before it is opened, as it may still be
    // there from the last list.
    g.RemoveWindow(&m_MagMenu);
    m_MagMenu.m_pGlobal = &g;
    if (!m_MagMenu.OpenList(kind, m_nCurrentActor)) {
        DebugPrint("CBattle::OpenActionMenu(%d): the list window has no work block\n", kind);
        return;
    }
    // m_ can be relied on from here, since OpenList has reported success.
    CWindowWork& list = *m_MagMenu.m_;
    // The callback and the help window are set up before RestoreCursor, so they are ready when the
    // cursor gets its place.
    list.m_Notify = {kind == CBattleMagMenu::kItems
                         ? &CGlobal::NotifyHelp<&CGlobal::SetHelpWindowItem>
                         : &CGlobal::NotifyHelp<&CGlobal::SetHelpWindowFromBattle>,
                     &g};
    OpenListHelp(kind);
    m_MagMenu.RestoreCursor(m_nCurrentActor);
}

void CBattle::OpenListHelp(int32_t kind)
{
    m_pGlobal->m_InfoWindow.SetWindow(kHelpX, kHelpY, kHelpWidth, kHelpHeight, HelpStyle(kind),
                                      kHelpLines, 0);
}

// Keeps the help window in step with the list: closed while the list has no lines, opened again
// when it has some. Nothing is done while the menu has no work block.
void CBattle::FitListHelp()
{
    if (m_pGlobal == nullptr || m_MagMenu.m_ == nullptr) {
        return;
    }
    const bool shown = m_pGlobal->m_InfoWindow.IsUp();
    CWindowWork& list = *m_MagMenu.m_;
    if (list.m_nLineCount == 0) {
        if (shown) {
            m_pGlobal->CloseHelpWindow();
        }
        return;
    }
    if (!shown) {
        // m_byOpenList, set by OpenActionMenu, still gives the kind and with it the style of the
        // window.
        OpenListHelp(m_byOpenList);
        list.m_Notify.Call(list.m_nTab, list.m_nTopLine + list.m_nCursor, &m_MagMenu);
    }
}
