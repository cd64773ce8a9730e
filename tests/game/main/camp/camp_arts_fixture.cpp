/*
 * Builds a small game state for tests of the camp menu's arts page and drives that page one pass
 * at a time. SetUp writes item and magic tables to disk, loads them, fills the save data and
 * constructs the menu; TearDown undoes this in reverse. The open helpers bring a window up with
 * its cursor placed, Pass feeds one input word to the page, and Settle finishes the fades that
 * passes leave behind.
 */
#include "camp_arts_fixture.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "game/main/camp/camp_loop_state.h"
#include "game/main/cglobal.h"
#include "support/item_table_writers.h"
#include "system/cpu.h"

void CampArtsTest::SetUp()
{
    ItemRulesTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be tested
    // here before its members are used.
    if (HasFatalFailure()) {
        return;
    }
    const auto quartz = [](uint16_t id, uint8_t bonus, uint8_t level) {
        ItemData item = Item(id, 18);
        item.kind2 = bonus;
        item.level = level;
        return item;
    };
    ItemData hp = quartz(kHpQuartz, 20, 0);
    hp.str = 10;
    ItemTableWriter items(10, 0);
    items.Set(quartz(kEarth2, 1, 1)).Set(hp).Set(quartz(kWater1, 1, 0));
    items.Set(quartz(kHighLevel, 0, 2)).Set(quartz(kElement2, 0, 0));
    for (int i = 0; i < kPlainCount; ++i) {
        items.Set(quartz(static_cast<uint16_t>(kPlainFirst + i), 0, 0));
    }
    const auto art = [](uint8_t kind, uint16_t cost, uint16_t flags) {
        MagicData m{};
        m.kind1 = kind;
        m.epCost = cost;
        m.flags = flags;
        return m;
    };
    MagicTableWriter magic;
    magic.Add(MagicData{}, "None", "").Add(art(27, 10, 1), "Heal", "");
    magic.Add(art(0, 80, 1), "Blaze", "").Add(art(56, 5, 0), "Shield", "");
    // An art's id is its place in the table: the four entries above take 0 to 3, so this loop
    // starts at 4. "Spare" entries fill the gap up to kManyArtsFirst, and the arts from there on
    // get 20-letter names.
    for (int id = 4; id < kManyArtsFirst + kManyArts; ++id) {
        magic.Add(art(0, 1, 1), id < kManyArtsFirst ? "Spare" : std::string(20, 'A'), "");
    }
    m_folder.WriteFile("data/text/t_item._dt", items.Bytes());
    m_folder.WriteFile("data/text/t_magic._dt", magic.Bytes());
    m_folder.WriteFile("data/text/t_magqrt._dt",
                       MagqrtWriter().Add(kShield, {1, 0, 0, 0, 0, 0, 0}).Bytes());
    ASSERT_TRUE(m_proc->LoadTable(0, "./data/text/t_item._dt"));
    ASSERT_TRUE(m_proc->LoadTable(5, "./data/text/t_magic._dt"));
    ASSERT_TRUE(m_proc->LoadTable(7, "./data/text/t_magqrt._dt"));

    std::fill(std::begin(m_save->m_Party), std::end(m_save->m_Party), uint16_t{255});
    // The first four places get characters 0 to 3; the rest keep 255.
    for (uint16_t i = 0; i < 4; ++i) {
        m_save->m_Party[i] = i;
    }
    for (stQuartzSlot& slot : m_save->m_Quartz[0]) {
        slot = {0, 1};
    }
    SetInventory({});
    m_proc->RecalcAllStatus();
    // Set after the recalculation so that it cannot overwrite the value. 50 EP covers Heal at 10
    // and Shield at 5, but not Blaze at 80.
    m_save->m_PartyParam[0].m_wEP = 50;
    SetArts(0, {kHeal, kBlaze, kShield});

    m_white = m_g->m_TexMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0);
    m_g->m_nTexWhite = static_cast<int16_t>(m_white);
    m_g->m_pCampArtsList = m_artsWork.data();
    // The menu is built with placement new in a block from CPU::New, so TearDown must call the
    // destructor itself and then free the block.
    m_block = CPU::New(static_cast<int32_t>(sizeof(CCampMenu)), "CampMenu");
    m_camp = new (m_block) CCampMenu();
    m_g->m_pCampMenu = m_camp;
    m_camp->m_pGlobal = m_g;
    m_camp->ClearPartyList();
    m_camp->BuildPartyList();
    m_camp->m_bPreviewIdle = 1;
    m_camp->m_nCampTex = static_cast<int16_t>(m_white);
    m_camp->m_nIconTex = static_cast<int16_t>(m_white);
    m_g->SetupHelpWindow();
    // The help line lists itself fading in, which holds the menus' input
    // until it is open: the tests skip the fade.
    m_g->m_InfoWindow.SetWorkFlags(kWorkOpen);
}

void CampArtsTest::TearDown()
{
    // The null tests let this run after a SetUp that stopped early. Windows go before the menu
    // that holds them, and the global pointers are cleared before the base class tears down.
    if (m_g != nullptr) {
        m_g->RemoveAllWindows();
        if (m_camp != nullptr) {
            m_camp->DestroyWindows();
            m_camp->~CCampMenu();
            CPU::Del(m_block);
            m_g->m_pCampMenu = nullptr;
        }
        m_g->m_pCampArtsList = nullptr;
    }
    ItemRulesTest::TearDown();
}

void CampArtsTest::SetInventory(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    std::fill(std::begin(m_save->m_Inventory), std::end(m_save->m_Inventory), stItemEntry{});
    // Entries beyond the inventory's size are dropped.
    for (size_t i = 0; i < entries.size() && i < std::size(m_save->m_Inventory); ++i) {
        m_save->m_Inventory[i] = {entries[i].first, entries[i].second};
    }
}

void CampArtsTest::SetArts(uint16_t chr, std::initializer_list<uint16_t> ids)
{
    std::fill(std::begin(m_save->m_Arts[chr]), std::end(m_save->m_Arts[chr]), uint16_t{0});
    // Places after the given ids stay 0 from the fill; the list must fit in the character's row.
    std::copy(ids.begin(), ids.end(), m_save->m_Arts[chr]);
}

void CampArtsTest::OpenSlots(int32_t row)
{
    m_camp->m_CorvaneMenu.OpenForCamp(m_camp);
    ASSERT_NE(m_camp->m_CorvaneMenu.m_, nullptr);
    // The cursor lives in the window's work block, which exists only once the window has opened.
    m_camp->m_CorvaneMenu.m_->m_nCursor = row;
    Rest(m_camp->m_CorvaneMenu);
}

void CampArtsTest::OpenQuartzList(int32_t line)
{
    m_camp->m_QuartzMenu.Open(m_camp, 303, 48);
    ASSERT_NE(m_camp->m_QuartzMenu.m_, nullptr);
    m_camp->m_QuartzMenu.m_->m_nCursor = line;
    Rest(m_camp->m_QuartzMenu);
}

void CampArtsTest::Rest(CYr6Window& w)
{
    w.SetWorkFlags(kWorkOpen);
    w.ClearWorkFlags(kWorkFadingIn);
}

void CampArtsTest::Settle()
{
    CYr6Window* const windows[] = {
        &m_camp->m_StatusWindow, &m_camp->m_PreviewWnd,  &m_camp->m_AorQMenu,
        &m_camp->m_MagicMenu,    &m_camp->m_CorvaneMenu, &m_camp->m_PointWindow,
        &m_camp->m_QuartzMenu,   &m_camp->m_CapAnime,
    };
    for (CYr6Window* w : windows) {
        const uint16_t flags = w->GetWorkFlags();
        // Closing is tested first, so a window that is still shown while it closes gets destroyed
        // and not put back to rest.
        if ((flags & (kWorkClosing | kWorkClosed)) != 0) {
            w->Destroy();
        } else if ((flags & kWorkShown) != 0) {
            Rest(*w);
        }
    }
}

int CampArtsTest::Pass(uint32_t word)
{
    m_g->m_Pad.m_dwMenuWord = word;
    CampLoopState loop;
    // The loop state is new for each pass, so anything carried between passes lives in the menu,
    // the globals or the save data. The pad word is zeroed afterwards so that one press acts in
    // one pass only.
    loop.chrId = m_camp->SelectedChrId();
    ::CampArtsPage(*m_g, *m_camp, loop);
    m_g->m_Pad.m_dwMenuWord = 0;
    return loop.answer;
}

std::vector<uint8_t> CampArtsTest::SaveBytes() const
{
    // A copy of the raw bytes, unaffected by later changes to the save, so a test can compare
    // before and after.
    std::vector<uint8_t> bytes(sizeof(CSSaveData));
    std::memcpy(bytes.data(), m_save, sizeof(CSSaveData));
    return bytes;
}
