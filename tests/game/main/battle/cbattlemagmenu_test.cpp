#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "platform/cwindow.h"
#include "support/font_file_writer.h"
#include "support/item_table_writers.h"
#include "system/log_capture.h"

namespace {

// The list of actor 0 (EP 100, CP 200) on the fixture's battle, its own
// records 1000 and up as arts and crafts.
class MagList : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        m_battle->m_nCurrentActor = 0;
        m_savedHost = CWindow::MainWindow().m_hWnd;
        // Clicks are read through the main window's host, so the fixture's host takes its place
        // and the old one is put back in TearDown. With scale 1 and no band at the top, cursor
        // positions equal window positions.
        CWindow::MainWindow().m_hWnd = m_host;
        m_g->m_Window.m_scaleX = 1.0f;
        m_g->m_Window.m_scaleY = 1.0f;
        m_g->m_Window.m_bandTop = 0;
    }
    void TearDown() override
    {
        Menu().Destroy();
        // The table pointer leads into m_itemTable, which dies with the fixture, while the global
        // object's pointer would otherwise remain set during the base teardown.
        m_g->m_ItemProc.m_apTable[kItemTable] = nullptr;
        m_g->m_ItemProc.m_aShape[kItemTable].count = 0;
        CWindow::MainWindow().m_hWnd = m_savedHost;
        BattleHudTest::TearDown();
    }
    CBattleMagMenu& Menu() { return m_battle->m_MagMenu; }
    // Own record 1000 + n with category kind, cost and element.
    uint16_t Own(int n, uint8_t kind1, uint16_t cost, uint8_t element, const char* name)
    {
        MagicData record{};
        record.kind1 = kind1;
        record.epCost = cost;
        record.battle4[0] = element;
        std::memcpy(&Actor(0)->m_aMagic[n], &record, sizeof(record));
        // An own text slot holds the help text first and the name kOwnHelpBytes further on; only
        // the name is written here. The returned id is 1000 plus the slot, so `n` must be a valid
        // index into m_aMagic.
        std::strcpy(Actor(0)->m_aaszMagicText[n] + CBattle::kOwnHelpBytes, name);
        return static_cast<uint16_t>(1000 + n);
    }
    static void SetId(BtAiEntry& entry, uint16_t id)
    {
        // The id is stored low byte first: 1001 is 0x03E9, giving 0xE9 and then 0x03.
        entry.m_ab[6] = static_cast<uint8_t>(id);
        entry.m_ab[7] = static_cast<uint8_t>(id >> 8);
    }
    void Open(int32_t kind)
    {
        ASSERT_TRUE(Menu().OpenList(kind, 0));
        // No frames run here to finish the fade, so the window is marked open and no longer fading
        // by hand, which makes it ready for Input.
        Menu().m_->m_wFlags =
            static_cast<uint16_t>((Menu().m_->m_wFlags | kWorkOpen) & ~kWorkFadingIn);
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < Menu().m_->m_nLineCount; ++i) {
            // The grey state is added to the text, so one comparison covers the names, their order
            // and whether they can be chosen.
            lines.push_back(std::string(Menu().GetItemText(i)) +
                            (Menu().IsItemDisabled(i) ? " (grey)" : ""));
        }
        return lines;
    }
    void Tab(int32_t tab)
    {
        // This changes the tab without going through Input, and the build that follows refills the
        // lines for it. The cursor is not touched here.
        Menu().m_->m_nTab = tab;
        Menu().Build();
    }
    int Input(uint32_t word)
    {
        m_g->m_Pad.m_dwMenuWord = word;
        return Menu().Input(0);
    }
    static ItemData Item(uint16_t id, uint8_t type, uint8_t flags)
    {
        ItemData data{};
        data.id = id;
        data.type = type;
        data.flags = flags;
        data.stackLimit = 99;
        return data;
    }
    // The item table of these records, held by the test.
    void UseItems(const std::vector<ItemData>& records)
    {
        ItemTableWriter writer(10, 0);
        for (const ItemData& record : records) {
            writer.Set(record);
        }
        // The bytes are kept in a member because the item table is used through a raw pointer; a
        // local string would be gone before the list is built.
        m_itemTable = writer.Bytes();
        m_g->m_ItemProc.m_apTable[kItemTable] = reinterpret_cast<uint8_t*>(m_itemTable.data());
        m_g->m_ItemProc.m_anTableBytes[kItemTable] = static_cast<int32_t>(m_itemTable.size());
        // With a count of 1000, an id such as 900 lies inside the table's range but has no record,
        // so it tests an empty record rather than a bad index.
        m_g->m_ItemProc.m_aShape[kItemTable].count = 1000;
    }
    // For items, m_pdwValues holds the item id and m_anCost the number held.
    std::vector<std::pair<uint32_t, int32_t>> ValuesAndCounts()
    {
        std::vector<std::pair<uint32_t, int32_t>> out;
        for (int i = 0; i < Menu().m_->m_nLineCount; ++i) {
            out.emplace_back(Menu().m_->m_pdwValues[i], Menu().m_anCost[i]);
        }
        return out;
    }

private:
    HostWindow* m_savedHost = nullptr;
    std::string m_itemTable;
};

TEST_F(MagList, ArtsFallInTheirCategoryTabAndGreyWhatEPCannotPay)
{
    SetId(Actor(0)->m_aArtsAi[0], Own(0, 0, 100, 2, "Bolt"));
    SetId(Actor(0)->m_aArtsAi[1], Own(1, 0, 101, 0, "Spark"));
    SetId(Actor(0)->m_aArtsAi[2], Own(2, 27, 5, 0, "Mend"));
    // Entry 3 is left unset and ends the list, so this art must appear in neither tab although its
    // record is complete.
    SetId(Actor(0)->m_aArtsAi[4], Own(3, 27, 5, 0, "Past the end"));
    Open(CBattleMagMenu::kArts);
    EXPECT_EQ(Menu().m_->m_nTabCount, 4);
    // The actor has 100 EP: a cost of 100 can still be paid, 101 cannot.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Bolt", "Spark (grey)"}));
    EXPECT_EQ(Menu().m_anCost[0], 100);
    EXPECT_EQ(Menu().m_abIcon[0], 57) << "55 + element";
    EXPECT_EQ(Menu().m_abIcon[1], 62) << "no element";
    EXPECT_EQ(Menu().m_->m_pdwValues[1], 1001u);
    Tab(1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Mend"});
    EXPECT_EQ(Menu().m_abListIndex[0], 2);
}

TEST_F(MagList, CraftTabsCountTheCombinationCraftAndSCraftsShowNoCost)
{
    Actor(0)->m_Status.m_wCP = 100;
    SetId(Actor(0)->m_aCraftAi[0], Own(4, 0, 30, 0, "Slash"));
    SetId(Actor(0)->m_aSCraftAi[0], Own(5, 0, 100, 0, "Finale"));
    Open(CBattleMagMenu::kCrafts);
    EXPECT_EQ(Menu().m_->m_nTabCount, 2);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Slash"});
    EXPECT_EQ(Menu().m_anCost[0], 30);
    EXPECT_EQ(Menu().m_abIcon[0], 44);
    Tab(1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Finale"});
    EXPECT_EQ(Menu().m_anCost[0], 0);
    EXPECT_EQ(Menu().m_abIcon[0], 42);
    // The S-craft's line shows a cost of 0, but its record still asks for 100 CP, so one point
    // less greys it.
    Actor(0)->m_Status.m_wCP = 99;
    Tab(1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Finale (grey)"});

    // An id below 1000 is not one of the actor's own records. This one counts as a combination
    // craft, which adds a third tab and leaves the lines of the first unchanged.
    SetId(Actor(0)->m_aCraftAi[1], 333);
    Tab(0);
    EXPECT_EQ(Menu().m_->m_nTabCount, 3);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Slash"}) << "combination crafts have their tab";
}

TEST_F(MagList, ThePlaceIsKeptWithinATurnAndATabClickStartsAtTheTop)
{
    for (int n = 0; n < 3; ++n) {
        SetId(Actor(0)->m_aArtsAi[n], Own(n, n == 2 ? 27 : 0, 1, 0, n == 2 ? "Mend" : "Bolt"));
    }
    Open(CBattleMagMenu::kArts);
    Menu().m_->m_nCursor = 1;
    // The cancel comes before Destroy, since the place must be taken while the window's work data
    // still exists.
    EXPECT_EQ(Input(kMenuCancel), CYr6Menu::kCancel);
    Menu().Destroy();
    Open(CBattleMagMenu::kArts);
    EXPECT_EQ(Menu().m_->m_nCursor, 1);
    EXPECT_EQ(Menu().m_->m_nTab, 0);
    // Another kind does not take the place.
    Menu().Destroy();
    Open(CBattleMagMenu::kCrafts);
    EXPECT_EQ(Menu().m_->m_nCursor, 0);

    // A click on the second tab of the tab row.
    Menu().Destroy();
    Open(CBattleMagMenu::kArts);
    // This reference is good only until the next Destroy; later checks therefore go through
    // Menu().m_ again.
    const CWindowWork& w = *Menu().m_;
    const int32_t tabWidth = w.m_nOuterWidth / w.m_nTabCount;
    // The click falls in the middle of the second tab: one whole tab width plus half of another
    // from the left edge.
    m_host->m_cursorX = w.m_nX + tabWidth + tabWidth / 2;
    m_host->m_cursorY = w.m_nY + 16;
    Input(kMenuMouseDecide);
    EXPECT_EQ(Menu().m_->m_nTab, 1);
    EXPECT_EQ(Menu().m_->m_nCursor, 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Mend"});

    // A cancel there reopens on that tab with its own lines.
    EXPECT_EQ(Input(kMenuCancel), CYr6Menu::kCancel);
    Menu().Destroy();
    Open(CBattleMagMenu::kArts);
    EXPECT_EQ(Menu().m_->m_nTab, 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Mend"});

    // The next turn forgets it.
    Menu().ClearMemory();
    Menu().Destroy();
    Open(CBattleMagMenu::kArts);
    EXPECT_EQ(Menu().m_->m_nTab, 0);
    EXPECT_EQ(Menu().m_->m_nCursor, 0);
}

TEST_F(MagList, ItemsFallInTabsByTypeAndUnknownIdsAreSkipped)
{
    // Item 41 has the same type as 40 but no flag set, so it is held and still not listed. Types
    // 19 and 22 go to the second and third tab, and the held ids 45 and 900 have no record at all.
    UseItems({Item(40, 1, 1), Item(41, 1, 0), Item(50, 19, 0), Item(52, 22, 0)});
    const std::vector<std::pair<uint16_t, uint16_t>> held = {{41, 1}, {50, 3}, {45, 1},
                                                             {40, 7}, {52, 2}, {900, 1}};
    for (size_t i = 0; i < held.size(); ++i) {
        m_g->m_SaveData.m_Inventory[i] = {held[i].first, held[i].second};
    }
    Open(CBattleMagMenu::kItems);
    EXPECT_EQ(Menu().m_->m_nTabCount, 3);
    using Pairs = std::vector<std::pair<uint32_t, int32_t>>;
    EXPECT_EQ(ValuesAndCounts(), (Pairs{{40, 7}}));
    Tab(1);
    EXPECT_EQ(ValuesAndCounts(), (Pairs{{50, 3}}));
    EXPECT_EQ(Menu().m_abIcon[0], 19);
    Tab(2);
    EXPECT_EQ(ValuesAndCounts(), (Pairs{{52, 2}}));
}

TEST_F(MagList, ABuildStopsAtTheListsCapacityAndSaysSo)
{
    UseItems({Item(40, 1, 1)});
    const int held = CBattleMagMenu::kMaxLines + 10;
    for (int i = 0; i < held; ++i) {
        // The same item is held in 138 stacks with counts 1, 2, 3 and so on, so a line's count
        // tells which stack it came from. The last line showing 128 proves that the first stacks
        // were kept in order and the last ten dropped.
        m_g->m_SaveData.m_Inventory[i] = {40, static_cast<uint16_t>(i + 1)};
    }
    std::string log = Capture([&] { Open(CBattleMagMenu::kItems); }).log;
    EXPECT_EQ(Menu().m_->m_nLineCount, CBattleMagMenu::kMaxLines);
    EXPECT_EQ(Menu().m_anCost[CBattleMagMenu::kMaxLines - 1], CBattleMagMenu::kMaxLines);
    EXPECT_NE(log.find("the list holds 128 lines"), std::string::npos) << log;

    // Every build says it once.
    log = Capture([&] { Menu().Build(); }).log;
    const std::string said = "the list holds";
    // Equal first and last positions mean one occurrence, but they are also equal when the text is
    // missing, which the next check rules out.
    EXPECT_EQ(log.find(said), log.rfind(said)) << log;
    EXPECT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(Menu().m_->m_nLineCount, CBattleMagMenu::kMaxLines);
}

TEST_F(MagList, TabLabelsNamesAndCostsDrawInTheirRows)
{
    LoadFont(WriteFontFile(MakeTestFont()));
    SetId(Actor(0)->m_aArtsAi[0], Own(0, 0, 100, 2, "AB"));
    SetId(Actor(0)->m_aArtsAi[1], Own(1, 0, 5, 0, "CD"));
    Open(CBattleMagMenu::kArts);
    // The coloured draws (shadows and outlines are black), by their boxes.
    std::vector<Box> boxes;
    for (const stCueCommand& draw : DrawsOf([&] { Menu().DrawContents(); })) {
        const std::vector<DeviceVertex2D> v = Vertices2D(draw);
        if (Is2D(draw) && !v.empty() && (v[0].diffuse & 0xFFFFFF) != 0) {
            boxes.push_back(BoundsOf(v));
        }
    }
    const CWindowWork& w = *Menu().m_;
    // How many boxes of this height have their top left at (x, y).
    auto at = [&](float x, float y, float height) {
        return std::count_if(boxes.begin(), boxes.end(), [&](const Box& b) {
            return Near(b.x0, x) && Near(b.y0, y) && Near(b.Height(), height);
        });
    };
    // "Attack" in 12-unit glyphs centred on the first of four tabs.
    const int32_t tab = (w.m_nOuterWidth - 48) / 4;
    const float labelX = static_cast<float>(w.m_nX + 24 + (tab - 36) / 2);
    EXPECT_GT(at(labelX, static_cast<float>(w.m_nY + 8), 12.0f), 0) << labelX;
    // Names in 14-unit glyphs 16 below the header of their row, right of
    // the icon; the costs' digits 2 lower at x + 200.
    ASSERT_EQ(w.m_nLineHeight, 18);
    for (int row = 0; row < 2; ++row) {
        const float y = static_cast<float>(w.m_nY + 14 + 18 * row);
        EXPECT_EQ(at(static_cast<float>(w.m_nX + 14 + 20), y + 16.0f, 14.0f), 1) << row;
        EXPECT_EQ(at(static_cast<float>(w.m_nX + 200), y + 18.0f, 12.0f), 1) << row;
    }
}

// A tab without entries still shows the tab row, naming the tab it is on;
// a craft the member cannot pay for greys its name (palette colour 6) and
// keeps its cost in the window's colour.
TEST_F(MagList, AnEmptyTabShowsItsTabRowAndAGreyedCraftGreysItsName)
{
    LoadFont(WriteFontFile(MakeTestFont()));
    Actor(0)->m_Status.m_wCP = 20;
    SetId(Actor(0)->m_aCraftAi[0], Own(0, 0, 30, 0, "AB"));
    Open(CBattleMagMenu::kCrafts);
    ASSERT_EQ(Lines(), std::vector<std::string>{"AB (grey)"});
    // The lambda captures the draws anew at each call, so after Tab(1) it sees the new tab's
    // contents.
    const CWindowWork& w = *Menu().m_;
    // The colours of the draws whose boxes start at (x, y).
    auto coloursAt = [&](float x, float y) {
        std::vector<uint32_t> colours;
        for (const stCueCommand& draw : DrawsOf([&] { Menu().DrawContents(); })) {
            const std::vector<DeviceVertex2D> v = Vertices2D(draw);
            if (Is2D(draw) && !v.empty() && (v[0].diffuse & 0xFFFFFF) != 0 &&
                Near(BoundsOf(v).x0, x) && Near(BoundsOf(v).y0, y)) {
                colours.push_back(v[0].diffuse);
            }
        }
        return colours;
    };
    const std::vector<uint32_t> cost =
        coloursAt(static_cast<float>(w.m_nX + 200), static_cast<float>(w.m_nY + 14 + 18));
    ASSERT_FALSE(cost.empty()) << "the cost's first digit";
    // The top byte is masked off because only the colour matters here, not the opacity.
    EXPECT_EQ(cost[0] & 0xFFFFFFu, 0xFFFFFFu) << "the window's white";
    const std::vector<uint32_t> name =
        coloursAt(static_cast<float>(w.m_nX + 14 + 20), static_cast<float>(w.m_nY + 14 + 16));
    ASSERT_FALSE(name.empty()) << "the name's first letter";
    EXPECT_EQ(name[0] & 0xFFFFFFu, 0x888888u) << "palette colour 6 in the window's white";

    Tab(1);
    ASSERT_TRUE(Lines().empty()) << "no S-craft";
    // "S-Craft" in 12-unit glyphs on the current second tab, centred as
    // if as long as " Craft ".
    const int32_t tab = (w.m_nOuterWidth - 48) / 2;
    EXPECT_FALSE(coloursAt(static_cast<float>(w.m_nX + 24 + tab + (tab - 42) / 2),
                           static_cast<float>(w.m_nY + 8))
                     .empty())
        << "the current tab's label";
}

// The help window under the list describes the line under the cursor: over
// a tab without lines (a member without S-crafts) it closes rather than
// stand empty, and over a tab with lines it opens again on that line.
TEST_F(MagList, TheHelpWindowClosesOverATabWithoutLinesAndOpensOverOneWithLines)
{
    SetId(Actor(0)->m_aCraftAi[0], Own(0, 0, 30, 0, "AB"));
    // This opens the list the way the battle does and not through the fixture's Open, because
    // CommitCommand has to work on the list and the help window together.
    m_battle->OpenActionMenu(CBattleMagMenu::kCrafts);
    ASSERT_NE(Menu().m_, nullptr);
    Menu().m_->m_wFlags =
        static_cast<uint16_t>((Menu().m_->m_wFlags | kWorkOpen) & ~kWorkFadingIn);
    CInfoWindow& help = m_g->m_InfoWindow;
    // The frames between: the windows finish fading in, and a help window
    // that faded out leaves the window list.
    auto settle = [&] {
        for (CYr6Window* window : {static_cast<CYr6Window*>(&help),
                                   static_cast<CYr6Window*>(&m_battle->m_ArtsName)}) {
            if (window->m_ == nullptr) {
                continue;
            }
            uint16_t& flags = window->m_->m_wFlags;
            if ((flags & kWorkClosing) != 0) {
                m_g->RemoveWindow(window);
                flags = kWorkClosed;
            } else if ((flags & kWorkShown) != 0) {
                flags = static_cast<uint16_t>((flags | kWorkOpen) & ~kWorkFadingIn);
            }
        }
    };
    // A window that is still fading in counts as shown, while one that is closing does not, even
    // though it may still be visible.
    auto helpShown = [&] {
        const uint16_t flags = help.GetWorkFlags();
        return (flags & (kWorkShown | kWorkFadingIn)) != 0 && (flags & kWorkClosing) == 0;
    };
    auto commit = [&](uint32_t word) {
        m_g->m_Pad.m_dwMenuWord = word;
        m_battle->CommitCommand();
        // The word is cleared so that a key press acts in one commit only.
        m_g->m_Pad.m_dwMenuWord = 0;
    };
    settle();
    commit(0);
    ASSERT_TRUE(helpShown());
    // In this list 0x8000 moves to the next tab and 0x4000 back to the one before.
    commit(0x8000);
    ASSERT_EQ(Menu().m_->m_nTab, 1);
    ASSERT_EQ(Menu().m_->m_nLineCount, 0) << "no S-craft";
    EXPECT_FALSE(helpShown());
    settle();
    // A commit without input must not reopen the help window, which would happen if only the tab
    // change were looked at and not the missing line.
    commit(0);
    EXPECT_FALSE(helpShown()) << "it stays closed over the empty tab";
    settle();
    commit(0x4000);
    ASSERT_EQ(Menu().m_->m_nTab, 0);
    EXPECT_TRUE(helpShown());
    // The help value is the id of the line's record, 1000 for own record 0.
    EXPECT_EQ(help.m_->m_dwHelpValue, 1000u) << "the craft under the cursor";
}

} // namespace
