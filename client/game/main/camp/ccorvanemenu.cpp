/*
 * Lists the selected member's seven slots, one a row, in a quartz view or a slot service view.
 * Both openers go through OpenCommon, which ties the row value and enable arrays to the window's
 * work block; they then fill the order table, refresh the rows, and open and register the window.
 * Refresh rewrites those shared arrays from the save data and the slot tree, so it has to run
 * again when the selected member changes, as MoveCursor does in a shop. Drawing turns a row into a
 * slot through the same order table before it looks up level, element or colour.
 */
#include "game/main/camp/ccorvanemenu.h"

#include <algorithm>
#include <cstring>

#include "game/main/camp/ccampmenu.h"
#include "game/main/camp/corvane_links.h"
#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kX = 117;
constexpr int32_t kY = 48;
constexpr int32_t kInnerWidth = 156;
constexpr int32_t kInnerHeight = 82;
constexpr int32_t kShopSlotsHeight = 108;
constexpr int32_t kStyle = 2;
constexpr float kFadeSpeed = 1.3f;
constexpr int32_t kHiddenY = 88;
constexpr int32_t kHomeY = 48;
constexpr uint32_t kSoundCancel = 0x1;
constexpr uint32_t kRowValueFlags = 0xF0000000u;
constexpr int32_t kRowPitch = 14;
constexpr int32_t kMouseWidth = 124;
constexpr uint8_t kSlotHelpMode = 4;
// Bit of the second mode word: enhancing is not offered.
constexpr uint32_t kMode2NoEnhance = 0x80;
constexpr int32_t kIconClosed = 40;
constexpr int32_t kIconElement = 32;
constexpr int32_t kIconLevel = 124;
constexpr int32_t kColourNormal = 0;
constexpr int32_t kColourDimmed = 6;
constexpr int32_t kTextWeight = 400;

// Which slot each row shows, by character: row 0 is always the centre.
constexpr uint8_t kSlotOrder[CCorvaneMenu::kCharacters][CCorvaneMenu::kRows] = {
    {0, 2, 1, 6, 5, 4, 3}, {0, 4, 5, 6, 1, 2, 3}, {0, 3, 2, 1, 6, 5, 4}, {0, 4, 3, 2, 1, 6, 5},
    {0, 3, 4, 5, 6, 1, 2}, {0, 5, 4, 3, 2, 1, 6}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6},
    {0, 4, 3, 2, 1, 6, 5}, {0, 3, 4, 5, 6, 2, 1}, {0, 2, 1, 4, 5, 3, 6}, {0, 2, 1, 4, 5, 3, 6},
};

constexpr const char* kElementNames[8] = {"",     "Earth", "Water", "Fire",
                                          "Wind", "Time",  "Space", "Mirage"};
constexpr uint32_t kLineColours[4] = {0xFF8800, 0x4488FF, 0x00AA33, 0xFF8888};
// A row's element name stands at x 132, where four letters end inside the
// row's strip; the letters have a fixed pitch, so a longer name ("Water",
// "Mirage") starts as many letters further left and ends there too, instead
// of running into the frame or past the window.
constexpr int32_t kElementNameX = 132;
constexpr int32_t kElementNameLetters = 4;

constexpr const char* kCanOpen = "Can Open";
constexpr const char* kCanEnhance = "Can Enhance";
constexpr const char* kNothing = "--------";

// The camp sheet's "Slot" label.
constexpr float kTitleU0 = 336.0f / 512.0f;
constexpr float kTitleV0 = 362.0f / 512.0f;
constexpr float kTitleU1 = 361.0f / 512.0f;
constexpr float kTitleV1 = 372.0f / 512.0f;

// Steps left by half a glyph width for each letter past four. With a glyph width of 12, "Mirage"
// has six letters and starts at 132 - 2 * 6 = 120, while "Fire" and an empty name stay at 132.
int32_t ElementNameX(const char* name, int32_t glyphWidth)
{
    const auto letters = static_cast<int32_t>(std::strlen(name));
    return kElementNameX - std::max(0, letters - kElementNameLetters) * (glyphWidth / 2);
}

uint32_t WithAlpha(uint32_t colour, float alpha)
{
    return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

} // namespace

// Sets up what both openers share. It returns nothing: the openers look at m_ afterwards to learn
// whether there is a work block to go on with.
void CCorvaneMenu::OpenCommon(CCampBase* party, int32_t innerHeight)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    m_pParty = party;
    // A work block left from an earlier opening is used again; Init runs when there is none.
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetWindow(kX, kY, kInnerWidth, innerHeight, kStyle, kRows, 0);
    CWindowWork& w = *m_;
    // The work block points into this object's own arrays, so what Refresh writes later reaches
    // the window without being handed over again. The object must therefore outlive the window's
    // use of them.
    w.m_pdwValues = m_adwRowValue;
    w.m_pbEnable = m_abEnable;
    w.m_nLineCount = kRows;
    w.m_fFadeSpeed = kFadeSpeed;
    w.m_wFlags |= kWorkValueGate;
}

void CCorvaneMenu::OpenForCamp(CCampMenu* camp)
{
    m_pCamp = camp;
    // With no shop set, MoveCursor skips its member switching and goes straight to the ordinary
    // movement.
    m_pShop = nullptr;
    m_nShopMode = 0;
    OpenCommon(camp, kInnerHeight);
    if (m_ == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    m_->m_Notify = {&ShowCorvaneSlotHelp, &g};
    m_->m_dwSoundFlags = ~kSoundCancel;
    // Must come before Refresh, which finds each row's slot through this table. While the table is
    // still zeroed, all seven rows would name the centre slot.
    InitSlotOrder();
    Refresh();
    Open(1);
    g.AddWindow(this, 0, 1);
}

void CCorvaneMenu::OpenForShop(CShopMenu* shop, int32_t mode)
{
    // A camp pointer left from an earlier opening would make IsQuartzView true even for mode 0, so
    // it is cleared here.
    m_pCamp = nullptr;
    m_pShop = shop;
    m_nShopMode = mode;
    // Mode 1 takes the inner height 82; the slot service and any other mode take 108.
    OpenCommon(shop, mode == 1 ? kInnerHeight : kShopSlotsHeight);
    if (m_ == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    // With no camp set, this is the same test as IsQuartzView, so the help callback fits the rows
    // being shown.
    if (mode != 0) {
        m_->m_Notify = {&ShowCorvaneSlotHelp, &g};
    } else {
        m_->m_Notify = {&ShowSlotHelp, &g};
        m_->m_bHelpMode = kSlotHelpMode;
    }
    m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    m_->m_dwSoundFlags = ~0u;
    InitSlotOrder();
    Refresh();
    Open(1);
    g.AddWindow(this, 0, 1);
}

void CCorvaneMenu::InitSlotOrder()
{
    std::memcpy(m_abSlotOrder, kSlotOrder, sizeof(m_abSlotOrder));
}

// The inverse of SlotAt. Character 0 has the order 0, 2, 1, 6, 5, 4, 3, so its slot 6 is found on
// row 3; a slot of 7 or more matches no row.
int32_t CCorvaneMenu::FindRow(int32_t chr, int32_t slot) const
{
    if (chr < 0 || chr >= kCharacters) {
        return -1;
    }
    for (int32_t row = 0; row < kRows; ++row) {
        if (m_abSlotOrder[chr][row] == slot) {
            return row;
        }
    }
    return -1;
}

int32_t CCorvaneMenu::SlotAt(int32_t chr, int32_t row) const
{
    if (chr < 0 || chr >= kCharacters || row < 0 || row >= kRows) {
        return -1;
    }
    return m_abSlotOrder[chr][row];
}

// The callers test for a negative result before they index the order table or the save data with
// it.
int32_t CCorvaneMenu::SelectedChr() const
{
    if (m_pParty == nullptr) {
        return -1;
    }
    const uint16_t chr = m_pParty->SelectedChrId();
    if (chr >= kCharacters) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported, "CCorvaneMenu: a member outside the slot order table has no "
                                   "slot rows; none are shown\n");
        return -1;
    }
    return chr;
}

// Clears the enable bytes before anything can return, so a missing member or record leaves no row
// to choose. The enable bytes then follow the rule of the view in use.
void CCorvaneMenu::Refresh()
{
    std::memset(m_abEnable, 0, sizeof(m_abEnable));
    const int32_t c = SelectedChr();
    if (m_pGlobal == nullptr || c < 0) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    for (int32_t i = 0; i < kRows; ++i) {
        // Row 1 of character 0 shows slot 2, so its value is 0xF0000002.
        m_adwRowValue[i] = kRowValueFlags | m_abSlotOrder[c][i];
    }
    if (IsQuartzView()) {
        for (int32_t i = 0; i < kRows; ++i) {
            const int32_t n = m_abSlotOrder[c][i];
            const stQuartzSlot& slot = g.m_SaveData.m_Quartz[c][n];
            m_abEnable[i] = slot.m_wId != 0 || g.GetQuartzSlotLevel(c, n) != 0 ? 1 : 0;
            // The line rectangles hold left, top, right and bottom, scaled from the window's
            // position at the time of the call. With m_nY at 48, row 2 spans y 92 to 106 before
            // scaling.
            if (m_ != nullptr) {
                const int32_t x = m_->m_nX;
                const int32_t y = m_->m_nY + 16 + kRowPitch * i;
                m_aLineRect[i][0] = g.m_Window.ScaleX(x);
                m_aLineRect[i][1] = g.m_Window.ScaleY(y);
                m_aLineRect[i][2] = g.m_Window.ScaleX(x + kMouseWidth);
                m_aLineRect[i][3] = g.m_Window.ScaleY(y + kRowPitch);
            }
        }
        return;
    }
    // A member without a slot-opening record has no costs: no slot is
    // offered.
    if (g.GetSlotTreeRecord(c) == nullptr) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported, "CCorvaneMenu::Refresh: a member without a t_sltget record "
                                   "is offered no slot\n");
        return;
    }
    const uint8_t* tree = g.GetCorvaneTreeData(c);
    const bool noEnhance = g.m_SaveData.TestMode2(kMode2NoEnhance) != 0;
    // Each tree line is walked from its start. Open slots are passed and the first closed one ends
    // the walk, so with levels 1, 1, 0, 0 along a line the third slot can be opened and the fourth
    // stays disabled until the third is open.
    for (int32_t j = 0; j < corvane::LineCount(tree); ++j) {
        for (int32_t k = 0; k < corvane::kLineSlots; ++k) {
            const uint8_t n = corvane::LineSlot(tree, j, k);
            if (n == corvane::kLineEnd) {
                break;
            }
            const int32_t r = FindRow(c, n);
            if (r < 0) {
                static bool s_reported = false;
                DebugPrintOnce(s_reported, "CCorvaneMenu::Refresh: a slot tree line names a slot "
                                           "of 7 or more; it is skipped\n");
                continue;
            }
            const int level = g.GetQuartzSlotLevel(c, n);
            if (level == 0) {
                m_abEnable[r] = 1;
                break;
            }
            // Reaching the level limit or having enhancing switched off is enough to give 0. A
            // slot reached on two lines gets the same byte from both, because the value depends on
            // the slot's level and not on the line.
            m_abEnable[r] = level >= CItemProc::ReturnTwo() || noEnhance ? 0 : 1;
        }
    }
}

void CCorvaneMenu::Update()
{
    SlideY(kHiddenY, kHomeY);
}

void CCorvaneMenu::DrawTitle(const char*)
{
    if (m_ == nullptr || m_pParty == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    // The label's 25 by 10 texels fill a 25 by 12 rectangle starting 3 right of the middle of the
    // inner width. With m_nX 117 and width 156 it runs from x 198 to 223.
    const int32_t x0 = w.m_nX + w.m_nInnerWidth / 2;
    CYr6Calc::DrawTexRect(m_pParty->m_nCampTex, x0 + 3, w.m_nY + 2, x0 + 28, w.m_nY + 14, kTitleU0,
                          kTitleV0, kTitleU1, kTitleV1, w.m_dwColour, 0, 0.0f);
}

void CCorvaneMenu::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    DrawWindowFrame();
    DrawTitle("");
    const int32_t c = SelectedChr();
    // Without a valid member the frame and the label still appear, just with no rows in them.
    if (c < 0) {
        return;
    }
    if (IsQuartzView()) {
        DrawQuartzRows(c);
    } else {
        DrawSlotRows(c);
    }
}

void CCorvaneMenu::DrawQuartzRows(int32_t chr)
{
    if (m_ == nullptr || m_pGlobal == nullptr || chr < 0 || chr >= kCharacters) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    const uint8_t* tree = g.GetCorvaneTreeData(chr);
    for (int32_t i = 0; i < kRows; ++i) {
        const int32_t n = m_abSlotOrder[chr][i];
        const stQuartzSlot& slot = g.m_SaveData.m_Quartz[chr][n];
        const bool closed = g.GetQuartzSlotLevel(chr, n) == 0;
        // The strip's share of the window alpha is 0.4 on the cursor row and 0.2 elsewhere, and a
        // closed slot keeps 0.3 of that. At window alpha 255 an open cursor row gets 102 and a
        // closed one 30.
        float f = i == w.m_nCursor ? 0.4f : 0.2f;
        if (closed) {
            f *= 0.3f;
        }
        g.m_Window.SetGuState(0, 1, 0);
        // GetSlotColour brings an alpha of its own, which WithAlpha replaces with the strip's.
        CYr6Calc::FillRect2D(WithAlpha(GetSlotColour(n), w.m_fAlpha * f), x + 5,
                             y + 16 + kRowPitch * i, w.m_nInnerWidth + 22, 13, 0.0f);
        g.m_Window.SetGuState(0, 0, 0);
        const char* text = "";
        // The first bytes of the tree data are read as one attribute per slot. Attribute 2 gives
        // icon 34 and the name "Water"; without tree data the attribute is 0.
        const uint8_t attribute = tree != nullptr ? tree[n] : 0;
        if (closed) {
            DrawIconXY(-3, kRowPitch * i - 2, kIconClosed, 16, 16, 0);
        } else if (slot.m_wId != 0) {
            DrawIconXY(-3, kRowPitch * i - 2, g.m_ItemProc.GetItemIcon(slot.m_wId), 16, 16, 0);
            text = g.m_ItemProc.GetItemName(slot.m_wId);
        } else {
            DrawIconXY(-3, kRowPitch * i - 2, kIconElement + attribute, 16, 16, 0);
        }
        DrawIconXY(10, kRowPitch * i, kIconLevel + g.GetQuartzSlotLevel(chr, n), 16, 16,
                   closed ? 1 : 0);
        PutText(27, kRowPitch * i, text, kColourNormal, kTextWeight, 1.0f);
        // The bound keeps the lookup inside the eight names; a larger attribute prints an empty
        // name.
        const char* element = attribute < 8 ? kElementNames[attribute] : "";
        PutText(ElementNameX(element, w.m_nGlyphWidth), kRowPitch * i, element,
                closed ? kColourDimmed : kColourNormal, kTextWeight, 1.0f);
    }
    DrawCursor(static_cast<float>(x - 12), static_cast<float>(y + kRowPitch * w.m_nCursor - 7),
               1.0f);
}

// Repeats the level and mode tests of Refresh for open slots. For a closed slot it reads the
// enable byte instead, since that depends on the slots before it on the tree line, so Refresh must
// have run for `chr`.
const char* CCorvaneMenu::SlotServiceText(int32_t chr, int32_t row) const
{
    // SlotAt gives -1 for a bad row as well as a bad character, which also keeps m_abEnable[row]
    // below in range.
    const int32_t n = SlotAt(chr, row);
    if (n < 0 || m_pGlobal == nullptr) {
        return kNothing;
    }
    const int level = m_pGlobal->GetQuartzSlotLevel(chr, n);
    if (level == 0) {
        return m_abEnable[row] != 0 ? kCanOpen : kNothing;
    }
    if (level >= CItemProc::ReturnTwo() || m_pGlobal->m_SaveData.TestMode2(kMode2NoEnhance) != 0) {
        return kNothing;
    }
    return kCanEnhance;
}

void CCorvaneMenu::DrawSlotRows(int32_t chr)
{
    if (m_ == nullptr || m_pGlobal == nullptr || chr < 0 || chr >= kCharacters) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    const int32_t pitch = w.m_nLineHeight;
    const int32_t band = w.m_nTitleMargin + pitch;
    const uint8_t* tree = g.GetCorvaneTreeData(chr);
    for (int32_t i = 0; i < kRows; ++i) {
        const int32_t n = m_abSlotOrder[chr][i];
        const int level = g.GetQuartzSlotLevel(chr, n);
        const uint8_t attribute = tree != nullptr ? tree[n] : 0;
        g.m_Window.SetGuState(0, 1, 0);
        // The strips are stronger than in the quartz view, 0.8 of the window alpha on the cursor
        // row and 0.5 elsewhere, and closed slots are not dimmed.
        CYr6Calc::FillRect2D(
            WithAlpha(GetSlotColour(n), w.m_fAlpha * (i == w.m_nCursor ? 0.8f : 0.5f)), x + 5,
            y + 16 + i * band, w.m_nInnerWidth + 22, pitch - 1, 0.0f);
        g.m_Window.SetGuState(0, 0, 0);
        // A closed slot shows icon 40 in place of its element; an open one with attribute 3 shows
        // icon 35.
        DrawIconXY(-3, pitch * i, level == 0 ? kIconClosed : kIconElement + attribute, 16, 16, 0);
        DrawIconXY(10, pitch * i + 1, kIconLevel + level, 16, 16, 0);
        PutText(27, pitch * i + 1, SlotServiceText(chr, i), kColourNormal, kTextWeight, 1.0f);
    }
    DrawCursor(static_cast<float>(x - 12), static_cast<float>(y + 18 * w.m_nCursor - 6), 1.0f);
}

uint32_t CCorvaneMenu::GetSlotColour(int32_t slot) const
{
    const float alpha = m_ != nullptr ? m_->m_fAlpha * 0.3f : 0.0f;
    if (slot == corvane::kCentre) {
        return WithAlpha(kCentreColour, alpha);
    }
    const int32_t c = SelectedChr();
    const uint8_t* tree =
        m_pGlobal != nullptr && c >= 0 ? m_pGlobal->GetCorvaneTreeData(c) : nullptr;
    for (int32_t j = 0; j < corvane::LineCount(tree); ++j) {
        for (int32_t k = 0; k < corvane::kLineSlots; ++k) {
            if (corvane::LineSlot(tree, j, k) == slot) {
                // There are four line colours, so a slot found on a line of index 4 or more gets
                // 0, the same as a slot on no line.
                return WithAlpha(j < 4 ? kLineColours[j] : 0, alpha);
            }
        }
    }
    return WithAlpha(0, alpha);
}

int CCorvaneMenu::MoveCursor(uint32_t word)
{
    if (m_ == nullptr || (m_->m_wFlags & kWorkClosing) != 0) {
        return kNone;
    }
    if (m_pShop != nullptr && m_pGlobal != nullptr) {
        // SwitchMember's result is negated: false is what counts as a changed member here.
        const bool changed = !m_pShop->SwitchMember(m_pGlobal->m_Pad);
        if (changed) {
            m_pShop->m_Picture.Load();
            m_pShop->m_Picture.Show();
            // Until this runs the row values and enable bytes still belong to the previous member,
            // so it comes before the help callback below.
            Refresh();
        }
        // In a shop the callback runs on every call that gets this far, not just when the cursor
        // moves: after a member switch the same row can stand for another slot.
        if (m_->m_Notify.IsSet()) {
            m_->m_Notify.m_pfn(m_->m_Notify.m_pOwner, m_->m_nTab, GetCursorIndex(), this);
        }
        // The input that switched the member is used up here, so it cannot move the cursor or
        // choose a row as well.
        if (changed) {
            return kNone;
        }
    }
    return CYr6Menu::MoveCursor(word);
}
