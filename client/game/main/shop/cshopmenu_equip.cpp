// The goods shop's equipment change and the workshop's quartz install: the
// camp's equipment and quartz screens run on the shop, whose leading part
// is the camp's shared base.
#include "game/main/camp/camp_loop_state.h"
#include "game/main/cglobal.h"
#include "game/main/shop/ccorvaneitemchrmenusub.h"
#include "game/main/shop/cshopmenu.h"
#include "game/main/shop/shop_frames.h"

namespace {

constexpr int32_t kMoneyX = -3;
constexpr int32_t kMoneyY = 188;
constexpr int32_t kMoneyKind = 1;
constexpr int kEquipEntry = 3;
constexpr int kQuartzEntry = 3;
constexpr int32_t kQuartzListX = 303;
constexpr int32_t kQuartzListY = 48;
// The Corvane menu's views for a shop.
constexpr int32_t kCorvaneSlotView = 0;
constexpr int32_t kCorvaneQuartzView = 1;
// The Corvane menu's sound mask in the slot service: every sound but the
// decide sound, which the service plays itself.
constexpr uint32_t kNoDecideSound = static_cast<uint32_t>(-3);

// The item id of a list line: the low 16 bits of its packed value (0xFFFF
// removes); -1 when the answer is not a line.
int32_t LineId(const CYr6Menu& menu, int answer)
{
    const CWindowWork* w = menu.m_;
    if (w == nullptr || w->m_pdwValues == nullptr || answer < 0 || answer >= w->m_nLineCount) {
        return -1;
    }
    return static_cast<int32_t>(w->m_pdwValues[answer] & 0xFFFF);
}

} // namespace

// The equipment menu picks the slot, then the item menu picks what goes into it. Both windows stay
// registered for the whole service and are closed together at the end, when the money window also
// comes back.
void CShopMenu::ChangeEquipment()
{
    CGlobal& g = *m_pGlobal;
    m_nServiceMode = kModeEquip;
    // The item menu is set up and added before the equipment menu but opened only once a slot has
    // been chosen.
    m_EquipItemMenu.Setup(this, 0);
    if (m_EquipItemMenu.m_ != nullptr) {
        m_EquipItemMenu.m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    }
    g.AddWindow(&m_EquipItemMenu, 0, 1);
    m_StatusWindow.m_pGlobal = &g;
    m_StatusWindow.Open(nullptr, this, CCampStatusWindow::kPlain);
    m_StatusWindow.SetHelpMode(CCampStatusWindow::kEquipPreview);
    m_EquipMenu.Setup(this);
    m_EquipMenu.Open(1);
    g.AddWindow(&m_EquipMenu, 0, 1);
    g.m_TimeWindow.Close();
    while (g.m_Window.m_quit == 0) {
        const int answer = RunShownMenu(g, m_EquipMenu);
        if (answer == CYr6Menu::kCancel) {
            break;
        }
        if (answer < 0) {
            continue;
        }
        const uint16_t chr = SelectedChrId();
        // The answer is the slot number, and the same number goes to ExchangeEquip below, so the
        // list and the exchange always mean the same slot.
        m_EquipItemMenu.BuildList(chr, answer);
        m_EquipItemMenu.Open(1);
        g.BringWindowToTop(&m_EquipItemMenu);
        const int picked = g.RunMenuModal(&m_EquipItemMenu, 1, 0, 0, 0, 0, 0);
        const int32_t id = LineId(m_EquipItemMenu, picked);
        // The remove line passes this test, as 0xFFFF becomes 65535 and not -1; only a cancelled
        // or invalid pick is skipped.
        if (id >= 0 && chr < kCharacters) {
            g.m_ItemProc.ExchangeEquip(chr, id, static_cast<uint8_t>(answer));
            WaitForReport(g);
            // The exchange changes what is worn and what is in stock, so the list is rebuilt for
            // the same slot once the report is over.
            m_EquipItemMenu.BuildList(chr, answer);
        }
        if (m_EquipItemMenu.m_ != nullptr) {
            // The item menu is kept between slots, so its cursor and scroll position are reset;
            // otherwise the next slot's list would start where this one was left.
            m_EquipItemMenu.m_->m_nCursor = 0;
            m_EquipItemMenu.m_->m_nTopLine = 0;
        }
    }
    m_StatusWindow.Close();
    m_EquipMenu.Close();
    m_EquipItemMenu.Close();
    m_nServiceMode = kModeNone;
    g.m_TimeWindow.Open(kMoneyX, kMoneyY, kMoneyKind);
    ReturnToTopMenu(kEquipEntry);
}

// The Corvane menu picks a slot and the quartz menu, opened anew for each pick, supplies the
// quartz. Unlike the equipment change, each round closes its list, and the menu behind is
// refreshed after an install.
void CShopMenu::InstallQuartz()
{
    CGlobal& g = *m_pGlobal;
    m_nServiceMode = kModeQuartz;
    m_Picture.Load();
    m_Picture.Show();
    m_StatusWindow.m_pGlobal = &g;
    m_StatusWindow.Open(nullptr, this, CCampStatusWindow::kPlain);
    m_StatusWindow.SetHelpMode(CCampStatusWindow::kQuartzPreview);
    m_CorvaneMenu.m_pGlobal = &g;
    m_CorvaneMenu.OpenForShop(this, kCorvaneQuartzView);
    m_PointWindow.Open(this);
    m_PreviewWnd.Open(this);
    // A local window that the window list points to while the service runs, so it must be removed
    // before the method returns, as happens after the loop.
    CCorvaneItemChrMenuSub lock(&m_PreviewWnd, this);
    lock.m_pGlobal = &g;
    g.AddWindow(&lock, 0, 0);
    g.m_TimeWindow.Close();
    while (g.m_Window.m_quit == 0) {
        const int answer = RunShownMenu(g, m_CorvaneMenu);
        if (answer == CYr6Menu::kCancel) {
            break;
        }
        if (answer < 0) {
            continue;
        }
        m_QuartzMenu.Open(this, kQuartzListX, kQuartzListY);
        if (m_QuartzMenu.m_ != nullptr) {
            m_QuartzMenu.m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
        }
        // The preview is raised after the quartz menu opens, so that the new list does not cover
        // it.
        g.BringWindowToTop(&m_PreviewWnd);
        const int picked = g.RunMenuModal(&m_QuartzMenu, 1, 0, 0, 0, 0, 0);
        const int32_t id = LineId(m_QuartzMenu, picked);
        const uint16_t chr = SelectedChrId();
        if (id >= 0 && chr < kCharacters) {
            // SetQuartz's zero result is the case that has a report to wait for; the steps after
            // it run for either result.
            if (g.m_ItemProc.SetQuartz(chr, id, GetQuartzSlotAt(answer)) == 0) {
                WaitForReport(g);
            }
            // The character's arts are rebuilt from the new quartz and the inventory is sorted
            // before Refresh draws the slots again.
            g.m_ItemProc.BuildChrArtsList(chr, nullptr);
            g.m_ItemProc.SortInventory();
            m_CorvaneMenu.Refresh();
        }
        m_QuartzMenu.Close();
    }
    m_PreviewWnd.Destroy();
    m_PointWindow.Close();
    m_CorvaneMenu.Close();
    m_StatusWindow.Close();
    m_Picture.Hide();
    g.RemoveWindow(&lock);
    m_wPartyFlags &= static_cast<uint16_t>(~kCampSwitchLocked);
    m_bPreviewIdle = 1;
    m_nServiceMode = kModeNone;
    g.m_TimeWindow.Open(kMoneyX, kMoneyY, kMoneyKind);
    ReturnToTopMenu(kQuartzEntry);
}

void CShopMenu::SetupCorvaneMenu()
{
    m_CorvaneMenu.m_pGlobal = m_pGlobal;
    m_CorvaneMenu.OpenForShop(this, kCorvaneSlotView);
    // The sound mask goes into the work block, so it can be set only after OpenForShop and only if
    // the block exists.
    if (m_CorvaneMenu.m_ != nullptr) {
        m_CorvaneMenu.m_->m_dwSoundFlags = kNoDecideSound;
    }
}
