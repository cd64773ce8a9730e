/*
 * Tests which fish bites, how large it is, and what a catch changes in the save data. Each test
 * writes a fish table with just the rows it needs, starts the game on it and calls the catch
 * methods directly, without playing the cast. Draws are repeated over many seeds, some against the
 * same arithmetic done here. Save data and inventory outlive a single game, so tests that loop
 * over several games clear what the previous one left.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "fishing_fixture.h"
#include "game/main/notebook/fish_table.h"
#include "host/system/crt_rand.h"
#include "support/record_table_writer.h"

namespace {

using FishingCatch = FishingTest;

// Follows a draw from the candidate list to the fish. A fish needs both to be listed at the spot
// and to take the chosen bait, so only two of the four rows can be drawn.
TEST_F(FishingCatch, WeightsSplitTheDrawAndOnlyTheChosenBaitCounts)
{
    // Fish 0 weighs 3, fish 1 weighs 1; fish 2 is at the spot but takes
    // another bait, fish 3 takes the bait but lives elsewhere.
    WriteTable(WriteFishTable({Fish(0, 10, 20, kBait, 3), Fish(1, 30, 40, kBait, 1),
                               Fish(2, 5, 6, kOtherBait, 5), Fish(3, 5, 6, kBait, 5)},
                              {Spot({0, 1, 2})}));
    StartLoaded();
    const CFishTable table = m_game->Table();
    stCatchCandidate candidates[kMaxCatchCandidates];
    const int count = CollectCatchCandidates(table, table.GetSpot(0), kBait, candidates);
    ASSERT_EQ(count, 2);
    // Weights 3 and 1 give running totals of 3 and 4. Draws 0 to 2 fall below 3 and pick fish 0,
    // draw 3 picks fish 1, and 4 lies past the total, so nothing is picked.
    const int expected[] = {0, 0, 0, 1, -1};
    for (uint32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(PickCatch(candidates, count, r), expected[r]) << "r " << r;
    }
    // The draw scales one runtime draw to the total of 4.
    for (uint32_t seed = 0; seed < 40; ++seed) {
        CrtSrand(seed);
        // The runtime's numbers run from 0 to 32767, so multiplying by 4 and shifting by 15 gives
        // 0 to 3. A draw of 24576 gives 98304 >> 15 = 3 and therefore fish 1.
        const uint32_t r = (4u * static_cast<uint32_t>(CrtRand())) >> 15;
        // Seeding again gives the game the number just used above. It works only while DrawCatch
        // spends its first random number on the choice of fish.
        CrtSrand(seed);
        int16_t fish = -1;
        uint16_t size = 0;
        ASSERT_TRUE(m_game->DrawCatch(&fish, &size));
        EXPECT_EQ(fish, r < 3 ? 0 : 1) << "seed " << seed;
        EXPECT_GE(size, fish == 0 ? 10 : 30);
        EXPECT_LE(size, fish == 0 ? 20 : 40);
    }
    // A bait no fish of the spot takes never draws a fish.
    m_game->m_nBait = 352;
    for (uint32_t seed = 0; seed < 20; ++seed) {
        CrtSrand(seed);
        // A value other than -1 shows that a failed draw really writes the result instead of
        // leaving it alone.
        int16_t fish = 7;
        uint16_t size = 0;
        EXPECT_FALSE(m_game->DrawCatch(&fish, &size));
        EXPECT_EQ(fish, -1);
    }
}

// Each match of a fish place with a bait slot is a candidate of its own, so one fish repeated
// everywhere overfills the list. The limit protects the fixed array of the caller.
TEST_F(FishingCatch, MoreThanThirtyCandidatesKeepTheFirstThirty)
{
    FishRow f = Fish(0, 10, 10, kBait, 1);
    for (auto& b : f.baits) {
        b = {kBait, 1};
    }
    FishSpotRow spot = Spot({});
    // Every place of the spot names fish 0, and all its bait slots hold the same bait at weight 1.
    spot.fish.fill(0);
    WriteTable(WriteFishTable({f}, {spot}));
    StartLoaded();
    const CFishTable table = m_game->Table();
    stCatchCandidate candidates[kMaxCatchCandidates];
    std::string log;
    int count = 0;
    log = Capture([&] {
              count = CollectCatchCandidates(table, table.GetSpot(0), kBait, candidates);
          }).log;
    EXPECT_EQ(count, 30);
    // Totals accumulate, so the last of thirty candidates of weight 1 holds 30; one dropped beyond
    // it must not add to the total.
    EXPECT_EQ(candidates[29].total, 30u);
    EXPECT_NE(log.find("the first 30 count"), std::string::npos) << log;
}

// With equal minimum and maximum the span is 0, so neither the size draw nor the size ratio may
// divide by it. The ratio then counts as the best, which gives voice 1074.
TEST_F(FishingCatch, EqualSizesGiveThatSizeAndTheTopComment)
{
    WriteTable(WriteFishTable({Fish(0, 25, 25)}, {Spot({0})}));
    StartLoaded();
    for (uint32_t seed = 0; seed < 10; ++seed) {
        CrtSrand(seed);
        int16_t fish = -1;
        uint16_t size = 0;
        ASSERT_TRUE(m_game->DrawCatch(&fish, &size));
        EXPECT_EQ(size, 25);
    }
    m_game->PlaySizeReaction(0, 25);
    EXPECT_EQ(m_sound.m_calls.back(), "PlayOnChannel 1074 100 0 0 0");
}

// Places the size within the fish's range and picks a voice from the result. With 100 to 200, size
// 190 is 90 / 100 of the way and 120 is 20 / 100.
TEST_F(FishingCatch, SizeCommentsFollowTheRatio)
{
    WriteTable(WriteFishTable({Fish(0, 100, 200)}, {Spot({0})}));
    StartLoaded();
    struct Case {
        int size;
        bool companion;
        std::vector<int> voices;
    };
    // Where two voices are listed either may be played, because the choice between them is random.
    const Case cases[] = {
        {190, false, {1074}},
        {150, false, {1075, 1076}},
        {120, false, {1077}},
        {20, false, {1077}},
        {190, true, {2006}},
        // Below the minimum the size itself is the numerator: 50 / 100.
        {50, false, {1075, 1076}},
        {150, true, {2007, 2008}},
        {100, true, {2009}},
    };
    for (const Case& c : cases) {
        // Party place 2 holding 82 switches to the companion's set of voices; 255 stands for an
        // empty place here.
        m_g->m_SaveData.m_Party[2] = c.companion ? 82 : 255;
        // Cleared for each case, so that the check for exactly one call sees this reaction alone.
        m_sound.m_calls.clear();
        m_game->PlaySizeReaction(0, c.size);
        ASSERT_EQ(m_sound.m_calls.size(), 1u) << c.size;
        bool matched = false;
        for (int v : c.voices) {
            matched = matched ||
                      m_sound.m_calls[0] == "PlayOnChannel " + std::to_string(v) + " 100 0 0 0";
        }
        EXPECT_TRUE(matched) << c.size << " " << c.companion << ": " << m_sound.m_calls[0];
    }
}

TEST_F(FishingCatch, HookBonusAddsTheFishAndTheRod)
{
    FishRow f = Fish(0, 10, 20);
    f.hookMs = 40;
    WriteTable(WriteFishTable({f}, {Spot({0})}, std::vector<FishRodRow>{{25, {kBait}}}));
    StartLoaded();
    // Despite its name, the method answers a number of milliseconds: 40 from the fish and 25 from
    // the rod make 65. An index outside either table drops its own part and keeps the other.
    EXPECT_EQ(m_game->IsHooked(0, 0), 65);
    EXPECT_EQ(m_game->IsHooked(0, 3), 40) << "a rod past the table adds nothing";
    EXPECT_EQ(m_game->IsHooked(5, 0), 25) << "a fish past the table adds nothing";
}

// Each reward is an offset, an item and a count. The first reward with an item whose minimum size
// plus offset is not below the caught size is given, and the answer is its position counted from
// 1, or 0 for none.
TEST_F(FishingCatch, RewardTiers)
{
    struct Case {
        const char* name;
        std::array<FishRow::Spat, 4> spat;
        int size;
        int tier;
        int item;          // item expected in the inventory, 0 none
        int vyrite[7];     // Vyrite expected by element
        const char* words; // in the report
    };
    // The minimum is 10, so offset 5 reaches size 15: 15 earns the second tier and 16 earns
    // nothing. Item 0 marks an empty tier and is passed over even where its offset would fit. Item
    // 992 adds to element 2 and 996 to element 6, while 997 adds its count to all seven.
    const Case cases[] = {
        {"minimum size, offset 0", {{{0, 320, 2}}}, 10, 1, 320, {}, "Coin#0C, x2"},
        {"above the first tier", {{{0, 320, 2}, {5, 320, 3}}}, 15, 2, 320, {}, "x3"},
        {"past every tier", {{{0, 320, 2}, {5, 320, 3}}}, 16, 0, 0, {}, nullptr},
        {"item 0 skipped", {{{0, 0, 2}, {5, 320, 4}}}, 10, 2, 320, {}, "x4"},
        {"Vyrite of Fire", {{{9, 992, 5}}}, 12, 1, 0, {0, 0, 5}, "Vyrite (Fire) x5"},
        {"Vyrite of Mirage", {{{9, 996, 1}}}, 12, 1, 0, {0, 0, 0, 0, 0, 0, 1}, "(Mirage) x1"},
        {"Vyrite of all", {{{9, 997, 2}}}, 12, 1, 0, {2, 2, 2, 2, 2, 2, 2}, "(Earth) x2"},
    };
    for (const Case& c : cases) {
        FishRow f = Fish(0, 10, 20);
        f.spat = c.spat;
        WriteTable(WriteFishTable({f}, {Spot({0})}));
        StartLoaded();
        // The totals stay in the save data between games, so each case starts them and the stock
        // of item 320 from zero.
        for (int32_t& v : m_g->m_SaveData.m_Vyrite) {
            v = 0;
        }
        m_g->m_ItemProc.RemoveItem(320, Count(320));
        int tier = -1;
        const std::string log = Capture([&] { tier = m_game->SpatOut(0, c.size); }).log;
        EXPECT_EQ(tier, c.tier) << c.name;
        // The expected count comes from the tier reached: the first reward's for tier 1, the
        // second's otherwise, and 0 where no item is given.
        EXPECT_EQ(Count(320), c.item != 0 ? c.tier == 1 ? c.spat[0].count : c.spat[1].count : 0)
            << c.name;
        for (int e = 0; e < 7; ++e) {
            EXPECT_EQ(m_g->m_SaveData.m_Vyrite[e], c.vyrite[e]) << c.name << " element " << e;
        }
        if (c.words != nullptr) {
            EXPECT_NE(log.find("Carp spat out"), std::string::npos) << c.name << log;
            EXPECT_NE(log.find(c.words), std::string::npos) << c.name << log;
        } else {
            EXPECT_EQ(log.find("spat out"), std::string::npos) << c.name;
        }
        m_game->Result();
        m_game.reset();
    }
}

// Builds up one fish's record call by call; later checks rely on the calls before them, so their
// order matters.
TEST_F(FishingCatch, RecordsKeepTheBestAndTheLatestSpots)
{
    WriteTable(WriteFishTable({Fish(0, 10, 90), Fish(1, 10, 90)}, {Spot({0, 1})}));
    StartLoaded();
    CPlayStats& carp = m_g->m_SaveData.m_Fish[0];
    m_game->RecordCatch(0, 40, 0, 0, 3, 1);
    // A smaller fish at another spot leaves the best size at 40 but still moves the spot list,
    // with 5 in front of 3. The fourth argument sets its bit in m_wBits; the 0 passed before sets
    // none, so the bits are exactly 1 << 2.
    m_game->RecordCatch(0, 20, 1, 2, 5, 1);
    EXPECT_EQ(carp.m_wLargest, 40) << "the best size never decreases";
    // A record has to be strictly larger: 41 beats 40, an equal 40 does not.
    EXPECT_TRUE(m_game->IsNewRecord(0, 41));
    EXPECT_FALSE(m_game->IsNewRecord(0, 40));
    EXPECT_EQ(carp.m_abLast[0], 5);
    EXPECT_EQ(carp.m_abLast[1], 3);
    EXPECT_TRUE(carp.TestAttr(0) && carp.TestAttr(1));
    EXPECT_EQ(carp.m_wBits, 1u << 2);
    // The same spot as the latest keeps the list.
    m_game->RecordCatch(0, 20, 0, 0, 5, 1);
    EXPECT_EQ(carp.m_abLast[0], 5);
    EXPECT_EQ(carp.m_abLast[1], 3);
    // The repeated spot is counted although the list does not move, so spot 5 stands at 2.
    EXPECT_EQ(carp.m_awCount[5], 2);
    // Counters stop at 65,535.
    carp.m_awCount[3] = 0xFFFF;
    m_game->RecordCatch(0, 20, 0, 0, 3, 1);
    EXPECT_EQ(carp.m_awCount[3], 0xFFFF);
    // A spot of 50 or more moves only the latest spots, the best and the sets.
    const CPlayStats before = carp;
    m_game->RecordCatch(0, 60, 7, 0, 50, 1);
    EXPECT_EQ(carp.m_abLast[0], 50);
    EXPECT_EQ(carp.m_wLargest, 60);
    EXPECT_TRUE(carp.TestAttr(7));
    // Comparing the whole array shows that spot 50 has no counter and that no other spot's counter
    // was raised in its place.
    EXPECT_EQ(std::memcmp(carp.m_awCount, before.m_awCount, sizeof(carp.m_awCount)), 0);
    // Fish 30 and above, fish -1 and an unset flag record nothing.
    const CSSaveData copy = m_g->m_SaveData;
    m_game->RecordCatch(30, 50, 0, 0, 1, 1);
    m_game->RecordCatch(-1, 50, 0, 0, 1, 1);
    m_game->RecordCatch(1, 50, 0, 0, 1, 0);
    EXPECT_EQ(std::memcmp(copy.m_Fish, m_g->m_SaveData.m_Fish, sizeof(copy.m_Fish)), 0);
}

TEST_F(FishingCatch, TheAccoladeUnlocksWhenEnoughKindsAreCaught)
{
    std::vector<RecordRow> rows(8);
    // Entry 7 asks for two kinds of fish. Catching fish 0 twice is still one kind, so the unlock
    // comes with fish 1.
    rows[7].threshold = 2;
    std::string records = WriteRecordTable(rows);
    // The game reads the records through this borrowed pointer, so the local string must stay
    // unchanged until the pointer is cleared at the end of the test.
    m_g->m_pTRecord = records.data();
    m_g->m_nTRecordBytes = static_cast<int32_t>(records.size());
    m_g->ResetRecordPopup();
    WriteTable(WriteFishTable({Fish(0, 10, 90), Fish(1, 10, 90)}, {Spot({0, 1})}));
    StartLoaded();
    m_game->RecordCatch(0, 40, 0, 0, 3, 1);
    m_game->RecordCatch(0, 50, 0, 0, 3, 1);
    EXPECT_EQ(m_g->IsRecordUnlocked(7), 0) << "one kind of two";
    m_game->RecordCatch(1, 40, 0, 0, 3, 1);
    EXPECT_NE(m_g->IsRecordUnlocked(7), 0);
    m_g->m_pTRecord = nullptr;
    m_g->m_nTRecordBytes = 0;
}

// Each damage must end in no fish and a log message, never in a read past the table's bytes.
TEST_F(FishingCatch, DamagedTablesCatchNothing)
{
    const std::string good = WriteFishTable({Fish(0, 10, 20)}, {Spot({0}), Spot({0})});
    // Header bytes 4 and 5 hold the offset of the spot records, low byte first. The casts to
    // unsigned keep a byte of 0x80 or more from spreading its sign into the result.
    const uint16_t spotAt =
        static_cast<uint16_t>(static_cast<uint8_t>(good[4]) | static_cast<uint8_t>(good[5]) << 8);
    std::string pastEnd = good;
    // Turns the first header offset into 0x7FF0, or 32752, far beyond this small table.
    pastEnd[0] = static_cast<char>(0xF0);
    pastEnd[1] = static_cast<char>(0x7F);
    struct Case {
        const char* name;
        std::string bytes;
        uint16_t spot;
    };
    // The first case asks for spot 1 because the cut falls among the spot records; the third keeps
    // the table whole and asks for a number it does not have.
    const Case cases[] = {
        {"cut inside the spot records", good.substr(0, spotAt + 30), 1},
        {"a header offset past the end", pastEnd, 0},
        {"a spot number past the records", good, 7},
        {"a table shorter than its header", good.substr(0, 3), 0},
    };
    for (const Case& c : cases) {
        WriteTable(c.bytes);
        m_spot.m_wSpot = c.spot;
        StartLoaded();
        int16_t fish = 0;
        uint16_t size = 0;
        // Starts as true, and the fish as 0, so that both expected results have to come from the
        // call.
        bool caught = true;
        const std::string log = Capture([&] { caught = m_game->DrawCatch(&fish, &size); }).log;
        EXPECT_FALSE(caught) << c.name;
        EXPECT_EQ(fish, -1) << c.name;
        EXPECT_NE(log.find("nothing bites"), std::string::npos) << c.name << ": " << log;
        m_game->Result();
        m_game.reset();
    }
}

} // namespace
