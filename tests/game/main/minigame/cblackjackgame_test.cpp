/*
 * Checks the blackjack minigame by setting hands, shoe, medals and state numbers directly in a
 * real game object, then reading what one or more updates leave behind. The fixture starts the
 * game on a small text table built here, whose outcome and number records supply the next states,
 * fees and prizes the assertions name. Hands are laid face up with a helper, because face-down
 * cards add nothing to a value. Most tests jump straight into one state of the machine; the last
 * one plays the sample table from menu to quit through the pad and checks the final medal balance.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/minigame/card_game_fixture.h"
#include "game/main/minigame/cblackjackgame.h"
#include "host/system/crt_rand.h"
#include "support/mgame_text_writer.h"
#include "support/recording_script_sound.h"
#include "support/sample_card_games.h"
#include "system/log_capture.h"

namespace {

// Bit in the menu word that the tests pass to Update or Input as the decide button; 0x2 moves a
// cursor on by one entry.
constexpr uint32_t kDecide = 0x40;

// The code of a card: rank 1 (ace) to 13, suit 0 to 3.
constexpr int C(int rank, int suit = 0)
{
    // Codes run from 1 to 52 with no zero: C(1) is 1, C(13) is 13, and C(12, 1) is 13 + 12 = 25.
    return suit * 13 + rank;
}

// Packs each value as two bytes, low byte first, the layout the raw number records are read in.
// Negative values keep their two's complement form: -20 becomes 0xEC 0xFF.
std::string List16(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return bytes;
}

// Builds the smallest table the tests need. Records 180 to 190 belong to outcomes 0 to 10, so
// outcome 4 shows record 184. The last number before the two texts is the state that follows the
// message: 9 after an outcome, 5 after record 193, 14 after the fee. Records 203 and 204 are
// indexed by the count of wins, giving the bias and the medals; entry 0 of record 204 is the fee,
// held as -20.
MgameTextWriter BlackjackTable()
{
    MgameTextWriter w;
    for (int n = 180; n <= 190; ++n) {
        w.Message(n, -1, 40, 20, 2, 1, 0, 9, "", "Outcome.");
    }
    w.Message(193, -1, 40, 20, 2, 1, 0, 5, "", "Next hand.")
        .Message(197, -1, 40, 20, 2, 1, 0, 14, "", "Fee.")
        .Colour(266, 0xFFFF0000u)
        .Colour(267, 0xFFFFFFFFu)
        .Colour(269, 0xFFC0C0C0u)
        .Colour(271, 0xFFFF8000u)
        .Raw(203, List16({0, 1, 2, 3, 4, 5}))
        .Raw(204, List16({-20, 30, 60, 120, 240, 480}));
    return w;
}

// Adds hand-building and state shortcuts to the shared card game fixture. Seat 0 is the player and
// seat 1 the dealer wherever `who` is passed.
class Blackjack : public CardGameTest<CBlackjackGame> {
protected:
    // Starts on the table above unless a test brings its own, then leaves state 0 so that hand
    // values can be read at once. Tests that need the real opening put the state back to 0
    // themselves.
    void Start(const std::string& table = BlackjackTable().Bytes())
    {
        CardGameTest::Start(table);
        m_game->m_nState = 4; // values count outside states 0 and 9
    }
    // Hand `who` holding `codes` face up.
    void Hand(int who, std::initializer_list<int> codes)
    {
        CBlackjackHand& hand = m_game->m_table.m_hand[who];
        // The reset comes first, so calling this again replaces the hand and an empty list leaves
        // a hand with no cards.
        hand.Reset(who);
        for (int code : codes) {
            hand.AddCard(code);
            // AddCard has already raised the count, so the new card sits at m_nCount - 1. Turning
            // it up and ending its animation makes it count immediately, without drawing any
            // frames.
            hand.m_card[hand.m_nCount - 1].m_bFaceDown = 0;
            hand.m_card[hand.m_nCount - 1].m_nAnim = 0;
        }
    }
    // Goes through the game rather than the hand, because the answer depends on the game's state
    // as well as on the cards.
    int Value(int who) { return m_game->HandValue(m_game->m_table.m_hand[who]); }
};

// Runs pairs of hands through HandValue and Judge. Outcome numbers are the offsets of the message
// records, so changing one here means changing which text the player sees.
TEST_F(Blackjack, HandValuesAndOutcomes)
{
    Start();
    struct Case {
        const char* name;
        std::initializer_list<int> player;
        std::initializer_list<int> dealer;
        int playerValue;
        int outcome;
    };
    // An ace counts 11 while the total stays within 21, and 1 otherwise. A A 9 is 11 + 1 + 9 = 21,
    // but A 5 A 5 would be 22 with one high ace, so it is 12. Seven cards that are not bust beat
    // even a dealer 21 (outcome 3), and a two-card 21 beats a 21 of three cards (outcome 2). The
    // tied cases have outcomes of their own: 8, 5, 9 and 10.
    const Case cases[] = {
        {"blackjack", {C(1), C(13)}, {C(10), C(9)}, 21, 1},
        {"both blackjack", {C(1), C(13)}, {C(12, 1), C(1, 2)}, 21, 8},
        {"A A 9", {C(1), C(1, 1), C(9)}, {C(10), C(9)}, 21, 0},
        {"A 5 A 5", {C(1), C(5), C(1, 1), C(5, 1)}, {C(10), C(2)}, 12, 5},
        {"seven cards against 21",
         {C(1), C(2), C(3), C(1, 1), C(2, 1), C(3, 1), C(4)},
         {C(10), C(5), C(6)},
         16,
         3},
        {"both seven cards",
         {C(1), C(2), C(3), C(1, 1), C(2, 1), C(3, 1), C(4)},
         {C(1, 2), C(2, 2), C(3, 2), C(1, 3), C(2, 3), C(3, 3), C(4, 1)},
         16,
         9},
        {"three-card 21 against a dealer blackjack",
         {C(7), C(7, 1), C(7, 2)},
         {C(1), C(11)},
         21,
         2},
        {"player bust", {C(10), C(9), C(5)}, {C(10), C(9)}, 24, 6},
        {"both bust", {C(10), C(9), C(5)}, {C(10), C(9), C(8)}, 24, 10},
        {"dealer bust", {C(10), C(9)}, {C(10), C(6), C(8)}, 19, 7},
        {"dealer higher", {C(10), C(7)}, {C(10), C(9)}, 17, 4},
    };
    for (const Case& c : cases) {
        Hand(0, c.player);
        Hand(1, c.dealer);
        EXPECT_EQ(Value(0), c.playerValue) << c.name;
        EXPECT_EQ(m_game->Judge(), c.outcome) << c.name;
    }
    // Face-down cards do not count: the dealer's hole card only once it
    // has turned.
    Hand(1, {C(10), C(5)});
    // Of ten and five, hiding the ten leaves 5.
    m_game->m_table.m_hand[1].m_card[0].m_bFaceDown = 1;
    EXPECT_EQ(Value(1), 5);
    m_game->m_nState = 0;
    EXPECT_EQ(Value(1), 0) << "state 0 counts nothing";
}

// Enters state 6 with a prepared dealer hand and expects a single update to end the dealer's turn.
// Ace and six make 11 + 6 = 17, which is enough to stand.
TEST_F(Blackjack, TheDealerStandsOnSoftSeventeenAndOnAFullHand)
{
    Start();
    Hand(1, {C(1), C(6)});
    EXPECT_EQ(Value(1), 17);
    m_game->m_nState = 6;
    Update();
    EXPECT_EQ(m_game->m_bDealerDone, 1) << "soft 17 stands";
    EXPECT_EQ(m_game->m_table.m_anSeqCode[0], 8);

    // The cards add up to 16 with both aces low, so a rule based on the value alone would draw
    // again; the full hand has to stop it.
    Hand(1, {C(1), C(2), C(3), C(1, 1), C(2, 1), C(3, 1), C(4)});
    EXPECT_LT(Value(1), 17);
    // The first half left this flag at 1. Without clearing it the second check would pass whatever
    // the update did.
    m_game->m_bDealerDone = 0;
    m_game->m_nState = 6;
    Update();
    EXPECT_EQ(m_game->m_bDealerDone, 1) << "seven cards below 17 stand";
}

// Counts random numbers rather than cards: the generator is seeded, a deal is made, and the next
// number shows how many the deal consumed. An extra draw in DealerDraw would shift each random
// result that follows it.
TEST_F(Blackjack, BiasedDealsDrawOnlyWhatTheyNeed)
{
    Start();
    CBlackjackTable& t = m_game->m_table;
    // Bias 0: no draw at all.
    CrtSrand(77);
    // The first number after seed 77. If it is still the next one after two deals, neither deal
    // touched the generator.
    const int expected = CrtRand();
    CrtSrand(77);
    t.m_nBias = 0;
    Hand(0, {});
    m_game->DealerDraw(0);
    m_game->DealerDraw(1);
    EXPECT_EQ(CrtRand(), expected);

    // Bias -4, an empty player hand, low cards in the shoe: two checks.
    for (int i = 0; i < CBlackjackTable::kShoe; ++i) {
        // Fills the shoe with ranks 2 to 9 in turn, so no ace, ten or picture card can influence
        // the skip checks.
        t.m_shoe[i].m_nCode = static_cast<int16_t>(C(2 + i % 8));
    }
    t.m_nShoePos = 0;
    t.m_nBias = -4;
    Hand(0, {});
    CrtSrand(5);
    m_game->DealerDraw(0);
    // With two numbers used by the deal this is the third after seed 5, which the lines below
    // reproduce by discarding two.
    const int afterDeal = CrtRand();
    CrtSrand(5);
    CrtRand();
    CrtRand();
    EXPECT_EQ(afterDeal, CrtRand()) << "two skip checks, no more";
    EXPECT_EQ(t.m_hand[0].m_nCount, 1);

    // At the shoe's last card no skip goes further.
    t.m_nShoePos = 51;
    Hand(0, {});
    // The generator is not reseeded between rounds, so the twenty rounds meet different random
    // numbers. With the bias still at -4, a skip past index 51 would deal another card or read
    // beyond the shoe.
    for (int i = 0; i < 20; ++i) {
        t.m_nShoePos = 51;
        Hand(0, {});
        m_game->DealerDraw(0);
        EXPECT_EQ(t.m_hand[0].m_card[0].m_nCode, t.m_shoe[51].m_nCode);
        EXPECT_EQ(t.m_nShoePos, 0) << "the position wraps after the last card";
    }
}

// Follows the marks of the five-hand challenge through a loss and then a win, with state 7 entered
// ready to be judged.
TEST_F(Blackjack, OutcomesMarkTheHandAndALossClearsTheChallenge)
{
    Start();
    // Four wins so far, then a loss.
    for (int i = 0; i < 4; ++i) {
        m_game->m_anResult[i] = 0;
    }
    // With hands 0 to 3 marked as won, index 4 is the fifth and last hand of the challenge.
    m_game->m_nHand = 4;
    m_game->m_nWins = 4;
    m_game->m_nPrize = 240;
    Hand(0, {C(10), C(7)});
    Hand(1, {C(10), C(9)});
    m_game->m_nState = 7;
    m_game->m_bDealerDone = 1;
    // Together with the dealer flag this lets one update judge the hand instead of waiting for the
    // dealing sequence.
    m_game->m_table.m_nSeqIndex = 100;
    Update();
    EXPECT_EQ(m_game->m_nOutcome, 4);
    EXPECT_EQ(m_game->m_nPrize, 0) << "a loss pays nothing";
    for (int i = 0; i < 5; ++i) {
        // 11 replaces the four earlier wins too, not just the place of the lost hand.
        EXPECT_EQ(m_game->m_anResult[i], 11) << i;
    }
    EXPECT_EQ(m_sound.m_calls.back(), "SoundEffectPlay 16 1 0 100 0 35 0");

    // The outcome record waits 600 ms for a decide.
    m_game->m_nStartTime = m_g->m_Clock.m_dwTime;
    // No time has passed since the start time was set, so this press is ignored. The same press
    // after 601 ms is accepted and leads to the state named by the record.
    Update(kDecide);
    EXPECT_EQ(m_game->m_nState, 8);
    Advance(601);
    Update(kDecide);
    EXPECT_EQ(m_game->m_nState, 10) << "record 184 leads on";
    EXPECT_EQ(m_game->m_nNextState, 9);

    // A win with the fifth hand's index marks the last place.
    m_game->m_nOutcome = 11;
    // The index is already one past the five places, so the mark has to land on place 4 and not
    // beyond the array. The win raises the count from 1 to 2, and entry 2 of the two records gives
    // prize 60 and bias 2.
    m_game->m_nHand = 5;
    m_game->m_nWins = 1;
    Hand(0, {C(10), C(9)});
    Hand(1, {C(10), C(7)});
    m_game->m_nState = 7;
    m_game->m_bDealerDone = 1;
    m_game->m_table.m_nSeqIndex = 100;
    Update();
    EXPECT_EQ(m_game->m_nOutcome, 0);
    EXPECT_EQ(m_game->m_anResult[4], 0);
    EXPECT_EQ(m_game->m_nPrize, 60) << "record 204 entry of the wins";
    EXPECT_EQ(m_game->m_table.m_nBias, 2) << "record 203 entry of the wins";
}

// State 14 moves medals between the game and the save data in both directions. The sum must come
// out the same whether the player waits or presses decide.
TEST_F(Blackjack, CountingPaysOneAMedalAStepOrTheRestOnDecide)
{
    Start();
    m_game->m_nState = 14;
    m_game->m_nPrize = 30;
    // The fixture gives 100 medals, so two plain updates make 102. Decide then pays the remaining
    // 28 for 130, and one more update with nothing left changes the state.
    Update();
    Update();
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 102);
    Update(kDecide);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 130);
    Update();
    EXPECT_EQ(m_game->m_nState, 13) << "back to the choice";
    EXPECT_NE(m_game->m_choice.m_, nullptr);

    // The fee: taken one medal a step, then the next hand's record.
    m_game->m_nState = 14;
    // A negative pending amount is a fee. The first update takes one medal, 130 to 129, and decide
    // takes the other 19 at once, leaving 110.
    m_game->m_nPending = -20;
    Update();
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 129);
    Update(kDecide);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 110);
    Update();
    EXPECT_EQ(m_game->m_nState, 10);
    EXPECT_EQ(m_game->m_nNextState, 5);
}

TEST_F(Blackjack, TheHoleCardCountsOnlyAfterItTurns)
{
    Start();
    CBlackjackTable& t = m_game->m_table;
    Hand(1, {});
    // Neither card is turned up by hand here at first; only the second one is afterwards, so the
    // ten stays hidden and the value is 6.
    t.m_hand[1].AddCard(C(10));
    t.m_hand[1].AddCard(C(6));
    t.m_hand[1].m_card[1].m_bFaceDown = 0;
    t.m_hand[1].m_card[0].m_nAnim = 0;
    t.m_hand[1].m_card[1].m_nAnim = 0;
    EXPECT_EQ(Value(1), 6);
    // Two timed steps: code 7 at once, which starts animation 6 on the hole card, and code 99 at
    // 1100 ms.
    const int16_t times[] = {0, 1100};
    const int16_t codes[] = {7, 99};
    t.SetSequence(times, codes, 2);
    Advance(1);
    t.StepSequence();
    EXPECT_EQ(t.m_hand[1].m_card[0].m_nAnim, 6);
    // Forty frames of 33 ms are 1320 ms. The loop calls only Draw, so it is the drawing that
    // advances the animation and finally turns the card; then 10 + 6 gives 16.
    for (int i = 0; i < 40; ++i) {
        Advance(33);
        Open();
        m_log += Capture([&] { m_game->Draw(); }).log;
        Close();
    }
    EXPECT_EQ(t.m_hand[1].m_card[0].m_bFaceDown, 0);
    EXPECT_EQ(Value(1), 16);
}

// The colour depends on the seat and on whether the value has passed 21, so 21 itself still has
// the normal colour.
TEST_F(Blackjack, ColoursAndTheNextPrize)
{
    Start();
    EXPECT_EQ(m_game->ValueColour(0, 21), 0xFFFFFFFFu);
    EXPECT_EQ(m_game->ValueColour(0, 22), 0xFFFF0000u);
    EXPECT_EQ(m_game->ValueColour(1, 21), 0xFFC0C0C0u);
    EXPECT_EQ(m_game->ValueColour(1, 25), 0xFFFF8000u);
    char text[16];
    for (int hand = 0; hand <= 5; ++hand) {
        m_game->m_nHand = hand;
        m_game->NextPrizeText(text, sizeof(text));
        const int prizes[] = {30, 60, 120, 240, 480};
        // After `hand` hands the next prize is entry hand + 1 of record 204, since entry 0 is the
        // fee: hand 0 shows 30. At 5 there is no further prize and dashes appear.
        EXPECT_STREQ(text, hand < 5 ? std::to_string(prizes[hand]).c_str() : "----") << hand;
    }
}

TEST_F(Blackjack, HitAndStandRow)
{
    Start();
    CMiniGameMenu7& row = m_game->m_row;
    row.Open();
    // One long update finishes the slide, so the row reports itself open and takes input.
    row.Update(300.0f);
    ASSERT_NE(row.GetFlags() & CMiniGameMenu::kOpen, 0);
    EXPECT_EQ(row.m_nCursor, 0);
    // Input answers true just for the decision; a cursor move answers false and changes m_nCursor
    // alone.
    EXPECT_FALSE(row.Input(0x2));
    EXPECT_EQ(row.m_nCursor, 1);
    EXPECT_TRUE(row.Input(kDecide));
    EXPECT_EQ(row.GetDecided(), 1);
    // Drawn while open, as while sliding.
    m_game->m_anTex[4] = m_white;
    Open();
    row.Draw();
    EXPECT_EQ(Draws().size(), 2u);
    Close();
    // The texture belongs to the fixture and is only lent to the game, so the slot is emptied
    // before TearDown ends the game with Result.
    m_game->m_anTex[4] = -1;
}

// Begin with too few medals shows record 201; a record that names no next
// state, or none at all, does not leave the player on the closed menu: the
// challenge ends back at the menu, after the message when there is one.
TEST_F(Blackjack, ARefusalWithoutANextStateEndsAtTheMenu)
{
    MgameTextWriter noFlow = BlackjackTable();
    noFlow.Message(201, -1, 40, 20, 2, -1, 0, 0, "", "Too few medals.");
    // Both passes share one body: the first has record 201 without a next state, the second has no
    // record 201 at all.
    for (const bool hasRecord : {true, false}) {
        Start(hasRecord ? noFlow.Bytes() : BlackjackTable().Bytes());
        m_g->m_SaveData.m_Medals = 0;
        // Nonzero counts make the reset visible; with zeros the later checks would prove nothing.
        m_game->m_nHand = 2;
        m_game->m_nWins = 2;
        m_game->m_nState = 13;
        m_game->m_choice.OpenChoice(CMiniGameSelect5::kBeginExplanationQuit, 195, 82);
        ASSERT_NE(m_game->m_choice.m_, nullptr);
        // Marks the menu as open and no longer fading in, so the decide below is taken in the
        // first update.
        m_game->m_choice.m_->m_wFlags = static_cast<uint16_t>(
            (m_game->m_choice.m_->m_wFlags | kWorkOpen) & ~kWorkFadingIn);
        Update(kDecide);
        EXPECT_NE(m_log.find("record 201"), std::string::npos) << hasRecord;
        EXPECT_EQ(m_game->m_nHand, 0) << hasRecord;
        EXPECT_EQ(m_game->m_nWins, 0) << hasRecord;
        if (hasRecord) {
            EXPECT_EQ(m_game->m_nState, 10) << "the message waits for the reader";
            EXPECT_EQ(m_game->m_nNextState, 13) << "then the menu";
        } else {
            EXPECT_EQ(m_game->m_nState, 13);
            ASSERT_NE(m_game->m_choice.m_, nullptr);
            EXPECT_EQ(m_game->m_choice.m_->m_wFlags & kWorkClosing, 0) << "the menu is open again";
        }
        m_game->Result();
        m_game.reset();
        // The log is searched for the record number on each pass, so text from the first pass must
        // not satisfy the second.
        m_log.clear();
    }
}

// A table without its records plays on with the parts left out.
TEST_F(Blackjack, AMissingTablePlaysOn)
{
    const std::string full = BlackjackTable().Bytes();
    // An empty table, then one cut after 40 bytes. The log is kept over both passes and checked
    // once after the loop.
    for (const std::string& table : {std::string(), full.substr(0, 40)}) {
        Start(table);
        // Start moved the game on to state 4; going back to 0 exercises the opening with its
        // records absent.
        m_game->m_nState = 0;
        for (int i = 0; i < 30; ++i) {
            Advance(100);
            Update(i % 2 == 0 ? kDecide : 0);
            m_game->Step();
            Open();
            m_log += Capture([&] { m_game->Draw(); }).log;
            Close();
        }
        m_game->Result();
        m_game.reset();
    }
    EXPECT_NE(m_log.find("left out"), std::string::npos);
}

// The sample table played through the pad: Begin, the fee, a preset shoe
// on which Stand wins, no further hand, the prize, Quit.
TEST_F(Blackjack, TheSampleTablePlaysAHandToTheEnd)
{
    StartSampleTable();
    m_game->m_nState = 0;
    constexpr int kStart = 500;
    m_g->m_SaveData.m_Medals = kStart;
    bool played = false;
    uint32_t pad = 0;
    int going = 1;
    std::string path;
    for (int frame = 0; frame < 3000 && going != 0; ++frame) {
        CBlackjackGame& game = *m_game;
        // Appends a state only when it differs from the last one in the path. In "0 13 " the
        // search starts before the final space, finds the one at index 1, and yields "13 "; for a
        // single entry nothing is found and npos + 1 is 0, the whole string.
        if (path.empty() || path.substr(path.rfind(' ', path.size() - 2) + 1) !=
                                std::to_string(game.m_nState) + " ") {
            path += std::to_string(game.m_nState) + " ";
        }
        // The choice may not exist yet, so the pointer is tested before its flags. A menu still
        // fading in is not pressed.
        const bool choiceReady = game.m_choice.m_ != nullptr &&
                                 (game.m_choice.m_->m_wFlags & kWorkOpen) != 0 &&
                                 (game.m_choice.m_->m_wFlags & kWorkFadingIn) == 0;
        uint32_t press = 0;
        switch (game.m_nState) {
        case 13:
            if (choiceReady) {
                // Before the hand, the first entry begins the game; afterwards the cursor is moved
                // on until it reaches entry 2, Quit.
                press = !played || game.m_choice.GetCursorIndex() == 2 ? kDecide : 0x2;
            }
            break;
        case 14:
            // The shoe is preset during the fee, before the deal. Cards go out alternately
            // starting with the player, so 13, 10, 12, 7 makes 20 against 17. Counting a prize
            // later has no negative amount and leaves the shoe alone.
            if (game.m_nPending < 0) {
                // King and queen for the player, ten and seven for the dealer.
                const int codes[] = {C(13), C(10), C(12), C(7)};
                for (int i = 0; i < 4; ++i) {
                    game.m_table.m_shoe[i].m_nCode = static_cast<int16_t>(codes[i]);
                }
                game.m_table.m_nShoePos = 0;
            }
            press = kDecide;
            break;
        case 10:
        case 8:
            press = kDecide;
            break;
        case 4:
            if ((game.m_row.GetFlags() & CMiniGameMenu::kOpen) != 0) {
                // Entry 1 of the row is Stand; standing on 20 keeps the preset result.
                press = game.m_row.m_nCursor == 1 ? kDecide : 0x2;
            }
            break;
        case 15:
            if (choiceReady) {
                // Entry 1 declines another hand, which leads on to the payout.
                press = game.m_choice.GetCursorIndex() == 1 ? kDecide : 0x2;
            }
            break;
        default:
            break;
        }
        played = played || game.m_nState == 8;
        // Each press is followed by a frame with no button, so one press is never held over two
        // updates.
        pad = pad != 0 ? 0 : press;
        going = Update(pad);
        m_game->Step();
        Open();
        m_log += Capture([&] { m_game->Draw(); }).log;
        Close();
        Frame(0);
    }
    EXPECT_EQ(going, 0) << path;
    EXPECT_TRUE(played) << path;
    // 500 medals less the fee plus the prize for one win. The path is printed on failure and shows
    // where the run left the expected order.
    EXPECT_EQ(m_g->m_SaveData.m_Medals,
              kStart - sample_card_games::kBlackjackFee + sample_card_games::kBlackjackPrizes[1])
        << path;
}

} // namespace
