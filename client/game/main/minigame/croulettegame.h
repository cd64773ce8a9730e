#pragma once

#include <cstdint>

#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/csprite2.h"
#include "game/main/menu/cyr6menu.h"
#include "game/main/minigame/cminigame.h"

// One winning cell of a settled round.
struct stRouletteWin {
    int32_t type;
    int32_t multiplier;
    int32_t bet;
};

// Game 43, American roulette: 38 numbers (37 is double zero), a layout of
// 8 x 26 bet cells, a simulated wheel and ball, a dealer with menus and a
// 17-page explanation. The game changes the medal count only through
// ChangeMedals.
class CRouletteGame : public CMiniGame {
public:
    static constexpr int kRows = 8;
    static constexpr int kCols = 26;
    static constexpr int kNumbers = 38;
    static constexpr int kDoubleZero = 37;
    static constexpr int kMaxChips = 10;
    static constexpr int kMaxCells = 10;
    static constexpr int kTextures = 7;
    static constexpr int kSprites = 7;
    static constexpr int kMedalPlaces = 16;
    static constexpr int kExplPages = 17;
    static constexpr int kTableX = 75;
    static constexpr int kTableY = 180;

    // BetInput's answers.
    enum { kBetNone = 0, kBetSpin = 1, kBetLeave = 3 };

    // The runner's operations.
    void Init(intptr_t param);
    int Update();
    void Step();
    void Draw();
    int Result();

    // Bet table and payouts.
    void BuildBetTable();
    void SetCellBit(int col, int row, int bit);
    void SetCellMask(int col, int row, uint32_t upper, uint32_t lower);
    void ClearCell(int col, int row);
    bool CellCovers(int col, int row, int number) const;
    uint32_t GetCellCode(int col, int row) const;
    int CellType(int col, int row) const { return static_cast<int>(GetCellCode(col, row) >> 28); }
    static int Multiplier(int type);
    void FillCellPositions();
    bool HasBet(int col, int row) const;
    bool HasAnyBet() const;
    int GetTotalBet() const;
    // 0 a chip may go down; 3 no medals; 1 the cell is full; 2 the cell is
    // empty and ten cells already hold chips.
    int CanBet(int col, int row) const;
    bool AddChip(int col, int row);
    bool RemoveChip(int col, int row);
    void ClearBets(bool refund);
    void ChangeMedals(int n);
    int GetMedals() const;
    void SettleBets(bool reset);
    int GetWinCount() const { return m_nWinCount; }
    // -1 idle, 0 listing, 1 waiting, counting or holding, 2 fading out.
    int PayoutStep(bool go, float alpha);

    // Wheel and ball.
    void ResetWheel();
    void StartSpin(float wheelSpeed, float ballSpeed);
    void StopWheel();
    void UpdateWheel();
    // The pocket under the ball and the motion code: 0 to 2 at rest (1 and
    // 2 in the pocket's first or last fifth), -1 to -3 slow, -4 to -6 fast.
    int GetPocketAtAngle(int* pocket) const;
    void SetWheelCentre(int x, int y);
    void SetWheelScale(float s) { m_fWheelScale = s; }
    void SetWheelVisible(bool b) { m_bWheelVisible = b ? 1 : 0; }
    void SetBallVisible(bool b) { m_bBallVisible = b ? 1 : 0; }

    // Flow.
    void ShowDealerMessage(const char* speaker, const char* text, int columns, int lines, int x,
                           int y);
    void OpenMenu(int kind, int x, int y);
    bool OpenMainMenu();
    void SetTableOrigin(int x, int y);
    void ResetExplanation();
    int RunExplanation();
    void InitMessageWindow();

    // Betting input.
    int BetInput();
    void MoveCursor(uint32_t word);
    bool GetCursorCell(int* col, int* row) const;
    bool IsOnSpin() const { return m_bOnSpin != 0; }
    bool IsOnQuit() const { return m_bOnQuit != 0; }
    bool IsOnClear() const { return m_bOnClear != 0; }
    void SetBettingMode(bool on) { m_bBetting = on ? 1 : 0; }

    // Drawing.
    void DrawScene();
    void LoadTextures();
    void ReleaseTextures();
    void DrawChipStack(int x, int y, int first, int last, int alpha, float scale);
    void DrawBetLabel(int x, int y, int type, float alpha);
    void DrawNumberHighlight(int col, int row);
    void DrawTable();
    void DrawMedalCount(int medals);
    void DrawPayoutBoard();
    void DrawBetTotal(int n);
    void DrawBets();
    void DrawClearButton();
    void DrawQuitButton();
    void SetQuitButton();
    void PlaceQuitButton();
    void DrawWheel();
    void DrawOddsBox(int n);
    void DrawSpinButton();
    void SetBetTotalAlpha(float a);
    void SetMedalBounce(bool on) { m_bMedalBounce = on ? 1 : 0; }
    void ResetMedalDisplay();

    uint32_t Now() const;

    // Bet table.
    int16_t m_aCellPos[kRows][kCols][2];
    uint64_t m_aCellMask[kRows][kCols];
    int8_t m_aBet[kRows][kCols];
    int32_t* m_pMedals;
    stRouletteWin m_aWin[kMaxCells];
    int32_t m_nWinCount;
    int32_t m_nWinTotal;
    int32_t m_nPaid;
    int32_t m_nPayPhase;
    uint32_t m_nPayTime;
    int32_t m_nPayShown;
    float m_fPayAlpha;
    uint8_t m_bPayFast;

    // Wheel and ball.
    float m_fWheelAngle;
    float m_fWheelSpeed;
    float m_fBallAngle;
    float m_fBallSpeed;
    float m_fBallRadius;
    float m_fBallRadialSpeed;
    uint32_t m_nWheelTime;
    int32_t m_nWheelX;
    int32_t m_nWheelY;
    float m_fWheelScale;
    uint8_t m_bWheelVisible;
    uint8_t m_bBallVisible;

    // Flow.
    uint8_t m_nState;
    uint32_t m_nStateTime;
    float m_fZoomX;
    float m_fZoomY;
    int32_t m_nAnimX;
    int32_t m_nAnimY;
    int32_t m_nPocket;
    int32_t m_nTickPocket;
    uint32_t m_nTickTime;
    const char* m_apMenuText[3];
    CMessageWindow m_MsgWnd;
    CYr6Menu m_Menu;
    int32_t m_nTableX;
    int32_t m_nTableY;
    int32_t m_nExplPhase;
    int32_t m_nExplPage;
    int32_t m_nExplDelay;
    int32_t m_nExplCol;
    int32_t m_nExplRow;
    uint8_t m_bExplSpinGlow;

    // Betting input.
    int32_t m_nCursorCol;
    int32_t m_nCursorRow;
    uint8_t m_bOnSpin;
    uint8_t m_bOnQuit;
    uint8_t m_bOnClear;
    uint8_t m_bBetting;

    // Drawing.
    int16_t m_aTex[kTextures];
    CSprite2 m_aSprite[kSprites];
    char m_szMedalText[kMedalPlaces];
    uint32_t m_anDigitTime[kMedalPlaces];
    uint8_t m_bMedalBounce;
    uint32_t m_nGlowTime;
    uint32_t m_nGlowFrom;
    uint8_t m_bGlowFading;
    uint32_t m_nBetTotalColour;
};
