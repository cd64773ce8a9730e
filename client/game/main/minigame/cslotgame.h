#pragma once

#include <cstdint>

#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/cyr6menu.h"
#include "game/main/minigame/cminigame.h"
#include "game/main/minigame/cslotevent.h"
#include "game/main/minigame/cslotreel.h"
#include "game/main/minigame/cslotsprite.h"

class CPadState;
class CSlotGame;

// The slot machine's list menu: the start menu and the quit prompt.
class CMINIGAME42_Menu : public CYr6Menu {
public:
    static constexpr int kMaxLines = 3;

    const char* m_apszLines[kMaxLines] = {};
    CSlotGame* m_pGame = nullptr;
};

// Game 42, the slot machine: three reels, five pay lines, bonus spins and a
// small adventure scene that tells each spin's outcome.
class CSlotGame : public CMiniGame {
public:
    static constexpr int kReelCount = 3;
    static constexpr int kPatternCount = 9;
    static constexpr int kTextures = 4;
    // Texture slots: the machine, the reels and buttons, the adventure
    // scene, the digit strip.
    enum { kTexMachine = 0, kTexReels = 1, kTexScene = 2, kTexDigits = 3 };
    // Menu kinds of OpenMenu.
    enum { kMenuStart = 0, kMenuQuit = 9 };

    // --- The runner's operations
    void Init(intptr_t param);
    // 1 while the game goes on, 0 after " Quit".
    int Update();
    void Step();
    void Draw();
    // Frees what Init loaded and gives the scene its placement effects back.
    int Result();
    void OpenMenu(int kind, int x, int y);

    // --- Play flow
    void ReadInput(CPadState& pad);
    // One step of the developer search for a combination with two lines.
    void SearchCombinations();

    // The pay table and its patterns (0 in a pattern: any symbol).
    void FillPayTable();

    // Reels: the targets at the spin's start, the look-ahead of a stop
    // press, and the bookkeeping after the left and middle reels stop.
    void ResetStopTargets();
    int16_t StopLook() const;
    void CopyReelWindow(int r);
    void SetStopTargets();
    void FindReaches();
    // 0: bonus symbols into the hidden cells; 1: normal symbols into the
    // hidden cells; 2: at full speed, complete a pending exchange.
    void SetReelStrips(int mode);

    // Outcome and evaluation.
    int16_t PickOutcome(int bonus);
    void EvaluateLines();
    int EvaluateLine(int line, int bonus) const;
    int MatchPattern(int left, int middle, int right, int bonus) const;

    int16_t m_anTex[kTextures];
    int16_t m_nState;
    int32_t m_nBet;
    int32_t m_nPayout;
    int16_t m_nOutcome;
    int16_t m_anReachSym[2];
    int16_t m_anReachRow[2];
    int16_t m_anRowCode[kReelCount];
    int16_t m_anWindow[9];
    int16_t m_nCursor;
    int16_t m_nInput;
    int16_t m_nBonusSpins;
    int16_t m_nTick;
    int16_t m_nTens;
    int16_t m_nInfoState;
    float m_fInfoAlpha;
    int32_t m_anPayTable[kPatternCount];
    int32_t m_anPattern[kPatternCount][3];
    int32_t m_anLineResult[kSlotLineCount];
    CSlotReel m_aReel[kReelCount];
    CSlotEvent m_event;
    CSlotSprite m_lineSprite;
    CSlotSprite m_spinSprite;
    CSlotSprite m_betSprite;
    CSlotSprite m_stopSprite;
    CSlotSprite m_arrowSprite;
    float m_fPhase;
    CMessageWindow m_msgWin;
    CMINIGAME42_Menu m_menu;
    int16_t m_bStripsDirty;
    int16_t m_nBonusLevel;
    int32_t m_nDebugMode;
    int32_t m_anSearch[kReelCount];
    int32_t m_nDebugX;
    int32_t m_nDebugY;
    float m_fDebugAngle;

private:
    void RunState();
    void StartSpin();
    void StopSubStep();
    void CountPayout();
    void ReadDeveloperKeys(const CPadState& pad);
    bool AllReels(int16_t state) const;
    void ShowExplanation();
    void LoadTextures();
    void LoadEffects();
    void SetUpSprites();
    void ReloadPlacementEffects();
};
