// The help window of the shell and the callbacks menus register to fill it
// with what their cursor rests on.
#include "game/main/battle/cbattle.h"
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "system/debug_print.h"

namespace {

enum : uint8_t {
    kHelpItem = 0,
    kHelpSlot = 1,
    kHelpEmptySlot = 3,
    kHelpText = 4,
    kHelpShopItem = 6,
};
// The camp menu's own help mode under which items show as in a shop. With
// no camp menu, a shop does the same while its quartz service runs: the
// quartz list's first line then reads "Remove quartz.", not "Remove
// Equipment.".
constexpr uint8_t kCampShopLikeHelp = 2;
// Battle menus whose flags hold this bit keep the help value.
constexpr uint16_t kKeepHelpValue = 0x100;

// The low 16 bits of a menu's value at a row; 0 for no row or no values.
uint32_t RowValue(const CYr6Window* menu, int32_t row, uint32_t mask)
{
    if (row < 0 || menu == nullptr || menu->m_ == nullptr || menu->m_->m_pdwValues == nullptr) {
        return 0;
    }
    return menu->m_->m_pdwValues[row] & mask;
}

} // namespace

bool CGlobal::PrepareHelpWindow()
{
    if (m_InfoWindow.m_ == nullptr) {
        m_InfoWindow.m_pGlobal = this;
        (void)m_InfoWindow.Init(&m_Window);
    }
    return m_InfoWindow.m_ != nullptr;
}

void CGlobal::SetHelpPage(const CYr6Window* menu)
{
    if (menu != nullptr && menu->m_ != nullptr) {
        m_InfoWindow.m_->m_nHelpPage = menu->m_->m_nTab;
    }
}

void CGlobal::ShowHelpRow(uint8_t mode, int32_t row, const CYr6Window* menu)
{
    if (!PrepareHelpWindow()) {
        return;
    }
    m_InfoWindow.SetHelpMode(mode);
    m_InfoWindow.m_->m_dwHelpValue = RowValue(menu, row, 0xFFFF);
    SetHelpPage(menu);
}

void CGlobal::SetHelpWindowItem(int32_t, int32_t row, CYr6Window* menu)
{
    ShowHelpRow(kHelpItem, row, menu);
    const bool shopLike =
        m_pCampMenu != nullptr
            ? m_pCampMenu->m_ != nullptr && m_pCampMenu->m_->m_bHelpMode == kCampShopLikeHelp
            : m_pShopMenu != nullptr && m_pShopMenu->m_bState == CShopMenu::kStateQuartz;
    if (shopLike) {
        m_InfoWindow.SetHelpMode(kHelpShopItem);
    }
}

void CGlobal::SetHelpWindowSlot(int32_t, int32_t row, CYr6Window* menu)
{
    ShowHelpRow(kHelpSlot, row, menu);
}

void CGlobal::SetHelpWindowMagic(int32_t, int32_t row, CYr6Window* menu)
{
    if (!PrepareHelpWindow()) {
        return;
    }
    m_InfoWindow.SetHelpMode(kHelpText);
    m_InfoWindow.SetText(
        row < 0 ? "" : m_ItemProc.GetMagicHelp(static_cast<int32_t>(RowValue(menu, row, 0xFFFF))));
}

void CGlobal::SetHelpWindowQuartzSlot(int32_t, int32_t row, CYr6Window* menu)
{
    if (!PrepareHelpWindow()) {
        return;
    }
    const CCampBase* owner =
        m_pCampMenu != nullptr ? static_cast<const CCampBase*>(m_pCampMenu) : m_pShopMenu;
    const uint16_t chr = owner != nullptr ? owner->SelectedChrId() : CampPartyEntry::kEmpty;
    const uint32_t slot = RowValue(menu, row, 0xFFFF);
    if (row < 0 || chr >= CSSaveData::kCharacters || slot >= CSSaveData::kQuartzSlots) {
        // No member or no slot to describe: nothing shown.
        m_InfoWindow.SetHelpMode(kHelpItem);
        m_InfoWindow.m_->m_dwHelpValue = 0;
        return;
    }
    const stQuartzSlot& quartz = m_SaveData.m_Quartz[chr][slot];
    if (quartz.m_wId != 0) {
        m_InfoWindow.SetHelpMode(kHelpItem);
        m_InfoWindow.m_->m_dwHelpValue = quartz.m_wId;
        return;
    }
    const uint8_t* tree = GetCorvaneTreeData(chr);
    const uint32_t attribute = tree != nullptr ? tree[slot] : 0;
    m_InfoWindow.SetHelpMode(kHelpEmptySlot);
    m_InfoWindow.m_->m_dwHelpValue =
        0xFFFFu | attribute << 16 | static_cast<uint32_t>(quartz.m_wLevel & 0xFF) << 24;
}

void CGlobal::SetHelpWindowFromBattle(int32_t, int32_t row, CYr6Window* menu)
{
    if (!PrepareHelpWindow()) {
        return;
    }
    if (row < 0) {
        m_InfoWindow.m_->m_dwHelpValue = 0;
    } else if (menu == nullptr || (menu->GetWorkFlags() & kKeepHelpValue) == 0) {
        m_InfoWindow.m_->m_dwHelpValue = RowValue(menu, row, 0xFFF);
        if (m_pBattle != nullptr) {
            m_pBattle->PreviewListChoice(static_cast<uint16_t>(m_InfoWindow.m_->m_dwHelpValue));
        }
    }
    SetHelpPage(menu);
}

void CGlobal::SetupHelpWindow()
{
    m_InfoWindow.m_pGlobal = this;
    if (!PrepareHelpWindow()) {
        return;
    }
    m_InfoWindow.SetWindow(-8, 226, 480, 22, 4, 3, 0);
    if (!m_InfoWindow.AllocLineBuffer(2, 68)) {
        DebugPrint("CGlobal::SetupHelpWindow: no line buffer for the help window\n");
    }
}

void CGlobal::CloseHelpWindow()
{
    m_InfoWindow.Close();
}

void CGlobal::DestroyHelpWindow()
{
    m_InfoWindow.Destroy();
}
