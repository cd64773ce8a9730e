/*
 * Plays the fishing game as a player would, frame by frame, checking the numbered states it passes
 * through. Helpers run the opening from the rod prompt to the cast, then move the clock to the
 * bite, so a test begins where its subject starts. From the bite, a decide in time leads to the
 * catch and a late one to the loss, and both end in a message at state 199. Inventory, save data
 * and the script result are checked after that message, since some of them change only once it has
 * been read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fishing_fixture.h"
#include "game/main/cpadstate.h"

namespace {

// The flow on the step clock with scripted input: the runner's screen
// fade and portrait steps run with each frame.
class FishingFlow : public FishingTest {
protected:
    // The first rod row gives no hook bonus and accepts both baits, so the strike window depends
    // on the fish alone.
    void SetUp() override
    {
        FishingTest::SetUp();
        WriteTable(WriteFishTable({Fish(0, 10, 20)}, {Spot({0})},
                                  std::vector<FishRodRow>{{0, {kBait, kOtherBait}}}));
    }
    // Fades and portraits must move with the game's clock, or a state waiting for one of them
    // would never end. The answer is the game's own: 0 once it has finished.
    int Step(uint32_t pad = 0)
    {
        const int running = Tick(pad);
        m_g->m_Capture.UpdateFade(m_g->m_Clock.m_fStep);
        m_g->m_Portrait.Update(m_g->m_Clock.m_fStep);
        return running;
    }
    // Frames with `pad` until the state leaves `state` (at most `limit`).
    void PressOn(int state, uint32_t pad = kMenuDecide, int limit = 120)
    {
        // Stops as soon as the state changes, so the button does not reach into the next state by
        // more than the step that left it. The limit turns a stuck state into a failure with the
        // log.
        for (int i = 0; i < limit && m_game->m_nState == state; ++i) {
            Step(pad);
        }
        ASSERT_NE(m_game->m_nState, state) << m_log;
    }
    // Runs without any button, for the states that move on by themselves.
    void RunTo(int state, int limit = 600)
    {
        for (int i = 0; i < limit && m_game->m_nState != state; ++i) {
            Step();
        }
        ASSERT_EQ(m_game->m_nState, state) << m_log;
    }
    // From the start to the cast: the rod prompt, the rod, the bait prompt
    // and the bait, each decided.
    void ToCast()
    {
        // Prompt and list alternate: 2 and 10 for the rod, 21 and 30 for the bait. State 40 starts
        // the cast.
        RunTo(2);
        PressOn(2);
        RunTo(10);
        PressOn(10);
        RunTo(21);
        PressOn(21);
        RunTo(30);
        PressOn(30);
        RunTo(40);
    }
    // From the cast to the bite, when the strike window is open.
    void ToBite()
    {
        RunTo(45, 400);
        // The wait can last several seconds, so the clock is set one millisecond before the
        // deadline and the next step crosses it. Call it only on the way to state 45, where
        // m_nTimer holds that deadline.
        m_g->m_Clock.m_dwTime = m_game->m_nTimer - 1;
        Step();
        ASSERT_EQ(m_game->m_nState, 51) << m_log;
    }
    bool Logged(const std::string& text) const { return m_log.find(text) != std::string::npos; }
    uint32_t Now() const { return m_g->m_Clock.m_dwTime; }
};

// An empty inventory is reported by a message in state 254, and the game ends after decide, not by
// itself.
TEST_F(FishingFlow, WithoutRodsOrBaitsTheGameEndsOnDecide)
{
    struct Case {
        int rods;
        int baitItem;
        const char* text;
    };
    const Case cases[] = {
        {0, kBait, "Don't have any rods."},
        {1, 353, "Don't have any baits."}, // type 24 without byte 6 is no bait
        {1, 0, "Don't have any baits."},
    };
    for (const Case& c : cases) {
        // The inventory lives on between cases, so rods and baits of the previous one go first; a
        // count of 0 then leaves the player without a rod.
        m_g->m_ItemProc.RemoveItem(kRod, Count(kRod));
        m_g->m_ItemProc.RemoveItem(kBait, Count(kBait));
        m_g->m_ItemProc.AddItem(kRod, c.rods);
        if (c.baitItem != 0) {
            m_g->m_ItemProc.AddItem(c.baitItem, 1);
        }
        m_log.clear();
        Start();
        Step();
        EXPECT_EQ(m_game->m_nState, 254) << c.text;
        EXPECT_TRUE(Logged(c.text)) << m_log;
        EXPECT_EQ(Step(), 1) << "waits for decide";
        EXPECT_EQ(m_game->m_nState, 254);
        int running = 1;
        for (int i = 0; i < 20 && running != 0; ++i) {
            // Decide is pressed in the first frame alone; the rest of the closing has to run
            // without further input.
            running = Step(i == 0 ? static_cast<uint32_t>(kMenuDecide) : 0u);
        }
        EXPECT_EQ(running, 0) << c.text;
        m_game->Result();
        m_game.reset();
        m_g->m_ItemProc.RemoveItem(353, Count(353));
    }
}

// One complete cast: placement, the timed states, the bite, the strike, the report and the record,
// ending at the choice of bait for the next cast.
TEST_F(FishingFlow, ACastWaitsItsStepsBitesAndLandsTheFish)
{
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 2);
    Start();
    ToCast();
    EXPECT_EQ(m_game->m_nRod, kRod);
    EXPECT_EQ(m_game->m_nBait, kBait);
    // The angler stands at the spot, the companion is hidden.
    EXPECT_FLOAT_EQ(m_chr[0].m_afPos[0], 5.0f);
    EXPECT_FLOAT_EQ(m_chr[0].m_afPos[1], 7.0f);
    EXPECT_FLOAT_EQ(m_chr[0].m_afPos[2], 0.5f);
    EXPECT_FLOAT_EQ(m_chr[0].m_fFacing, 90.0f);
    EXPECT_NE(m_chr[1].m_wFlags & 0x8, 0);
    // States 40-44 each wait past their time from the last restart.
    const int waits[] = {999, 399, 799, 499, 999};
    for (int i = 0; i < 5; ++i) {
        const uint32_t from = m_game->m_nTimer;
        const int state = m_game->m_nState;
        RunTo(state + 1, 100);
        // The timer is restarted when a state ends, so its difference is the time waited. After
        // state 44 it holds the bite deadline instead, and the current time has to be used.
        const uint32_t waited = (i < 4 ? m_game->m_nTimer : Now()) - from;
        EXPECT_GT(waited, static_cast<uint32_t>(waits[i])) << "state " << state;
        EXPECT_LE(waited, static_cast<uint32_t>(waits[i]) + 34) << "state " << state;
    }
    const uint32_t mark = Now();
    // The random delay before the bite lies between 3.5 and 6.5 seconds, measured from the entry
    // into state 45.
    EXPECT_GE(m_game->m_nTimer - mark, 3500u);
    EXPECT_LE(m_game->m_nTimer - mark, 6499u);
    EXPECT_EQ(Calls("PlayOnChannel 1073 100 0 0 0"), 1);
    // The bite comes at the deadline and uses one bait.
    ToBite();
    // The bait is spent at the bite, before it is known whether the player will land the fish.
    EXPECT_EQ(Count(kBait), 1);
    EXPECT_EQ(m_game->m_nFish, 0);
    Step(kMenuDecide);
    EXPECT_EQ(m_game->m_nState, 60);
    RunTo(199, 300);
    EXPECT_TRUE(Logged("Caught #5CCarp#0C")) << m_log;
    EXPECT_EQ(Count(300), 1);
    EXPECT_EQ(m_g->m_Script.m_nResult, 1);
    // Recorded once read; a small fish goes back to the bait choice.
    PressOn(199);
    RunTo(30);
    // The catch was made at spot 0 and is counted once the message has been closed.
    EXPECT_EQ(m_g->m_SaveData.m_Fish[0].m_awCount[0], 1);
    EXPECT_EQ(m_g->m_SaveData.m_Fish[0].m_wLargest, m_game->m_nSize);
    EXPECT_EQ(m_g->m_Script.m_nResult, 1);
}

// The camera's direction at the cast selects one of four angler textures, and the choice then
// holds until the game ends.
TEST_F(FishingFlow, ThePoseFollowsTheQuadrantAndIsSetOncePerGame)
{
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 9);
    struct Case {
        float yaw;
        uint32_t pose;
    };
    // 135 degrees lies halfway between 90 and 180 and takes the texture of 180, which fixes the
    // side the boundary belongs to.
    const Case cases[] = {{90.0f, 0x850161},
                          {0.0f, 0x850162},
                          {270.0f, 0x850163},
                          {180.0f, 0x850160},
                          {135.0f, 0x850160}};
    for (const Case& c : cases) {
        m_g->m_Camera.m_fYaw = c.yaw;
        Start();
        ToCast();
        EXPECT_EQ(m_chr[0].m_adwSpriteTex[0], c.pose) << "yaw " << c.yaw;
        m_game->Result();
        m_game.reset();
        EXPECT_NE(m_chr[0].m_adwSpriteTex[0], c.pose) << "Result gives the own texture back";
    }
    // A second cast keeps the pose of the first.
    m_g->m_Camera.m_fYaw = 90.0f;
    Start();
    ToCast();
    // Turning the camera to 0 would select 0x850162 if the second cast chose again; the first
    // cast's 0x850161 has to remain.
    m_g->m_Camera.m_fYaw = 0.0f;
    ToBite();
    Step(kMenuDecide);
    RunTo(199, 300);
    PressOn(199);
    RunTo(30);
    PressOn(30);
    RunTo(40);
    EXPECT_EQ(m_chr[0].m_adwSpriteTex[0], 0x850161u);
}

TEST_F(FishingFlow, DecideBeforeTheBiteOnlyDelaysItInTheLastHalfSecond)
{
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 2);
    Start();
    ToCast();
    RunTo(45, 400);
    const uint32_t deadline = m_game->m_nTimer;
    Step(kMenuDecide);
    EXPECT_EQ(m_game->m_nTimer, deadline) << "an early press does nothing";
    // One step later the clock stands about 400 ms before the deadline, inside the last half
    // second. The press then moves the deadline back by 500 to 1499 ms, costs no bait and stays in
    // state 45.
    m_g->m_Clock.m_dwTime = deadline - 400 - 34;
    Step(kMenuDecide);
    EXPECT_EQ(m_game->m_nState, 45);
    EXPECT_GE(m_game->m_nTimer, deadline + 500);
    EXPECT_LE(m_game->m_nTimer, deadline + 1499);
    EXPECT_EQ(Count(kBait), 2);
}

// The clock crosses the deadline in the same step as the press, so the game goes from waiting to
// the strike at once instead of stopping in state 51 first.
TEST_F(FishingFlow, ADecideInTheStepOfTheBiteLandsTheFish)
{
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 2);
    Start();
    ToCast();
    RunTo(45, 400);
    m_g->m_Clock.m_dwTime = m_game->m_nTimer - 10;
    Step(kMenuDecide);
    EXPECT_EQ(m_game->m_nState, 60) << "no added step of input latency";
}

// The animation speed follows the size, so size 0 needs the lower limit of 0.1; at speed 0 the
// animation would have no finite length.
TEST_F(FishingFlow, AFishOfSizeZeroBitesAtTheSlowestAnimationSpeed)
{
    WriteTable(WriteFishTable({Fish(0, 0, 0)}, {Spot({0})}, std::vector<FishRodRow>{{0, {kBait}}}));
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 1);
    Start();
    ToCast();
    ToBite();
    EXPECT_EQ(m_game->m_nSize, 0);
    EXPECT_FLOAT_EQ(m_chr[0].m_fAnimeSpeed, 0.1f);
    EXPECT_GT(m_game->m_angler.m_nTotal, 0);
    EXPECT_LT(m_game->m_angler.m_nTotal, 10000) << "sizes 50-69 at a tenth of the speed";
}

TEST_F(FishingFlow, ALateStrikeLosesTheFishAndTheBait)
{
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 1);
    Start();
    ToCast();
    // The steps that follow are taken without a button so the strike window runs out before decide
    // is pressed.
    ToBite();
    // 66 ms without a hook bonus: the window is past after three steps.
    Step();
    Step();
    Step();
    Step(kMenuDecide);
    EXPECT_EQ(m_game->m_nState, 120);
    RunTo(199);
    EXPECT_TRUE(Logged("It got away.")) << m_log;
    EXPECT_EQ(Count(kBait), 0);
    EXPECT_EQ(Count(300), 0);
    // A lost fish leaves no item and no record, yet the bait is gone.
    EXPECT_EQ(m_g->m_SaveData.m_Fish[0].m_wLargest, 0);
    // That was the last bait.
    PressOn(199);
    RunTo(254);
    EXPECT_TRUE(Logged("Ran out of bait.")) << m_log;
}

TEST_F(FishingFlow, CancellingTheBaitReturnsToTheRods)
{
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 1);
    Start();
    RunTo(2);
    PressOn(2);
    RunTo(10);
    PressOn(10);
    RunTo(21);
    PressOn(21);
    RunTo(30);
    PressOn(30, kMenuCancel);
    // Cancel clears the chosen bait, so nothing of the old choice is carried back to the rod list.
    EXPECT_EQ(m_game->m_nBait, -1);
    RunTo(10);
    // Cancelling the rod ends the game.
    PressOn(10, kMenuCancel);
    int running = 1;
    for (int i = 0; i < 60 && running != 0; ++i) {
        running = Step();
    }
    EXPECT_EQ(running, 0);
}

TEST_F(FishingFlow, ABigFishEndsTheGameWithResultTwo)
{
    std::vector<FishRow> fish;
    for (uint16_t n = 0; n < 21; ++n) {
        // Fish 0 to 20 are there to give the last row number 21. They have bait 0 and weight 0, so
        // the spot's draw cannot return them.
        fish.push_back(Fish(n, 10, 20, 0, 0));
    }
    fish.push_back(Fish(21, 50, 60));
    WriteTable(WriteFishTable(fish, {Spot({21})}, std::vector<FishRodRow>{{0, {kBait}}}));
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 3);
    Start();
    ToCast();
    ToBite();
    Step(kMenuDecide);
    RunTo(199, 300);
    // The item given is 300 plus the fish number, so fish 21 becomes item 321.
    EXPECT_EQ(Count(321), 1);
    PressOn(199);
    int running = 1;
    for (int i = 0; i < 60 && running != 0; ++i) {
        running = Step();
    }
    // Unlike the small fish, which returns to the bait choice with result 1, this catch closes the
    // game and leaves 2 for the script.
    EXPECT_EQ(running, 0);
    EXPECT_EQ(m_g->m_Script.m_nResult, 2);
    EXPECT_EQ(Count(kBait), 2);
}

// What the first cast loaded must serve the second. An unchanged table pointer, no effect load in
// the log and a bite without the file on disk show it from three sides.
TEST_F(FishingFlow, ASecondCastLoadsNoFile)
{
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 3);
    Start();
    ToCast();
    const uint8_t* table = m_game->m_pText;
    ASSERT_NE(table, nullptr);
    ToBite();
    Step(kMenuDecide);
    RunTo(199, 300);
    // Without the file a reload would find no fish.
    std::remove("data/text/t_fish._dt");
    // The first cast did load effects, so its lines have to go before the log is searched.
    m_log.clear();
    PressOn(199);
    RunTo(30);
    EXPECT_EQ(m_game->m_pText, table);
    EXPECT_FALSE(Logged("CEffectMngr::Load(")) << m_log;
    PressOn(30);
    RunTo(40);
    ToBite();
    EXPECT_EQ(m_game->m_nFish, 0);
}

TEST_F(FishingFlow, TheGamePlaysOnWithoutItsPack)
{
    // With this bit set the pack does not load, which the log confirms; the cast must still be
    // reached with m_pPack left null. The bit is cleared at the end of the test.
    m_g->m_dwPackMode |= 0x1000;
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 1);
    Start();
    ToCast();
    EXPECT_TRUE(Logged("mg03.dat did not load")) << m_log;
    EXPECT_EQ(m_game->m_pPack, nullptr);
    m_g->m_dwPackMode &= ~0x1000u;
}

TEST_F(FishingFlow, DamagedTableSaysNothingBitesAndKeepsTheBait)
{
    // Seven bytes are too few for the table's contents, so the draw at the deadline finds no fish.
    // No button is pressed, and the game goes to its message without spending the bait.
    WriteTable(WriteFishTable({Fish(0, 10, 20)}, {Spot({0})}).substr(0, 7));
    m_g->m_ItemProc.AddItem(kRod, 1);
    m_g->m_ItemProc.AddItem(kBait, 1);
    Start();
    ToCast();
    RunTo(45, 400);
    m_g->m_Clock.m_dwTime = m_game->m_nTimer;
    Step();
    RunTo(199);
    EXPECT_TRUE(Logged("Appears you can't catch it")) << m_log;
    EXPECT_TRUE(Logged("nothing bites")) << m_log;
    EXPECT_EQ(Count(kBait), 1);
}

// Fish 24 borrows the picture of fish 12 but still gives its own item, 324. Its entry in the save
// data must stay empty.
TEST_F(FishingFlow, FishTwentyFourShowsFishTwelveAndIsNotRecorded)
{
    std::vector<FishRow> fish;
    // A row's position is its number, so 25 rows are needed to reach fish 24.
    for (uint16_t n = 0; n < 25; ++n) {
        fish.push_back(Fish(n, 10, 20));
    }
    WriteTable(WriteFishTable(fish, {Spot({24})}));
    StartLoaded();
    m_game->m_nFish = 24;
    m_game->m_nSize = 15;
    // Entering state 73 directly skips the cast and the strike, so the fish and its size are
    // filled in by hand beforehand.
    m_game->m_nState = 73;
    Step();
    EXPECT_TRUE(Logged("fishnote/fish12.itp")) << m_log;
    EXPECT_EQ(Count(324), 1);
    PressOn(199);
    RunTo(202);
    EXPECT_EQ(m_g->m_SaveData.m_Fish[24].m_wLargest, 0);
    EXPECT_EQ(m_g->m_SaveData.m_Fish[24].m_abLast[0], 0);
}

// The line has a fixed layout: two spaces, a name field of 20 bytes, then x and the count. The
// name may fill 19 bytes of its field, which leaves a space before the x.
TEST(FishingLine, NamesAreCutBeforeTheCountAndOnACharacter)
{
    struct Case {
        const char* name;
        int count;
        const char* line; // up to the last non-space
    };
    // Seventeen letters and a two-byte character make 19 bytes and fit. With eighteen letters the
    // character would end at byte 20, so it is dropped whole and two spaces remain; cutting it in
    // half would leave a stray lead byte.
    const Case cases[] = {
        {"Rod", 3, "  Rod                 x3"},
        {"A very long fishing rod name", 12, "  A very long fishing x12"},
        {"abcdefghijklmnopq\x82\xa0z", 1, "  abcdefghijklmnopq\x82\xa0 x1"},
        // A two-byte character that would end past column 20 is left out.
        {"abcdefghijklmnopqr\x82\xa0", 1, "  abcdefghijklmnopqr  x1"},
        {"", 1234567890, "                      x1234567890"},
    };
    for (const Case& c : cases) {
        char line[CFishingItemMenu::kLineBytes];
        FormatFishingLine(line, c.name, c.count);
        // Padding keeps each line at 63 bytes whatever the name and count. The spaces at the end
        // are removed before the comparison, so the expected texts can stop at the count.
        EXPECT_EQ(std::strlen(line), 63u) << c.name;
        std::string text(line);
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(text, c.line) << c.name;
    }
}

} // namespace
