/*
 * Shows how much of each element the quartz on every slot line adds up to, and how the highlighted
 * quartz would change that. SumTotals walks the member's slot tree and fills two sets of totals,
 * current and preview; DrawText prints the preview and lets TotalColour compare it with the
 * current one. The cursor slot and the highlighted quartz are read from the owner's menus at each
 * draw, so those menus need not report a cursor move.
 */
#include "game/main/camp/ccampquartzpointwindow.h"

#include <cstdio>

#include "game/main/camp/ccampbase.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kX = 116;
constexpr int32_t kY = 164;
constexpr int32_t kHiddenY = 204;
constexpr int32_t kInnerWidth = 159;
constexpr int32_t kInnerHeight = 42;
constexpr float kFadeSpeed = 1.3f;
constexpr int32_t kRowPitch = 11;
constexpr int32_t kColumnPitch = 18;
constexpr int32_t kColourLineLabel = 8;
// These masks are ANDed with the window's colour and keep its alpha, so the numbers fade with the
// window. White turns cyan for a rise and red for a fall.
constexpr uint32_t kDimMask = 0xFF666666;
constexpr uint32_t kRiseMask = 0xFF00FFFF;
constexpr uint32_t kFallMask = 0xFFFF0000;
// The slot tree record: the line count, then lines of eight slot bytes.
constexpr int kTreeLinesAt = 9;
constexpr int kTreeFirstLine = 10;
constexpr int kTreeLineBytes = 8;
constexpr uint8_t kLineEnd = 255;
constexpr float kSheet = 1.0f / 256.0f;

// Adds to the totals already there, so one line can gather several slots. The quartz table is
// indexed from kFirstQuartzId, so a lower id must not be passed.
void AddQuartz(CItemProc& rules, uint16_t id, int32_t (&totals)[CCampQuartzPointWindow::kElements])
{
    QuartzData quartz;
    rules.CopyQuartzData(&quartz, id - CItemProc::kFirstQuartzId);
    for (int e = 0; e < CCampQuartzPointWindow::kElements; ++e) {
        totals[e] += quartz.elementValue[e];
    }
}

} // namespace

void CCampQuartzPointWindow::Open(CCampBase* owner)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    m_pOwner = owner;
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetFontSize(1, 0);
    SetWindow(kX, kY, kInnerWidth, kInnerHeight, 0, 2, 0);
    m_->m_fFadeSpeed = kFadeSpeed;
    CYr6Window::Open(0);
    g.AddWindow(this, 0, 0);
}

void CCampQuartzPointWindow::Update()
{
    SlideY(kHiddenY, kY);
}

void CCampQuartzPointWindow::SumTotals(Totals* totals) const
{
    *totals = Totals{};
    const uint16_t chr = m_pOwner != nullptr ? m_pOwner->SelectedChrId() : CampPartyEntry::kEmpty;
    // The totals stay zeroed with no lines, so no rows are drawn. A missing owner must end here
    // too, through kEmpty, because m_pOwner is read further down.
    if (chr >= CCampBase::kCharacters || g_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    const uint8_t* tree = g.GetCorvaneTreeData(chr);
    if (tree == nullptr) {
        return;
    }
    int32_t lines = tree[kTreeLinesAt];
    if (lines > kLines) {
        static bool s_reported = false;
        if (!s_reported) {
            s_reported = true;
            DebugPrint("CCampQuartzPointWindow: character %u has %d slot lines, the window shows "
                       "the first %d\n",
                       chr, lines, kLines);
        }
        // The arrays in Totals hold six lines; a larger count would write past them.
        lines = kLines;
    }
    totals->lines = lines;
    const bool corvaneSet = m_pOwner->m_CorvaneMenu.m_ != nullptr;
    const int cursorSlot = m_pOwner->GetCursorQuartzSlot();
    uint32_t highlighted = 0;
    const bool listSet = m_pOwner->m_QuartzMenu.HighlightedValue(&highlighted);
    const stQuartzSlot* slots = g.m_SaveData.m_Quartz[chr];
    CItemProc& rules = g.m_ItemProc;
    for (int j = 0; j < lines; ++j) {
        const uint8_t* line = tree + kTreeFirstLine + j * kTreeLineBytes;
        totals->dim[j] = true;
        for (int k = 0; k < CSSaveData::kQuartzSlots && line[k] != kLineEnd; ++k) {
            const uint8_t n = line[k];
            // A byte outside the slot range is passed over without ending the line.
            if (n >= CSSaveData::kQuartzSlots) {
                continue;
            }
            // One slot equal to the cursor's is enough to light the line; without the corvane
            // menu, having a valid slot is enough.
            if (!corvaneSet || n == cursorSlot) {
                totals->dim[j] = false;
            }
            bool substituted = false;
            if (n == cursorSlot && listSet) {
                const uint16_t q = CCampQuartzMenu::QuartzOf(highlighted);
                // The remove line replaces the slot's quartz with nothing and a fitting quartz
                // replaces it with its own values. One that does not fit leaves the preview equal
                // to the current state.
                if (q == 0) {
                    substituted = true;
                } else if ((highlighted & CCampQuartzMenu::kFits) != 0) {
                    AddQuartz(rules, q, totals->preview[j]);
                    substituted = true;
                }
            }
            if (slots[n].m_wLevel != 0 && slots[n].m_wId != 0) {
                AddQuartz(rules, slots[n].m_wId, totals->now[j]);
                // If the slot's quartz gives 3 of an element and the highlighted one 5, the line
                // gains 3 in now and 5 in preview.
                if (!substituted) {
                    AddQuartz(rules, slots[n].m_wId, totals->preview[j]);
                }
            }
        }
    }
}

uint32_t CCampQuartzPointWindow::TotalColour(int32_t now, int32_t preview, bool dim,
                                             uint32_t colour)
{
    // Dimming comes first and hides no change: a dimmed line lacks the cursor's slot, so its two
    // totals are equal.
    if (dim) {
        return colour & kDimMask;
    }
    if (preview > now) {
        return colour & kRiseMask;
    }
    return preview < now ? colour & kFallMask : colour;
}

void CCampQuartzPointWindow::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pOwner == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    for (int e = 0; e < kElements; ++e) {
        DrawIconXY(35 + kColumnPitch * e, -6, CGlobal::GetItemIconIndex(e + 1), 16, 12, 0);
    }
    SetFontSize(1, 0);
    PutText(-2, -4, "Line", kColourLineLabel, 400, 1.0f);
    Totals totals;
    SumTotals(&totals);
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    const int32_t t = w.m_nTitleMargin;
    const uint32_t alpha = w.m_dwColour >> 24;
    char text[8];
    for (int j = 0; j < totals.lines; ++j) {
        const int32_t top = y + t + kRowPitch * j;
        g.m_Window.SetGuState(0, 1, 0);
        // The strip gets 30% of the window's alpha, so 255 gives 76. The line colours leave the
        // top byte empty, which lets the alpha be ORed in.
        const auto stripAlpha = static_cast<uint32_t>(0.3f * static_cast<float>(alpha));
        CYr6Calc::DrawTexRect(g.m_nTexWhite, x + 7, top + 23, x + w.m_nInnerWidth + 25, top + 34,
                              0.0f, 0.0f, 1.0f, 1.0f, kLineColour[j] | stripAlpha << 24, 0, 0.0f);
        const uint32_t mark = kLineColour[j] | alpha << 24;
        // The second pass keeps only the low six bits of the alpha: 0xFF becomes 0x3F.
        for (const uint32_t colour : {mark, mark & 0x3FFFFFFF}) {
            CYr6Calc::DrawTexRect(m_pOwner->m_nIconTex, x + 12, top + 22, x + 46, top + 34, 0.0f,
                                  80.0f * kSheet, 32.0f * kSheet, 96.0f * kSheet, colour, 0, 0.0f);
        }
        g.m_Window.SetGuState(0, 0, 0);
        for (int e = 0; e < kElements; ++e) {
            std::snprintf(text, sizeof(text), "%2d", totals.preview[j][e]);
            g.DrawNumber(
                x + 52 + kColumnPitch * e, y + kRowPitch * j + 24, text, 1,
                TotalColour(totals.now[j][e], totals.preview[j][e], totals.dim[j], w.m_dwColour),
                0);
        }
    }
}
