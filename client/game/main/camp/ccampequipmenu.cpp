/*
 * Draws a member's equipment slots as a cursor list. Setup must run first, because it stores the
 * global object and the owner that drawing and input rely on. DrawText keeps no line values: it
 * reads the worn ids again on each call, so a change of equipment or member shows without a
 * rebuild here. MoveCursor hands the pad to the owner's member switch before the base class moves
 * the cursor.
 */
#include "game/main/camp/ccampequipmenu.h"

#include "game/main/camp/ccampbase.h"
#include "game/main/cglobal.h"

namespace {

constexpr int32_t kX = 116;
constexpr int32_t kY = 96;
constexpr int32_t kColumns = 20;
constexpr int32_t kLines = CCampEquipMenu::kSlots;
constexpr uint8_t kStyle = 2;
constexpr float kFadeSpeed = 1.3f;
constexpr int16_t kHeight = 72;
constexpr int32_t kHiddenY = 88;
constexpr int32_t kHomeY = 48;
constexpr int32_t kPointerX = 117;
constexpr int32_t kPointerY = 64;
constexpr int32_t kColourNormal = 0;
constexpr int32_t kColourDimmed = 6;
// Icons of the empty slots, and of the weapon slot by character id.
constexpr int32_t kEmptyIcon[CCampEquipMenu::kSlots] = {1, 11, 12, 13, 13};
// Indexed by character id; ids 10 and 11 share icon 1 with id 0.
constexpr int32_t kWeaponIcon[CCampBase::kCharacters] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 1};

} // namespace

void CCampEquipMenu::Setup(CCampBase* base)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    // Init runs only while there is no work block, so a second Setup reuses the first one. A
    // failed Init returns before m_pBase is assigned.
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetFontSize(3, 0);
    SetWindowByChars(kX, kY, kColumns, kLines);
    CWindowWork& w = *m_;
    w.m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    w.m_Notify = {&CGlobal::NotifyHelp<&CGlobal::OnEquipSlotChange>, &g};
    w.m_bStyle = kStyle;
    w.m_fFadeSpeed = kFadeSpeed;
    w.m_nTitleMargin = 0;
    w.m_nInnerHeight = kHeight;
    w.m_nLineCount = kLines;
    w.m_nVisibleLines = kLines;
    m_pBase = base;
    // Left, top, right and bottom of each slot's row. A row's bottom equals the next row's top, so
    // there is no gap between them. They do not depend on the window's position, so the slide in
    // Update leaves them where they are.
    for (int i = 0; i < kLines; ++i) {
        m_aLineRect[i][0] = g.m_Window.ScaleX(kPointerX);
        m_aLineRect[i][1] = g.m_Window.ScaleY(kPointerY + i * w.m_nLineHeight);
        m_aLineRect[i][2] = g.m_Window.ScaleX(kPointerX + w.m_nOuterWidth);
        m_aLineRect[i][3] = g.m_Window.ScaleY(kPointerY + (i + 1) * w.m_nLineHeight);
    }
}

void CCampEquipMenu::Update()
{
    SlideY(kHiddenY, kHomeY);
}

int32_t CCampEquipMenu::SlotIcon(uint16_t chr, int slot, uint16_t id) const
{
    // The weapon slot ignores the id. chr is not checked here, so the caller must keep it below
    // kCharacters.
    if (slot == 0) {
        return kWeaponIcon[chr];
    }
    if (id != 0 && m_pGlobal != nullptr) {
        return m_pGlobal->m_ItemProc.GetItemIcon(id);
    }
    return kEmptyIcon[slot];
}

void CCampEquipMenu::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pBase == nullptr) {
        return;
    }
    const uint16_t chr = m_pBase->SelectedChrId();
    // SlotIcon indexes its weapon table by this id, so an id outside the characters has to stop
    // here.
    if (chr >= CCampBase::kCharacters) {
        return;
    }
    const CWindowWork& w = *m_;
    const CItemProc& rules = m_pGlobal->m_ItemProc;
    for (int s = 0; s < kSlots; ++s) {
        const uint16_t id = CItemProc::GetEquip(chr, s);
        DrawIconXY(-4, w.m_nTitleMargin + s * w.m_nLineHeight, SlotIcon(chr, s, id), 16, 16, 0);
        PutText(12, s * w.m_nLineHeight + 1, rules.GetItemName(id),
                id == kNoWeapon ? kColourDimmed : kColourNormal, 400, 1.0f);
    }
}

void CCampEquipMenu::DrawTitle(const char*)
{
    if (m_ == nullptr || m_pBase == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const int32_t x0 = w.m_nX + w.m_nOuterWidth / 2;
    CYr6Calc::DrawTexRect(m_pBase->m_nCampTex, x0, w.m_nY + 2, x0 + 35, w.m_nY + 12, 0.65625f,
                          0.5703125f, 0.724609375f, 0.58984375f, w.m_dwColour, 0, 0.0f);
}

int CCampEquipMenu::MoveCursor(uint32_t word)
{
    if (m_ == nullptr || (m_->m_wFlags & kWorkClosing) != 0) {
        return kNone;
    }
    if (m_pBase != nullptr && m_pGlobal != nullptr && !m_pBase->SwitchMember(m_pGlobal->m_Pad)) {
        const int32_t line = GetCursorIndex();
        m_pGlobal->OnEquipSlotChange(0, line, this);
        m_pBase->m_EquipItemMenu.BuildList(m_pBase->SelectedChrId(), line);
    }
    return CYr6Menu::MoveCursor(word);
}
