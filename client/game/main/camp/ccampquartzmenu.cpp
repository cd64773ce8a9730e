/*
 * Lists the quartz that can go into the slot chosen in the corvane menu. Open sizes the window and
 * has BuildList pack each line into one 32-bit value: item id, count and a fit mark. DrawText
 * unpacks the same values at each draw, and HighlightedValue hands the value under the cursor to
 * the windows that preview the quartz. The owner supplies the member and the slot, so Open stores
 * it before the list is built.
 */
#include "game/main/camp/ccampquartzmenu.h"

#include <cstdio>

#include "game/main/camp/ccampbase.h"
#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr int32_t kVisible = 9;
constexpr int32_t kColumns = 20;
constexpr int32_t kLayoutLines = 12;
constexpr int32_t kStyle = 2;
constexpr int16_t kInnerWidth = 145;
constexpr int16_t kInnerHeight = 144;
constexpr float kFadeSpeed = 1.3f;
constexpr int32_t kHiddenX = 343;
constexpr int32_t kHomeX = 303;
constexpr uint8_t kQuartzType = 18;
constexpr int32_t kColourRemove = 5;
constexpr int32_t kColourName = 0;
constexpr int32_t kColourDisabled = 6;
constexpr int32_t kLevelIconBase = 124;
constexpr uint32_t kDimMask = 0xFF666666;
constexpr int kSoundDecide = 10;
constexpr char kRemoveText[] = "Set Quartz";

} // namespace

void CCampQuartzMenu::Open(CCampBase* owner, int32_t x, int32_t y)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    m_pOwner = owner;
    // An existing work block is reused; if a new one cannot be set up, no list is built and no
    // window is added.
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = kVisible;
    layout.columns = kColumns;
    layout.lineCount = kLayoutLines;
    SetLayout(layout);
    CWindowWork& w = *m_;
    w.m_Notify = {&CGlobal::NotifyHelp<&CGlobal::SetHelpWindowItem>, &g};
    w.m_pdwValues = g.m_adwMenuValues;
    w.m_bStyle = kStyle;
    // The outer size changes by the same difference as the inner one, which keeps the frame's
    // margin, so it is computed before the inner size is overwritten. An inner width of 160 with
    // an outer width of 176 would give an outer width of 161.
    w.m_nOuterWidth += kInnerWidth - w.m_nInnerWidth;
    w.m_nOuterHeight += kInnerHeight - w.m_nInnerHeight;
    w.m_nInnerWidth = kInnerWidth;
    w.m_nInnerHeight = kInnerHeight;
    SetLineRects(kInnerWidth);
    w.m_fFadeSpeed = kFadeSpeed;
    ClearItems();
    BuildList();
    CYr6Window::Open(1);
    g.AddWindow(this, 0, 1);
}

void CCampQuartzMenu::BuildList()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindowWork& w = *m_;
    w.m_pdwValues = g.m_adwMenuValues;
    w.m_wFlags |= kWorkValueGate;
    w.m_nLineCount = 0;
    AddItem(nullptr, kRemoveLine, 1);
    const uint16_t chr = m_pOwner != nullptr ? m_pOwner->SelectedChrId() : CampPartyEntry::kEmpty;
    const int slot = m_pOwner != nullptr ? m_pOwner->GetRowQuartzSlot() : 0;
    const CItemProc& rules = g.m_ItemProc;
    for (const stItemEntry& entry : g.m_SaveData.m_Inventory) {
        if (w.m_nLineCount >= kMaxLines) {
            break;
        }
        // Empty entries are skipped rather than ending the scan, so the inventory may have gaps.
        if (entry.m_wId == 0 || rules.GetItemType(entry.m_wId) != kQuartzType) {
            continue;
        }
        const int check = rules.CheckQuartz(chr, entry.m_wId, slot);
        // Only these three answers dim a line; whatever else CheckQuartz returns counts as
        // fitting.
        const bool fits = check != CItemProc::kQuartzSameType &&
                          check != CItemProc::kQuartzWrongElement &&
                          check != CItemProc::kQuartzLevelLow;
        // The count is cut to 12 bits to keep it out of the top four, which hold the fit mark. Id
        // 0x0123 with a count of 5 that fits gives 0xF0050123.
        const uint32_t value = entry.m_wId | (static_cast<uint32_t>(entry.m_wCount & 0xFFF) << 16) |
                               (fits ? kFits : 0u);
        AddItem(nullptr, value, 1);
    }
    ClampCursor();
}

bool CCampQuartzMenu::HighlightedValue(uint32_t* value) const
{
    if (m_ == nullptr || m_->m_pdwValues == nullptr) {
        return false;
    }
    const int32_t line = m_->m_nTopLine + m_->m_nCursor;
    if (m_->m_nCursor < 0 || line < 0 || line >= m_->m_nLineCount) {
        return false;
    }
    *value = m_->m_pdwValues[line];
    return true;
}

void CCampQuartzMenu::Update()
{
    SlideX(kHiddenX, kHomeX);
}

void CCampQuartzMenu::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_->m_pdwValues == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    const CItemProc& rules = g.m_ItemProc;
    char count[16];
    for (int32_t i = 0; i < w.m_nVisibleLines && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const uint32_t value = w.m_pdwValues[w.m_nTopLine + i];
        const uint32_t id = value & 0xFFFF;
        if (id == kRemoveId) {
            PutTextCell(2, i, kRemoveText, kColourRemove);
            continue;
        }
        if (id == 0) {
            continue;
        }
        const bool disabled = (value & kFits) == 0;
        const int32_t dark = disabled ? 1 : 0;
        const int32_t row = w.m_nTitleMargin + w.m_nLineHeight * i - 1;
        DrawIconXY(-2, row, rules.GetItemIcon(static_cast<int32_t>(id)), 16, 16, dark);
        PutText(15, row + 2, rules.GetItemName(static_cast<int32_t>(id)),
                disabled ? kColourDisabled : kColourName, 400, 1.0f);
        ItemData item;
        rules.CopyItemData(&item, static_cast<int32_t>(id));
        DrawIconXY(104, row + 1, kLevelIconBase + item.level, 16, 16, dark);
        // Clearing the top four bits drops the fit mark before the shift: 0xF0050123 leaves 5,
        // printed as "x 5".
        std::snprintf(count, sizeof(count), "x%2u", (value & 0x0FFFFFFF) >> 16);
        g.DrawNumber(w.m_nX + 138, w.m_nY + w.m_nTitleMargin + w.m_nLineHeight * i + 16, count, 1,
                     disabled ? w.m_dwColour & kDimMask : w.m_dwColour, 0);
    }
}

void CCampQuartzMenu::DrawTitle(const char*)
{
    if (m_ == nullptr || m_pOwner == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    constexpr float kSheet = 1.0f / 512.0f;
    const int32_t x0 = w.m_nX + w.m_nInnerWidth / 2 - 7;
    // Source and target are both 45 by 10 pixels, so the label is drawn unscaled.
    CYr6Calc::DrawTexRect(m_pOwner->m_nCampTex, x0, w.m_nY + 2, x0 + 45, w.m_nY + 12,
                          336.0f * kSheet, 372.0f * kSheet, 381.0f * kSheet, 382.0f * kSheet,
                          w.m_dwColour, 0, 0.0f);
}

void CCampQuartzMenu::PlayMenuSound(int32_t code, int32_t play)
{
    // Zero and above count as a decided line; negative codes go on to the base menu.
    if (code >= 0) {
        ScriptSound::Current().SoundEffectPlay(kSoundDecide, 1, 0, 100, 0, 35, 0);
        return;
    }
    CYr6Menu::PlayMenuSound(code, play);
}
