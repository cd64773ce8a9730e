/*
 * Checks how the battle code decides whom and where an action can hit, on a 17 by 17 grid drawn as
 * text rows. A test loads rows, places actors and gives the acting unit a record through Own. It
 * then lets the battle build its candidate list, its cell list or the units caught by a shape. The
 * battle keeps these lists between calls, so later checks in a test often build on the list,
 * conditions and positions left by earlier ones. Walk-then-strike shapes also need MakeMoveGrid to
 * run before the list or area is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "support/battle_grid_fixture.h"
#include "support/item_table_writers.h"

namespace {

// A row is one z and a character in it one x, so rows[3][3] is cell (3, 3). Tests copy this field
// and put '#' where a cell must be blocked.
const std::vector<std::string> kOpenField(17, ".................");

// The battle grid with actions of the actors' own tables (id 1000).
class BattleTargets : public BattleGridTest {
protected:
    void TearDown() override
    {
        // The global item table points into m_table's bytes, so it must be detached before the
        // fixture and its string are destroyed. An empty string means that the test registered no
        // table.
        if (!m_table.empty()) {
            m_g->m_ItemProc.m_apTable[kMagicTable] = nullptr;
            m_g->m_ItemProc.m_aShape[kMagicTable].count = 0;
        }
        BattleGridTest::TearDown();
    }

    // Gives actor n own action 1000 of kind `kind` and makes it its choice.
    BtMagicData& Own(int n, uint16_t flags, uint8_t shape, int16_t reach, int16_t size,
                     uint16_t kind = 3)
    {
        // Own ids count from 1000, so slot 0 answers to id 1000. Clearing the record first keeps
        // fields of an earlier Own call from leaking into the next case. The returned reference
        // lets a test set further fields, and these take effect without another call.
        BtMagicData& m = Actor(n)->m_aMagic[0];
        m = BtMagicData{};
        m.m_wId = 1;
        m.m_wWord2 = flags;
        m.m_byRangeKind = shape;
        m.m_awWord[0] = static_cast<uint16_t>(reach);
        m.m_awWord[1] = static_cast<uint16_t>(size);
        Actor(n)->m_wActKind = kind;
        Actor(n)->m_wActId = 1000;
        return m;
    }

    // Reads the list in the battle's own order, so comparisons check order as well as content. It
    // also checks that a null pointer follows the last candidate.
    std::vector<int> Listed() const
    {
        std::vector<int> out;
        for (int i = 0; i < m_battle->m_wCandidateCount; ++i) {
            out.push_back(m_battle->m_apCandidate[i]->m_wNo);
        }
        EXPECT_EQ(m_battle->m_apCandidate[m_battle->m_wCandidateCount], nullptr);
        return out;
    }

    std::vector<int> Caught(int n)
    {
        const BtChrWork* a = Actor(n);
        return std::vector<int>(a->m_awTarget, a->m_awTarget + a->m_nTargetCount);
    }

    // An empty vector stands for "no cell" and is passed as null. Otherwise it holds x and then z.
    // The result is read back from the user's own target list.
    std::vector<int> Collect(int user, int target, std::vector<int16_t> cell = {})
    {
        m_battle->CollectAreaTargets(user, target, cell.empty() ? nullptr : cell.data());
        return Caught(user);
    }

    int32_t AreaCount() const { return m_battle->m_anCellCount[CBattle::kAreaList]; }

    // Holds the bytes of a registered magic table. It must not be changed while the table is
    // registered, since that could move the bytes the table pointer refers to.
    std::string m_table;
};

using V = std::vector<int>;

} // namespace

TEST_F(BattleTargets, SideFlagsSelfAndStealthDecideTheList)
{
    LoadRows(kOpenField);
    for (int n : {0, 1, 8, 9}) {
        Place(n, 2.0f + n, 4.0f);
    }
    struct Case {
        int user;
        uint16_t flags;
        V listed;
    };
    // Flag 0x10 asks for the opposing side, and without it the user's own side is listed. For an
    // enemy user 0x80 adds its own side as well. Flag 0x40 brings in the user: 0x40 alone gives
    // just the user, while 0xD0 from unit 8 gives both sides and unit 8 itself.
    const Case cases[] = {
        {8, 0x90, {0, 1, 9}}, // an enemy's art for both sides
        {0, 0x90, {8, 9}},    // the same record on the party side: enemies only
        {8, 0x10, {0, 1}},    {8, 0x00, {9}},          {0, 0x00, {1}}, {0, 0x40, {0}}, // self alone
        {0, 0x60, {0}},       {8, 0xD0, {0, 1, 8, 9}},
    };
    for (const Case& c : cases) {
        Own(c.user, c.flags, 3, 1, 1, 2);
        m_battle->MakeTargetList(Actor(c.user), 2, false);
        EXPECT_EQ(Listed(), c.listed) << "user " << c.user << " flags " << c.flags;
    }

    ASSERT_EQ(m_battle->AddCondition(Actor(1), Actor(1), kCondStealth, 3, 0), 1);
    Own(8, 0x10, 3, 1, 1, 2);
    m_battle->MakeTargetList(Actor(8), 2, false);
    EXPECT_EQ(Listed(), V({0})) << "hidden from the enemies";
    Own(0, 0x00, 3, 1, 1, 2);
    m_battle->MakeTargetList(Actor(0), 2, false);
    EXPECT_EQ(Listed(), V({1})) << "its own side still sees it";

    // Two separate reasons keep the enemies out: 9 is knocked out and 8 has AI mode 4. Adding 0x20
    // to the flags below lifts the first reason but not the second, so 9 returns and 8 does not.
    Actor(9)->Conditions() |= kCondKO;
    Actor(8)->m_wAiMode = 4;
    Own(0, 0x10, 3, 1, 1, 2);
    m_battle->MakeTargetList(Actor(0), 2, false);
    EXPECT_EQ(Listed(), V({})) << "knocked out, or not targetable";
    Own(0, 0x30, 3, 1, 1, 2);
    m_battle->MakeTargetList(Actor(0), 2, false);
    EXPECT_EQ(Listed(), V({9})) << "fallen units allowed";
}

TEST_F(BattleTargets, ReachOnAGridWithAWall)
{
    std::vector<std::string> rows = kOpenField;
    // The wall fills column x = 5 in all rows, so no walk leads around it.
    for (std::string& row : rows) {
        row[5] = '#';
    }
    LoadRows(rows);
    Place(0, 2, 8);
    Place(8, 4, 8);  // this side of the wall
    Place(9, 7, 8);  // behind it
    Place(10, 3, 2); // this side, out of reach
    Actor(0)->m_Status.m_nMOV = 4;

    Own(0, 0x10, 1, 1, 1);
    // Shape 1 takes its walking distance from this grid. With a move of 4 and a reach of 1, unit 8
    // two cells away can be struck, but unit 10 is six rows away and stays out.
    m_battle->MakeMoveGrid(Actor(0), true, true, true, 9999);
    m_battle->MakeTargetList(Actor(0), 3, false);
    EXPECT_EQ(Listed(), V({8})) << "walk, then strike" << Print(CBattle::kAreaGrid);
    EXPECT_TRUE(m_battle->IsCellInList(4, 8)) << "the listed unit's cells are marked";
    EXPECT_FALSE(m_battle->IsCellInList(7, 8));

    // Unit 9 is 5 cells away. Unit 10 is one column and six rows away, about 6.08 in a straight
    // line, and is still listed with reach 6, so the limit is not a plain cut at that distance.
    Own(0, 0x10, 3, 6, 1);
    m_battle->MakeTargetList(Actor(0), 3, false);
    EXPECT_EQ(Listed(), V({8, 9, 10})) << "reach ignores the wall";
    Own(0, 0x10, 3, 2, 1);
    m_battle->MakeTargetList(Actor(0), 3, false);
    EXPECT_EQ(Listed(), V({8}));
    m_battle->MakeTargetList(Actor(0), 3, true);
    EXPECT_EQ(Listed(), V({8, 9, 10})) << "reach ignored";
    // Shape 15 offers no units at all, even with 8 inside the reach. Shape 13 below does the
    // opposite and lists enemies far beyond its reach of 2.
    Own(0, 0x10, 15, 2, 1);
    m_battle->MakeTargetList(Actor(0), 3, false);
    EXPECT_EQ(Listed(), V({}));
    Own(0, 0x10, 13, 2, 1);
    m_battle->MakeTargetList(Actor(0), 3, false);
    EXPECT_EQ(Listed(), V({8, 9, 10}));
}

TEST_F(BattleTargets, CharmedUnitListsOnlyItsCharmTarget)
{
    LoadRows(kOpenField);
    for (int n : {0, 1, 8, 9}) {
        Place(n, 2.0f + n, 4.0f);
    }
    // Party units resist charm as a rule; the state is stored directly.
    m_battle->SetCondition(Actor(0), Actor(8), kCondCharm, 3, 0);
    Own(0, 0x10, 3, 1, 1, 2);
    struct Case {
        uint16_t charm;
        V listed;
    };
    // Charm narrows the normal list and adds nothing to it. Flag 0x10 lists enemies for unit 0, so
    // charm target 9 remains, friend 1 was not in the list to begin with, and 255 names no unit.
    for (const Case& c : {Case{9, {9}}, Case{1, {}}, Case{255, {}}}) {
        Actor(0)->m_wCharmTarget = c.charm;
        // Each case in a battle of its own: a line is said once a battle.
        m_battle->m_ScriptFaults.Close("battle");
        std::string log = LogOf([&] { m_battle->MakeTargetList(Actor(0), 2, false); });
        EXPECT_EQ(Listed(), c.listed) << "charm target " << c.charm;
        EXPECT_EQ(Count(log, "魅了中"), 1);
    }
}

TEST_F(BattleTargets, DefaultTargetAndConfusionTarget)
{
    LoadRows(kOpenField);
    Place(0, 2, 8);
    Place(1, 12, 8);
    Place(2, 4, 8);
    Place(3, 8, 8);
    // The effect type in m_byByte6 steers the default choice. From x = 2 the friends 2, 3 and 1
    // are 2, 6 and 10 cells away, so the nearest and the weakest are different units below.
    Own(0, 0x00, 3, 1, 1, 2).m_byByte6 = 27; // a healing art on the own side
    m_battle->MakeTargetList(Actor(0), 2, false);
    ASSERT_EQ(Listed(), V({1, 2, 3}));
    EXPECT_EQ(m_battle->ChooseDefaultTarget(Actor(0)), 2) << "everyone at full HP: the nearest";
    Actor(1)->m_Status.m_dwHP = 400;
    EXPECT_EQ(m_battle->ChooseDefaultTarget(Actor(0)), 1) << "the lowest HP";

    // The candidate list is not rebuilt here; just the record changes. Unit 3 wins through
    // m_wMainTarget although 2 is nearer and 1 has the lowest HP.
    Own(0, 0x00, 3, 1, 1, 2).m_byByte6 = 5; // a hit: the main target first
    Actor(0)->m_wMainTarget = 3;
    EXPECT_EQ(m_battle->ChooseDefaultTarget(Actor(0)), 3);
    Own(0, 0x00, 3, 1, 1, 2).m_byByte6 = 30; // cures poison
    m_battle->MakeTargetList(Actor(0), 2, false);
    ASSERT_EQ(m_battle->AddCondition(Actor(3), Actor(3), kCondPoison, 3, 0), 1);
    EXPECT_EQ(m_battle->ChooseDefaultTarget(Actor(0)), 3);
    // With an empty list the answer is 255, the same "no unit" value that the confusion pick and
    // the search by character number return.
    m_battle->ClearCandidates();
    EXPECT_EQ(m_battle->ChooseDefaultTarget(Actor(0)), 255);

    Place(8, 6, 8);
    Place(9, 14, 8);
    EXPECT_EQ(m_battle->PickConfusionTarget(Actor(0), 0, false), 8) << "the nearest enemy";
    EXPECT_EQ(m_battle->PickConfusionTarget(Actor(0), 1, false), 2) << "the nearest friend";
    for (int n : {1, 2, 3, 8, 9}) {
        Actor(n)->Conditions() |= kCondKO;
    }
    EXPECT_EQ(m_battle->PickConfusionTarget(Actor(0), 2, false), 255) << "all others down";
}

TEST_F(BattleTargets, RecordsOfAnActor)
{
    MagicData hit{};
    hit.kind1 = 1;
    MagicTableWriter table;
    // Four global records get the ids 0 to 3. Record 3 must exist because items are resolved to it
    // below.
    for (int i = 0; i < 4; ++i) {
        table.Add(hit, "Art " + std::to_string(i), "");
    }
    m_table = table.Bytes();
    m_g->m_ItemProc.m_apTable[kMagicTable] = reinterpret_cast<uint8_t*>(m_table.data());
    m_g->m_ItemProc.m_aShape[kMagicTable].count = 4;
    LoadRows(kOpenField);
    Place(0, 2, 2);
    // An own action's text keeps its help first and its name kOwnHelpBytes further on, which is
    // where GetMagicName has to find it.
    std::snprintf(Actor(0)->m_aaszMagicText[15] + CBattle::kOwnHelpBytes, 32, "Own fifteen");

    const uint8_t* record3 = m_g->m_ItemProc.GetMagicData(3);
    ASSERT_NE(record3, nullptr);
    // Id 1015 is slot 15, the last one. Id 1016 is one past it and must give null and a log line,
    // not the memory behind the array.
    EXPECT_EQ(m_battle->GetMagicData(Actor(0), 1015),
              reinterpret_cast<const uint8_t*>(&Actor(0)->m_aMagic[15]));
    std::string log;
    log = LogOf([&] { EXPECT_EQ(m_battle->GetMagicData(Actor(0), 1016), nullptr); });
    EXPECT_NE(log.find("no own action 1016"), std::string::npos);
    EXPECT_STREQ(m_battle->GetMagicName(Actor(0), 1015), "Own fifteen");
    EXPECT_STREQ(m_battle->GetMagicName(Actor(0), 2), "Art 2");
    EXPECT_EQ(m_battle->GetMagicName(Actor(0), 1016), nullptr);
    EXPECT_TRUE(CBattle::HasHitEffect(record3));

    // With action kind 5 the id no longer matters: both 1000 and 1 give global record 3, so the
    // own table is not consulted.
    Actor(0)->m_wActKind = 5;
    EXPECT_EQ(m_battle->GetMagicData(Actor(0), 1000), record3) << "an item: global record 3";
    EXPECT_EQ(m_battle->GetMagicData(Actor(0), 1), record3);
    Actor(0)->m_wActKind = 3;
    Actor(0)->m_aMagic[2].m_wWord2 = 0x1234;
    MagicData copy{};
    EXPECT_EQ(m_battle->CopyMagicData(&copy, Actor(0), 1002),
              reinterpret_cast<const uint8_t*>(&Actor(0)->m_aMagic[2]));
    EXPECT_EQ(copy.flags, 0x1234);
    // The copy still holds 0x1234 from the call before. A failed lookup must clear it, or the
    // caller would go on with the previous action's data.
    EXPECT_EQ(m_battle->CopyMagicData(&copy, Actor(0), 1020), nullptr);
    EXPECT_EQ(copy.flags, 0) << "zeroed";
}

TEST_F(BattleTargets, ArtsCategoriesAndUnitQueries)
{
    struct Case {
        uint8_t type;
        int16_t value;
        int32_t category;
    };
    // For some types the sign of the value decides: type 40 with 10 is category 3, type 43 with -5
    // is category 2. The item below has type 40 and value 0 and lands in 2, so zero does not count
    // as positive.
    const Case cases[] = {{27, 0, 1}, {55, 0, 1},  {82, 0, 1}, {4, 0, 2},  {77, 0, 2}, {40, 10, 3},
                          {46, 0, 2}, {43, -5, 2}, {56, 0, 3}, {61, 0, 3}, {1, 0, 0},  {62, 0, 0}};
    for (const Case& c : cases) {
        MagicData art{};
        art.kind1 = c.type;
        art.value1 = static_cast<uint16_t>(c.value);
        EXPECT_EQ(CGlobal::GetArtsCategory(&art, nullptr), c.category) << int(c.type);
    }
    ItemData item{};
    item.kind1 = 40;
    EXPECT_EQ(CGlobal::GetArtsCategory(nullptr, &item), 2);
    EXPECT_EQ(CGlobal::GetArtsCategory(nullptr, nullptr), -1);

    LoadRows(kOpenField);
    Place(0, 1, 1);
    Place(2, 1, 2);
    Place(9, 1, 3);
    // Both 2 and 9 get a character number, but the party search must pass over enemy 9 and return
    // 255, while the search over units finds it.
    Actor(2)->m_wChrNo = 7;
    Actor(9)->m_wChrNo = 9;
    EXPECT_EQ(m_battle->FindPartyByChrNo(7), 2);
    EXPECT_EQ(m_battle->FindPartyByChrNo(9), 255);
    EXPECT_EQ(m_battle->FindUnitByChrNo(9), 9);
    EXPECT_EQ(m_battle->CountPresentUnits(), 2);
}

TEST_F(BattleTargets, CellListsStopAtTheGridAndAtTheirSize)
{
    std::vector<std::string> rows = kOpenField;
    rows[3][3] = '#';
    LoadRows(rows);
    m_battle->ClearAreaCells();
    for (int16_t z = 0; z < 17; ++z) {
        for (int16_t x = 0; x < 17; ++x) {
            // The second call must change nothing. The grid has 17 * 17 = 289 cells, so the list
            // ends at 288 with one cell blocked.
            m_battle->AddAreaCell(x, z);
            m_battle->AddAreaCell(x, z);
        }
    }
    EXPECT_EQ(AreaCount(), 288) << "each once, the blocked cell refused";
    // Loading new rows leaves the area list as it is, so the freed cell is appended as entry 289
    // and becomes the last one. The removal below relies on that.
    rows[3][3] = '.';
    LoadRows(rows);
    m_battle->AddAreaCell(3, 3);
    EXPECT_EQ(AreaCount(), 289);
    // The list is full here. The first three cells lie off the grid, one of them just past the
    // edge, and the fourth is a duplicate.
    for (const auto& cell :
         std::vector<std::pair<int16_t, int16_t>>{{17, 0}, {-1, 4}, {1, 100}, {0, 0}}) {
        m_battle->AddAreaCell(cell.first, cell.second);
        EXPECT_EQ(AreaCount(), 289) << cell.first << ", " << cell.second;
    }
    // Removal fills the gap with the last entry, here (3, 3), and marks the freed end, index 288,
    // with -1. The order of the list is therefore not kept. Removing the same cell again does
    // nothing.
    m_battle->RemoveAreaCell(5, 5);
    EXPECT_EQ(AreaCount(), 288);
    EXPECT_FALSE(m_battle->IsCellInList(5, 5));
    EXPECT_TRUE(m_battle->IsCellInList(3, 3)) << "the last entry moved into the gap";
    EXPECT_EQ(m_battle->m_aaanCellList[CBattle::kAreaList][288][0], -1);
    m_battle->RemoveAreaCell(5, 5);
    EXPECT_EQ(AreaCount(), 288);

    m_battle->ClearCircleCells();
    m_battle->AddCircleCell(2, 2);
    m_battle->AddCircleCell(-2, 2);
    EXPECT_EQ(m_battle->m_anCellCount[CBattle::kCircleList], 1);
}

TEST_F(BattleTargets, TargetAreaCells)
{
    std::vector<std::string> rows = kOpenField;
    rows[0] = "###..............";
    LoadRows(rows);
    Place(0, 4, 4);
    Place(8, 10, 10);
    Place(9, 0, 0); // on a blocked cell
    m_battle->m_nCurrentActor = 0;
    Actor(0)->m_Status.m_nMOV = 3;
    // The grid for a move of 3 is made once and serves the walk-then-strike shape further down.
    m_battle->MakeMoveGrid(Actor(0), true, true, true, 9999);

    Own(0, 0x10, 12, 3, 1, 2);
    m_battle->MakeTargetArea(Actor(0), 2);
    EXPECT_EQ(AreaCount(), 289 - 3 - 1) << "every free cell but the caster's";
    EXPECT_FALSE(m_battle->IsCellInList(4, 4));
    EXPECT_FALSE(m_battle->IsCellInList(1, 0));

    // As an action of kind 3 the same shape is held to its reach: from (4, 4) with reach 2, row 6
    // is in and row 7 is out. As kind 2 above it covered the whole field.
    Own(0, 0x10, 12, 2, 1);
    m_battle->MakeTargetArea(Actor(0), 3);
    EXPECT_TRUE(m_battle->IsCellInList(4, 6)) << "a craft reaches its cells directly";
    EXPECT_FALSE(m_battle->IsCellInList(4, 7));

    Own(0, 0x10, 11, 2, 1);
    m_battle->MakeTargetArea(Actor(0), 3);
    const int32_t direct = AreaCount();
    // Shape 10 adds the walk to the reach: 3 + 2 = 5 rows from z = 4 gives row 9, and row 10 is
    // too far. Shape 11 just before it uses the reach alone.
    Own(0, 0x10, 10, 2, 1);
    m_battle->MakeTargetArea(Actor(0), 3);
    EXPECT_GT(AreaCount(), direct) << "walk, then strike: farther";
    EXPECT_TRUE(m_battle->IsCellInList(4, 9)) << Print(CBattle::kAreaGrid);
    EXPECT_FALSE(m_battle->IsCellInList(4, 10));

    Own(0, 0x10, 17, 2, 1);
    m_battle->MakeTargetArea(Actor(0), 3);
    // The move of this shape is its reach.
    EXPECT_TRUE(m_battle->IsCellInList(4, 6)) << "free cells within the move";
    EXPECT_FALSE(m_battle->IsCellInList(4, 7));

    Own(0, 0x10, 9, 2, 1);
    m_battle->MakeTargetArea(Actor(0), 3);
    EXPECT_EQ(AreaCount(), 0) << "a single target has no area";
    // Shape 13 is reduced to one cell, the middle of the 17 by 17 grid.
    Own(0, 0x10, 13, 2, 1);
    m_battle->MakeTargetArea(Actor(0), 3);
    EXPECT_EQ(AreaCount(), 1);
    EXPECT_TRUE(m_battle->IsCellInList(8, 8));

    // Charmed: the area shrinks to the charm target's cell when it holds it.
    // Party units resist charm as a rule; the state is stored directly.
    m_battle->SetCondition(Actor(0), Actor(8), kCondCharm, 3, 0);
    Actor(0)->m_wCharmTarget = 8;
    Own(0, 0x10, 12, 3, 1, 2);
    m_battle->MakeTargetArea(Actor(0), 2);
    EXPECT_EQ(AreaCount(), 1);
    EXPECT_TRUE(m_battle->IsCellInList(10, 10));
    // Unit 9 stands on the blocked cell (0, 0), which the area never contained.
    Actor(0)->m_wCharmTarget = 9;
    m_battle->MakeTargetArea(Actor(0), 2);
    EXPECT_EQ(AreaCount(), 289 - 3 - 1) << "its cell is not in the area: unchanged";

    // An actor parked off the grid has no cell of its own.
    Place(0, 1, 100);
    Own(0, 0x10, 14, 2, 1);
    m_battle->MakeTargetArea(Actor(0), 3);
    EXPECT_EQ(AreaCount(), 0);
    EXPECT_EQ(Collect(0, 0), V({})) << "nobody near it";
}

TEST_F(BattleTargets, UnitsCaughtByTheAreaShape)
{
    LoadRows(kOpenField);
    Place(0, 4, 4);
    Place(1, 4, 2);
    Place(8, 8, 8);
    Place(9, 9, 8);
    Place(10, 14, 14);
    Place(11, 4, 7);
    Place(12, 4, 10);
    struct Case {
        const char* what;
        uint8_t shape;
        int16_t reach, size;
        int target;
        std::vector<int16_t> cell;
        V caught;
    };
    // The lines start at the user on (4, 4). Towards (4, 9) they pass unit 11 in row 7 but end
    // before unit 12 in row 10. Shape 12 is cut at its reach: 4 ends in row 8 and catches 11, 2
    // ends in row 6 and catches nobody. Shape 3 with reach 6 carries on past its target to row 10
    // and so adds 12. Friend 1 as target gets no area around it, because the flags ask for
    // enemies.
    const Case cases[] = {
        {"single", 1, 2, 2, 8, {}, {8}},
        {"wrong side: that unit only", 2, 2, 3, 1, {}, {1}},
        {"around the target", 2, 2, 3, 8, {}, {8, 9}},
        {"around a cell", 5, 2, 2, -12, {9, 9}, {8, 9}},
        {"no targets", 5, 2, 2, -11, {9, 9}, {}},
        {"whole field", 13, 2, 2, -1, {8, 8}, {8, 9, 10, 11, 12}},
        {"line to the cell", 17, 2, 1, -1, {4, 9}, {11}},
        {"line of length 0", 17, 2, 1, -1, {4, 4}, {}},
        {"line of the reach", 12, 4, 1, -1, {4, 9}, {11}},
        {"line past its reach", 12, 2, 1, -1, {4, 9}, {}},
        {"target, then the line", 3, 6, 1, 11, {}, {11, 12}},
        {"nobody", 16, 2, 2, 8, {}, {}},
        {"nobody either", 7, 2, 2, 8, {}, {}},
    };
    for (const Case& c : cases) {
        Own(0, 0x10, c.shape, c.reach, c.size);
        EXPECT_EQ(Collect(0, c.target, c.cell), c.caught) << c.what;
    }

    // Shape 18: units standing exactly on a cell of the circle.
    Place(9, 8.5f, 8);
    Own(0, 0x10, 18, 2, 1500);
    EXPECT_EQ(Collect(0, -1, {8, 9}), V({8}));
    EXPECT_GT(m_battle->m_anCellCount[CBattle::kCircleList], 4);
}

TEST_F(BattleTargets, MergeAreaStopsAtItsCount)
{
    LoadRows(kOpenField);
    Place(8, 8, 8);
    for (int n : {9, 10, 11, 12}) {
        // Units 9 to 12 stand at z 9.5, 10, 10.5 and 11, at most 3 from the user and so within the
        // size of 5. Position therefore does not explain who is left out.
        Place(n, 8, 5.0f + n / 2.0f);
        Actor(n)->m_dwDataId = n == 10 ? 0x99u : 0x1234u;
    }
    BtMagicData& merge = Own(8, 0x00, 14, 0, 5);
    merge.m_wId = 145;
    // Word 7 is the number of units wanted and word 8 the data id they must have. With 2 wanted, 9
    // and 11 fill the count and 12 is not reached.
    merge.m_awWord[7] = 2;
    merge.m_awWord[8] = 0x1234;
    EXPECT_EQ(Collect(8, 8), V({9, 11})) << "number order, the other data id skipped";
    // Flag 0x40 puts the user in first, and it uses up one of the two places.
    merge.m_wWord2 = 0x40;
    EXPECT_EQ(Collect(8, 8), V({8, 9}));
    // A count of 5 cannot be filled: 10 has another data id and 11 sleeps. The result is simply
    // shorter.
    merge.m_awWord[7] = 5;
    ASSERT_EQ(m_battle->AddCondition(Actor(11), Actor(11), kCondSleep, 3, 0), 1);
    EXPECT_EQ(Collect(8, 8), V({8, 9, 12})) << "a sleeping unit does not merge";
    merge.m_awWord[7] = 0;
    EXPECT_EQ(Collect(8, 8), V({8})) << "the user comes first whatever the count";
}

TEST_F(BattleTargets, CursorCameraAndMarkerOfTheTargetStep)
{
    LoadRows(kOpenField);
    Place(0, 2, 3);
    Place(8, 6, 3);
    Place(9, 12, 3);
    // Actor 22 is the body that UpdateTargetMarker moves and the camera frames as the marker.
    Place(22, 0, 0);
    m_battle->m_pCamera = &m_g->m_Camera;
    m_battle->m_nCurrentActor = 0;

    Own(0, 0x10, 13, 2, 1);
    m_battle->InitTargetCursor();
    EXPECT_EQ(m_battle->m_anCursorCell[0], 8);
    EXPECT_EQ(m_battle->m_anCursorCell[1], 8);
    // The cursor position holds the cell's x and z in its x and y, and the height in z. This
    // differs from the order used for bodies.
    EXPECT_EQ(m_battle->m_vCursorPos.x, 8.0f);
    EXPECT_EQ(m_battle->m_vCursorPos.z, 0.0f);

    Own(0, 0x10, 3, 20, 1);
    m_battle->MakeTargetList(Actor(0), 3, false);
    m_battle->InitTargetCursor();
    EXPECT_EQ(m_battle->m_anTarget[0], 8) << "the nearest";
    // While a unit is the target, the cursor cell is set to -1.
    EXPECT_EQ(m_battle->m_anCursorCell[0], -1);

    m_battle->ClearCandidates();
    m_battle->InitTargetCursor();
    EXPECT_EQ(m_battle->m_anTarget[0], kTgtNone);
    EXPECT_EQ(m_battle->m_anCursorCell[0], 2) << "the actor's own cell";
    EXPECT_EQ(m_battle->m_anCursorCell[1], 3);

    // A placed area with no listed cell rests on the actor's own cell.
    Own(0, 0x10, 15, 2, 1);
    // A target cell left in the actor must not attract the cursor: it goes to (2, 3), not (5, 7).
    Actor(0)->m_anTargetCell[0] = 5;
    Actor(0)->m_anTargetCell[1] = 7;
    m_battle->ClearAreaCells();
    m_battle->InitTargetCursor();
    EXPECT_EQ(m_battle->m_anCursorCell[0], 2);
    EXPECT_EQ(m_battle->m_vCursorPos.y, 3.0f);

    // Step 14 frames the actor, the candidates and, for an area, the marker.
    Own(0, 0x10, 12, 20, 1);
    m_battle->MakeTargetList(Actor(0), 3, false);
    ASSERT_EQ(Listed(), V({8, 9}));
    m_battle->SetTargetCamera(14);
    // Four look targets: actor 0, candidates 8 and 9, and the marker as the last entry, index 3.
    EXPECT_EQ(m_g->m_Camera.m_nLookTargets, 4);
    EXPECT_EQ(m_g->m_Camera.m_aLookTarget[3].m_wKey, 22);
    EXPECT_NE(m_g->m_SaveData.TestMode2(0x20), 0u);
    m_battle->SetTargetCamera(16);
    EXPECT_EQ(m_g->m_Camera.m_nLookTargets, 1);

    m_battle->m_nStep = 14;
    m_battle->m_anTarget[0] = kTgtAreaCell;
    // Cursor (5, 6, 0) becomes body position (5, 1, 6): the second and third parts change places
    // and the marker floats 1 above the ground.
    m_battle->m_vCursorPos = CVector(5.0f, 6.0f, 0.0f);
    m_battle->UpdateTargetMarker();
    EXPECT_EQ(Pos(22).x, 5.0f);
    EXPECT_EQ(Pos(22).y, 1.0f);
    EXPECT_EQ(Pos(22).z, 6.0f);
    EXPECT_EQ(m_g->m_Camera.m_vFocus.y, 6.0f) << "the look point in scene order";
    // Over a unit the marker takes the height of the body's centre, here 2, instead of the 1 used
    // over a cell.
    m_bodies[9].m_vCentre = CVector(0.0f, 2.0f, 0.0f);
    m_battle->m_anTarget[0] = 9;
    m_battle->UpdateTargetMarker();
    EXPECT_EQ(Pos(22).x, 12.0f);
    EXPECT_EQ(Pos(22).y, 2.0f);
    m_battle->m_nStep = 15;
    m_battle->UpdateTargetMarker();
    EXPECT_EQ(Pos(22).x, 12.0f) << "stays at the look point";
    m_battle->m_nStep = 12;
    // The cursor still lies at x = 5, so a marker that was updated in step 12 would jump there
    // from 12.
    m_battle->m_anTarget[0] = kTgtAreaCell;
    m_battle->UpdateTargetMarker();
    EXPECT_EQ(Pos(22).x, 12.0f) << "not a target step";
}
