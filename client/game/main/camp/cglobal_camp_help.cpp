// The help line of the camp's status and equipment pages.
#include "game/main/camp/ccampbase.h"
#include "game/main/cglobal.h"

namespace {

constexpr uint8_t kHelpItem = 0;
constexpr uint8_t kHelpEquipSlot = 5;

} // namespace

void CGlobal::ShowCraftHelp(int32_t tab, int32_t row, CYr6Window* menu)
{
    // A craft is an entry of the magic table: its help is the magic's.
    SetHelpWindowMagic(tab, row, menu);
}

void CGlobal::OnEquipSlotChange(int32_t, int32_t row, CYr6Window* menu)
{
    auto* slots = static_cast<CCampEquipMenu*>(menu);
    if (slots == nullptr || slots->m_pBase == nullptr || !PrepareHelpWindow()) {
        return;
    }
    CCampBase& base = *slots->m_pBase;
    const uint16_t chr = base.SelectedChrId();
    if (chr >= CCampBase::kCharacters) {
        return;
    }
    const uint16_t id = CItemProc::GetEquip(chr, row);
    if (id != 0) {
        m_InfoWindow.SetHelpMode(kHelpItem);
        m_InfoWindow.m_->m_dwHelpValue = id;
    } else {
        m_InfoWindow.SetHelpMode(kHelpEquipSlot);
        m_InfoWindow.m_->m_dwHelpValue = static_cast<uint32_t>(row);
    }
    base.m_EquipItemMenu.BuildList(chr, row);
}
