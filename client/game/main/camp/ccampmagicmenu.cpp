/*
 * Lists the selected member's arts with their EP costs and marks the ones that can be used now.
 * BuildList reads the member's arts from the save data and packs id, cost and usability into line
 * values, which DrawText and ShowArtsHelp take apart again. ApplyQuartzPreview runs the same
 * BuildList over a temporarily changed quartz slot, so both cases share one set of rules. Open has
 * to come first, since it sets the global object and the camp that the other methods check for.
 */
#include "game/main/camp/ccampmagicmenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kX = 116;
constexpr int32_t kY = 48;
constexpr int32_t kHiddenY = 88;
constexpr int32_t kInnerWidth = 160;
constexpr int32_t kInnerHeight = 144;
constexpr int32_t kStyle = 2;
constexpr int32_t kVisible = 9;
constexpr float kFadeSpeed = 1.3f;
constexpr int32_t kColourName = 0;
constexpr int32_t kColourDisabled = 6;
constexpr float kNarrowName = 0.88f;
// Keeps the top byte and cuts a full colour byte from 0xFF to 0x66, so the cost of an unusable art
// is darker but fades with the window.
constexpr uint32_t kDimMask = 0xFF666666;
constexpr uint16_t kUsableOutsideBattle = 0x1;
constexpr float kSheet = 1.0f / 512.0f;
constexpr uint8_t kHelpArts = 1;

} // namespace

void CCampMagicMenu::Open(CCampMenu& camp)
{
    CGlobal& g = *camp.m_pGlobal;
    m_pGlobal = &g;
    SetWindow(kX, kY, kInnerWidth, kInnerHeight, kStyle, kVisible, 0);
    if (m_ == nullptr) {
        return;
    }
    m_->m_Notify = {&CCampMagicMenu::ShowArtsHelp, &g};
    m_->m_fFadeSpeed = kFadeSpeed;
    m_pCamp = &camp;
    // BuildList returns at once without m_pCamp, so the owner is assigned before this call.
    BuildList(1);
    CYr6Window::Open(1);
    ClearWorkFlags(kWorkNoFill);
    g.AddWindow(this, 0, 1);
}

void CCampMagicMenu::BuildList(int reset)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pCamp == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindowWork& w = *m_;
    w.m_wFlags |= kWorkValueGate;
    // The count is cleared and the pointer replaced before the null check, so a missing work list
    // shows no lines instead of the previous ones.
    w.m_nLineCount = 0;
    auto* values = static_cast<uint32_t*>(g.m_pCampArtsList);
    w.m_pdwValues = values;
    if (values == nullptr) {
        DebugPrint("CCampMagicMenu::BuildList: no arts work list, the list stays empty\n");
        return;
    }
    std::memset(values, 0, CGlobal::kCampArtsListBytes);
    const uint16_t chr = m_pCamp->SelectedChrId();
    if (chr < CCampBase::kCharacters) {
        CItemProc& rules = g.m_ItemProc;
        const PartyParameter& p = *g.m_SaveData.GetPartyParameter(chr);
        // Must precede the loop, which reads the member's arts in their stored order.
        rules.SortChrArtsList(chr);
        const bool knockedOut = (p.m_dwValueB & PartyParameter::kKnockedOut) != 0;
        for (const uint16_t id : g.m_SaveData.m_Arts[chr]) {
            // The first 0 ends the list; ids after a gap would not be shown.
            if (id == 0) {
                break;
            }
            MagicData art;
            rules.CopyMagicData(&art, id);
            const int32_t cost = rules.CalcQuartzBonus(chr, art.epCost);
            // All three must hold: the member is not knocked out, the EP covers the reduced cost,
            // and the art is allowed outside battle. A cost equal to the remaining EP still
            // passes.
            const bool usable =
                !knockedOut && cost <= p.m_wEP && (art.flags & kUsableOutsideBattle) != 0;
            // A usable art 0x0012 costing 30 becomes 0xF01E0012, an unusable one 0x001E0012. Both
            // are added with enable 1, so only the top bits tell them apart.
            AddItem(nullptr, LineValue(id, cost, usable), 1);
        }
    }
    if (reset != 0) {
        w.m_nCursor = 0;
        w.m_nTopLine = 0;
    } else {
        // Without a reset the player keeps their place, but the new list may be shorter than the
        // old position.
        ClampCursor();
    }
}

void CCampMagicMenu::ApplyQuartzPreview()
{
    if (m_pCamp == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CCampMenu& camp = *m_pCamp;
    const uint16_t chr = camp.SelectedChrId();
    uint32_t value = 0;
    if (chr >= CCampBase::kCharacters || camp.m_CorvaneMenu.m_ == nullptr ||
        !camp.m_QuartzMenu.HighlightedValue(&value)) {
        return;
    }
    CSSaveData& save = m_pGlobal->m_SaveData;
    stQuartzSlot& slot = save.m_Quartz[chr][camp.GetCursorQuartzSlot()];
    const uint16_t quartz = CCampQuartzMenu::QuartzOf(value);
    // The highlighted quartz is already in the slot, so the lines need no preview.
    if (quartz == slot.m_wId) {
        return;
    }
    // The order matters: copy the arts, swap the quartz, rebuild the arts, then build the lines
    // while the previewed arts are still in the save data. Only after that do the slot and the
    // arts array get their old contents back.
    uint16_t arts[CSSaveData::kArtsPerCharacter];
    std::copy(std::begin(save.m_Arts[chr]), std::end(save.m_Arts[chr]), arts);
    const uint16_t held = slot.m_wId;
    slot.m_wId = quartz;
    m_pGlobal->m_ItemProc.BuildChrArtsList(chr, nullptr);
    BuildList(0);
    slot.m_wId = held;
    std::copy(std::begin(arts), std::end(arts), save.m_Arts[chr]);
}

void CCampMagicMenu::ShowArtsHelp(void* owner, int32_t, int32_t row, CYr6Window* menu)
{
    CGlobal& g = *static_cast<CGlobal*>(owner);
    CInfoWindow& help = g.m_InfoWindow;
    // The help window is set up on first use; if that fails there is nowhere to write the help
    // value.
    if (help.m_ == nullptr) {
        help.m_pGlobal = &g;
        (void)help.Init(&g.m_Window);
    }
    if (help.m_ == nullptr) {
        return;
    }
    const CWindowWork* list = menu != nullptr ? menu->m_ : nullptr;
    help.SetHelpMode(kHelpArts);
    // The mask removes the cost and usable bits, so 0xF01E0012 passes on only the id 0x0012.
    help.m_->m_dwHelpValue = row >= 0 && list != nullptr && list->m_pdwValues != nullptr
                                 ? list->m_pdwValues[row] & 0xFFFF
                                 : 0;
    if (list != nullptr) {
        help.m_->m_nHelpPage = list->m_nTab;
    }
}

void CCampMagicMenu::Update()
{
    SlideY(kHiddenY, kY);
}

void CCampMagicMenu::DrawText(int32_t x, int32_t y)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_->m_pdwValues == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    const CItemProc& rules = g.m_ItemProc;
    const int32_t pitch = w.m_nLineHeight;
    char cost[16];
    for (int32_t i = 0; i < w.m_nVisibleLines && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const uint32_t value = w.m_pdwValues[w.m_nTopLine + i];
        const auto id = static_cast<int32_t>(value & 0xFFFF);
        if (id == 0) {
            continue;
        }
        // LineValue sets the four kUsable bits together or not at all, so a non-zero test is
        // enough.
        const bool disabled = (value & kUsable) == 0;
        MagicData art;
        rules.CopyMagicData(&art, id);
        const int32_t point[2] = {-8, pitch * i};
        DrawIcon(point, CGlobal::GetItemIconIndex(art.battle4[0]), 16, 16, 0);
        const char* name = rules.GetMagicName(id);
        // The length is counted in bytes: 16 still draws at full width, 17 is narrowed to 0.88.
        const bool narrow = name != nullptr && std::strlen(name) > kLongName;
        PutText(8, pitch * i + 2, name != nullptr ? name : "",
                disabled ? kColourDisabled : kColourName, 400, narrow ? kNarrowName : 1.0f);
        // Twelve bits hold the cost, matching the mask in LineValue, so the usable bits above
        // never reach the number.
        std::snprintf(cost, sizeof(cost), "%3u", (value >> 16) & 0xFFF);
        g.DrawNumber(x + 140, y + w.m_nTitleMargin + pitch * i + 2, cost, 1,
                     disabled ? w.m_dwColour & kDimMask : w.m_dwColour, 0);
    }
}

void CCampMagicMenu::DrawTitle(const char*)
{
    if (m_ == nullptr || m_pCamp == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const int32_t x0 = w.m_nX + w.m_nInnerWidth / 2;
    CYr6Calc::DrawTexRect(m_pCamp->m_nCampTex, x0, w.m_nY + 2, x0 + 30, w.m_nY + 12,
                          336.0f * kSheet, 342.0f * kSheet, 366.0f * kSheet, 352.0f * kSheet,
                          w.m_dwColour, 0, 0.0f);
}
