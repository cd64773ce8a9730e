/*
 * Shows, while a button is held, which arts the member would have with the highlighted quartz in
 * the slot under the cursor, split into four category tabs. The window stays open all the time:
 * Update turns the button state into the owner's m_bPreviewIdle, and Draw does nothing while that
 * flag is set. Each visible Draw calls PreviewArts, which changes the save data briefly and puts
 * the slot and arts back before returning. The chosen category is the work block's tab, so it
 * survives releasing the button.
 */
#include "game/main/camp/ccampmagicpreviewwnd.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "game/main/camp/ccampbase.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr int32_t kX = 112;
constexpr int32_t kY = 30;
constexpr int32_t kInnerWidth = 340;
constexpr int32_t kInnerHeight = 178;
constexpr float kFadeSpeed = 8.0f;
constexpr uint32_t kArtsListButton = 0x1;
constexpr uint32_t kNextCategory = 0x20;
constexpr uint32_t kPrevCategory = 0x10;
constexpr int kSoundPage = 18;
constexpr int32_t kTabLetters = 36; // six pixels for each letter of "Attack"
constexpr uint32_t kOtherTab = 0xFF808080;
constexpr int32_t kColourName = 0;
constexpr int32_t kColourTab = 1;
constexpr int32_t kColourOtherTab = 6;
constexpr float kSheet = 1.0f / 512.0f;
// The leading space moves the shorter name towards the middle of the six-letter label width.
constexpr const char* kCategoryNames[CCampMagicPreviewWnd::kCategories] = {"Attack", " Heal",
                                                                           "Disrupt", "Support"};

} // namespace

void CCampMagicPreviewWnd::Open(CCampBase* owner)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    m_pOwner = owner;
    SetWindow(kX, kY, kInnerWidth, kInnerHeight, 0, 0, 0);
    if (m_ == nullptr) {
        return;
    }
    if (owner != nullptr) {
        // Cleared on opening, so the preview can be drawn before the first Update has read the
        // button.
        owner->m_bPreviewIdle = 0;
    }
    m_->m_fFadeSpeed = kFadeSpeed;
    m_->m_nTabCount = kCategories;
    SetFontSize(1, 0);
    CYr6Window::Open(0);
    g.AddWindow(this, 0, 0);
}

void CCampMagicPreviewWnd::Update()
{
    if (m_ != nullptr && m_pGlobal != nullptr && m_pOwner != nullptr) {
        const CPadState& pad = m_pGlobal->m_Pad;
        const bool held = field_pad::Held(pad, kArtsListButton);
        m_pOwner->m_bPreviewIdle = held ? 0 : 1;
        if (held) {
            CWindowWork& w = *m_;
            const int32_t tab = w.m_nTab;
            if (field_pad::Pressed(pad, kNextCategory)) {
                // Adding kCategories before subtracting keeps the previous step from going
                // negative: from 0 it gives (0 + 4 - 1) % 4 = 3, while the next step from 3 wraps
                // to 0. If both buttons are pressed, next wins.
                w.m_nTab = (tab + 1) % kCategories;
            } else if (field_pad::Pressed(pad, kPrevCategory)) {
                w.m_nTab = (tab + kCategories - 1) % kCategories;
            }
            // The sound follows a real change of tab, not the button press itself.
            if (w.m_nTab != tab) {
                ScriptSound::Current().SoundEffectPlay(kSoundPage, 1, 0, 100, 0, 35, 0);
            }
        }
    }
    // Runs whether or not the button is held, so the base window's own step goes on while the
    // preview is hidden.
    CYr6Window::Update();
}

int CCampMagicPreviewWnd::PreviewArts(uint16_t (&ids)[kMaxArts]) const
{
    std::fill(std::begin(ids), std::end(ids), uint16_t{0});
    // kEmpty has to lie outside the character range: the range check below is also what keeps a
    // null owner from being used further down.
    const uint16_t chr = m_pOwner != nullptr ? m_pOwner->SelectedChrId() : CampPartyEntry::kEmpty;
    if (chr >= CCampBase::kCharacters || g_pGlobal == nullptr) {
        return 0;
    }
    CGlobal& g = *g_pGlobal;
    CSSaveData& save = g.m_SaveData;
    stQuartzSlot& slot = save.m_Quartz[chr][m_pOwner->GetCursorQuartzSlot()];
    const uint16_t held = slot.m_wId;
    uint32_t value = 0;
    // With no highlighted quartz the slot keeps its own, and the result is the member's arts as
    // currently equipped.
    if (m_pOwner->m_QuartzMenu.HighlightedValue(&value)) {
        slot.m_wId = CCampQuartzMenu::QuartzOf(value);
    }
    // Saved before BuildChrArtsList replaces the member's arts. The ids are copied out to the
    // caller before the old arts and the held quartz go back, so there must be no early return in
    // between.
    uint16_t arts[CSSaveData::kArtsPerCharacter];
    std::copy(std::begin(save.m_Arts[chr]), std::end(save.m_Arts[chr]), arts);
    g.m_ItemProc.BuildChrArtsList(chr, nullptr);
    int count = 0;
    // Stops at the first 0 or when the caller's array is full; the entries after the count stay 0
    // from the fill above.
    while (count < kMaxArts && save.m_Arts[chr][count] != 0) {
        ids[count] = save.m_Arts[chr][count];
        ++count;
    }
    std::copy(std::begin(arts), std::end(arts), save.m_Arts[chr]);
    slot.m_wId = held;
    return count;
}

void CCampMagicPreviewWnd::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pOwner == nullptr ||
        m_pOwner->m_bPreviewIdle != 0) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CItemProc& rules = g.m_ItemProc;
    uint16_t ids[kMaxArts];
    const int listed = PreviewArts(ids);
    DrawWindowFrame();
    CWindowWork& w = *m_;
    MagicData arts[kMaxArts];
    // Counted in a separate pass because the column width and name length depend on how many arts
    // share the tab. The records read here are used again in the drawing pass.
    int inCategory = 0;
    for (int i = 0; i < listed; ++i) {
        rules.CopyMagicData(&arts[i], ids[i]);
        if (CGlobal::GetArtsCategory(&arts[i], nullptr) == w.m_nTab) {
            ++inCategory;
        }
    }
    SetFontSize(2, 0);
    const int32_t columnWidth = ColumnWidth(inCategory);
    const int32_t nameBytes = NameBytes(inCategory);
    const int32_t pitch = w.m_nLineHeight;
    char name[32];
    int n = 0;
    for (int i = 0; i < listed; ++i) {
        if (CGlobal::GetArtsCategory(&arts[i], nullptr) != w.m_nTab) {
            continue;
        }
        // Fills downwards, then to the right: entry kRowsPerColumn starts the second column at row
        // 0. n counts only the drawn arts, so those of other categories leave no holes.
        const int32_t point[2] = {n / kRowsPerColumn * columnWidth,
                                  n % kRowsPerColumn * pitch + 16};
        DrawIcon(point, CGlobal::GetItemIconIndex(arts[i].battle4[0]), 16, 14, 0);
        const char* text = rules.GetMagicName(ids[i]);
        // The size includes the terminator, so at most nameBytes bytes of the name are kept.
        // NameBytes must not exceed 31, as the buffer holds 32.
        std::snprintf(name, static_cast<size_t>(nameBytes) + 1, "%s", text != nullptr ? text : "");
        PutText(point[0] + 16, point[1] + 1, name, kColourName, 400, 1.0f);
        ++n;
    }
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    const uint32_t colour = w.m_dwColour;
    CYr6Calc::DrawTexRect(m_pOwner->m_nCampTex, x + 16, y + 8, x + 48, y + 18, 336.0f * kSheet,
                          342.0f * kSheet, 368.0f * kSheet, 352.0f * kSheet, colour, 0, 0.0f);
    g.DrawStretchBar(m_pOwner->m_nCampTex, x + 48, y + 10, w.m_nInnerWidth - 32, 8, 384.0f, 480.0f,
                     colour);
    // With an outer width of 356, each tab gets (356 - 48) / 4 = 77 pixels and the gap is 77 - 36
    // = 41. The bars are then widened to 79 but still placed every 77 pixels, so neighbours
    // overlap by two.
    int32_t tabWidth = (w.m_nOuterWidth - 48) / 4;
    const int32_t gap = tabWidth - kTabLetters;
    tabWidth += 2;
    for (int i = 0; i < kCategories; ++i) {
        const bool current = i == w.m_nTab;
        // The current tab and its label sit one pixel higher than the others.
        const int32_t raise = current ? -1 : 0;
        g.DrawStretchBar(w.m_nFrameTex, x + (tabWidth - 2) * i + 24, y + 18 + raise, tabWidth, 16,
                         192.0f, 32.0f, current ? colour : colour & kOtherTab);
        // Labels advance by kTabLetters + gap, the same step as the bars. In the example that is
        // 77 pixels, starting at 41 / 2 + 8 = 28.
        PutText(gap / 2 + i * (kTabLetters + gap) + 8, 3 + raise, kCategoryNames[i],
                current ? kColourTab : kColourOtherTab, 400, 1.0f);
    }
    DrawSideArrows(-8, 2, kInnerWidth);
}
