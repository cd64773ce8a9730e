#pragma once

#include <cstddef>
#include <cstdint>

#include "game/main/minigame/cblackjackcard.h"
#include "game/main/minigame/cminigame.h"
#include "game/main/minigame/cminigamemenu.h"

class CBlackjackGame;

// One side's hand: seven places, its slide toward the middle and the value
// shown counting toward the real one.
class CBlackjackHand {
public:
    static constexpr int kPlaces = 7;

    // Empty, every place hidden at its rest from records 276 and 277.
    void Reset(int who);
    // The next place gets `code` face down on its way in; nothing with
    // seven cards.
    void AddCard(int code);
    // Starts the sweep of the highest shown card not yet sweeping; false
    // when there is none.
    bool SweepLast();
    // Moves the places toward the middle after a new card has settled.
    void Slide();
    // Moves the shown value toward the hand's value.
    void CountValue();

    CBlackjackCard m_card[kPlaces];
    int16_t m_nWho;
    int16_t m_bSliding;
    int16_t m_nCount;
    uint32_t m_nSlideStart;
    int16_t m_nShownValue;
    int16_t m_bCounting;
    uint32_t m_nCountTime;
    CBlackjackGame* m_pGame;
};

// The shoe, both hands and the running command sequence.
class CBlackjackTable {
public:
    static constexpr int kShoe = 52;
    static constexpr int kSeqEntries = 9;
    static constexpr int kSeqEnd = 99;
    static constexpr int kSeqEnded = 100;

    // Card sprites, all cards back in the shoe in order, both hands empty,
    // a shuffle; shoe position and command index 0.
    void ResetTable();
    // Runs the command at the index once its time has passed.
    void StepSequence();
    // Sets the sequence from now: `count` (time, code) pairs, the rest
    // cleared.
    void SetSequence(const int16_t* times, const int16_t* codes, int count);

    CBlackjackCard m_shoe[kShoe];
    CBlackjackHand m_hand[2];
    uint32_t m_nSeqStart;
    int16_t m_nShoePos;
    int16_t m_nSeqIndex;
    int16_t m_nBias;
    int16_t m_anSeqTime[kSeqEntries];
    int16_t m_anSeqCode[kSeqEntries];
    CMiniGameSprite m_aCardSprite[4];
    CBlackjackGame* m_pGame;

private:
    // Runs one command; false while it waits.
    bool RunCommand(int16_t code);
};

// The Hit and Stand buttons that slide in from the right.
class CMiniGameMenu7 : public CMiniGameMenu {
public:
    static constexpr int kButtons = 2;

    void Setup(CBlackjackGame* game);
    void Open();
    void Close();
    void Update(float ms);
    void Draw();
    bool MoveCursor(uint32_t word) override;

    CMiniGameButton m_aButton[kButtons];
    CBlackjackGame* m_pGame = nullptr;
};

// Game 9, blackjack: up to five hands in a row against the dealer for a
// growing prize.
class CBlackjackGame : public CMiniGame {
public:
    static constexpr int kHands = 5;
    static constexpr int kTextures = 6;
    static constexpr int kSprites = 9;
    static constexpr int kNoOutcome = 11;

    // Outcomes of a hand.
    enum Outcome {
        kHigher = 0,
        kBlackjack = 1,
        kDealerBlackjack = 2,
        kSevenCards = 3,
        kDealerHigher = 4,
        kEqual = 5,
        kPlayerBust = 6,
        kDealerBust = 7,
        kBothBlackjack = 8,
        kBothSeven = 9,
        kBothBust = 10,
    };
    static bool IsWin(int outcome);
    static bool IsLoss(int outcome);

    // The runner's operations.
    void Init(intptr_t param);
    int Update();
    void Step();
    void Draw();
    int Result();
    void Reset();

    // Rules.
    void Shuffle();
    // The hand's value from its shown face-up cards (0 in states 0 and 9).
    int HandValue(const CBlackjackHand& hand) const;
    // Deals the next shoe card to hand 0 (player) or 1 (dealer), skipping
    // cards as the bias wants.
    void DealerDraw(int who);
    int Judge() const;
    // Shows message record n; a record with a flow value makes the game
    // wait in state 10 for the reader and then go to the record's state.
    // Answers whether it did.
    bool ShowRecord(int n);
    // Shows message record n where nothing but the record's flow leads on:
    // a record without one ends the challenge back at the menu (logged),
    // once the message has been read.
    void ShowLeadingRecord(int n);
    // A challenge starts over: no hand played, no wins, losses or prize.
    void ClearChallenge();
    // Lets the open message window be read and closed in nested frames.
    void WaitMessage();
    void ClearSequence();
    // Entry k of a 16-bit list record, 0 when the record or entry is
    // missing.
    int16_t ListEntry(int n, int k) const;
    uint32_t Now() const;
    void PlaySound(int n, int restart) const;

    // Table, camera and drawing.
    void SetCamMode(int mode);
    void UpdateCamera();
    void AnimateCard(CBlackjackCard& card, const CBlackjackHand& hand);
    void DrawScene();
    // The next prize as the panel shows it: "----" past the fifth hand.
    void NextPrizeText(char* out, size_t size) const;
    // The value colour of a hand: from 22 up the bust colour.
    uint32_t ValueColour(int who, int value) const;

    CBlackjackTable m_table;
    CMiniGameMenu7 m_row;
    CMiniGameSelect5 m_choice;
    uint32_t m_nStartTime;
    int16_t m_nCamX;
    int16_t m_nCamY;
    int16_t m_nCamFromX;
    int16_t m_nCamFromY;
    int16_t m_nCamMode; // 0 player side, 1 dealer side, 2 centre
    uint32_t m_nCamStart;
    int16_t m_nState;
    int16_t m_nNextState;
    int16_t m_nOutcome;
    uint8_t m_bDealerDone;
    uint8_t m_bPlayerLabel;
    uint8_t m_bDealerLabel;
    uint32_t m_nPlayerLabelTime;
    uint32_t m_nDealerLabelTime;
    uint8_t m_bDealSoundDone;
    uint8_t m_bFlipSoundDone;
    int32_t m_nHand;
    int32_t m_nWins;
    int32_t m_nLosses;
    int32_t m_anResult[kHands];
    int32_t m_anTex[kTextures];
    CMiniGameSprite m_aSprite[kSprites];
    int32_t m_nPrize;
    int32_t m_nPending;
    uint8_t m_bMenuMode;

private:
    void LoadTextures();
    void EnterState();
    void StartDealerTurn();
    void UpdateCounting(bool hurry);
    void ShowStandRecord();
    void DrawValues();
    // States 2, 4, 5 and 6 of a card, `t` ms into the state.
    void AnimateMove(CBlackjackCard& card, const CBlackjackHand& hand, float t);
    void DrawEmblems(uint32_t t);
};
