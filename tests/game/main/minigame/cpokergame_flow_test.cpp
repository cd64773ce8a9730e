/*
 * Runs CPokerGame against a small table built by hand and once against the sample table, checking
 * which state follows which and what each step does to medals, level and prize. PokerTable
 * supplies the bytes that Start loads. Most tests then write m_nState and the fields that state
 * works on straight into the game, so a round can be entered at the point of interest. Update gets
 * one pad word per step and the clock is moved with Advance beforehand, so a timed change shows
 * only in the Update after it. State 5 plays timed lists, 13 waits on a message and 16 moves
 * medals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/minigame/card_game_fixture.h"
#include "game/main/minigame/cpokergame.h"
#include "support/mgame_text_writer.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kUp = 0x1;
constexpr uint32_t kDown = 0x2;
constexpr uint32_t kDecide = 0x40;

// Packs each value as two bytes, low byte first. Negative values keep their two's complement form,
// so -10 becomes F6 FF and reads back as -10 from a signed 16-bit field.
std::string List16(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return bytes;
}

// Fee 10, prizes 20 to 1280 by level, raise 5, fresh deal 3.
const std::initializer_list<int> kMedalList = {-10, 20, 40, 80, 160, 320, 640, 1280, 0, -5, -3};

// The last number of a message is the state it leads on to: record 51 names 7 and record 57 names
// 15, and the tests below expect just those in m_nNextState. With `motion` false, records 124 and
// 125 are missing, which MissingOrShortRecordsAreLeftOut relies on.
MgameTextWriter PokerTable(bool motion = true)
{
    MgameTextWriter w;
    // Messages that wait lead on by their state byte; the others do not.
    w.Message(36, -1, 40, 20, 2, -1, 0, 0, "", "Welcome.")
        .Message(37, -1, 40, 20, 2, 1, 0, 16, "", "Raised.")
        .Message(38, -1, 40, 20, 2, 1, 0, 16, "", "Raise taken back.")
        .Message(40, -1, 40, 20, 2, 1, 0, 12, "", "Give up?")
        .Message(41, -1, 40, 20, 2, 1, 0, 14, "", "Go on.")
        .Message(50, -1, 40, 20, 2, -1, 0, 0, "", "Top level!")
        .Message(51, -1, 40, 20, 2, 1, 0, 7, "", "Next deal.")
        .Message(52, -1, 40, 20, 2, 1, 0, 8, "", "Bye.")
        .Message(53, -1, 40, 20, 2, 1, 0, 16, "", "Fee.")
        .Message(54, -1, 40, 20, 2, 1, 0, 16, "", "Your prize.")
        .Message(55, -1, 40, 20, 2, -1, 0, 0, "", "Not enough medals.")
        .Message(56, -1, 40, 20, 2, -1, 0, 0, "", "Continue?")
        .Message(57, -1, 40, 20, 2, 1, 0, 15, "", "Gave up.");
    for (int n = 43; n <= 49; ++n) {
        w.Message(n, -1, 40, 20, 2, -1, 0, 0, "", "Result.");
    }
    // The first deal: three cards a side, the shared row, the player's
    // cards and the shared ones turned.
    w.Raw(128, List16({100, 240, 380, 520, 660, 800, 940, 1600, 1750, 1900, 2100, 2250, 2400, 2500,
                       2500, 2500, 2600}));
    // Runs in step with record 128, entry by entry: 17 times and 17 codes. The first 50 belongs to
    // time 100 and the closing 99, which ends a list, to time 2600. A value added to one record
    // needs its partner in the other.
    w.Raw(129, List16({50, 57, 50, 57, 50, 57, 58, 53, 53, 53, 60, 60, 60, 0, 0, 0, 99}));
    w.Raw(58, List16({0, 0, 1, 1, 2, 2, 3, 3}));
    w.Raw(59, List16(kMedalList));
    if (motion) {
        w.Raw(124, List16({5, 40, 80, 40, 0, 1, 80, 40, 5, 40, 1, 0, 80, 40, 80, 40, 2, 2}));
        w.Raw(125, List16({300, 180, 0, 1, 300, 180, 1, 0, 300, 180, 2, 2}));
    }
    // Sounds by entry, counted from 0. The showdown takes entry rank + 2, so rank 3 reads entry 5,
    // which is 204.
    w.Raw(133, List16({0, 0, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210}));
    return w;
}

class PokerFlow : public CardGameTest<CPokerGame> {
protected:
    // The choice menu fully open, as after its fade-in.
    void ChoiceReady()
    {
        // ASSERT_NE leaves only this helper, not the test that called it, so after a failure here
        // the test still runs on.
        ASSERT_NE(m_game->m_Choice.m_, nullptr);
        // Both bits matter: the menu must be marked open and must no longer be fading in. The
        // sample table test waits for the same pair before it presses anything.
        m_game->m_Choice.m_->m_wFlags =
            static_cast<uint16_t>((m_game->m_Choice.m_->m_wFlags | kWorkOpen) & ~kWorkFadingIn);
    }
};

// The buttons do not follow each other by index. Up from 6 runs 3, 2, 1, 0, 4, 5 and back to 6,
// and down runs the same ring the other way.
TEST_F(PokerFlow, HoldRowCursorRunsInItsOrder)
{
    Start(PokerTable().Bytes());
    CMiniGameMenu5& row = m_game->m_Hold;
    // With every button selectable, a skipped index can only come from the order itself or from
    // m_bChanged, not from a button's flags.
    for (CMiniGameButton& button : row.m_aButton) {
        button.m_wFlags = CMiniGameButton::kSelectable;
    }
    // Each walk starts again at 6 and makes as many moves as there are expected entries, each move
    // going on from the last.
    const auto walk = [&](uint32_t word, std::vector<int> expected) {
        row.m_nCursor = 6;
        std::vector<int> seen;
        for (size_t i = 0; i < expected.size(); ++i) {
            row.MoveCursor(word);
            seen.push_back(row.m_nCursor);
        }
        EXPECT_EQ(seen, expected) << std::hex << word << " changed " << int(m_game->m_bChanged);
    };
    walk(kUp, {3, 2, 1, 0, 4, 5, 6});
    walk(kDown, {5, 4, 0, 1, 2, 3, 6});
    m_game->m_bChanged = 1;
    walk(kUp, {2});
    // Going down from 2 would land on 3, but 3 is left out after a change, so the ring closes
    // directly between 2 and 6.
    row.m_nCursor = 2;
    row.MoveCursor(kDown);
    EXPECT_EQ(row.m_nCursor, 6) << "the fresh deal is skipped once the cards were changed";

    CMiniGameMenu6& pick = m_game->m_Pick;
    for (CMiniGameButton& button : pick.m_aButton) {
        button.m_wFlags = CMiniGameButton::kSelectable;
    }
    // The six cards to pick from form a plain ring, so this checks the seam between 5 and 0 in
    // both directions.
    pick.m_nCursor = 5;
    pick.MoveCursor(kUp);
    EXPECT_EQ(pick.m_nCursor, 0);
    pick.MoveCursor(kDown);
    EXPECT_EQ(pick.m_nCursor, 5);
}

// (time after the entry before, code) pairs of a built list.
std::vector<std::pair<int, int>> Relative(const uint16_t* times, const int16_t* codes, int count)
{
    std::vector<std::pair<int, int>> list;
    int last = 0;
    for (int i = 0; i < count; ++i) {
        // The subtraction is done in int, so a list whose times run backwards would show a
        // negative step instead of a large wrapped one. The first entry is measured from 0.
        list.emplace_back(times[i] - last, codes[i]);
        last = times[i];
    }
    return list;
}

// Builds both lists for 0 to 3 kept cards and compares them as steps between entries, which makes
// a changed pause show up at one entry instead of shifting all the later ones.
TEST_F(PokerFlow, ExchangeAndDrawListsFollowTheKeptCards)
{
    Start(PokerTable().Bytes());
    using L = std::vector<std::pair<int, int>>;
    // Indexed by the number of kept cards. Each card kept takes out one 53 before the 3 and one 50
    // after the 101. The pause before the next 0 grows from 400 to 550 to 700 to make up for it,
    // so the stretch from 101 to that 0 stays at 690, 700 or 710. With three kept there is nothing
    // to move and only waits remain.
    const L exchange[4] = {
        {{100, 62},
         {140, 53},
         {140, 53},
         {140, 53},
         {500, 3},
         {400, 101},
         {10, 50},
         {140, 50},
         {140, 50},
         {400, 0},
         {350, 53},
         {150, 53},
         {150, 53},
         {600, 0},
         {10, 56},
         {10, 99}},
        {{100, 62},
         {140, 53},
         {140, 53},
         {500, 3},
         {400, 101},
         {10, 50},
         {140, 50},
         {550, 0},
         {350, 53},
         {150, 53},
         {600, 0},
         {10, 56},
         {10, 99}},
        {{100, 62},
         {140, 53},
         {500, 3},
         {400, 101},
         {10, 50},
         {700, 0},
         {350, 53},
         {600, 0},
         {10, 56},
         {10, 99}},
        {{100, 0}, {500, 56}, {10, 99}},
    };
    // Shortened in the same way as the exchange lists: one 57 fewer per kept card, with the same
    // 400, 550 and 700 pauses. The closing 56, 66, 61, 56, 99 stay even when all three cards are
    // kept.
    const L draw[4] = {
        {{10, 62},
         {500, 4},
         {1000, 101},
         {10, 57},
         {140, 57},
         {140, 57},
         {400, 0},
         {500, 56},
         {10, 66},
         {10, 61},
         {600, 56},
         {10, 99}},
        {{10, 62},
         {500, 4},
         {1000, 101},
         {10, 57},
         {140, 57},
         {550, 0},
         {500, 56},
         {10, 66},
         {10, 61},
         {600, 56},
         {10, 99}},
        {{10, 62},
         {500, 4},
         {1000, 101},
         {10, 57},
         {700, 0},
         {500, 56},
         {10, 66},
         {10, 61},
         {600, 56},
         {10, 99}},
        {{100, 0}, {1000, 56}, {10, 66}, {10, 61}, {600, 56}, {10, 99}},
    };
    for (int kept = 0; kept <= 3; ++kept) {
        // The player's cards are marked from the front and the dealer's from the back: with one
        // kept, that is the player's card 0 and the dealer's card 2. Both sides keep equally many,
        // so one index serves both expected tables.
        for (int i = 0; i < 3; ++i) {
            m_game->m_aPlayer[i].m_bUsed = i < kept ? 1 : 0;
            m_game->m_aDealer[2 - i].m_bUsed = i < kept ? 1 : 0;
        }
        // The lists are worked out from the used flags at this moment, so the flags have to be set
        // before the call.
        m_game->BuildSequences();
        EXPECT_EQ(
            Relative(m_game->m_anExchangeTime, m_game->m_anExchangeCode, m_game->m_nExchangeCount),
            exchange[kept])
            << kept << " kept";
        EXPECT_EQ(Relative(m_game->m_anDrawTime, m_game->m_anDrawCode, m_game->m_nDrawCount),
                  draw[kept])
            << kept << " kept by the dealer";
    }
}

// A step runs at most one entry, and only if its time has come. The entries at 0 take two steps, a
// third step finds the entry at 50 not yet due and leaves the index at 2, and after the clock
// moves 50 ms two more steps reach the 99. That code sets the index to 100, the mark of a finished
// list.
TEST_F(PokerFlow, SequenceEntriesRunOnePerStepOnceTheirTimeHasCome)
{
    Start(PokerTable().Bytes());
    const uint16_t times[] = {0, 0, 50, 50};
    const int16_t codes[] = {0, 55, 0, 99};
    m_game->StartSequence(3, times, codes, 4);
    EXPECT_EQ(m_game->m_nState, 5);
    m_game->StepSequence();
    EXPECT_EQ(m_game->m_nSeqIndex, 1);
    m_game->StepSequence();
    EXPECT_EQ(m_game->m_nSeqIndex, 2) << "equal times run on consecutive steps";
    m_game->StepSequence();
    EXPECT_EQ(m_game->m_nSeqIndex, 2) << "not before its time";
    Advance(50);
    m_game->StepSequence();
    m_game->StepSequence();
    EXPECT_EQ(m_game->m_nSeqIndex, 100);
    m_game->m_nSeqIndex = 0;

    // A list without its end stops after the last entry slot.
    m_game->StartSequence(3, times, codes, 0);
    // The list is started with a count of 0 and so has no 99 to finish it. The loop allows one
    // step for each slot and one to spare, within which the index must reach 100 by itself.
    for (int i = 0; i < CPokerGame::kSeqEntries + 1; ++i) {
        m_game->StepSequence();
    }
    EXPECT_EQ(m_game->m_nSeqIndex, 100);
}

// From the hold choice with every card kept: the exchange only waits, the
// cards stay and the dealer then makes its choice.
TEST_F(PokerFlow, HoldingAllThreeCardsOnlyWaits)
{
    Start(PokerTable().Bytes());
    m_game->ResetCards();
    // Cards go out one at a time in turn, player first, until both sides hold three. The shared
    // row is dealt after them.
    for (int side : {CPokerGame::kPlayer, CPokerGame::kDealer, CPokerGame::kPlayer,
                     CPokerGame::kDealer, CPokerGame::kPlayer, CPokerGame::kDealer}) {
        m_game->TakeCard(side);
    }
    m_game->DealShared();
    // The codes are remembered because an exchange would replace them, while the state changes
    // alone would look the same.
    int codes[3];
    for (int i = 0; i < 3; ++i) {
        m_game->m_aPlayer[i].m_bUsed = 1;
        codes[i] = m_game->m_aPlayer[i].m_nCode;
    }
    m_game->m_nState = 3;
    m_game->m_Hold.Open();
    // One long step takes the row through its opening, so that the decide press below is accepted.
    m_game->m_Hold.Update(300.0f);
    // Button 0 ends the hold choice and starts the exchange. Buttons 4 to 6 stand for the cards
    // and would only switch a hold.
    m_game->m_Hold.m_nCursor = m_game->m_Hold.m_nPrevCursor = 0;
    Update(kDecide);
    ASSERT_EQ(m_game->m_nState, 5);
    EXPECT_EQ(m_game->m_nNextState, 4);
    // With three cards kept the entries lie at 100, 600 and 610 ms. Steps of 33 ms pass 610 after
    // 19 rounds, so 40 rounds are ample, and the bound keeps a list that never ends from hanging
    // the test.
    for (int i = 0; i < 40 && m_game->m_nState == 5; ++i) {
        Advance(33);
        Update();
    }
    EXPECT_EQ(m_game->m_nState, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_game->m_aPlayer[i].m_nCode, codes[i]);
        EXPECT_EQ(m_game->m_aPlayer[i].m_bUsed, 0) << "the used flags are cleared";
    }
}

// A comparison of 0 is a win: the level rises by 1, or by 2 when raised, up to 7. The prize is the
// one for the level reached, 20 doubled for each level above the first, so 2 raised gives 4 and
// 160. From 6 raised the sum would be 8 and is held at 7 with 1280. Results 1 and 2 leave the
// level as it was and pay nothing.
TEST_F(PokerFlow, WinsRaiseTheLevelAndThePrize)
{
    Start(PokerTable().Bytes());
    struct Case {
        int level;
        int raised;
        int compare;
        int levelAfter;
        int prizeAfter;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 20}, {2, 1, 0, 4, 160}, {6, 1, 0, 7, 1280}, {3, 1, 1, 3, 0}, {3, 0, 2, 3, 0},
    };
    for (const Case& c : cases) {
        m_game->m_nState = 6;
        m_game->m_nPhase = 2;
        // The last phase is entered already acknowledged, so only its waiting time is left to
        // pass, and 501 ms is just beyond it.
        m_game->m_nAck = 1;
        m_game->m_nLevel = c.level;
        m_game->m_bRaised = static_cast<uint8_t>(c.raised);
        m_game->m_nCompare = static_cast<int16_t>(c.compare);
        m_game->m_nPrize = 0;
        m_game->m_dwStateStart = m_g->m_Clock.m_dwTime;
        Advance(501);
        Update();
        EXPECT_EQ(m_game->m_nLevel, c.levelAfter) << c.level << " raised " << c.raised;
        EXPECT_EQ(m_game->m_nPrize, c.prizeAfter) << c.level << " raised " << c.raised;
        // The raise is used up by the showdown whether it was won or not.
        EXPECT_EQ(m_game->m_bRaised, 0);
        EXPECT_EQ(m_game->m_nState, 5);
        EXPECT_EQ(m_game->m_nNextState, 7);
    }
}

// Walks through the three phases in turn. Decide does not shorten phase 0. In phase 1 a press
// after 400 ms comes too early, and one after 501 ms leads on. Phase 2 needs both its time and a
// press of its own: the press that ended phase 1 does not count for it.
TEST_F(PokerFlow, TheShowdownPlaysItsFanfareAndWaitsForTheReader)
{
    Start(PokerTable().Bytes());
    m_game->m_nState = 6;
    m_game->m_nPhase = 0;
    m_game->m_nCompare = 0;
    m_game->m_nPlayerRank = 3;
    m_game->m_dwStateStart = m_g->m_Clock.m_dwTime;
    Update(kDecide);
    EXPECT_EQ(m_game->m_nPhase, 0) << "the names show for 1.5 s";
    Advance(1500);
    Update();
    EXPECT_EQ(m_game->m_nPhase, 1);
    EXPECT_EQ(m_sound.m_calls.back(), "SoundEffectPlay 204 1 0 100 0 35 0") << "entry rank + 2";
    Advance(400);
    Update(kDecide);
    EXPECT_EQ(m_game->m_nPhase, 1);
    Advance(101);
    Update(kDecide);
    EXPECT_EQ(m_game->m_nPhase, 2);
    Advance(501);
    Update();
    EXPECT_EQ(m_game->m_nPhase, 2) << "no acknowledgement yet";
    Update(kDecide);
    EXPECT_EQ(m_game->m_nPhase, 0);
    // The game began at level 0 without a raise, so the win lifts it by one, and only once the
    // last phase is left.
    EXPECT_EQ(m_game->m_nLevel, 1);
}

TEST_F(PokerFlow, TheTopLevelSetsTheResult)
{
    Start(PokerTable().Bytes());
    m_game->m_nLevel = 7;
    m_game->m_bRaised = 1;
    m_game->m_nState = 5;
    m_game->m_nNextState = 7;
    // Index 100 stands for a list that has run out, so this single Update makes the change from
    // state 5 to 7, where level 7 is noticed.
    m_game->m_nSeqIndex = 100;
    Update();
    EXPECT_EQ(m_game->m_nResult, 1);
    EXPECT_EQ(m_game->m_bRaised, 0);
    EXPECT_EQ(m_game->m_nState, 7);
}

// Only the raise comes back: 100 becomes 105 with it and stays 100 without it. The prize of 80 is
// forfeited together with the level, so it must not appear in the medal count either.
TEST_F(PokerFlow, GivingUpWhileRaisedPaysTheRaiseBack)
{
    Start(PokerTable().Bytes());
    for (int raised : {1, 0}) {
        m_g->m_SaveData.m_Medals = 100;
        m_game->m_nLevel = 3;
        m_game->m_nPrize = 80;
        m_game->m_bRaised = static_cast<uint8_t>(raised);
        m_game->m_nState = 12;
        m_game->m_Choice.OpenChoice(CMiniGameSelect5::kYesNoOnNo, 195, 124);
        ChoiceReady();
        // The choice opens on No, so one step up is needed before decide confirms giving up.
        Update(kUp);
        Update(kDecide);
        EXPECT_EQ(m_g->m_SaveData.m_Medals, raised != 0 ? 105 : 100);
        EXPECT_EQ(m_game->m_nLevel, 0);
        EXPECT_EQ(m_game->m_nPrize, 0);
        EXPECT_EQ(m_game->m_bRaised, 0);
        EXPECT_EQ(m_game->m_nState, 13) << "record 57 leads on";
        EXPECT_EQ(m_game->m_nNextState, 15);
        EXPECT_EQ(m_game->m_nResult, 0);
    }
}

TEST_F(PokerFlow, TakingThePrizeReturnsToTheMenuAtLevelZero)
{
    Start(PokerTable().Bytes());
    m_game->m_nState = 16;
    m_game->m_nLevel = 2;
    m_game->m_nPrize = 40;
    // With no payment set, the transfer pays out the prize. The fee test below reaches the same
    // state with -10 and has medals taken instead.
    m_game->m_nPayment = 0;
    m_game->m_nReturnState = 0;
    Update();
    Update();
    // The count starts at 100 and two steps have added one medal each. The 38 still owed out of 40
    // then come with the decide press, which makes 140.
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 102) << "one medal a step";
    EXPECT_EQ(m_sound.m_calls.back(), "SoundEffectPlay 512 1 0 100 0 35 0");
    Update(kDecide);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 140) << "decide pays the rest at once";
    EXPECT_EQ(m_game->m_nState, 15);
    EXPECT_EQ(m_game->m_nLevel, 0);
    EXPECT_NE(m_game->m_Choice.m_, nullptr);
}

// Follows the fee from the menu through its message to the transfer and on to the deal, then
// repeats the start with too few medals.
TEST_F(PokerFlow, TheFeeIsTakenAndTooFewMedalsAreRefused)
{
    Start(PokerTable().Bytes());
    // Enough: the fee record leads to the transfer, which takes the fee.
    m_game->m_nState = 15;
    m_game->m_Choice.OpenChoice(CMiniGameSelect5::kBeginRulesScoreQuit, 195, 75);
    ChoiceReady();
    Update(kDecide);
    EXPECT_EQ(m_game->m_nState, 13);
    EXPECT_EQ(m_game->m_nNextState, 16);
    EXPECT_EQ(m_game->m_nPayment, -10);
    // Setting the state by hand skips the reading of the fee message. The payment of -10 noted
    // before it is still in place and takes 100 down to 90.
    m_game->m_nState = 16;
    Update(kDecide);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 90);
    EXPECT_EQ(m_game->m_nState, 13) << "record 51 leads to the deal";
    EXPECT_EQ(m_game->m_nNextState, 7);

    // Too few: record 55, which names no next state here: once read, the
    // round ends back at the menu. In the hold choice no raise and no
    // fresh deal.
    m_g->m_SaveData.m_Medals = 2;
    m_game->m_nState = 15;
    m_game->m_Choice.OpenChoice(CMiniGameSelect5::kBeginRulesScoreQuit, 195, 75);
    ChoiceReady();
    Update(kDecide);
    EXPECT_EQ(m_game->m_nState, 13) << "record 55 waits for the reader";
    EXPECT_EQ(m_game->m_nNextState, 15) << "then the menu";
    EXPECT_NE(m_log.find("record 55 names no next state"), std::string::npos);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 2);
    m_game->m_nState = 3;
    Update();
    // Button 2 is the raise at 5 medals and button 3 the fresh deal at 3, so 2 medals pay for
    // neither. Button 0 costs nothing and stays usable.
    EXPECT_NE(m_game->m_Hold.m_aButton[2].m_wFlags & CMiniGameButton::kDisabled, 0);
    EXPECT_NE(m_game->m_Hold.m_aButton[3].m_wFlags & CMiniGameButton::kDisabled, 0);
    EXPECT_EQ(m_game->m_Hold.m_aButton[0].m_wFlags & CMiniGameButton::kDisabled, 0);
    // Exactly the price is enough. The buttons are judged anew in each step, so the raise comes
    // back without the row being opened again.
    m_g->m_SaveData.m_Medals = 5;
    Update();
    EXPECT_EQ(m_game->m_Hold.m_aButton[2].m_wFlags & CMiniGameButton::kDisabled, 0);
}

TEST_F(PokerFlow, TheNextPrizeAndTheLamps)
{
    Start(PokerTable().Bytes());
    struct Case {
        int level;
        int raised;
        const char* text;
    };
    // The text looks ahead to the level a win would reach, counting the raise: 5 raised gives 7
    // and 1280. Where that would be 8, from 6 raised or from 7, there is no next prize and dashes
    // stand in its place.
    const Case cases[] = {{0, 0, "20"}, {5, 1, "1280"}, {6, 1, "----"}, {7, 0, "----"}};
    for (const Case& c : cases) {
        m_game->m_nLevel = c.level;
        m_game->m_bRaised = static_cast<uint8_t>(c.raised);
        char text[16];
        m_game->NextPrizeText(text, sizeof(text));
        EXPECT_STREQ(text, c.text) << c.level << " raised " << c.raised;
    }
    m_game->m_nLevel = 7;
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(m_game->LampLit(i)) << i;
    }
    // Lamp i is lit while i is below the level, so level 2 lights lamps 0 and 1 and leaves 2 dark.
    m_game->m_nLevel = 2;
    EXPECT_TRUE(m_game->LampLit(1));
    EXPECT_FALSE(m_game->LampLit(2));
}

// A table without the showdown's motion records, or cut short, plays on
// with the parts left out; a speed below 10 does not divide by zero.
TEST_F(PokerFlow, MissingOrShortRecordsAreLeftOut)
{
    const MgameTextWriter noMotion = PokerTable(false);
    const std::string full = PokerTable().Bytes();
    // The order is a table without card paths, one cut off after a third of its bytes, and the
    // complete one. The first two only have to get through every step, since the state checks
    // below apply to the full table alone.
    for (const std::string& table : {noMotion.Bytes(), full.substr(0, full.size() / 3), full}) {
        Start(table);
        for (int phase = 0; phase < 3; ++phase) {
            m_game->m_nState = 6;
            m_game->m_nPhase = phase;
            m_game->m_dwStateStart = m_g->m_Clock.m_dwTime;
            Advance(100);
            Open();
            // Messages logged while drawing are gathered here, because both log checks at the end
            // look for text from any of the three tables.
            m_log += Capture([&] { m_game->Draw(); }).log;
            Close();
        }
        m_game->m_nState = 7;
        // Sixty steps of 100 ms cover the last deal entry at 2600 ms with room to spare, and are
        // also enough to run 17 entries at one per step.
        for (int i = 0; i < 60; ++i) {
            Advance(100);
            Update();
            Open();
            m_log += Capture([&] { m_game->Draw(); }).log;
            Close();
        }
        if (table == full) {
            EXPECT_EQ(m_game->m_nState, 3) << "the first deal ends in the hold choice";
            EXPECT_NE(m_game->m_aPlayer[2].m_bShown, 0);
        }
        m_game->Result();
        // The game is destroyed before the next Start, so nothing carries over from one table to
        // the next.
        m_game.reset();
    }
    EXPECT_NE(m_log.find("no card paths"), std::string::npos);
    EXPECT_NE(m_log.find("record 124"), std::string::npos);
}

// The sample table played through the pad step by step: Begin, one card
// kept, the draw, five cards picked, the showdown, no further deal, Quit.
TEST_F(PokerFlow, TheSampleTablePlaysADealToTheEnd)
{
    StartSampleTable();
    m_g->m_SaveData.m_Medals = 500;
    bool played = false;
    bool held = false;
    int compare = -1;
    uint32_t pad = 0;
    std::vector<int> states;
    int going = 1;
    int frame = 0;
    // The frame limit turns a game that gets stuck into a failed check on `going`, with the states
    // passed so far in the message.
    for (; frame < 3000 && going != 0; ++frame) {
        CPokerGame& game = *m_game;
        if (states.empty() || states.back() != game.m_nState) {
            states.push_back(game.m_nState);
        }
        const bool choiceReady = game.m_Choice.m_ != nullptr &&
                                 (game.m_Choice.m_->m_wFlags & kWorkOpen) != 0 &&
                                 (game.m_Choice.m_->m_wFlags & kWorkFadingIn) == 0;
        uint32_t press = 0;
        switch (game.m_nState) {
        case 15:
            if (choiceReady) {
                // Before the first showdown the menu is confirmed where it opens, on Begin.
                // Afterwards the cursor is moved down to entry 3, Quit.
                press = !played || game.m_Choice.GetCursorIndex() == 3 ? kDecide : kDown;
            }
            break;
        case 13:
        case 16:
        case 6:
            press = kDecide;
            break;
        case 3:
            if ((game.m_Hold.GetFlags() & CMiniGameMenu::kOpen) != 0) {
                // The first decide falls on button 6 and keeps that card. After that the cursor
                // goes up through 3, 2 and 1 to button 0, where decide ends the choice.
                press = !held || game.m_Hold.m_nCursor == 0 ? kDecide : kUp;
                if (!held && game.m_Hold.m_nCursor == 6) {
                    held = true;
                }
            }
            break;
        case 10:
            if ((game.m_Pick.GetFlags() & CMiniGameMenu::kOpen) != 0) {
                const int at = game.m_Pick.m_nCursor;
                // Decide is pressed where a card's mark differs from the one wanted: cards 0 to 4
                // picked and card 5 not. An unpicked card 2 is picked, a picked one is passed
                // over, and card 5 is touched only to take its mark off. Testing `at` first keeps
                // a cursor of -1 from indexing the cards.
                press = at >= 0 && (game.m_aPlayer[at].m_bUsed != 0) != (at < 5) ? kDecide : kDown;
            }
            break;
        case 17:
            if (choiceReady) {
                press = game.m_Choice.GetCursorIndex() == 1 ? kDecide : kDown;
            }
            break;
        default:
            break;
        }
        // The comparison is read during the showdown, since the medal check after the loop depends
        // on who won.
        if (game.m_nState == 6) {
            played = true;
            compare = game.m_nCompare;
        }
        // A press is always followed by an empty step, so that each one counts as new and the pad
        // never seems held down.
        pad = pad != 0 ? 0 : press;
        going = Update(pad);
        m_game->Step();
        Open();
        m_log += Capture([&] { m_game->Draw(); }).log;
        Close();
        Frame(0);
    }
    std::string path;
    for (int st : states) {
        path += std::to_string(st) + " ";
    }
    EXPECT_EQ(going, 0) << path;
    EXPECT_TRUE(played) << path;
    EXPECT_TRUE(held);
    // The outcome of the deal is not fixed, so both endings are allowed for: a win at level 0 pays
    // 20 and leaves 510 medals, anything else leaves 490.
    const int won = compare == 0 ? 20 : 0;
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 500 - 10 + won) << path;
}

} // namespace
