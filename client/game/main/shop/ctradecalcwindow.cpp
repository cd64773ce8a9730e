// What a trade or make counter requires for the highlighted goods.
#include "game/main/shop/ctradecalcwindow.h"

#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "system/le_bytes.h"

namespace {

constexpr int kRuleClass = 0;
constexpr int kHeaderClass = 2;
constexpr int kRuleColour = 8;
constexpr int kShortColour = 6;
constexpr int kEnoughColour = 0;
constexpr int kNormal = 400;
// Byte offset of the first pair. Each pair is a 16-bit id followed by a 16-bit count, so four
// pairs fill bytes 4 to 19 of a record.
constexpr int32_t kPairsAt = 4;
constexpr int32_t kFirstVyrite = 990;
constexpr int32_t kLastVyrite = 996;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr const char* kVyriteNames[] = {"Earth Vyrite", "Water Vyrite", "Fire Vyrite",
                                        "Wind Vyrite",  "Time Vyrite",  "Space Vyrite",
                                        "Mirage Vyrite"};
// A diamond, eight dashes, 30 spaces, seven dashes and a diamond.
constexpr char kRule[] = "\x81\x9F"
                         "\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C"
                         "                              "
                         "\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C\x81\x5C"
                         "\x81\x9F";

} // namespace

// The window gets no lines and no cursor; its contents come from DrawText. SetItem can change the
// goods later without opening it again.
void CTradeCalcWindow::Open(CShopMenu* owner, int32_t id, int32_t x, int32_t y)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetWindow(x, y, kInnerWidth, kInnerHeight, 0, 0, -1);
    m_pOwner = owner;
    m_nItem = id;
    CYr6Window::Open(0);
    g.AddWindow(this, 0, 0);
}

// Looks the record up at each call, so a changed item shows at the next draw. The position
// arguments are ignored in favour of the window's own. The headings come before the lookup, so
// goods without a record still show them above an empty table.
void CTradeCalcWindow::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_nItem == 0 || m_pOwner == nullptr || g_pGlobal->m_pShopMenu == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const bool trade = m_pOwner->m_bKind == CShopMenu::kKindTrade;
    SetFontSize(kRuleClass, 0);
    PutText(-7, -2, kRule, kRuleColour, kNormal, 1.0f);
    SetFontSize(kHeaderClass, 0);
    if (trade) {
        PutText(-7, -4, "s     Required Item", kRuleColour, kNormal, 1.0f);
    } else {
        PutText(-4, -4, "        Modding Parts     Required Item", kRuleColour, kNormal, 1.0f);
    }
    const uint8_t* record =
        trade ? g.m_ItemProc.FindTradeEntry1(m_nItem) : g.m_ItemProc.FindTradeEntry2(m_nItem);
    if (record == nullptr) {
        return;
    }
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    for (int k = 0; k < kPairs; ++k) {
        const int32_t id = ReadLE16(record + kPairsAt + 4 * k);
        const int32_t count = ReadLE16(record + kPairsAt + 4 * k + 2);
        // A pair with count 0 is skipped, but its row stays blank, because rows are placed by k
        // and do not close up.
        if (count == 0) {
            continue;
        }
        const bool vyrite = id >= kFirstVyrite && id <= kLastVyrite;
        // Ids 990 to 996 are counted in the save data instead of the item list. Id 992, for
        // example, reads m_Vyrite[2] and is named "Fire Vyrite".
        const int32_t held =
            vyrite ? g.m_SaveData.m_Vyrite[id - kFirstVyrite] : g.m_ItemProc.GetItemNum(id, 0);
        const bool enough = held >= count;
        const char* name = vyrite ? kVyriteNames[id - kFirstVyrite] : g.m_ItemProc.GetItemName(id);
        PutText(-4, 18 + 16 * k, name != nullptr ? name : "", enough ? kEnoughColour : kShortColour,
                kNormal, 1.0f);
        char text[16];
        // A 16-bit count has at most five digits, so the text fits the buffer with room to spare.
        std::snprintf(text, sizeof(text), vyrite ? "x%4d" : "x%2d", count);
        // The mask leaves the window colour unchanged when enough is held; otherwise it keeps the
        // top byte and only the highest bit of each lower byte.
        g.DrawNumber(x + (vyrite ? 128 : 136), y + 35 + 16 * k, text, 0,
                     (enough ? kWhite : kGrey) & m_->m_dwColour, 0);
    }
}
