/*
 * Lists the equipment a member can wear in one slot, headed by a line that removes the current
 * piece. Setup prepares the window and calls BuildList, which filters and sorts the inventory into
 * the global object's shared menu values. DrawText unpacks the item id and count from those words,
 * so any other menu that writes to them changes what this list shows until BuildList runs again.
 */
#include "game/main/camp/ccampequipitemmenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/camp/ccampbase.h"
#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr int32_t kX = 292;
constexpr int32_t kY = 48;
constexpr int32_t kInnerWidth = 154;
constexpr int32_t kInnerHeight = 146;
constexpr int32_t kStyle = 2;
constexpr int32_t kVisible = 9;
constexpr float kFadeSpeed = 1.3f;
constexpr int32_t kHiddenX = 332;
constexpr int32_t kSharedSlot = 3; // slot 4 takes what slot 3 takes
constexpr int32_t kColourRemove = 5;
constexpr int32_t kColourName = 0;
constexpr int kSoundDecide = 10;
constexpr char kRemoveText[] = "Remove Equipment";
// The slot kinds' title tags: their widths in the camp sheet.
constexpr int32_t kTagWidth[4] = {45, 36, 36, 65};

} // namespace

int16_t CCampEquipItemMenu::NameWidth(const char* name, int16_t normal)
{
    // The length is counted in bytes, not characters; a null name keeps the normal width.
    return name != nullptr && std::strlen(name) >= kLongName ? kNarrowWidth : normal;
}

void CCampEquipItemMenu::Setup(CCampBase* base, int32_t slot)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetFontSize(3, 0);
    SetWindow(kX, kY, kInnerWidth, kInnerHeight, kStyle, kVisible, 0);
    CWindowWork& w = *m_;
    w.m_Notify = {&CGlobal::NotifyHelp<&CGlobal::SetHelpWindowItem>, &g};
    w.m_bStyle = kStyle;
    w.m_fFadeSpeed = kFadeSpeed;
    w.m_nTitleMargin = 0;
    w.m_wFlags |= kWorkNoFill;
    // The base supplies the member here and the camp texture in DrawTitle, which draws nothing
    // without it.
    m_pBase = base;
    BuildList(base != nullptr ? base->SelectedChrId() : CampPartyEntry::kEmpty, slot);
}

void CCampEquipItemMenu::BuildList(uint16_t chr, int32_t slot)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindowWork& w = *m_;
    slot = std::max(slot, 0);
    uint32_t* values = g.m_adwMenuValues;
    w.m_pdwValues = values;
    ClearItems();
    values[0] = kRemoveLine;
    int32_t count = 1;
    w.m_nKind = slot;
    const int32_t wanted = slot == CCampEquipMenu::kSlots - 1 ? kSharedSlot : slot;
    const CItemProc& rules = g.m_ItemProc;
    // An id outside the characters lists nothing it could wear.
    if (chr < CCampBase::kCharacters) {
        for (const stItemEntry& entry : g.m_SaveData.m_Inventory) {
            // The cut comes before sorting: with a full list, the items kept are the first matches
            // in inventory order.
            if (count >= kMaxLines) {
                break;
            }
            if (entry.m_wId == 0) {
                continue;
            }
            ItemData item;
            rules.CopyItemData(&item, entry.m_wId);
            // The cheaper slot test comes first, and CanEquip is asked only about items of the
            // wanted kind.
            if (CItemProc::GetEquipSlot(item.type) != wanted ||
                rules.CanEquip(chr, entry.m_wId) == 0) {
                continue;
            }
            // Count in the upper half, id in the lower: three of item 500 give 0x000301F4. The
            // cast widens the count before the shift.
            values[count++] = static_cast<uint32_t>(entry.m_wCount) << 16 | entry.m_wId;
        }
    }
    // Starting at values + 1 keeps the remove line on top. Only the id half takes part in the
    // comparison, never the count.
    std::sort(values + 1, values + count, [&rules](uint32_t a, uint32_t b) {
        return rules.CompareItems(static_cast<uint16_t>(a & 0xFFFF),
                                  static_cast<uint16_t>(b & 0xFFFF)) < 0;
    });
    w.m_nLineCount = static_cast<int16_t>(count);
    // Needs the new line count, since a shorter list could leave the cursor past its end.
    ClampCursor();
}

void CCampEquipItemMenu::Update()
{
    // The window slides 40 pixels to the left, from x 332 to its place at 292.
    SlideX(kHiddenX, kX);
}

void CCampEquipItemMenu::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_->m_pdwValues == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindowWork& w = *m_;
    const CItemProc& rules = g.m_ItemProc;
    char count[16];
    for (int32_t i = 0; i < w.m_nVisibleLines && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const uint32_t value = w.m_pdwValues[w.m_nTopLine + i];
        if (value == kRemoveLine) {
            PutTextCell(1, i, kRemoveText, kColourRemove);
            // The remove line holds no item, so it must skip the icon, name and count lookups
            // below.
            continue;
        }
        const auto id = static_cast<uint16_t>(value & 0xFFFF);
        DrawIconXY(-8, w.m_nTitleMargin + i * w.m_nLineHeight, rules.GetItemIcon(id), 16, 16, 0);
        const char* name = rules.GetItemName(id);
        const int16_t normal = w.m_nGlyphWidth;
        w.m_nGlyphWidth = NameWidth(name, normal);
        PutTextCell(1, i, name, kColourName);
        // The glyph width belongs to the window, so without this the next row would take the
        // narrow width for its normal one.
        w.m_nGlyphWidth = normal;
        std::snprintf(count, sizeof(count), "x%2u", value >> 16);
        g.DrawNumber(w.m_nX + 152, w.m_nY + 18 + i * w.m_nLineHeight, count, 0, w.m_dwColour, 0);
    }
}

void CCampEquipItemMenu::DrawTitle(const char*)
{
    if (m_ == nullptr || m_pBase == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    // Slot 4 shares the last tag, and the cap keeps the index inside the four widths. Kind 3 is 65
    // wide and is cut from sheet rows 332 to 342.
    const int32_t kind = std::min(Slot(), kSharedSlot);
    const int32_t width = kTagWidth[kind];
    const int32_t x0 = w.m_nX + w.m_nOuterWidth / 2 - (width - 30) / 2;
    constexpr float kSheet = 1.0f / 512.0f;
    CYr6Calc::DrawTexRect(m_pBase->m_nCampTex, x0, w.m_nY + 2, x0 + width, w.m_nY + 12, 0.65625f,
                          static_cast<float>(302 + 10 * kind) * kSheet,
                          static_cast<float>(336 + width) * kSheet,
                          static_cast<float>(312 + 10 * kind) * kSheet, w.m_dwColour, 0, 0.0f);
}

void CCampEquipItemMenu::PlayMenuSound(int32_t code, int32_t play)
{
    // Codes of 0 and above play the decide sound without consulting play; negative codes follow
    // the base menu's rule.
    if (code >= 0) {
        ScriptSound::Current().SoundEffectPlay(kSoundDecide, 1, 0, 100, 0, 35, 0);
        return;
    }
    CYr6Menu::PlayMenuSound(code, play);
}
