#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"
#include "game/main/menu/cterminalreportwindow.h"
#include "game/main/menu/cyr6menu.h"

struct CCLmImage;

// The terminal's list menus: frame style 3, a header picture and their own
// decide and cancel sounds.
class CTerminalMenuBase : public CYr6Menu {
public:
    int Init(CWindow* context) override;
    // The frame; once fully faded in the header picture, separators,
    // highlight and lines; then the scroll bar and the hand.
    void Draw() override;
    void PlayMenuSound(int32_t code, int32_t play) override;
    // Header picture `index` of the frame sheet on the window's top edge:
    // 0 (32 wide), 1 (48) or 2 (80), 16 high.
    void DrawHeader(int32_t index);

    int32_t m_nHeader = 0; // header picture: 0 the main menu, 2 the quest windows
};

class CTerminalMenu : public CTerminalMenuBase {};

// The quest board: one title per line with its status word at the right.
class CTerminalQuestMenu : public CTerminalMenuBase {
public:
    void DrawText(int32_t x, int32_t y) override;
};

// The detail window of one quest: the quest log's detail lines, scrolled a
// line at a time.
class CTerminalQuestWindow : public CTerminalMenuBase {
public:
    static constexpr int32_t kVisible = 9;

    void Draw() override;
    void PageUp() override;
    void CursorUp() override;
    void PageDown() override;
    void CursorDown() override;
    // Rebuilds the detail lines from the top line; keeps their total.
    void Rebuild();

    int32_t m_nQuest = 0;
    int32_t m_nTop = 0;
    int32_t m_nTotal = 0;
};

// The quest terminal: a full-screen video link with the contact's face, the
// main menu, the quest board and its detail window. Scenario commands drive
// it piece by piece.
class CTerminal : public CYr6Window {
public:
    static constexpr int kMaxRequests = 12;
    static constexpr int kMenuLines = 3;
    static constexpr int kReportCards = 32;
    // Animation states: idle, opening (1-3), closing (10-11), waiting for
    // the face's fade.
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateOpen = 1;
    static constexpr int32_t kStateClose = 10;
    static constexpr int32_t kStateFade = 100;
    // Main menu answers.
    static constexpr int kCheckRequests = 0;
    static constexpr int kReportToHQ = 1;
    static constexpr int kLeave = 2;
    // Open's answer when the terminal was closed or a report ran.
    static constexpr int kClosed = 255;

    void Update() override;
    void Draw() override;
    void Destroy() override;

    // Sets the screen up when it is not, then runs mode 0 (main menu), 2
    // and 12 (report), 3 (report and close); other modes answer -1.
    int Open(int mode);
    // The main menu, built once a window life: 0, 1 or 2 (Leave).
    int SetupMainMenu();
    // The quest board of `count` quest numbers (at most 12) until the
    // player leaves it: -2.
    int RunRequestList(const uint16_t* numbers, int count);
    void ShowQuestList(const uint16_t* numbers, int count);
    void CloseQuestList();
    // Starts the closing animation and stops the voices.
    void Finish();
    // The report to headquarters: every done, unreported quest (timed ones
    // only in mode 12) is reported, paid and shown on a card of its own, at
    // most kReportCards at a time. Mode 3 clears the screen behind the
    // cards. Answers 0.
    int Report(int mode);

    int32_t m_nTex[3] = {-1, -1, -1}; // background, face, scan lines
    int32_t m_nReportTex = -1;
    CCLmImage* m_pPack = nullptr;
    int32_t m_nState = kStateIdle;
    CTerminalMenu m_menu;
    CTerminalQuestMenu m_questList;
    CTerminalQuestWindow m_details;
    CAnimeSprite m_sprite[3]; // scan lines, face, grid
    CTerminalReportWindow m_report[kReportCards];
    uint32_t m_menuValues[kMenuLines] = {};
    uint8_t m_menuEnables[kMenuLines] = {};
    uint32_t m_questValues[kMaxRequests] = {};
    uint8_t m_questEnables[kMaxRequests] = {};
};
