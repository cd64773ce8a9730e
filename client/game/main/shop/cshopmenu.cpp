// The shop object: its table, its record and its set-up and release.
#include "game/main/shop/cshopmenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/whole_file.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kNotOnMemoryLevel = 3;
constexpr uint8_t kBlankRecord[stShopRecord::kBytes] = {};

// The slot is taken by reference and set to -1 after the release, so a second call for the same
// sheet does nothing. Slot 0 is a valid sheet, which is why the test is >= 0.
void ReleaseSheet(CGlobal& g, int16_t& slot)
{
    if (slot >= 0) {
        g.m_TexMgr.Release(slot, 0);
    }
    slot = -1;
}

} // namespace

int CShopMenu::Init()
{
    CGlobal& g = *g_pGlobal;
    // Drops the table of an earlier Init first; otherwise the new pointer would overwrite the old
    // block without freeing it.
    FreeShopTable();
    // Only logs that the file is not held in memory; the load below is tried either way.
    if (!CSafeFile::IsOnMemory(kTableName)) {
        char message[64];
        std::snprintf(message, sizeof(message), "CShopMenu::Init [NotOnMem] t_shop._dt\n");
        g.m_Debug.AddMessage(message, kNotOnMemoryLevel);
    }
    int32_t size = 0;
    m_pShopTable =
        static_cast<uint8_t*>(LoadWholeFile(g.m_Window.MakeDataPath(kTableName), "t_shop", &size));
    if (m_pShopTable == nullptr) {
        DebugPrint("CShopMenu::Init: %s is missing, unreadable or refused a block; no shop opens\n",
                   kTableName);
        return 0;
    }
    m_nShopTableBytes = size;
    return 1;
}

const uint8_t* CShopMenu::GetShopRecord(int n) const
{
    const int32_t at = FindShopRecord(m_pShopTable, m_nShopTableBytes, n);
    // The result points into the loaded table and is valid only until FreeShopTable. The blank
    // record is static, so callers get a readable record even for a shop that is not found.
    return at >= 0 ? m_pShopTable + at : kBlankRecord;
}

void CShopMenu::FreeShopTable()
{
    if (m_pShopTable != nullptr) {
        CPU::Del(m_pShopTable);
    }
    m_pShopTable = nullptr;
    m_nShopTableBytes = 0;
}

int CShopMenu::LoadShop(int n)
{
    // The entry is read into a local, so a shop that fails the checks leaves the current record,
    // name and items as they were.
    stShopEntry entry{};
    if (!ReadShopEntry(m_pShopTable, m_nShopTableBytes, n, entry)) {
        return 0;
    }
    m_Record = entry.m_Record;
    m_bKind = m_Record.m_bKind;
    std::memcpy(m_szName, entry.m_szName, sizeof(m_szName));
    std::memcpy(m_anItem, entry.m_anItem, sizeof(m_anItem));
    if (m_bKind == kKindWorkshop) {
        SortItemValues(m_anItem, m_Record.m_bCount);
    }
    return 1;
}

void CShopMenu::SetState(int n)
{
    // Setting the same state twice makes the previous state equal to the current one.
    m_bPrevState = m_bState;
    m_bState = static_cast<uint8_t>(n);
}

int CShopMenu::CompareItemValues(uint32_t a, uint32_t b) const
{
    return m_pGlobal->m_ItemProc.CompareItems(static_cast<uint16_t>(a & 0xFFFF),
                                              static_cast<uint16_t>(b & 0xFFFF));
}

void CShopMenu::SortItemValues(int32_t* values, int n) const
{
    // Stable, so values whose items compare equal keep the order of the table. The comparison goes
    // through m_pGlobal, so Setup must have run first.
    std::stable_sort(values, values + n, [this](int32_t a, int32_t b) {
        return CompareItemValues(static_cast<uint32_t>(a), static_cast<uint32_t>(b)) < 0;
    });
}

bool CShopMenu::Setup(CGlobal& g)
{
    m_pGlobal = &g;
    m_nServiceMode = kModeNone;
    m_bCalcPaging = 0;
    m_bCalcFlipped = 0;
    m_bPaySound = 1;
    g.m_pShopMenu = this;
    m_bPrevState = kStateTop;
    m_bState = kStateTop;
    ClearPartyList();
    // The current-shop pointer is already set when this fails; Release is what clears it.
    if (Init() == 0) {
        return false;
    }
    m_nCampTex = g.LoadDataSheet("etc/camp00.itp");
    m_nStatusTex = g.LoadDataSheet("etc/c_status.itp");
    m_nIconTex = g.LoadDataSheet("etc/c_icon2.itp");
    BuildPartyList();
    m_Picture.InitForShop(this, CCampPicture::kShopCorvane);
    return true;
}

void CShopMenu::Release()
{
    // Reads m_pGlobal, so Setup must have run before.
    CGlobal& g = *m_pGlobal;
    m_TopMenu.Destroy();
    m_NameWindow.Destroy();
    m_SubWindow.Destroy();
    m_GoodsList.Destroy();
    m_SellList.Destroy();
    m_ThirdList.Destroy();
    m_ExchangeMenu.Destroy();
    m_MedalNum.Destroy();
    m_CorvaneMenu.Destroy();
    m_EquipMenu.Destroy();
    m_EquipItemMenu.Destroy();
    m_QuartzMenu.Destroy();
    m_PreviewWnd.Destroy();
    m_PointWindow.Destroy();
    for (CEquipCalcWindow& window : m_EquipCalc) {
        window.Destroy();
    }
    m_CookCalc.Destroy();
    m_TradeCalc.Destroy();
    ReleaseSheet(g, m_nCampTex);
    ReleaseSheet(g, m_nStatusTex);
    ReleaseSheet(g, m_nIconTex);
    ReleaseSheet(g, m_Picture.m_nTexture);
    // Cleared only while it still names this object, so another shop's registration is left alone.
    if (g.m_pShopMenu == this) {
        g.m_pShopMenu = nullptr;
    }
    FreeShopTable();
}
