/*
 * Builds a battle in zeroed storage on top of the menu fixture's global object and takes it apart
 * before that global object goes. SetUp fills the actors, links battle and global object to each
 * other, and then runs the battle's own initialisers; TearDown releases the battle's windows and
 * unlinks it before destroying it. The remaining helpers turn body positions and recorded draws
 * into plain numbers that a test can compare.
 */
#include "battle_hud_fixture.h"

#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "system/cyr6calc.h"
#include "system/log_capture.h"

void BattleHudTest::SetUp()
{
    MenuDrawTest::SetUp();
    // The alignment given here must be repeated in the matching operator delete in TearDown.
    m_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
    std::memset(m_block, 0, sizeof(CBattle));
    m_battle = new (m_block) CBattle();
    m_battle->m_pGlobal = m_g;
    m_battle->m_pSaveData = &m_g->m_SaveData;
    for (int n = 0; n < CBattle::kActors; ++n) {
        BtChrWork& work = m_battle->m_aChrWork[n];
        work.m_wNo = static_cast<uint16_t>(n);
        // The last group, from kGauges upward, gets 0x8000, the flag of an empty actor slot.
        work.m_wFlags = n < CBattle::kPartySlots ? 0x4000 : n < CBattle::kGauges ? 0x1000 : 0x8000;
        work.m_pBody = &m_battle->m_aChrObj[n];
        work.m_pBody->m_pWork = &work;
        work.m_Status.m_dwMaxHP = 1000;
        work.m_Status.m_dwHP = 1000;
        work.m_Status.m_wMaxEP = 100;
        work.m_Status.m_wEP = 100;
        work.m_Status.m_nMaxCP = 200;
        work.m_wChrNo = static_cast<uint16_t>(n);
    }
    for (int32_t& slot : m_battle->m_anTexSlot) {
        slot = m_sheet;
    }
    m_battle->m_nTexNumbers = m_sheet;
    m_g->m_nTexFont = static_cast<int16_t>(m_sheet);
    m_g->m_pBattle = m_battle;
    m_battle->InitMembers();
    m_battle->ResetPopups();
    m_battle->ResetStatusPanels();
    m_battle->m_HelpBar.Clear();
    Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
}

void BattleHudTest::TearDown()
{
    if (m_g != nullptr) {
        m_battle->DestroyMessages();
        m_battle->m_ArtsName.Destroy();
        m_battle->m_PopupWindow.Destroy();
        m_g->RemoveAllWindows();
        // The global object must not keep a pointer to the battle, which is destroyed just below
        // while the global object lives on until the base TearDown.
        m_g->m_pBattle = nullptr;
    }
    m_battle->~CBattle();
    ::operator delete(m_block, std::align_val_t(alignof(CBattle)));
    MenuDrawTest::TearDown();
}

CVector BattleHudTest::ScreenOf(const CVector& bodyPosition) const
{
    CVector point = bodyPosition;
    point.w = 1.0f;
    SwapYZ(point);
    CVector screen;
    CYr6Calc::ProjectToScreen(point, screen, nullptr);
    // The inverse window scale takes the projected point back to 480 x 272 units.
    screen.x *= m_g->m_Window.m_invScaleX;
    screen.y *= m_g->m_Window.m_invScaleY;
    return screen;
}

std::vector<BattleHudTest::Corner> BattleHudTest::CornersOf(const stCueCommand& draw)
{
    std::vector<Corner> corners;
    if (!Is2D(draw)) {
        return corners;
    }
    for (const DeviceVertex2D& v : Vertices2D(draw)) {
        corners.push_back({v.x, v.y, v.diffuse, v.u, v.v});
    }
    return corners;
}

bool BattleHudTest::Is2D(const stCueCommand& draw)
{
    return CueInt(draw.w[3]) == static_cast<int32_t>(sizeof(DeviceVertex2D));
}
