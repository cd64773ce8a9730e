/*
 * Checks how a battle is entered: the encounter kind becomes AT delays, an escape chance, starting
 * cells and save counters, and Entry() joins the preparations into a playable battle. The fixture
 * writes party and formation into the save state first, because the battle is built from them.
 * Some tests then call a single part such as PlaceActors() again and again on one battle, changing
 * m_nAdvantageKind between the calls, while the later ones run Entry() as a whole and look at the
 * phase, flags and cells it leaves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "support/battle_root_fixture.h"
#include "support/sample_battle.h"
#include "system/pack_cache_link.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kSlime = 2;
constexpr uint16_t kGuest = 0x2000;
constexpr uint16_t kPartySide = 0x4000;

// The sample battle with the four sample party members and `enemies`
// slimes, loaded.
class BattleEntering : public BattleRootTest {
protected:
    void SetUp() override
    {
        BattleRootTest::SetUp();
        // The fixture's pack cache never delivers the map pack: its wait
        // gives up after its count of waits, which need not sleep here.
        SetPackWaitSleep([] {});
        CWindow::MainWindow().m_active = 1; // the loading screen's frames run
        CSSaveData& save = m_g->m_SaveData;
        for (int i = 0; i < 4; ++i) {
            save.m_Party[i] = static_cast<uint16_t>(i);
            // Member i stands in column i of row 1. Placement adds (5, 2), so member 0 comes to
            // cell (5, 3) and member 3 to (8, 3).
            save.m_Formation[i][0] = static_cast<uint8_t>(i);
            save.m_Formation[i][1] = 1;
        }
    }

    void TearDown() override
    {
        // The sleep hook is not a member of the fixture and would outlast it, so it is put back
        // before the base class tears down.
        SetPackWaitSleep(nullptr);
        BattleRootTest::TearDown();
    }

    // Returns void because ASSERT_EQ needs a function without a return value.
    void Load(int enemies)
    {
        StartBattle(std::vector<uint32_t>(static_cast<size_t>(enemies), kSlime));
        ASSERT_EQ(LoadBattle(), 1) << m_log;
    }

    BtChrWork& Work(int a) { return m_battle->m_aChrWork[a]; }
    std::pair<int, int> Cell(int a) const
    {
        const CVector& pos = m_battle->m_aChrObj[a].m_vPos;
        // The cast drops the fraction, so any point within a cell gives that cell's column (x) and
        // row (z).
        return {static_cast<int>(pos.x), static_cast<int>(pos.z)};
    }
};

TEST_F(BattleEntering, EncounterKindsSetATDelaysAndEscapeChance)
{
    struct Case {
        uint8_t kind;
        uint32_t party;
        uint32_t other;
        uint8_t escape;
    };
    // Each row holds the kind, the delay of the party, the delay of the others and the escape
    // chance. Kind 1 thus costs the party 30 and the others 10, and leaves no chance to escape.
    const Case cases[] = {{0, 0, 0, 50}, {1, 30, 10, 0}, {2, 10, 20, 70}, {3, 0, 0, 50},
                          {4, 10, 50, 100}};
    Load(3);
    for (const Case& c : cases) {
        m_battle->m_nAdvantageKind = c.kind;
        for (int a = 0; a < 16; ++a) {
            // The battle is loaded once for the whole table, so AT starts from 0 again or the
            // delays of the earlier kinds would add up.
            Work(a).m_nAT = 0;
            Work(a).m_Status.m_nSPD = 100; // delays count as given
        }
        Capture([&] { m_battle->ApplyEncounterKind(); });
        for (int a = 0; a < 16; ++a) {
            // Slots without the party flag are held to the second delay, empty ones such as 11
            // included.
            const bool party = (Work(a).m_wFlags & kPartySide) != 0;
            const int32_t extra = static_cast<int32_t>(party ? c.party : c.other);
            // The delay comes on top of a base of 3 to 4: under kind 1 a party actor ends at 33 to
            // 34, under kind 4 the other side at 53 to 54.
            EXPECT_GE(Work(a).m_nAT, 3 + extra) << "kind " << int(c.kind) << " actor " << a;
            EXPECT_LE(Work(a).m_nAT, 4 + extra) << "kind " << int(c.kind) << " actor " << a;
        }
        EXPECT_EQ(m_battle->m_byEscapeChance, c.escape) << "kind " << int(c.kind);
    }
    EXPECT_TRUE((Work(3).m_wFlags & kPartySide) != 0) << "four party members were loaded";
    EXPECT_FALSE(Work(10).IsEmptySlot()) << "three enemies were loaded";
    EXPECT_TRUE(Work(11).IsEmptySlot());
}

TEST_F(BattleEntering, PlacementFollowsEncounterKindGuestsAndFormation)
{
    Load(2);
    uint8_t* row = m_battle->GetSetupRow();
    // Column, row and facing in degrees come first in each entry. The second column, 40, lies
    // outside the grid on purpose and must end up as 16.
    const uint8_t placement[2][4] = {{12, 10, 180, 0}, {40, 3, 90, 0}};
    std::memcpy(row + BattleSetupArea::kPlacement, placement, sizeof(placement));

    struct Case {
        const char* what;
        uint8_t kind;
        int guests; // party slots 0..guests-1 become guests
        std::vector<std::pair<int, int>> cells; // slots 0-3
        float facing0;
    };
    // Outside an ambush only the guests leave the formation; the members after them keep their own
    // cells, so with one guest slot 1 still stands at (6, 3). In an ambush the four slots all
    // move, guests or not.
    const Case cases[] = {
        {"normal: the formation (x + 5, y + 2)", 0, 0, {{5, 3}, {6, 3}, {7, 3}, {8, 3}}, 0},
        {"first strike keeps the formation", 2, 0, {{5, 3}, {6, 3}, {7, 3}, {8, 3}}, 0},
        {"ambush: the ring, guests too", 1, 2, {{8, 6}, {8, 9}, {7, 7}, {9, 8}}, 180},
        {"three guests", 0, 3, {{7, 1}, {9, 1}, {8, 0}, {8, 3}}, 0},
        {"one guest", 0, 1, {{8, 1}, {6, 3}, {7, 3}, {8, 3}}, 0},
    };
    for (const Case& c : cases) {
        m_battle->m_nAdvantageKind = c.kind;
        for (int a = 0; a < 4; ++a) {
            // The actors live on from case to case, so the guest bit is cleared as well as set;
            // otherwise the guests of one case would remain in the next.
            Work(a).m_wFlags = static_cast<uint16_t>((Work(a).m_wFlags & ~kGuest) |
                                                     (a < c.guests ? kGuest : 0));
        }
        const std::string log = Capture([&] { m_battle->PlaceActors(); }).log;
        for (int a = 0; a < 4; ++a) {
            EXPECT_EQ(Cell(a), c.cells[static_cast<size_t>(a)]) << c.what << ", slot " << a;
        }
        EXPECT_FLOAT_EQ(Work(0).m_fFacing, c.facing0) << c.what;
        EXPECT_EQ(Cell(8), std::make_pair(12, 10)) << c.what;
        EXPECT_FLOAT_EQ(Work(8).m_fFacing, 180.0f) << c.what;
        EXPECT_EQ(Cell(9), std::make_pair(16, 3)) << c.what << ": a column of 40 is held to 16";
        EXPECT_NE(log.find("actor 9's column cell 40 lies outside the grid"), std::string::npos)
            << log;
    }
}

TEST_F(BattleEntering, FirstBattleOfAChainCountsFirstStrikesAndFieldAmbushes)
{
    struct Case {
        const char* what;
        uint8_t kind;
        uint32_t flags;
        int16_t chainStart;
        uint16_t firstStrikes;
        uint16_t ambushed;
    };
    // Kinds 2 and 4 count as first strikes, 1 and 3 as ambushes. Flag 0x1 keeps a scripted ambush
    // out of the count, and a chain start other than 0 keeps out both sorts.
    const Case cases[] = {
        {"first strike", 2, 0, 0, 1, 0},
        {"surprise attack", 4, 0, 0, 1, 0},
        {"field ambush", 1, 0, 0, 0, 1},
        {"quiet field ambush", 3, 0, 0, 0, 1},
        {"scripted ambush", 1, 0x1, 0, 0, 0},
        {"normal", 0, 0, 0, 0, 0},
        {"chained first strike", 2, 0, 1, 0, 0},
        {"chained ambush", 1, 0, 1, 0, 0},
    };
    StartBattle({kSlime});
    // Points into the live save state, so the zeroing and the checks below work on the very
    // counters that CountEncounterKind() raises.
    uint16_t* counters = m_g->m_SaveData.m_InheritBlock;
    for (const Case& c : cases) {
        counters[CSSaveData::kCounterFirstStrikes] = 0;
        counters[CSSaveData::kCounterAmbushed] = 0;
        m_battle->m_nAdvantageKind = c.kind;
        m_battle->m_dwFlags = c.flags;
        m_battle->m_nChainStart = c.chainStart;
        Capture([&] { m_battle->CountEncounterKind(); });
        EXPECT_EQ(counters[CSSaveData::kCounterFirstStrikes], c.firstStrikes) << c.what;
        EXPECT_EQ(counters[CSSaveData::kCounterAmbushed], c.ambushed) << c.what;
    }
    // A counter already at its maximum stays there on a further first strike instead of wrapping
    // around.
    counters[CSSaveData::kCounterFirstStrikes] = CSSaveData::kCounterMax;
    m_battle->m_nAdvantageKind = 2;
    m_battle->m_nChainStart = 0;
    Capture([&] { m_battle->CountEncounterKind(); });
    EXPECT_EQ(counters[CSSaveData::kCounterFirstStrikes], CSSaveData::kCounterMax);
}

TEST_F(BattleEntering, EntryMakesTheSampleBattlePlayable)
{
    StartBattle({kSlime, kSlime});
    // Kind 4 is the one whose escape chance is 100, which shows below that Entry() applied the
    // encounter kind.
    m_battle->m_nAdvantageKind = 4;
    int32_t answer = -1;
    m_log = Capture([&] { answer = m_battle->Entry(7); }).log;
    ASSERT_EQ(answer, 1) << m_log;
    EXPECT_EQ(m_battle->m_nTopPhase, 1);
    EXPECT_NE(m_battle->m_dwFlags & 0x800, 0u) << "live";
    EXPECT_EQ(m_battle->m_nLoadingState, CBattle::kLoadDone);
    EXPECT_EQ(m_g->m_nBattleEntryValue, 7);
    EXPECT_EQ(m_battle->m_byEscapeChance, 100);
    EXPECT_EQ(Cell(0), std::make_pair(5, 3));
    EXPECT_EQ(Cell(1), std::make_pair(6, 3));
    EXPECT_EQ(m_battle->m_ActTurn.m_bEnabled, 1);
    EXPECT_EQ(m_g->m_Clock.IsPaused(), 0) << "the clock runs again";
    EXPECT_NE(m_log.find("CBattle::Entry() end"), std::string::npos) << m_log;
}

TEST_F(BattleEntering, EntryDecidesTheTutorialPagesByTheBattlesKind)
{
    constexpr uint16_t kAlways = 0x80 | 0x100 | 0x200 | 0x400;
    // The four common pages are expected for every kind listed; kind 2 adds 0x1, 0x2 and 0x4, and
    // kind 3 adds 0x8.
    for (const auto& [kind, pages] : {std::pair<int32_t, uint16_t>{0, kAlways},
                                      std::pair<int32_t, uint16_t>{2, kAlways | 0x1 | 0x2 | 0x4},
                                      std::pair<int32_t, uint16_t>{3, kAlways | 0x8}}) {
        StartBattle({kSlime});
        m_battle->m_nTutorialKind = kind;
        // Starts from no pages, so the bits compared below come from this run of Entry().
        m_battle->m_wTutorialPages = 0;
        int32_t answer = -1;
        m_log = Capture([&] { answer = m_battle->Entry(1); }).log;
        ASSERT_EQ(answer, 1) << m_log;
        EXPECT_EQ(m_battle->m_wTutorialPages, pages) << "kind " << kind;
    }
}

TEST_F(BattleEntering, CharacterFifteenFirstStandsOnTheRingCentre)
{
    m_g->m_SaveData.m_Party[0] = 15;
    m_g->m_SaveData.m_Party[1] = 1;
    StartBattle({kSlime});
    int32_t answer = -1;
    m_log = Capture([&] { answer = m_battle->Entry(1); }).log;
    ASSERT_EQ(answer, 1) << m_log;
    ASSERT_FALSE(Work(0).IsEmptySlot()) << m_log;
    // The same cell that slot 0 takes in the ambush case above, here reached through the character
    // number without the test choosing an encounter kind.
    EXPECT_EQ(Cell(0), std::make_pair(8, 6));
}

TEST_F(BattleEntering, AutomaticBattleStartsWithoutATBarAndGoesToStep62)
{
    BattleAutoRow& row = m_g->m_BattleSetup.m_Auto;
    // Clears the row first, so nothing but the two party ids and the one enemy id set below is
    // filled in.
    row = {};
    row.m_adwParty[0] = sample_battle::kPartyDataId;
    row.m_adwParty[1] = sample_battle::kPartyDataId + 1;
    row.m_adwEnemy[0] = kSlime;
    StartBattle({kSlime});
    m_battle->m_bAutoSet = 1;
    m_battle->m_dwFlags |= 0x20;
    int32_t answer = -1;
    m_log = Capture([&] { answer = m_battle->Entry(1); }).log;
    ASSERT_EQ(answer, 1) << m_log;
    EXPECT_EQ(m_battle->m_ActTurn.m_bEnabled, 0);
    EXPECT_NE(m_battle->m_dwFlags & 0x200, 0u) << "no opening start";
    // Jumps straight to phase 3 to try the one transition that differs here: RunTopPhase() answers
    // false, and the battle is in phase 4 at step 62.
    m_battle->m_nTopPhase = 3;
    bool left = true;
    Capture([&] { left = m_battle->RunTopPhase(); });
    EXPECT_FALSE(left);
    EXPECT_EQ(m_battle->m_nTopPhase, 4);
    EXPECT_EQ(m_battle->m_nStep, 62);
}

} // namespace
