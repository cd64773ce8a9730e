/*
 * Lists the inventory one tab at a time, with an icon, a name and a count on each row. BuildList
 * packs what a row needs into one 32-bit value, and DrawLines unpacks it without going back to the
 * inventory. The tab, top line and cursor live in the work block; MouseInput changes them on a tab
 * click but does not rebuild the lines itself. ClampAfterRemoval works only against an earlier
 * RememberCount, with the shortened list built in between.
 */
#include "game/main/camp/ccampitemmenu.h"

#include <algorithm>
#include <cstdio>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"

namespace {

constexpr int32_t kX = 119;
constexpr int32_t kY = 33;
constexpr int32_t kHiddenX = 159;
constexpr int32_t kInnerWidth = 210;
constexpr int32_t kInnerHeight = 162;
constexpr int32_t kStyle = 2;
constexpr int16_t kTitleMargin = 16;
constexpr float kFadeSpeed = 1.3f;
// The pointer rectangles of the lines, in screen units.
constexpr int32_t kLineLeft = 119;
constexpr int32_t kLineRight = 329;
constexpr int32_t kLinesTop = 49;
// The tab icons: from the window's icon sheet, 32 pixels apart.
constexpr int32_t kTabPitch = 32;
constexpr int32_t kTabClickLeft = 127;
constexpr int32_t kTabClickTop = 49;
constexpr int32_t kTabClickBottom = 63;
constexpr float kTabV0 = 0.625f;
constexpr float kTabV1 = 0.6796875f;
// Keeps the top byte and only the highest bit of each colour byte, so 0xFFFFFFFF becomes
// 0xFF808080, about half as bright.
constexpr uint32_t kOtherTabMask = 0xFF808080;
constexpr int32_t kColourUsable = 0;
constexpr int32_t kColourUnusable = 6;

} // namespace

void CCampItemMenu::Setup(CCampMenu* owner)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    m_pCamp = owner;
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetFontSize(3, 0);
    SetWindow(kX, kY, kInnerWidth, kInnerHeight, kStyle, kVisible, 0);
    CWindowWork& w = *m_;
    w.m_bStyle = kStyle;
    w.m_nTitleMargin = kTitleMargin;
    w.m_fFadeSpeed = kFadeSpeed;
    w.m_Notify = {&CGlobal::NotifyHelp<&CGlobal::SetHelpWindowItem>, &g};
    w.m_nTabCount = kTabs;
    w.m_pdwValues = g.m_adwMenuValues;
    w.m_pbEnable = m_abEnable;
    // Comes after the value and enable tables are attached, as the lines need both, and before
    // RememberCount, which copies the line count produced here.
    BuildList();
    RememberCount();
    for (int32_t i = 0; i < kVisible; ++i) {
        // The first row starts below the title margin, at 49 + 16 = 65; each later row is one line
        // height further down.
        const int32_t top = kLinesTop + kTitleMargin + i * w.m_nLineHeight;
        m_aLineRect[i][0] = g.m_Window.ScaleX(kLineLeft);
        m_aLineRect[i][1] = g.m_Window.ScaleY(top);
        m_aLineRect[i][2] = g.m_Window.ScaleX(kLineRight);
        m_aLineRect[i][3] = g.m_Window.ScaleY(top + w.m_nLineHeight);
    }
    Open(1);
    g.AddWindow(this, 0, 1);
}

void CCampItemMenu::BuildList()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindowWork& w = *m_;
    CItemProc& rules = g.m_ItemProc;
    // Sorting comes first because the loop below adds lines in the order it meets the entries.
    rules.SortInventory();
    ClearItems();
    for (const stItemEntry& entry : g.m_SaveData.m_Inventory) {
        // m_abEnable holds kMaxLines bytes, so further entries are left out rather than written
        // past its end.
        if (w.m_nLineCount >= kMaxLines) {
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
        // Either flag enables the line, so an item that can only be discarded is still selectable.
        const bool usable = (item.flags & (kFlagUsable | kFlagDiscard)) != 0;
        AddItem(nullptr, LineValue(usable, entry.m_wCount, entry.m_wId), usable ? 1 : 0);
    }
    // An empty tab gets one line of value 0, so the cursor still has a row. Draw and DrawLines
    // treat that 0 as nothing to show.
    if (w.m_nLineCount == 0) {
        AddItem(nullptr, 0, 0);
    }
    // A rebuild can put another item under an unmoved cursor, so the help line is refreshed
    // directly.
    g.SetHelpWindowItem(w.m_nTab, GetCursorIndex(), this);
}

void CCampItemMenu::RememberCount()
{
    m_nRemembered = m_ != nullptr ? m_->m_nLineCount : 0;
}

void CCampItemMenu::ClampAfterRemoval()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    const int32_t count = w.m_nLineCount;
    if (count >= m_nRemembered) {
        return;
    }
    if (count - w.m_nTopLine <= w.m_nVisibleLines && w.m_nTopLine > 0) {
        w.m_nTopLine = static_cast<int16_t>(std::max<int32_t>(count - w.m_nVisibleLines, 0));
    }
    if (w.m_nCursor >= count && w.m_nCursor > 0) {
        w.m_nCursor = count - 1;
    }
}

void CCampItemMenu::Update()
{
    SlideX(kHiddenX, kX);
}

void CCampItemMenu::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    DrawWindowFrame();
    DrawSeparators();
    DrawScroll();
    // The line count test must come before the read, so that a top line past the end is not used
    // as an index.
    if (w.m_pdwValues != nullptr && w.m_nTopLine < w.m_nLineCount &&
        w.m_pdwValues[w.m_nTopLine] != 0) {
        DrawHighlight();
    }
    DrawTitle("Item");
    DrawTabs(w);
    DrawLines(w);
    DrawCursor(-1.0f, -1.0f, 1.0f);
}

void CCampItemMenu::DrawTabs(const CWindowWork& w)
{
    SetDrawTexture(w.m_nIconTex);
    for (int32_t i = 0; i < kTabs; ++i) {
        // At the resting x of 119 the first icon starts at 127, the same as kTabClickLeft. Moving
        // the icons means moving the click constants too.
        const int32_t left = w.m_nX + 8 + kTabPitch * i;
        const uint32_t colour = i == w.m_nTab ? w.m_dwColour : w.m_dwColour & kOtherTabMask;
        DrawTexRect(left, w.m_nY + 16, left + kTabPitch, w.m_nY + 30,
                    static_cast<float>(kTabPitch * i) / 256.0f, kTabV0,
                    static_cast<float>(kTabPitch * i + kTabPitch) / 256.0f, kTabV1, colour, 0, 0);
    }
}

void CCampItemMenu::DrawLines(const CWindowWork& w)
{
    if (w.m_pdwValues == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CItemProc& rules = g.m_ItemProc;
    char count[16];
    for (int32_t row = 0; row < w.m_nVisibleLines && w.m_nTopLine + row < w.m_nLineCount; ++row) {
        const int32_t line = w.m_nTopLine + row;
        const uint32_t value = w.m_pdwValues[line];
        if (value == 0) {
            break;
        }
        // For example, 0x10030105 is an enabled line with item id 0x0105 and a count of 3, drawn
        // as "x 3".
        const uint16_t id = ItemOf(value);
        const int32_t y = row * w.m_nLineHeight;
        DrawIconXY(0, w.m_nTitleMargin + y, rules.GetItemIcon(id), 16, 16, 0);
        PutText(16, y, rules.GetItemName(id),
                IsItemDisabled(line) ? kColourUnusable : kColourUsable, 400, 1.0f);
        // The mask drops the usable flag in bit 28 and shows only the low eight bits of the count.
        std::snprintf(count, sizeof(count), "x%2u", (value >> 16) & 0xFF);
        g.DrawNumber(w.m_nX + 204, w.m_nY + w.m_nTitleMargin + y + 18, count, 1, w.m_dwColour, 0);
    }
}

void CCampItemMenu::DrawTitle(const char*)
{
    if (m_ == nullptr || m_pCamp == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const int32_t x0 = w.m_nX + w.m_nOuterWidth / 2;
    CYr6Calc::DrawTexRect(m_pCamp->m_nCampTex, x0, w.m_nY + 2, x0 + 35, w.m_nY + 12, 0.65625f,
                          0.53125f, 0.724609375f, 0.55078125f, w.m_dwColour, 0, 0.0f);
    DrawSideArrows(-15, -15, 225);
}

int CCampItemMenu::MouseInput(uint32_t word)
{
    // The base class sees the input first, and its answer is returned unchanged even when a tab is
    // clicked.
    const int answer = CYr6Menu::MouseInput(word);
    if (m_ == nullptr || m_pGlobal == nullptr || m_pContext == nullptr ||
        (word & kMenuMouseDecide) == 0) {
        return answer;
    }
    CWindowWork& w = *m_;
    const CWindow& window = m_pGlobal->m_Window;
    int32_t px = 0;
    int32_t py = 0;
    m_pContext->GetCursorClientPos(&px, &py, 0);
    if (py < window.ScaleY(kTabClickTop) || py > window.ScaleY(kTabClickBottom)) {
        return answer;
    }
    for (int32_t i = 0; i < kTabs; ++i) {
        const int32_t left = kTabClickLeft + kTabPitch * i;
        // The right edge is excluded, so a click on a shared edge belongs to the tab on its right.
        // The current tab is skipped, which keeps its scroll position.
        if (px < window.ScaleX(left) || px >= window.ScaleX(left + kTabPitch) || i == w.m_nTab) {
            continue;
        }
        w.m_nTab = i;
        // The cursor and top line refer to the old tab's lines, so both restart at 0; the old top
        // line is kept in m_nPrevTopLine.
        w.m_nPrevTopLine = w.m_nTopLine;
        w.m_nTopLine = 0;
        w.m_nCursor = 0;
        break;
    }
    return answer;
}
