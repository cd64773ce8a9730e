#pragma once

#include <cstdint>

#include "game/main/minigame/cminigame.h"

// One entry of the poker deck: a card code (1 to 52) and whether the card
// can still be dealt.
struct stPokerDeckEntry {
    int16_t m_nCode;
    int16_t m_nInDeck;
};

// A card place of the poker table. A place's code is always the code of its
// deck entry while it holds a card.
struct stPokerCard {
    int16_t m_nSide; // 0 player, 1 dealer, 2 shared
    int16_t m_nState;
    int16_t m_nSubState;
    int16_t m_nPresent;
    int16_t m_nFace;
    int16_t m_nCode;
    int16_t m_nIndex;
    int16_t m_nDeckEntry;
    int16_t m_nUsed; // in the hand; before the draw, "keep"
    int16_t m_nDim;
};

// Game 8, poker against a dealer with one deck: three own cards a side and
// three shared ones, the best five of six ranked by kind alone.
class CPokerGame : public CMiniGame {
public:
    static constexpr int kDeckSize = 52;
    static constexpr int kSidePlaces = 6;
    static constexpr int kOwnCards = 3;
    static constexpr int kSharedCards = 3;
    static constexpr int kWishSize = 6;

    enum Side { kPlayer = 0, kDealer = 1, kShared = 2 };
    enum HandRank {
        kHighCard,
        kOnePair,
        kTwoPairs,
        kThreeOfAKind,
        kStraight,
        kFlush,
        kFullHouse,
        kFourOfAKind,
        kStraightFlush,
        kRoyalFlush,
    };

    static int Suit(int code) { return (code - 1) / 13 + 1; }
    static int Rank(int code) { return (code - 1) % 13 + 1; }
    static int ZeroRank(int code) { return (code - 1) % 13; }

    // Exchanges every entry with one drawn at random from the whole deck.
    void Shuffle();
    // A fresh shuffled deck at position 0, no returned cards, empty places
    // and no wish.
    void ResetCards();
    // Deals the next card to `side`'s first own place that is neither kept
    // nor filled (else place 2); the dealer's card may be biased first.
    // Answers the place.
    int TakeCard(int side);
    // The three shared cards, then the bias in the player's favour.
    void DealShared();
    // Every returned card can be dealt again.
    void ReturnCards();
    // The dealer's keep flags and wish list from its best five of six.
    void ChooseDealerHold();
    // The dealer's hand at the showdown: the best five of its six places.
    void ChooseDealerFinal();

    // The rank of the five used places of a row of six.
    static int EvaluateHand(const stPokerCard* places);
    // 0 when the first hand ranks higher, 1 lower, 2 equal.
    static int CompareHands(const stPokerCard* first, const stPokerCard* second);
    // The used cards in evaluation order into places 0 to 4, the other one
    // into place 5.
    static void SortHand(stPokerCard* places);
    // Which own cards to keep (0 all, 1 to 3 change card h - 1, 4 to 6 keep
    // only card (h + 1) % 3, 7 none) from the leave-one-out ranks and the
    // left-out candidate `best`.
    static int HoldCode(const int* ranks, int best);

    stPokerDeckEntry m_aDeck[kDeckSize];
    int16_t m_nDeckPos;
    int16_t m_anReturned[kDeckSize];
    int16_t m_nReturnedLast; // -1 when empty
    stPokerCard m_aPlayer[kSidePlaces];
    stPokerCard m_aDealer[kSidePlaces];
    stPokerCard m_aShared[kSharedCards];
    int16_t m_nBias; // > 0 lucky dealer draws, < 0 deals favour the player
    int16_t m_nWishFlag;
    int16_t m_nWishCount;
    int16_t m_anWish[kWishSize];

private:
    stPokerCard* Row(int side);
    // Draws the next deck card: position wraps with a new shuffle at 52.
    int16_t DrawEntry();
    void BiasedDraw();
    void PlayerBias();
    // The rank of the first best of the six leave-one-out hands of own and
    // shared codes; the left-out index in *best.
    static int BestOfSix(const int* codes, int* ranks, int* best, bool lowest);
    // Gives the place the card of deck entry `entry` and the card it held
    // to that entry, both entries keeping their in-deck flags.
    void SwapCardWithEntry(stPokerCard& place, int entry);
};
