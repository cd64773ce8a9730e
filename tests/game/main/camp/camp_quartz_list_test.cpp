/*
 * Checks the list of quartz that can go into a slot, what deciding a line does to the save data,
 * and the point totals that preview the change. The tests fill slots and inventory, open the slot
 * menu on a row, and then open the quartz list, which judges its lines against that row. A line
 * packs the item id in the low 16 bits, the count above it and the kFits bit when the quartz may
 * be set. The totals read both menus' cursors, so a test moves a cursor and sums again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camp_arts_fixture.h"
#include "game/main/camp/camp_loop_state.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "support/party_table_writer.h"
#include "support/recording_script_sound.h"

namespace {

constexpr uint32_t kFits = CCampQuartzMenu::kFits;
constexpr uint32_t kRemove = CCampQuartzMenu::kRemoveLine;

class CampQuartzList : public CampArtsTest {
protected:
    void TearDown() override
    {
        // m_g can be null when the set-up failed. The kept table goes back because the global
        // would otherwise point into m_tree, which dies with the fixture.
        if (m_g != nullptr && m_treeReplaced) {
            m_g->m_pTCorvane = m_keptTree;
        }
        CampArtsTest::TearDown();
    }
    std::vector<uint32_t> Lines()
    {
        const CWindowWork& w = *m_camp->m_QuartzMenu.m_;
        return {w.m_pdwValues, w.m_pdwValues + w.m_nLineCount};
    }
    // Character 0's slot tree replaced by `row` for the rest of the test.
    void UseTree(const stCorvaneRow& row)
    {
        // Only the first call keeps the pointer; a second one would save the test's own table as
        // the one to restore.
        if (!m_treeReplaced) {
            m_keptTree = m_g->m_pTCorvane;
            m_treeReplaced = true;
        }
        m_tree = CorvaneTable({row});
        // Set on every call, since assigning m_tree may have moved its bytes.
        m_g->m_pTCorvane = m_tree.data();
    }
    CCampQuartzPointWindow::Totals Sum()
    {
        CCampQuartzPointWindow& points = m_camp->m_PointWindow;
        points.Open(m_camp);
        CCampQuartzPointWindow::Totals totals;
        points.SumTotals(&totals);
        return totals;
    }

    std::string m_tree;
    void* m_keptTree = nullptr;
    bool m_treeReplaced = false;
};

TEST_F(CampQuartzList, LinesAreTheRemoveLineThenTheQuartzDimmedWhereTheyDoNotFit)
{
    m_save->m_Quartz[0][4].m_wId = kWater1;
    m_save->m_Quartz[0][6] = {0, 1};
    // Item 40 is in the inventory but gets no line in the list expected below.
    SetInventory(
        {{kEarth2, 3}, {40, 1}, {kWater1, 2}, {kHighLevel, 1}, {kElement2, 1}, {kPlainFirst, 1}});
    OpenSlots(1); // slot 2: no element, level 1
    OpenQuartzList(0);
    EXPECT_EQ(Lines(), (std::vector<uint32_t>{
                           kRemove,
                           kEarth2 | 3u << 16,    // of the water quartz's type (-4)
                           kWater1 | 2u << 16,    // set in slot 4 already (-4)
                           kHighLevel | 1u << 16, // slot level too low (-2)
                           kElement2 | 1u << 16 | kFits,
                           kPlainFirst | 1u << 16 | kFits,
                       }));

    // Slot 3 is water, which the plain quartz is not (-3); the slot is
    // empty and the remove line is still there.
    m_camp->m_CorvaneMenu.m_->m_nCursor = 6;
    // The fit of a line is worked out when the list is built, so moving the slot cursor needs a
    // rebuild before the lines are read.
    m_camp->m_QuartzMenu.BuildList();
    const std::vector<uint32_t> lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], kRemove);
    EXPECT_EQ(lines[4], kElement2 | 1u << 16 | kFits);
    // Still listed with its count, but without kFits: a quartz that does not fit is dimmed, not
    // dropped.
    EXPECT_EQ(lines[5], kPlainFirst | 1u << 16);
}

TEST_F(CampQuartzList, ThreeHundredQuartzKindsListTheFirst254)
{
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    for (int i = 0; i < kPlainCount; ++i) {
        entries.emplace_back(static_cast<uint16_t>(kPlainFirst + i), 1);
    }
    SetInventory(entries);
    OpenSlots(1);
    OpenQuartzList(0);
    const std::vector<uint32_t> lines = Lines();
    // The remove line and 254 quartz. The ids run up from kPlainFirst, so the last one listed is
    // kPlainFirst + 253.
    ASSERT_EQ(lines.size(), 255u);
    EXPECT_EQ(lines.back() & 0xFFFF, kPlainFirst + 253u);
}

TEST_F(CampQuartzList, ADecidedQuartzGoesIntoTheSlotOfTheRowAndARefusalWaits)
{
    RecordingScriptSound sound;
    SetInventory({{kEarth2, 2}});
    m_camp->m_wPage = CCampMenu::kArtsPage;
    m_camp->m_wSubPage = CCampMenu::kSubCorvane;
    OpenSlots(1);
    EXPECT_EQ(Pass(kMenuDecide), 1);
    ASSERT_EQ(m_camp->m_wSubPage, CCampMenu::kSubQuartzList);
    // The list was opened by the pass just made and is still fading in, which would hold back the
    // next decide.
    Rest(m_camp->m_QuartzMenu);
    m_camp->m_QuartzMenu.m_->m_nCursor = 1;
    // Opening the list may have played sounds; without them the first call recorded is that of
    // setting the quartz.
    sound.m_calls.clear();
    EXPECT_EQ(Pass(kMenuDecide), 1);
    EXPECT_EQ(sound.m_calls.front(), "SoundEffectPlay 10 1 0 100 0 35 0");
    EXPECT_EQ(m_save->m_Quartz[0][2].m_wId, kEarth2) << "row 1 of character 0 is slot 2";
    EXPECT_EQ(m_save->m_Arts[0][0], kShield) << "the arts list rebuilt";
    EXPECT_EQ(m_camp->m_wSubPage, CCampMenu::kSubCorvane);

    // Taking the earth quartz out into a full inventory is refused: the
    // list stays open until the message closes.
    std::vector<std::pair<uint16_t, uint16_t>> full;
    for (int i = 0; i < CSSaveData::kInventoryEntries; ++i) {
        // The ids start at 1000, so the earth quartz has neither a free entry nor one of its own
        // to be added to.
        full.emplace_back(static_cast<uint16_t>(1000 + i), 1);
    }
    SetInventory(full);
    m_camp->m_wSubPage = CCampMenu::kSubQuartzList;
    OpenQuartzList(0);
    CampLoopState loop;
    loop.chrId = 0;
    m_g->m_Pad.m_dwMenuWord = kMenuDecide;
    // Called directly rather than through Pass, because the test needs loop.reportPending and not
    // just the answer.
    CampArtsPage(*m_g, *m_camp, loop);
    m_g->m_Pad.m_dwMenuWord = 0;
    EXPECT_TRUE(loop.reportPending);
    EXPECT_EQ(m_save->m_Quartz[0][2].m_wId, kEarth2);
    EXPECT_EQ(m_camp->m_wSubPage, CCampMenu::kSubQuartzList);
}

TEST_F(CampQuartzList, PointsRiseAndFallOnTheLinesOfTheHighlightedSlot)
{
    m_save->m_Quartz[0][0].m_wId = kEarth2;
    SetInventory({{kWater1, 1}});
    OpenSlots(0);
    CCampQuartzPointWindow::Totals t = Sum();
    ASSERT_EQ(t.lines, 2);
    // The first index is the slot line, the second the element.
    EXPECT_EQ(t.now[0][0], 2);
    EXPECT_EQ(t.preview[0][0], 2) << "no quartz list: the preview is the current";
    EXPECT_FALSE(t.dim[0]);
    EXPECT_TRUE(t.dim[1]) << "line 1 does not hold the centre slot";

    OpenQuartzList(1); // the water quartz fits the centre: it replaces 105
    t = Sum();
    // The earth quartz's 2 points leave element 0 and the water quartz brings 1 to element 1:
    // replacing a quartz both takes away and adds.
    EXPECT_EQ(t.preview[0][0], 0);
    EXPECT_EQ(t.preview[0][1], 1);
    const uint32_t colour = 0xFFFFFFFF;
    // A falling total is red, a rising one cyan, and an unchanged one keeps the colour passed in.
    EXPECT_EQ(CCampQuartzPointWindow::TotalColour(t.now[0][0], t.preview[0][0], false, colour),
              0xFFFF0000u);
    EXPECT_EQ(CCampQuartzPointWindow::TotalColour(t.now[0][1], t.preview[0][1], false, colour),
              0xFF00FFFFu);
    EXPECT_EQ(CCampQuartzPointWindow::TotalColour(2, 2, false, colour), colour);
    // Dimming comes before the comparison: 0 to 1 is a rise, yet the total is grey.
    EXPECT_EQ(CCampQuartzPointWindow::TotalColour(0, 1, true, colour), 0xFF666666u);

    m_camp->m_QuartzMenu.m_->m_nCursor = 0;
    t = Sum();
    EXPECT_EQ(t.preview[0][0], 0) << "the remove line empties the slot";
}

TEST_F(CampQuartzList, TheTreeGivesTheLinesUpToSix)
{
    stCorvaneRow row;
    UseTree(row);
    OpenSlots(0);
    EXPECT_EQ(Sum().lines, 0);

    row.lines.assign(9, {0});
    UseTree(row);
    CCampQuartzPointWindow::Totals t;
    const std::string log = LogOf([&] { t = Sum(); });
    // Nine lines in the tree are cut to the six that Totals has room for, and the log tells of it.
    EXPECT_EQ(t.lines, CCampQuartzPointWindow::kLines);
    EXPECT_NE(log.find("has 9 slot lines"), std::string::npos) << log;
}

} // namespace
