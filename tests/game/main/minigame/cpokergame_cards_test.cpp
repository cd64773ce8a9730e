/*
 * Checks the poker minigame's rules: ranking and comparing hands, sorting them for the showdown,
 * the dealer's choice of cards, and dealing from a deck that a bias can tilt. Hands are rows of
 * six places of which only those marked used count, and each dealt card also remembers its deck
 * entry. The dealing tests seed the random generator and then follow the game's own order: reset,
 * set the bias, three cards each, the shared row, then the exchanges. The long runs check that no
 * card appears twice and that the bias has an effect.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>

#include "game/main/minigame/cpokergame.h"
#include "host/system/crt_rand.h"

namespace {

// The code of a card: rank 1 (ace) to 13, suit 1 to 4.
constexpr int C(int rank, int suit = 1)
{
    // Codes run from 1 to 52 without gaps: the eight of suit 3 is 2 x 13 + 8 = 34.
    return (suit - 1) * 13 + rank;
}

// A row of six places with the given codes, the first five used unless
// `used` says otherwise.
struct Row {
    CBlackjackCard places[6] = {};
    // Neither list may hold more than six values, as nothing checks the index. Places without a
    // value keep code 0 and stay unused.
    Row(std::initializer_list<int> codes, std::initializer_list<int> used = {1, 1, 1, 1, 1, 0})
    {
        int i = 0;
        for (int code : codes) {
            places[i++].m_nCode = static_cast<int16_t>(code);
        }
        i = 0;
        for (int u : used) {
            places[i++].m_bUsed = static_cast<int16_t>(u);
        }
    }
};

std::unique_ptr<CPokerGame> NewGame()
{
    return std::make_unique<CPokerGame>();
}

TEST(PokerHands, RanksOfFiveCards)
{
    struct Case {
        const char* name;
        Row row;
        int rank;
    };
    // The order of the cards must not matter, so several hands are given shuffled. An ace ends a
    // straight at either side but does not join the two: J Q K A 2 is nothing when mixed and only
    // a flush when suited. The first row has a second ace in its unused sixth place, which must
    // not disturb the royal flush.
    const Case cases[] = {
        {"royal flush", {{C(10), C(11), C(12), C(13), C(1), C(1, 2)}}, 9},
        {"royal flush shuffled", {{C(1, 3), C(13, 3), C(10, 3), C(12, 3), C(11, 3)}}, 9},
        {"9 to K suited", {{C(9, 2), C(10, 2), C(11, 2), C(12, 2), C(13, 2)}}, 8},
        {"A to 5 suited", {{C(5, 4), C(1, 4), C(3, 4), C(2, 4), C(4, 4)}}, 8},
        {"J Q K A 2", {{C(11), C(12, 2), C(13), C(1, 3), C(2)}}, 0},
        {"J Q K A 2 suited", {{C(11), C(12), C(13), C(1), C(2)}}, 5},
        {"10 to A mixed", {{C(10), C(11, 2), C(12), C(13), C(1)}}, 4},
        {"5 to 9 mixed", {{C(7, 2), C(5), C(9), C(6), C(8)}}, 4},
        {"A to 5 mixed", {{C(1, 2), C(2), C(3), C(4), C(5)}}, 4},
        {"flush", {{C(2, 3), C(5, 3), C(9, 3), C(11, 3), C(13, 3)}}, 5},
        {"two pairs low first", {{C(2), C(2, 2), C(5), C(5, 3), C(9)}}, 2},
        {"two pairs odd card first", {{C(13), C(3, 2), C(3), C(9, 3), C(9)}}, 2},
        {"full house triple low", {{C(3), C(3, 2), C(3, 3), C(12), C(12, 2)}}, 6},
        {"full house triple high", {{C(3), C(3, 2), C(12, 3), C(12), C(12, 2)}}, 6},
        {"four with a low kicker", {{C(7), C(7, 2), C(7, 3), C(7, 4), C(2)}}, 7},
        {"four with a high kicker", {{C(7), C(7, 2), C(7, 3), C(7, 4), C(13)}}, 7},
        {"four with an ace", {{C(1), C(7, 2), C(7, 3), C(7, 4), C(7)}}, 7},
        {"three of a kind", {{C(4), C(4, 2), C(4, 3), C(9), C(13)}}, 3},
        {"one pair", {{C(4), C(4, 2), C(6, 3), C(9), C(13)}}, 1},
        {"high card", {{C(4, 2), C(6), C(8, 3), C(10), C(13)}}, 0},
        // Only used places count.
        {"unused place skipped",
         {{C(4), C(9, 2), C(4, 2), C(6), C(8, 3), C(13)}, {1, 0, 1, 1, 1, 1}},
         1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPokerGame::EvaluateHand(c.row.places), c.rank) << c.name;
    }
}

TEST(PokerHands, EqualRanksDrawWhateverTheCards)
{
    const Row pairOfTwos({C(2), C(2, 2), C(5), C(7), C(9)});
    const Row pairOfAces({C(1), C(1, 2), C(5), C(7), C(13)});
    const Row trips({C(3), C(3, 2), C(3, 3), C(7), C(9)});
    // The answer is 0 when the first hand wins, 1 when the second does and 2 for a draw. Only the
    // rank is compared, so a pair of twos draws with a pair of aces.
    EXPECT_EQ(CPokerGame::CompareHands(pairOfTwos.places, pairOfAces.places), 2);
    EXPECT_EQ(CPokerGame::CompareHands(trips.places, pairOfAces.places), 0);
    EXPECT_EQ(CPokerGame::CompareHands(pairOfAces.places, trips.places), 1);
}

TEST(PokerHands, ShowdownSortPutsTheHandInOrderAndTheSpareLast)
{
    // The spare card sits in the middle, at place 1, so sorting has to move it past cards that are
    // used.
    Row row({C(13), C(4, 2), C(1), C(10), C(11), C(12)}, {1, 0, 1, 1, 1, 1});
    for (int i = 0; i < 6; ++i) {
        row.places[i].m_nDeckEntry = static_cast<int16_t>(40 + i);
        row.places[i].m_nPlace = static_cast<int16_t>(i);
    }
    CPokerGame::SortHand(row.places);
    // The ace goes after the king here, as the top of the straight. The spare four comes last
    // although its rank is the lowest.
    const int codes[6] = {C(10), C(11), C(12), C(13), C(1), C(4, 2)};
    // Deck entries travel with their cards: the ten began at place 3 and brings entry 43 to the
    // front. The place numbers do not travel; they still match the position after sorting.
    const int entries[6] = {43, 44, 45, 40, 42, 41};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(row.places[i].m_nCode, codes[i]) << i;
        EXPECT_EQ(row.places[i].m_nDeckEntry, entries[i]) << i;
        EXPECT_EQ(row.places[i].m_nPlace, i);
        EXPECT_EQ(row.places[i].m_bUsed, i < 5 ? 1 : 0);
    }
}

TEST(PokerDealer, HoldCodesFromTheLeaveOneOutRanks)
{
    struct Case {
        int ranks[6];
        int best;
        int code;
    };
    // Entry i of the ranks is the hand's rank with card i left out, own cards first and shared
    // ones after. A card whose absence does not lower the rank can be given up. With {1, 0, 0} the
    // pair breaks without card 1 or 2, so card 0 goes and the code is 1. With {0, 0, 4} card 2 can
    // go, which is code 3, so the codes are not a bit mask. Rank matters too: four equal entries
    // give 7 for a pair but 0 for three of a kind.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, 0, 7}, {{1, 0, 0, 0, 0, 0}, 0, 1}, // the pair is in own cards 1 and 2
        {{1, 1, 0, 0, 0, 0}, 0, 4}, {{1, 0, 1, 0, 0, 0}, 0, 6}, {{1, 1, 1, 0, 0, 0}, 0, 7},
        {{0, 3, 3, 0, 0, 0}, 1, 5}, {{3, 0, 0, 3, 0, 0}, 3, 1}, {{1, 1, 0, 1, 0, 0}, 3, 4},
        {{0, 0, 1, 1, 0, 0}, 3, 3}, {{1, 1, 1, 1, 0, 0}, 3, 7}, {{3, 3, 3, 3, 0, 0}, 3, 0},
        {{2, 0, 2, 0, 0, 0}, 0, 6}, {{0, 0, 2, 2, 0, 0}, 3, 3}, {{2, 2, 0, 2, 0, 0}, 3, 0},
        {{0, 0, 4, 0, 0, 0}, 2, 3}, {{6, 6, 6, 6, 6, 6}, 1, 2}, {{5, 5, 5, 5, 5, 5}, 4, 0},
        {{8, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPokerGame::HoldCode(c.ranks, c.best), c.code)
            << c.ranks[0] << c.ranks[1] << c.ranks[2] << c.ranks[3] << " best " << c.best;
    }
}

TEST(PokerDealer, APairInCardsOneAndTwoChangesCardZero)
{
    auto game = NewGame();
    game->ResetCards();
    // The two eights are the only pair among the six cards, so card 0, the five, is the one to
    // exchange.
    const int own[3] = {C(5), C(8, 2), C(8, 3)};
    const int shared[3] = {C(2, 4), C(11, 3), C(13)};
    for (int i = 0; i < 3; ++i) {
        game->m_aDealer[i].m_nCode = static_cast<int16_t>(own[i]);
        game->m_aShared[i].m_nCode = static_cast<int16_t>(shared[i]);
    }
    game->m_nBias = 0;
    game->ChooseDealerHold();
    EXPECT_EQ(game->m_aDealer[0].m_bUsed, 0);
    EXPECT_EQ(game->m_aDealer[1].m_bUsed, 1);
    EXPECT_EQ(game->m_aDealer[2].m_bUsed, 1);
    ASSERT_EQ(game->m_nWishCount, 4);
    // Wishes are ranks counted from 0: the held eight gives 7, and the shared two, jack and king
    // give 1, 10 and 12. The five is missing because it is being given up. Unused entries hold -1.
    const int wish[6] = {7, 1, 10, 12, -1, -1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(game->m_anWish[i], wish[i]) << i;
    }
    EXPECT_EQ(game->m_nWishFlag, 0);
}

TEST(PokerDealer, FinalChoiceLeavesOutTheCardOutsideTheBestHand)
{
    auto game = NewGame();
    game->ResetCards();
    // Three nines and two fives make a full house only if the two at place 1 is left out; any
    // other choice of five ranks lower.
    const int codes[6] = {C(9), C(2, 2), C(9, 3), C(9, 2), C(5), C(5, 4)};
    for (int i = 0; i < 6; ++i) {
        game->m_aDealer[i].m_nCode = static_cast<int16_t>(codes[i]);
    }
    game->ChooseDealerFinal();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(game->m_aDealer[i].m_bUsed, i == 1 ? 0 : 1) << i;
    }
    EXPECT_EQ(CPokerGame::EvaluateHand(game->m_aDealer), CPokerGame::kFullHouse);
}

TEST(PokerDeck, CardsGoToTheFirstFreePlaceElseToTheLast)
{
    auto game = NewGame();
    CrtSrand(7);
    game->ResetCards();
    game->m_nBias = 0;
    EXPECT_EQ(game->TakeCard(CPokerGame::kPlayer), 0);
    // Place 0 has its card and place 1 is marked used, so 2 is the first free one. After that
    // nothing is free and the next card replaces the one at place 2.
    game->m_aPlayer[1].m_bUsed = 1;
    EXPECT_EQ(game->TakeCard(CPokerGame::kPlayer), 2);
    EXPECT_EQ(game->TakeCard(CPokerGame::kPlayer), 2);
    EXPECT_EQ(game->m_nDeckPos, 3);
    // Three cards have been taken with bias 0, in deck order, so the third is entry 2 and place 2
    // must now show it.
    EXPECT_EQ(game->m_aDeck[2].m_nInDeck, 0);
    EXPECT_EQ(game->m_aPlayer[2].m_nCode, game->m_aDeck[2].m_nCode);
}

TEST(PokerDeck, BiasZeroDrawsNoRandomNumber)
{
    auto game = NewGame();
    CrtSrand(1234);
    game->ResetCards();
    // This is the first number after the shuffle. Repeating the seed and the reset and then
    // dealing must arrive at the same number, which proves that the dealing itself used none.
    const int expected = CrtRand();

    CrtSrand(1234);
    game->ResetCards();
    game->m_nBias = 0;
    // A wish is pending on purpose: even then a bias of 0 must not reach for the random generator.
    game->m_nWishFlag = 1;
    game->m_nWishCount = 1;
    game->m_anWish[0] = 3;
    for (int i = 0; i < 3; ++i) {
        game->TakeCard(CPokerGame::kPlayer);
        game->TakeCard(CPokerGame::kDealer);
    }
    game->DealShared();
    EXPECT_EQ(CrtRand(), expected);
}

// Plays the deal as far as the dealer's draw: three cards each, the shared
// row, the player changing card 0, then the dealer changing the cards it
// does not keep.
void Deal(CPokerGame& game, int bias)
{
    game.ResetCards();
    game.m_nBias = static_cast<int16_t>(bias);
    for (int i = 0; i < 3; ++i) {
        game.TakeCard(CPokerGame::kPlayer);
        game.TakeCard(CPokerGame::kDealer);
    }
    game.DealShared();
    CBlackjackCard& changed = game.m_aPlayer[0];
    // m_nReturnedLast is the index of the last entry, so it is raised before the write. The deck
    // entry has to be noted now, because the replacement card will overwrite it.
    game.m_anReturned[++game.m_nReturnedLast] = changed.m_nDeckEntry;
    changed.m_bShown = 0;
    // The two kept cards are marked used, so the draw can only go to place 0.
    game.m_aPlayer[1].m_bUsed = game.m_aPlayer[2].m_bUsed = 1;
    game.TakeCard(CPokerGame::kPlayer);
    // The discard goes back only after its replacement has been drawn. The dealer's discards below
    // are not put on this list.
    game.ReturnCards();
    game.ChooseDealerHold();
    for (int i = 0; i < 3; ++i) {
        if (game.m_aDealer[i].m_bUsed == 0) {
            game.m_aDealer[i].m_bShown = 0;
        }
    }
    // Cards are drawn into the first free place, and lower places have been refilled by the time i
    // is reached, so every exchanged card gets one draw.
    for (int i = 0; i < 3; ++i) {
        if (game.m_aDealer[i].m_bShown == 0) {
            game.TakeCard(CPokerGame::kDealer);
        }
    }
}

TEST(PokerDeck, BiasedDealsNeverShowACardTwice)
{
    auto game = NewGame();
    CrtSrand(99);
    // With 10000 deals each bias gets 1000, and the one game object is used throughout, so
    // ResetCards has to clear all that the deal before left behind.
    const int biases[] = {-4, -3, -2, -1, 0, 1, 2, 3, 4, 9};
    for (int n = 0; n < 10000; ++n) {
        const int bias = biases[n % 10];
        Deal(*game, bias);
        std::set<int> deck;
        for (const stPokerDeckEntry& e : game->m_aDeck) {
            deck.insert(e.m_nCode);
        }
        // 52 different codes mean that the shuffle and the biased draws only reorder the deck and
        // never copy a card over another.
        ASSERT_EQ(deck.size(), 52u) << "deal " << n;
        std::set<int> table;
        for (const CBlackjackCard* row : {game->m_aPlayer, game->m_aDealer, game->m_aShared}) {
            for (int i = 0; i < 3; ++i) {
                const CBlackjackCard& card = row[i];
                // The nine cards on the table must all differ; insert reports false for a code
                // that is already there.
                ASSERT_TRUE(table.insert(card.m_nCode).second)
                    << "deal " << n << " bias " << bias << " code " << card.m_nCode;
                ASSERT_GE(card.m_nDeckEntry, 0);
                // The card and its deck entry must agree, and the entry must be marked as out of
                // the deck, or the same card could be dealt again.
                EXPECT_EQ(game->m_aDeck[card.m_nDeckEntry].m_nCode, card.m_nCode);
                EXPECT_EQ(game->m_aDeck[card.m_nDeckEntry].m_nInDeck, 0);
            }
        }
    }
}

TEST(PokerDeck, ANegativeBiasDealsThePlayerTheBestWindow)
{
    auto game = NewGame();
    CrtSrand(5);
    int better = 0;
    for (int n = 0; n < 200; ++n) {
        game->ResetCards();
        game->m_nBias = -4;
        for (int i = 0; i < 3; ++i) {
            game->TakeCard(CPokerGame::kPlayer);
        }
        game->DealShared();
        // The places are marked used only after dealing, since a used place is passed over when a
        // card is taken.
        game->m_aPlayer[0].m_bUsed = game->m_aPlayer[1].m_bUsed = 1;
        game->m_aPlayer[2].m_bUsed = game->m_aPlayer[3].m_bUsed = 1;
        game->m_aPlayer[4].m_bUsed = 1;
        for (int i = 0; i < 3; ++i) {
            // The shared cards go to places 3 to 5. Only places 0 to 4 were marked used above, so
            // the hand is the three own cards and the first two shared ones.
            game->m_aPlayer[3 + i].m_nCode = game->m_aShared[i].m_nCode;
        }
        // Any rank above 0, a pair or better, counts as a good hand.
        better += CPokerGame::EvaluateHand(game->m_aPlayer) > 0 ? 1 : 0;
    }
    // Without the bias about half of such hands hold nothing.
    EXPECT_GT(better, 150);
}

} // namespace
