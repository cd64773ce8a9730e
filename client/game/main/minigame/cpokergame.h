#pragma once

#include <cstddef>
#include <cstdint>

#include "game/main/minigame/cblackjackcard.h"
#include "game/main/minigame/cminigame.h"
#include "game/main/minigame/cminigamemenu.h"

// One entry of the poker deck: a card code (1 to 52) and whether the card
// can still be dealt.
struct stPokerDeckEntry {
    int16_t m_nCode;
    int16_t m_nInDeck;
};

class CPokerGame;

// The hold row: Draw, Hold all, Raise and Deal again, and the three markers
// over the player's own cards (buttons 4 to 6).
class CMiniGameMenu5 : public CMiniGameMenu {
public:
    static constexpr int kButtons = 7;

    // Hidden, every button disabled, labels and positions from the table.
    void Setup(CPokerGame* game);
    // Slides in; nothing while opening or open.
    void Open();
    void Close();
    // Slide and label fades, then every button's step; nothing while hidden.
    void Update(float ms);
    void Draw();

    CMiniGameButton m_aButton[kButtons];
    CPokerGame* m_pGame = nullptr;

protected:
    int NextCursor(int cursor, int code) const override;
};

// The pick row: one marker over each of the player's six places.
class CMiniGameMenu6 : public CMiniGameMenu {
public:
    static constexpr int kButtons = 6;

    void Setup(CPokerGame* game);
    void Open();
    void Close();
    void Update(float ms);
    void Draw();

    CMiniGameButton m_aButton[kButtons];
    CPokerGame* m_pGame = nullptr;

protected:
    int NextCursor(int cursor, int code) const override;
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

    static constexpr int kSeqEntries = 99;
    static constexpr int kSeqEnded = 100;
    static constexpr int kTextures = 7;
    static constexpr int kSprites = 6;
    static constexpr int kTopLevel = 7;

    // The runner's operations.
    void Init(intptr_t param);
    int Update();
    void Step();
    void Draw();
    int Result();
    void Reset();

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

    // Flow.
    // Shows message record n; a record with a flow value makes the game
    // wait in state 13 for the reader and then go to the record's state.
    // Answers whether it did.
    bool ShowRecord(int n);
    // Shows message record n where nothing but the record's flow leads on:
    // a record without one ends the round back at the menu (logged), once
    // the message has been read.
    void ShowLeadingRecord(int n);
    // Entry k of a 16-bit list record, 0 when the record or the entry is
    // missing.
    int16_t ListEntry(int n, int k) const;
    int Medals() const;

    // Table, sequences and animation.
    // Empties the deal sequence and the sound flags.
    void ClearMessages();
    // State 5 with `next` after it, the sequence from now: `count` entries.
    void StartSequence(int next, const uint16_t* times, const int16_t* codes, int count);
    // The first deal (records 128 and 129) or the showdown (130 and 131).
    void StartRecordSequence(int next, int timeRecord, int timeCount, int codeRecord,
                             int codeCount);
    // All cards back to the pile, then `next`.
    void StartShortSequence(int next);
    // The exchange and draw lists from the kept cards of now.
    void BuildSequences();
    // Runs the entry at the index once its time has come.
    void StepSequence();
    // False until `time` ms of the sequence have passed; then runs `code`.
    bool RunCommand(uint16_t time, int16_t code);
    // Places of all rows at rest, without cards.
    void PlaceCards();
    void AnimateCard(CBlackjackCard& card);
    void DrawTable();
    void DrawScene();
    // The next prize as the panel shows it: "----" past the top level.
    void NextPrizeText(char* out, size_t size) const;
    bool LampLit(int lamp) const { return lamp < m_nLevel; }
    // The hand names and banners of the showdown, `t` ms into its phase.
    void DrawShowdown(uint32_t t);

    uint32_t Now() const;
    void PlaySound(int n, int restart) const;

    // The rank of the five used places of a row of six.
    static int EvaluateHand(const CBlackjackCard* places);
    // 0 when the first hand ranks higher, 1 lower, 2 equal.
    static int CompareHands(const CBlackjackCard* first, const CBlackjackCard* second);
    // The used cards in evaluation order into places 0 to 4, the other one
    // into place 5.
    static void SortHand(CBlackjackCard* places);
    // Which own cards to keep (0 all, 1 to 3 change card h - 1, 4 to 6 keep
    // only card (h + 1) % 3, 7 none) from the leave-one-out ranks and the
    // left-out candidate `best`.
    static int HoldCode(const int* ranks, int best);

    stPokerDeckEntry m_aDeck[kDeckSize];
    int16_t m_nDeckPos;
    int16_t m_anReturned[kDeckSize];
    int16_t m_nReturnedLast; // -1 when empty
    CBlackjackCard m_aPlayer[kSidePlaces];
    CBlackjackCard m_aDealer[kSidePlaces];
    CBlackjackCard m_aShared[kSharedCards];
    int16_t m_nBias; // > 0 lucky dealer draws, < 0 deals favour the player
    int16_t m_nWishFlag;
    int16_t m_nWishCount;
    int16_t m_anWish[kWishSize];

    CBlackjackCard m_Pile;
    CMiniGameSprite m_aCardSprite[4];
    uint16_t m_anSeqTime[kSeqEntries];
    int16_t m_anSeqCode[kSeqEntries];
    uint32_t m_dwSeqStart;
    int16_t m_nSeqIndex;
    uint8_t m_bDealSound;
    uint8_t m_abFlipSound[kSidePlaces];
    // The lists built every step.
    uint16_t m_anExchangeTime[kSeqEntries];
    int16_t m_anExchangeCode[kSeqEntries];
    int16_t m_nExchangeCount;
    uint16_t m_anDrawTime[kSeqEntries];
    int16_t m_anDrawCode[kSeqEntries];
    int16_t m_nDrawCount;

    CMiniGameMenu5 m_Hold;
    CMiniGameMenu6 m_Pick;
    CMiniGameSelect5 m_Choice;

    int16_t m_nState;
    int16_t m_nNextState;
    int16_t m_nReturnState;
    uint32_t m_dwStateStart;
    int32_t m_nPhase;
    int32_t m_nAck;
    int32_t m_nLevel;
    int16_t m_nPlayerRank;
    int16_t m_nDealerRank;
    int16_t m_nCompare; // 0 player wins, 1 dealer wins, 2 draw
    uint8_t m_bRaised;
    uint8_t m_bChanged;
    int32_t m_nPrize;
    int32_t m_nPayment; // < 0 to pay, > 0 to receive
    intptr_t m_nParam;
    int32_t m_anTex[kTextures];
    CMiniGameSprite m_aSprite[kSprites];
    uint8_t m_bMenuMode;
    // One log line per missing layout record.
    uint8_t m_bPathsMissing;

private:
    void OpenHoldChoice();
    // The work of the state a finished sequence or an acknowledged message
    // leads to.
    void EnterAfterSequence();
    void EnterAfterMessage();
    // The round given up at once: the rows closed, then the menu again.
    void EndRoundAtMenu(bool messageShown);
    void UpdateShowdown(bool decide, uint32_t now);
    // One step of paying or taking medals; `hurry` moves the rest at once.
    void UpdateTransfer(bool hurry);
    // Puts the card of the place just dealt face down on its way in.
    void PutCard(CBlackjackCard& card);
    // A new animation state (and state after a flip, -1 keeps it) from now.
    void SetCardState(CBlackjackCard& card, int state, int afterFlip);
    // The first own place of `side` (at most place 2) that is not kept,
    // not turned and not turning; null when none.
    CBlackjackCard* FirstToTurn(int side);
    CBlackjackCard* Row(int side);
    // Draws the next deck card: position wraps with a new shuffle at 52.
    int16_t DrawEntry();
    void BiasedDraw();
    void PlayerBias();
    // The rank of the first best of the six leave-one-out hands of own and
    // shared codes; the left-out index in *best.
    static int BestOfSix(const int* codes, int* ranks, int* best, bool lowest);
    // Gives the place the card of deck entry `entry` and the card it held
    // to that entry, both entries keeping their in-deck flags.
    void SwapCardWithEntry(CBlackjackCard& place, int entry);
};
