// The equipment page: the slot list, the candidates and the status window
// that compares them.
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"

namespace {

constexpr uint8_t kHelpItem = 0;
constexpr uint8_t kHelpEquipSlot = 5;

} // namespace

void CCampMenu::OpenEquipPage()
{
    CGlobal& g = *m_pGlobal;
    m_aPicture[0].Load();
    m_StatusWindow.m_pGlobal = &g;
    m_StatusWindow.Open(this, nullptr, CCampStatusWindow::kPlain);
    m_wSubPage = kSubEquipSlots;
    m_StatusWindow.SetHelpMode(CCampStatusWindow::kEquipPreview);
    m_EquipMenu.Setup(this);
    m_EquipMenu.Open(1);
    g.AddWindow(&m_EquipMenu, 0, 1);
    g.m_InfoWindow.SetHelpMode(kHelpEquipSlot);
    // Comes after the slot list's Setup because it returns early while that list has no window
    // work.
    RefreshEquipment();
}

void CCampMenu::CloseEquipPage()
{
    m_aPicture[0].Hide();
    m_StatusWindow.Close();
    m_EquipMenu.Close();
}

// Brings picture, candidates and comparison in line with the selected member. The slot handler is
// called by hand with the cursor's own line, since a change of member need not move the cursor.
void CCampMenu::RefreshEquipment()
{
    m_aPicture[0].Load();
    if (m_EquipMenu.m_ == nullptr) {
        return;
    }
    m_EquipMenu.m_->m_nLineCount = CCampEquipMenu::kSlots;
    const int32_t line = m_EquipMenu.GetCursorIndex();
    m_EquipItemMenu.BuildList(SelectedChrId(), line);
    m_pGlobal->OnEquipSlotChange(0, line, &m_EquipMenu);
}

void CCampMenu::OpenEquipItemList()
{
    CGlobal& g = *m_pGlobal;
    // The candidates are built for the slot under the cursor at this moment, so the slot list must
    // still be set up here.
    m_EquipItemMenu.Setup(this, m_EquipMenu.GetCursorIndex());
    m_EquipItemMenu.Open(1);
    g.AddWindow(&m_EquipItemMenu, 0, 1);
    // Replaces the slot help mode, 5, that OpenEquipPage set.
    g.m_InfoWindow.SetHelpMode(kHelpItem);
}
