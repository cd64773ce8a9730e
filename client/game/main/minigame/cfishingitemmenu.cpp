// The fishing game's rod and bait chooser, its list with item icons, and
// the status window of the cast.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/minigame/cfishinggame.h"

namespace {

constexpr int kListX = 128;
constexpr int kListY = 48;
constexpr int kListLines = 8;
constexpr int kListColumns = 26;
constexpr float kWindowAlpha = 0.8f * 255.0f;
constexpr uint16_t kNeverDim = 0x2000;
constexpr int kIconSource = 16;
constexpr int kIconSize = 12;

// Whether `c` opens a two-byte character of the game's code page.
bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

const uint8_t* ItemRecord(int id)
{
    return g_pGlobal->m_ItemProc.GetItemRecord(id);
}

} // namespace

void FormatFishingLine(char (&line)[CFishingItemMenu::kLineBytes], const char* name, int count)
{
    constexpr int kLast = CFishingItemMenu::kLineBytes - 1;
    // Filling the line first leaves the gap between a short name and the count already padded. The
    // copies below stop short of the terminator at column 63.
    std::memset(line, ' ', kLast);
    line[kLast] = '\0';
    // The name ends one column before the count, never inside a character.
    constexpr int kNameEnd = CFishingItemMenu::kCountColumn - 1;
    int at = CFishingItemMenu::kNameColumn;
    for (const char* p = name != nullptr ? name : ""; *p != '\0';) {
        // A lead byte with nothing after it counts as one byte, so `p` cannot step over the end of
        // the string.
        const int bytes = IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0' ? 2 : 1;
        // Columns 2 to 20 hold the name, 19 bytes at most, and column 21 stays blank. A two-byte
        // character that would start at column 20 is dropped whole.
        if (at + bytes > kNameEnd) {
            break;
        }
        std::memcpy(line + at, p, static_cast<size_t>(bytes));
        at += bytes;
        p += bytes;
    }
    char number[16];
    const int length = std::snprintf(number, sizeof(number), "x%d", count);
    const int room = kLast - CFishingItemMenu::kCountColumn;
    // `length` leaves out the terminator, so the spaces after the count stay part of the line.
    std::memcpy(line + CFishingItemMenu::kCountColumn, number,
                static_cast<size_t>(std::min(length, room)));
}

// Must run before the first Add: the array starts out as zeros, while Add looks for -1 to find an
// empty entry.
void CFishingItemMenu::Clear()
{
    std::fill(std::begin(m_anItem), std::end(m_anItem), static_cast<int16_t>(-1));
    m_nDecided = -1;
}

void CFishingItemMenu::Add(int item)
{
    for (int i = 0; i < kLines; ++i) {
        if (m_anItem[i] == -1) {
            m_anItem[i] = static_cast<int16_t>(item);
            return;
        }
    }
}

// Items of type 5, 9 and 9 with byte 9 values of 1, 4 and 2 end up as 9/2, 9/4, 5/1. The sort is
// stable, so equal items keep the order they were added in, and the spare entry at index 64 is not
// moved.
void CFishingItemMenu::Sort()
{
    const auto key = [](int16_t item) {
        const uint8_t* record = item > 0 ? ItemRecord(item) : nullptr;
        return record;
    };
    std::stable_sort(m_anItem, m_anItem + kLines, [&](int16_t a, int16_t b) {
        if ((a <= 0) != (b <= 0)) {
            return b <= 0;
        }
        if (a <= 0) {
            // Two empty entries count as equal; std::stable_sort requires that neither comes
            // before the other.
            return false;
        }
        const uint8_t* ra = key(a);
        const uint8_t* rb = key(b);
        // An item without a record sorts as type 0 and order 0, not as an empty entry.
        const int typeA = ra != nullptr ? ra[5] : 0;
        const int typeB = rb != nullptr ? rb[5] : 0;
        if (typeA != typeB) {
            return typeA > typeB;
        }
        const int orderA = ra != nullptr ? ra[9] : 0;
        const int orderB = rb != nullptr ? rb[9] : 0;
        return orderA < orderB;
    });
}

// Stops at the first empty entry, so items beyond a gap are not counted. Add and Sort both keep
// the items packed at the front.
int CFishingItemMenu::Count() const
{
    int n = 0;
    while (n < kLines && m_anItem[n] > 0) {
        ++n;
    }
    return n;
}

// The window opens with empty text; Input then writes the help of the item under the cursor on
// each call.
void CFishingItemMenu::OpenHelp()
{
    m_szHelp[0] = '\0';
    m_help.SetWindow(37, 205, 384, 32, 0, 1, -1);
    m_help.BindLineBuffer(m_szHelp, 1, kTextBytes);
    g_pGlobal->AddWindow(&m_help, 1, 0);
    m_help.Open(0);
}

void CFishingItemMenu::OpenTitle(const char* text)
{
    m_title.SetWindow(142, 5, 162, 12, 0, 1, -1);
    m_title.BindLineBuffer(m_szTitle, 1, kTextBytes);
    CYr6Window::SetText(&m_title, "%s", text);
    g_pGlobal->AddWindow(&m_title, 1, 0);
    m_title.Open(0);
}

// Call it once the entries are in their final order, because lines, flags and cursor are all set
// by position here. It also forgets an earlier decision.
void CFishingItemMenu::OpenList()
{
    CItemProc& items = g_pGlobal->m_ItemProc;
    const int count = Count();
    int cursorLine = 0;
    for (int i = 0; i < kLines; ++i) {
        m_apszLines[i] = m_aszLines[i];
        m_abEnable[i] = 1;
        if (i < count) {
            FormatFishingLine(m_aszLines[i], items.GetItemName(m_anItem[i]),
                              items.GetItemNum(m_anItem[i], 0));
            cursorLine = m_anItem[i] == m_nPreselect ? i : cursorLine;
        } else {
            m_aszLines[i][0] = '\0';
        }
    }
    m_nDecided = -1;
    m_list.m_pOwner = this;
    // The list takes its block first: a font size set on a window without
    // one is lost, and the list would open in the default size, taller than
    // the room above the help window.
    if (m_list.m_ == nullptr && m_list.Init(&g_pGlobal->m_Window) == 0) {
        return;
    }
    stWindowLayout layout;
    layout.x = kListX;
    layout.y = kListY;
    layout.visibleLines = kListLines;
    layout.columns = kListColumns;
    layout.lineCount = count;
    layout.topLine = cursorLine < kListLines ? 0 : cursorLine - (kListLines - 1);
    layout.cursor = cursorLine - layout.topLine;
    layout.lines = m_apszLines;
    layout.enable = m_abEnable;
    m_list.SetFontSize(2, 2);
    m_list.SetLayout(layout);
    m_list.SetWorkFlags(kNeverDim);
    g_pGlobal->AddWindow(&m_list, 1, 1);
    m_list.Open(1);
    if (m_list.m_ != nullptr) {
        m_list.m_->m_fAlpha = kWindowAlpha;
    }
}

// The list handles the input first, so the help text belongs to the line the cursor has just
// reached. Negative answers other than cancel are returned as kNone.
int CFishingItemMenu::Input(uint32_t word)
{
    const int answer = m_list.Input(word);
    const int cursor = m_list.GetCursorIndex();
    const int item = cursor >= 0 && cursor < Count() ? m_anItem[cursor] : -1;
    if (m_help.m_ != nullptr) {
        CYr6Window::SetText(&m_help, "%s", item > 0 ? g_pGlobal->m_ItemProc.GetItemHelp(item) : "");
    }
    if (answer >= 0) {
        m_nDecided = answer;
        return answer;
    }
    return answer == CYr6Menu::kCancel ? CYr6Menu::kCancel : CYr6Menu::kNone;
}

// Index 64 passes the check because m_anItem has one entry more than kLines.
int CFishingItemMenu::GetChosen() const
{
    if (m_nDecided < 0 || m_nDecided > kLines) {
        return -1;
    }
    return m_anItem[m_nDecided];
}

void CFishingItemMenu::DestroyHelpAndTitle()
{
    m_help.Destroy();
    m_title.Destroy();
}

void CFishingItemMenu::DestroyAll()
{
    m_list.Destroy();
    DestroyHelpAndTitle();
}

void CFishingListWnd::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    DrawWindowFrame();
    DrawContents();
    // The icons come after the lines' text and before the highlight, which is therefore drawn
    // later than both.
    DrawItemIcons();
    DrawHighlight();
    DrawScroll();
    DrawExtra();
}

void CFishingListWnd::DrawItemIcons()
{
    if (m_ == nullptr || m_pOwner == nullptr) {
        return;
    }
    const int count = m_pOwner->Count();
    const int top = m_->m_nTopLine;
    for (int line = top; line < top + m_->m_nVisibleLines && line < count; ++line) {
        const int item = m_pOwner->m_anItem[line];
        DrawIconXY(0, (line - top) * m_->m_nLineHeight + 2, g_pGlobal->m_ItemProc.GetItemType(item),
                   kIconSource, kIconSize, 0);
    }
}

void CFishingStatusWnd::Open(int rod, int bait)
{
    // Entry 0 is left at 0, which DrawText skips, so the heading has the top row to itself; the
    // rod lands at y = 24 and the bait at y = 40.
    m_anItem[0] = 0;
    m_anItem[1] = rod;
    m_anItem[2] = bait;
    SetWindowByChars(8, 190, 18, 3);
    g_pGlobal->AddWindow(this, 1, 0);
    // The class name is needed here: the two-argument Open hides the one inherited from
    // CYr6Window.
    CYr6Window::Open(0);
    if (m_ != nullptr) {
        m_->m_fAlpha = kWindowAlpha;
    }
}

// `x` and `y` go unused; everything is placed at fixed offsets, and rows whose item is 0 or less
// are left out.
void CFishingStatusWnd::DrawText(int32_t x, int32_t y)
{
    CItemProc& items = g_pGlobal->m_ItemProc;
    SetFontSize(1, 0);
    PutText(0, 0, "\x81\x9f---- Fishing Items ----\x81\x9f", 8, 400, 1.0f);
    SetFontSize(3, 0);
    for (int i = 0; i < 3; ++i) {
        if (m_anItem[i] <= 0) {
            continue;
        }
        PutText(16, 16 * i + 8, items.GetItemName(m_anItem[i]), 0, 400, 1.0f);
        DrawIconXY(0, 16 * i + 8, items.GetItemType(m_anItem[i]), kIconSource, kIconSize, 0);
    }
    (void)x;
    (void)y;
}
