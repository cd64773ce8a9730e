/*
 * Checks the betting controls one step at a time by calling the game's cursor and bet methods
 * directly, without running frames. Put writes a place into the cursor fields, MoveCursor or
 * BetInput acts on it, and Where reads the place back in a form that can be compared. The cursor
 * is held against a table of moves and then searched through every place it can reach. The bet
 * tests follow chips, medals and sounds together, and their steps build on what earlier steps
 * left.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "roulette_fixture.h"

namespace {

// Where the cursor stands: a cell, or a button ('S' Spin, 'Q' Quit, 'C'
// Clear) with the cell it came from.
struct Place {
    // 0 stands for a cell. Where sets col and row to 0 on a button, so a button counts as one
    // place whatever cell it was reached from.
    char button;
    int col;
    int row;
    // An order over all three fields, which std::set needs to tell places apart.
    bool operator<(const Place& o) const
    {
        return std::tie(button, col, row) < std::tie(o.button, o.col, o.row);
    }
};

// Leaves the cell out for a button, so two places on the same button compare equal by name.
std::string Name(const Place& p)
{
    if (p.button != 0) {
        return std::string(1, p.button);
    }
    return "(" + std::to_string(p.col) + ", " + std::to_string(p.row) + ")";
}

class RouletteInput : public RouletteTest {
protected:
    // Writes all three button flags each time, so at most one is on and none is left from the
    // place before.
    void Put(const Place& p)
    {
        m_game->m_nCursorCol = p.col;
        m_game->m_nCursorRow = p.row;
        m_game->m_bOnSpin = p.button == 'S';
        m_game->m_bOnQuit = p.button == 'Q';
        m_game->m_bOnClear = p.button == 'C';
    }
    Place Where() const
    {
        const char button = m_game->IsOnSpin()    ? 'S'
                            : m_game->IsOnQuit()  ? 'Q'
                            : m_game->IsOnClear() ? 'C'
                                                  : 0;
        return {button, button != 0 ? 0 : m_game->m_nCursorCol,
                button != 0 ? 0 : m_game->m_nCursorRow};
    }
    // One step of betting input with `word` as the new presses and the
    // pad buttons of `pressed` raw bits triggered.
    int Bet(uint32_t word, uint32_t pressed = 0)
    {
        CPadState& pad = m_g->m_Pad;
        pad.m_dwMenuWord = word;
        for (int i = 0; i < CPadState::kButtons; ++i) {
            pad.m_abTrig[i] = (CPadState::kButtonBits[i] & pressed) != 0 ? CPadState::kPressed : 0;
        }
        return m_game->BetInput();
    }
};

// Direction bits of the menu word. The raw pad bits in Bet's second argument are a separate set:
// 0x8 means left here and lays a chip there.
constexpr uint32_t kUp = 0x1;
constexpr uint32_t kDown = 0x2;
constexpr uint32_t kRight = 0x4;
constexpr uint32_t kLeft = 0x8;

TEST_F(RouletteInput, CursorMovesFollowTheLayout)
{
    struct Case {
        Place from;
        uint32_t word;
        Place to;
    };
    // A place is written as button, column, row. In the last cases opposite directions cancel: up
    // with down stays on (5, 3), while left with both still goes to (4, 3). Up with right changes
    // only the row, so the vertical move wins.
    const Case cases[] = {
        {{0, 10, 0}, kUp, {'S', 0, 0}},
        {{'S', 0, 0}, kDown, {0, 25, 0}},
        {{'S', 0, 0}, kLeft, {0, 25, 0}},
        {{'S', 0, 0}, kUp, {'Q', 0, 0}},
        {{0, 25, 0}, kUp, {0, 23, 0}},
        {{0, 22, 5}, kRight, {0, 24, 2}},
        {{0, 24, 2}, kRight, {0, 25, 2}},
        {{0, 25, 2}, kRight, {0, 23, 5}},
        {{0, 23, 5}, kRight, {0, 0, 5}},
        {{0, 11, 5}, kDown, {0, 1, 6}},
        {{0, 1, 6}, kDown, {0, 2, 7}},
        {{0, 2, 7}, kDown, {0, 9, 0}},
        {{0, 0, 6}, kLeft, {'C', 0, 0}},
        {{0, 0, 7}, kLeft, {'Q', 0, 0}},
        {{0, 2, 6}, kRight, {'C', 0, 0}},
        {{0, 5, 7}, kRight, {'Q', 0, 0}},
        {{'C', 0, 0}, kLeft, {0, 2, 6}},
        {{'C', 0, 0}, kUp, {0, 25, 2}},
        {{'C', 0, 0}, kRight, {0, 0, 6}},
        {{'C', 0, 0}, kDown, {'Q', 0, 0}},
        {{'Q', 0, 0}, kLeft, {0, 5, 7}},
        {{'Q', 0, 0}, kUp, {'C', 0, 0}},
        {{'Q', 0, 0}, kRight, {0, 0, 7}},
        {{'Q', 0, 0}, kDown, {'S', 0, 0}},
        {{0, 25, 2}, kDown, {'C', 0, 0}},
        {{0, 24, 2}, kDown, {0, 24, 0}},
        {{0, 23, 5}, kDown, {'C', 0, 0}},
        {{0, 1, 6}, kUp, {0, 11, 5}},
        {{0, 3, 7}, kUp, {0, 1, 6}},
        {{0, 0, 3}, kLeft, {0, 23, 3}},
        {{0, 23, 3}, kLeft, {0, 25, 1}},
        {{0, 23, 4}, kLeft, {0, 25, 2}},
        {{0, 25, 1}, kLeft, {0, 24, 1}},
        {{0, 24, 1}, kLeft, {0, 22, 3}},
        {{0, 5, 3}, kUp | kDown, {0, 5, 3}},
        {{0, 5, 3}, kUp | kRight, {0, 5, 2}},
        {{0, 5, 3}, kLeft | kRight, {0, 5, 3}},
        {{0, 5, 3}, kLeft | kUp | kDown, {0, 4, 3}},
    };
    for (const Case& c : cases) {
        Put(c.from);
        m_sound.m_calls.clear();
        m_game->MoveCursor(c.word);
        EXPECT_EQ(Name(Where()), Name(c.to)) << Name(c.from) << " word " << c.word;
        // The cursor stays put only for exactly one opposite pair, 0x3 or 0xC. Left with up and
        // down is 0xB, so a move and its one sound are expected.
        const bool moved = (c.word & 0xF) != (kUp | kDown) && (c.word & 0xF) != (kLeft | kRight);
        EXPECT_EQ(Sounds(4), moved ? 1 : 0) << Name(c.from) << " word " << c.word;
    }
    // Where hides the cell behind a button, so the raw fields are read here.
    Put({'S', 7, 3});
    m_game->MoveCursor(kUp);
    EXPECT_EQ(m_game->m_nCursorCol, 7) << "a button keeps the cell it came from";
    EXPECT_EQ(m_game->m_nCursorRow, 3);
}

// Searches outward from cell (0, 0): each waiting place is tried in four directions, and places
// not yet seen join the queue. A move onto a missing cell stops the test at once, and the final
// count shows that no cell is cut off from the cursor.
TEST_F(RouletteInput, EveryMoveFromEveryPlaceLandsOnACellThatExists)
{
    std::set<Place> seen;
    std::set<Place> todo = {{0, 0, 0}};
    while (!todo.empty()) {
        const Place p = *todo.begin();
        todo.erase(todo.begin());
        // Marked before its moves are tried, so a move that stays in place does not queue it
        // again. With a finite number of places the loop must end.
        seen.insert(p);
        for (const uint32_t word : {kUp, kDown, kLeft, kRight}) {
            // Set again for each direction, because the move before has changed the cursor.
            Put(p);
            m_game->MoveCursor(word);
            const Place to = Where();
            if (to.button == 0) {
                ASSERT_NE(m_game->CellType(to.col, to.row), 0)
                    << Name(p) << " word " << word << " -> " << Name(to);
            }
            if (seen.count(to) == 0) {
                todo.insert(to);
            }
        }
    }
    EXPECT_EQ(seen.size(), 159u + 3u) << "every cell and button is reached";
}

// One table is carried through the whole test, so the order of the steps matters. Each chip laid
// takes a medal and each chip lifted returns one: 2 chips leave 48 of the 50 medals, 1 chip leaves
// 49.
TEST_F(RouletteInput, BettingAnswersSpinLeaveAndChips)
{
    m_g->m_SaveData.m_Medals = 50;
    Put({0, 4, 3});
    EXPECT_EQ(Bet(0, 0x2), CRouletteGame::kBetLeave) << "cancel with an empty table";
    EXPECT_EQ(Bet(0, 0x200), CRouletteGame::kBetNone);
    EXPECT_EQ(Sounds(3), 1) << "no chips to spin";

    EXPECT_EQ(Bet(0, 0x8), CRouletteGame::kBetNone);
    EXPECT_EQ(Bet(kMenuWheelForward), CRouletteGame::kBetNone);
    EXPECT_EQ(m_g->m_Pad.m_dwMenuWord & kMenuWheelForward, 0u) << "the notch is used up";
    EXPECT_EQ(m_game->m_aBet[3][4], 2);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 48);
    EXPECT_EQ(Sounds(94), 2);

    EXPECT_EQ(Bet(kMenuCancel, 0x2), CRouletteGame::kBetNone) << "cancel on a cell with chips";
    EXPECT_EQ(m_game->m_aBet[3][4], 1);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 49);

    // One chip is still on the table, so the raw spin button is accepted even with the cursor on
    // Quit. Cancel on a button lifts no chip, since the button is not a cell, and it does not
    // leave either while chips are down.
    Put({'Q', 4, 3});
    EXPECT_EQ(Bet(0, 0x200), CRouletteGame::kBetSpin) << "the spin button from anywhere";
    EXPECT_EQ(Bet(kMenuCancel, 0x2), CRouletteGame::kBetNone) << "cancel on a button";
    EXPECT_EQ(m_game->GetTotalBet(), 1);
    EXPECT_EQ(Bet(kMenuDecide), CRouletteGame::kBetLeave);

    Put({'S', 4, 3});
    m_game->m_fWheelSpeed = 0.0f;
    EXPECT_EQ(Bet(kMenuMouseDecide), CRouletteGame::kBetSpin);
    EXPECT_FLOAT_EQ(m_game->m_fWheelSpeed, 20.0f) << "the idle wheel turns under Spin";

    // The chip still on (4, 3) and these 5 make 6, so Clear takes the medals from 10 to 16.
    m_game->m_aBet[0][25] = 5;
    m_g->m_SaveData.m_Medals = 10;
    Put({'C', 4, 3});
    EXPECT_EQ(Bet(kMenuDecide), CRouletteGame::kBetNone);
    EXPECT_FALSE(m_game->HasAnyBet());
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 16) << "Clear refunds every chip";

    Put({'S', 4, 3});
    // Sound 3 was already played for the empty table at the start, so the record is emptied to
    // count this refusal alone.
    m_sound.m_calls.clear();
    EXPECT_EQ(Bet(kMenuDecide), CRouletteGame::kBetNone);
    EXPECT_EQ(Sounds(3), 1) << "Spin on an empty table";
    EXPECT_EQ(Sounds(1), 0);
}

// Two reasons to refuse a chip: the cell already holds 10, or no medals are left. The answer is
// kBetNone, the same as for a laid chip, so chips, medals and sound must tell the difference.
TEST_F(RouletteInput, ARefusedChipMakesNoSound)
{
    m_g->m_SaveData.m_Medals = 50;
    m_game->m_aBet[2][6] = 10;
    Put({0, 6, 2});
    EXPECT_EQ(Bet(0, 0x8), CRouletteGame::kBetNone);
    EXPECT_EQ(m_game->m_aBet[2][6], 10);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 50);
    EXPECT_EQ(Sounds(94), 0);

    m_g->m_SaveData.m_Medals = 0;
    Put({0, 7, 2});
    EXPECT_EQ(Bet(0, 0x8), CRouletteGame::kBetNone);
    EXPECT_FALSE(m_game->HasBet(7, 2)) << "no medals left";

    Put({0, 6, 2});
    EXPECT_EQ(Bet(kDown), CRouletteGame::kBetNone);
    EXPECT_EQ(Name(Where()), "(6, 3)") << "the step ends with the move";
}

} // namespace
