/*
 * Opens, slides and paints a result window with two faces, chosen by the mode given to Open: the
 * list of items won or the message about a learned craft. Open sizes the window for its mode,
 * Update slides it vertically, and Draw paints the frame and then the contents. The drop list is
 * not copied: it is read from the battle at opening for the height and again on each drawn frame
 * for the rows, so it has to stay unchanged while the window is open.
 */
#include "game/main/battle/cbtresultitem.h"

#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/item/citemproc.h"
#include "game/main/menu/cwindowwork.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kSizeClass = 3;
constexpr int32_t kRestY = 100;
constexpr int32_t kFromY = 64;
constexpr int kTexBattle2 = 1; // "battle2.itp"
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDimmed = 0xFF888888u;
constexpr int32_t kNameColour = 2;
constexpr int32_t kTextColour = 0;
constexpr int32_t kGlyph = 7; // half-width glyph advance of the window's text

CGlobal* Global(CGlobal* own)
{
    return own != nullptr ? own : g_pGlobal;
}

} // namespace

bool CBTResultItem::IsDrop(const uint16_t entry[2])
{
    return entry[0] != 0 && entry[0] != 0xFFFF && entry[1] != 0;
}

int32_t CBTResultItem::CountDrops(const uint16_t (*drops)[2])
{
    int32_t count = 0;
    // A null list ends the loop at once and counts as no drops.
    for (int i = 0; drops != nullptr && i < kDrops; ++i) {
        count += IsDrop(drops[i]) ? 1 : 0;
    }
    return count;
}

// Null when there is no battle; both users of the pointer accept that and treat it as an empty
// list.
const uint16_t (*CBTResultItem::Drops() const)[2]
{
    const CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    return g != nullptr && g->m_pBattle != nullptr ? g->m_pBattle->m_aawDrop : nullptr;
}

void CBTResultItem::Open(int32_t value, int32_t value2, int32_t mode)
{
    // Reopening gives up the former block first, so that Init starts from a window without one.
    if (m_ != nullptr) {
        Destroy();
    }
    CGlobal* g = Global(m_pGlobal);
    if (g == nullptr || Init(&g->m_Window) == 0 || m_ == nullptr) {
        DebugPrint("CBTResultItem::Open: no window block; the window stays closed\n");
        return;
    }
    SetFontSize(kSizeClass, 0);
    if (mode == kModeLearned) {
        SetWindowByChars(80, 110, 40, 2);
        m_->m_nY = 70;
    } else {
        const int32_t c = CountDrops(Drops());
        // One row for the heading and one for each drop. The start moves up by 8.8 for each drop
        // after the first, to keep the growing window centred: 1 drop gives 102, 3 give 84 and 8
        // give 40.
        SetWindowByChars(116, static_cast<int32_t>(102.0 - 8.8 * (c - 1)), 30, c + 1);
    }
    g->AddWindow(this, 0, 0);
    CYr6Window::Open(0);
    Update();
    // Stored only now, so the shape above has to be chosen from the parameter; m_nMode still holds
    // the former mode up to here. When no block is found, all three keep their old values.
    m_nValue = value;
    m_nValue2 = value2;
    m_nMode = mode;
}

void CBTResultItem::Update()
{
    SlideY(kFromY, kRestY);
}

void CBTResultItem::DrawWindowFrame()
{
    if (m_ != nullptr) {
        CYr6Window::DrawWindowFrame();
    }
}

void CBTResultItem::Draw()
{
    CGlobal* g = Global(m_pGlobal);
    if (m_ == nullptr || g == nullptr) {
        return;
    }
    g->m_Window.SetGuState(kGuBlendMode, 0, 0);
    DrawWindowFrame();
    DrawContents();
}

void CBTResultItem::DrawContents()
{
    CGlobal* g = Global(m_pGlobal);
    if (m_ == nullptr || g == nullptr) {
        return;
    }
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    const uint32_t colour = (m_->m_wFlags & kWorkDimmed) != 0 ? kDimmed : kWhite;
    const int32_t sheet = g->m_pBattle != nullptr ? g->m_pBattle->m_anTexSlot[kTexBattle2] : -1;
    const CItemProc& items = g->m_ItemProc;
    if (m_nMode == kModeLearned) {
        g->DrawStretchBar(sheet, x + 12, y + 16, 296, 16, 208.0f, 0.0f, colour);
        // The kind of craft selects one of two heading cells that lie one above the other in the
        // sheet, 0.0625 apart.
        const bool sCraft = CItemProc::IsItemRange250(static_cast<uint16_t>(m_nValue)) != 0;
        const float v0 = sCraft ? 0.6875f : 0.625f;
        DrawTexRectWH(sheet, x + 132, y + 8, 48, 16, 0.8125f, v0, 1.0f, v0 + 0.0625f, colour, 0,
                      0.0f);
        char first[64];
        const char* who = g->GetChrName(m_nValue2);
        // A missing name becomes an empty string, since printing a null string is undefined. A
        // long name is cut to the buffer, and the length below is measured on the cut text.
        std::snprintf(first, sizeof(first), "%s learned", who != nullptr ? who : "");
        const char* craft = items.GetMagicName(m_nValue);
        craft = craft != nullptr ? craft : "";
        const auto firstLength = static_cast<int32_t>(std::strlen(first));
        const auto craftLength = static_cast<int32_t>(std::strlen(craft));
        PutText(0, 24, first, kTextColour, 400, 1.0f);
        // The three pieces are placed by length, 7 per byte plus a gap of 8. If the first text has
        // 11 bytes and the craft 5, the craft starts at 85 and the full stop at 128. This holds as
        // long as a byte takes one half-width glyph.
        PutText(kGlyph * firstLength + 8, 24, craft, kNameColour, 400, 1.0f);
        PutText(kGlyph * (firstLength + craftLength) + 16, 24, ".", kTextColour, 400, 1.0f);
        return;
    }
    g->DrawStretchBar(sheet, x + 12, y + 16, 224, 16, 208.0f, 0.0f, colour);
    DrawTexRectWH(sheet, 216, y + 8, 48, 16, 0.6875f, 0.125f, 0.875f, 0.1875f, colour, 0, 0.0f);
    const uint16_t(*drops)[2] = Drops();
    for (int i = 0; drops != nullptr && i < kDrops; ++i) {
        if (!IsDrop(drops[i])) {
            continue;
        }
        // An id the item table lacks reads as an empty name.
        const char* name = items.GetItemName(drops[i][0]);
        char count[16];
        // The count is 16 bits wide, so the longest text, "x65535", fits the buffer.
        std::snprintf(count, sizeof(count), "x%d", drops[i][1]);
        PutText(25, 24 + 18 * i, name != nullptr ? name : "", kNameColour, 400, 1.0f);
        PutText(170, 24 + 18 * i, count, kTextColour, 400, 1.0f);
    }
}
