#pragma once

#include <cstdint>

#include "game/main/camp/ccampoptionmenu.h"
#include "game/main/menu/creportwindow.h"
#include "game/main/menu/cyr6menu.h"
#include "game/main/title/chikitugimenu.h"
#include "game/main/title/ctitletopmenu.h"

class CGlobal;
class CModelNode;
struct stExtraRun;

// The title scene's data block ("TITLE_MENU", taken by sizeof): the title
// model, the two title pictures, the state machine's fields and the title's
// menus and windows, which are constructed in place inside the block and
// never copied bytewise. The block is not zero-filled; TitleInit sets every
// field the draw hook and the state machine read before writing.
class CTitleMenu {
public:
    // The extra mode's point exchange and galleries (ctitlemenu_point_exchange.cpp,
    // ctitlemenu_galleries.cpp, ctitlemenu_movie.cpp), run from its menu rows.
    // Reads "text/<name>._dt" whole into `buffer` of `capacity` bytes; false
    // when it cannot be opened or is larger than the buffer (nothing is read
    // then). `size`, when given, receives the bytes read.
    static bool LoadTextTable(void* buffer, int32_t capacity, const char* name,
                              int32_t* size = nullptr);
    // Plays one movie full screen in a nested loop, fading from and back to
    // the extra mode; answers 0.
    int RunMovie(const char* name, int music);
    // Each starts by closing the run's extra menu and showing its section on
    // the title bar, and returns when the player cancels (the caller builds
    // the extra menu again).
    // Row 1: spends record points on extras.
    void RunPointExchange(stExtraRun& run);
    // Rows 2, 3 and 4: the character, visual and movie lists, their tables
    // read into the run's "ex_data". A table that is missing, too large or
    // broken leaves the list closed.
    void RunCharGallery(stExtraRun& run);
    void RunVisualGallery(stExtraRun& run);
    void RunMovieGallery(stExtraRun& run);
    // Row 6: the minigame list, rebuilt after every game; the title bar
    // stops drawing while a game runs.
    void RunMiniGameGallery(stExtraRun& run);

    // Loads the menu sheet and the intro picture and constructs the menus
    // and windows in place; none of them is opened.
    void Init(CGlobal& global);
    // Releases the two pictures and destroys the top menu, the difficulty
    // menu and the help window.
    void Release(CGlobal& global);

    // The state machine's operations.
    // Whether the carry-over menu is taking the player's choice.
    bool IsCarryOverChoice() const;
    // Loads a game record; 1 when one was loaded, else 0.
    int ContinueGame();
    // Prepares the start of a new game.
    void SetupNewGame();
    // Shows a question with two answers under its text window.
    void ShowQuestion(const char* text, const char* label0, const char* label1, int cursor);
    void CloseQuestion();
    // Runs the extra mode in nested frames; `chosen` is set when it ends
    // with the event replay.
    void RunExtraMode(int* chosen);
    // The extra mode's pack in file-layer slot 31 when pack-mode bit 4 is
    // set; without it the extra files come from the data folders.
    void LoadExtraPack();
    void ReleaseExtraPack();

    CModelNode* m_pModel; // the title model's root ("titlen")
    void* m_pPackExtra;   // the extra mode's pack image while it holds one
    // Time of the title model: 0.5 more on the last logic step of a frame.
    float m_fTime;
    float m_fStateTime;  // time in the current state or sub-state
    int16_t m_nMenuTex;  // "visual/extra00.itp": menu strips, logo band, prompt
    int16_t m_nTitleTex; // "visual/title.itp": the intro picture
    int16_t m_nState;
    uint8_t m_bClearData;  // the last continue loaded clear data
    uint8_t m_bIntroArmed; // the intro has seen a step without a skip button
    // Logic steps the top menu's first item stays in place and opaque.
    int32_t m_nHoldCount;
    int32_t m_nSubState; // of states 1 and 3
    // The option word as the settings list found it: leaving the list saves
    // the system data when it changed.
    uint16_t m_wSettingsOpened;
    float m_fMenuTime;   // time since the menu phase began, at most 52
    CTitleTopMenu m_TopMenu;
    CTitleTopMenu m_DiffMenu;
    CCampOptionMenu m_OptionMenu;
    CYr6Menu m_QuestionMenu;
    CHikitugiMenu m_InheritMenu;
    CReportWindow m_QuestionText;
};

// rgb with trunc(clamp(alpha, 0, 1) x 255) as its alpha byte.
uint32_t MakeAlphaColor(float alpha, uint32_t rgb);
