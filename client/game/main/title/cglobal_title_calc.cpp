// The title's state machine: the intro and its press prompt, the top menu,
// the difficulty choice, the settings, the questions about clear data, the
// carry-over choice, the extra mode and the fade-out into the game scene.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/mouse_clicks.h"
#include "game/main/savedata/save_records.h"
#include "game/main/title/ctitlemenu.h"
#include "game/main/title/title_services.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// The values of CTitleMenu::m_nState. Setup states such as kDiffSetup run for one step and hand
// over to a state that waits for the answer, here kDiffChoice. Numbers missing from the list would
// reach the default case of TitleCalc, which does nothing.
enum TitleState : int16_t {
    kIntroStart = 0,
    kIntro = 1,
    kMenuReset = 2,
    kTopMenu = 3,
    kDiffSetup = 4,
    kDiffChoice = 5,
    kSettings = 6,
    kExtra = 7,
    kClearQuestion = 9,
    kClearAnswer = 10,
    kCarrySetup = 11,
    kCarryChoice = 13,
    kBackQuestion = 16,
    kBackAnswer = 17,
    kStartGame = 19,
};

// Sub-states of the intro and the top menu.
enum : int32_t {
    kIntroEnter = 0,
    kIntroBand = 1,
    kIntroPrompt = 2,
    kIntroWait = 3,
    kIntroLeave = 4,
    kTopWait = 10,
    kTopInput = 13,
};

// Top menu values.
enum : uint32_t {
    kNewGame = 0,
    kContinue = 1,
    kExtraMode = 2,
    kSettingsItem = 3,
    kQuit = 4,
};

// These times count in the unit of TitleCalc's d, half of lastStep: with a lastStep of 2, d is 1
// and the band lasts 16 steps.
constexpr float kBandTime = 16.0f;
constexpr float kPromptTime = 13.0f;
constexpr float kLeaveTime = 6.0f;
constexpr float kTopMenuDelay = 4.0f;
constexpr float kMenuTimeMax = 52.0f;
constexpr int32_t kHoldSteps = 20;

constexpr uint32_t kBlack = 0;
constexpr float kShortFade = 0.2f;
constexpr float kLongFade = 1.0f;
constexpr float kSceneFadeIn = 0.8f;
constexpr int32_t kDimGoal = 128;
constexpr int32_t kFullGoal = 255;

constexpr int kSoundPress = 1;
constexpr int kSoundBack = 2;
constexpr int kTitleMusic = 1;
constexpr int kMusicFadeMs = 1500;

constexpr uint32_t kOverlayBack = 0x4;
constexpr uint32_t kInheritOn = 0x80000000u;
constexpr uint32_t kModeRestoreGame = 0x200000;
constexpr int kGameScene = 2;
constexpr uint16_t kFlagEventReplay = 728;
constexpr int32_t kNewGameMap = 0x21530000;
constexpr uint16_t kFlagNewGame = 737;
constexpr uint32_t kMode2NewGame = 0x80;
// The clear-data marker of a loaded game record: a byte of its notebook
// block.
constexpr size_t kClearDataMarkerOffset =
    offsetof(stGameRecord, m_abNoteBlock) + CGlobal::kNoteClearData;
// ContinueGame reads the marker from a raw buffer at this offset. The assertions stop the build if
// a change to the record's layout moves the byte or puts it outside the buffer.
static_assert(kClearDataMarkerOffset == 126866);
static_assert(kClearDataMarkerOffset < kGameRecordBuffer);
constexpr int32_t kEventReplayMap = 0x21634000;

// The buttons that skip the intro: decide, the second face button and the
// mouse's decide.
constexpr uint32_t kIntroSkipBits[] = {0x200, 0x8, kLeftClick.padBit};

const char* const kClearDataText = "#5CClear Data has been selected.";
const char* const kReturnText = "#5CReturn to the Title Screen?";
const char* const kCarryText = "#5CPlease select the content to inherit from Clear Data.";
const char* const kCarryStartText = "#5CInherit the following data and start a New Game";

// The result word of a window's work block; -1 without one.
int32_t ResultOf(const CYr6Window& w)
{
    return w.m_ != nullptr ? w.m_->m_nResult : CYr6Menu::kNone;
}

// The trigger array is indexed by button and not by bit, so each skip bit is first looked up in
// kButtonBits.
bool IntroSkipTriggered(const CPadState& pad)
{
    for (uint32_t bit : kIntroSkipBits) {
        for (int i = 0; i < CPadState::kButtons; ++i) {
            if (CPadState::kButtonBits[i] == bit && pad.m_abTrig[i] != 0) {
                return true;
            }
        }
    }
    return false;
}

void StepIntro(CGlobal& g, CTitleMenu& t)
{
    const int32_t sub = t.m_nSubState;
    // These three sub-states can be skipped, but only after a step without a trigger has armed the
    // skip. A press still reported from the screen before therefore does not cut the intro short.
    if (sub >= kIntroBand && sub <= kIntroWait) {
        if (IntroSkipTriggered(g.m_Pad)) {
            if (t.m_bIntroArmed) {
                TitleSound(g, kSoundPress);
                t.m_nSubState = kIntroLeave;
                t.m_fStateTime = 0.0f;
                return;
            }
        } else {
            t.m_bIntroArmed = 1;
        }
    }
    switch (sub) {
    case kIntroEnter:
        t.m_nSubState = kIntroBand;
        t.m_fStateTime = 0.0f;
        break;
    case kIntroBand:
        if (t.m_fStateTime >= kBandTime) {
            t.m_nSubState = kIntroPrompt;
            t.m_fStateTime = 0.0f;
        }
        break;
    case kIntroPrompt:
        if (t.m_fStateTime >= kPromptTime) {
            t.m_nSubState = kIntroWait;
            t.m_fStateTime = 0.0f;
        }
        break;
    case kIntroLeave:
        if (t.m_fStateTime >= kLeaveTime) {
            t.m_nState = kMenuReset;
            t.m_fTime = 0.0f;
        }
        break;
    // kIntroWait ends up here: it has no time limit and is left through the skip alone.
    default:
        break;
    }
}

// Acts on the menu's answer r for this step. kCancel goes back to the intro, any other negative
// value or an index past the last line changes nothing, and a valid line leads to the switch.
void StepTopMenuDecision(CGlobal& g, CTitleMenu& t, int r)
{
    if (r == CYr6Menu::kCancel) {
        t.m_TopMenu.Close();
        t.m_nState = kIntroStart;
        TitleSound(g, kSoundBack);
        g.m_Capture.SetLevel(255.0f);
        g.m_Capture.FadeIn(kSceneFadeIn, kBlack);
        return;
    }
    if (r < 0 || t.m_TopMenu.m_ == nullptr || r >= t.m_TopMenu.m_->m_nLineCount) {
        return;
    }
    // The item's value decides, not the line index, so the cases hold whatever order the menu
    // lists its rows in.
    switch (t.m_TopMenu.GetCursorValue()) {
    case kNewGame:
        t.m_nState = kDiffSetup;
        t.m_TopMenu.Close();
        break;
    case kContinue:
        // If no game was loaded, the state stays kTopMenu and the menu stays open for another
        // choice.
        if (t.ContinueGame() != 1) {
            break;
        }
        // Clear data does not start the game: the player is first asked whether to carry it over.
        if (t.m_bClearData) {
            t.m_nState = kClearQuestion;
            break;
        }
        g.m_SaveData.SetMode(kModeRestoreGame);
        g.m_Capture.SetLevel(0.0f);
        g.m_Capture.FadeOut(kLongFade, kFullGoal, kBlack);
        g.m_Bgm.ChangeBgm(0, kMusicFadeMs, 0);
        t.m_nState = kStartGame;
        break;
    case kSettingsItem:
        t.m_nState = kSettings;
        t.m_TopMenu.Close();
        g.m_Capture.FadeOut(kShortFade, kDimGoal, kBlack);
        g.SetupHelpWindow();
        // Kept for the comparison when the settings close, which decides whether the system data
        // is saved as well.
        t.m_wSettingsOpened = g.m_Config.m_settingWord;
        t.m_OptionMenu.Open(-1);
        t.m_OptionMenu.SetCancelEnabled(1);
        break;
    case kExtraMode:
        t.m_nState = kExtra;
        t.m_TopMenu.Close();
        g.m_Capture.SetLevel(0.0f);
        g.m_Capture.FadeOut(kLongFade, kFullGoal, kBlack);
        break;
    case kQuit:
        g.m_Window.PostClose();
        break;
    default:
        break;
    }
}

// Serves the plain new game and the carry-over path, told apart by the inherit flags. Cancel leads
// back to where the player came from: the carry-over menu with flags set, otherwise the top menu
// by way of kMenuReset.
void StepDiffChoice(CGlobal& g, CTitleMenu& t)
{
    const int r = t.m_DiffMenu.Input(g.m_Pad.m_dwMenuWord);
    const bool carry = g.m_dwInheritFlags != 0;
    if (r == CYr6Menu::kCancel) {
        t.m_DiffMenu.Close();
        if (carry) {
            g.m_ReportWindow.Close();
            t.m_nState = kCarrySetup;
        } else {
            t.m_nState = kMenuReset;
            TitleSound(g, kSoundBack);
            t.m_nHoldCount = kHoldSteps;
        }
        return;
    }
    if (r < 0) {
        return;
    }
    // On this path the carry-over menu is still in use as the summary that kDiffSetup asked for,
    // so it has to be closed too.
    if (carry) {
        t.m_InheritMenu.Close();
    }
    g.m_ReportWindow.Close();
    t.m_DiffMenu.Close();
    t.m_nState = kStartGame;
    t.SetupNewGame();
    // Row 0 is stored as 3 and the later rows as their index less one: row 1 gives 0, row 2 gives
    // 1. r is not negative here, so the cast loses nothing.
    g.m_abNoteBlock[CGlobal::kNoteDifficulty] = static_cast<uint8_t>(r == 0 ? 3 : r - 1);
}

// Runs after the clear data question and again whenever the player returns from the difficulty or
// the return question. A menu that is not in the window list is built from the start; a listed one
// is only refilled and opened again, together with the help window.
void StepCarrySetup(CGlobal& g, CTitleMenu& t)
{
    g.m_Capture.FadeOut(kShortFade, kDimGoal, kBlack);
    g.m_dwOverlayFlags |= kOverlayBack;
    CHikitugiMenu& menu = t.m_InheritMenu;
    g.SetupHelpWindow();
    g.m_ReportWindow.Open(kCarryText, -1, 0, 0);
    // kDiffSetup sets this to 1, so it has to be put back when the player returns from there.
    menu.m_bSummary = 0;
    if (!g.IsWindowListed(&menu)) {
        if (!menu.Setup(CHikitugiMenu::kRows, 64, 8, nullptr, menu.m_anValue, menu.m_abEnable)) {
            DebugPrint("CGlobal::TitleCalc: no line buffer for the carry-over menu\n");
        }
        menu.Fill();
        if (menu.m_ != nullptr) {
            menu.m_->m_Notify = {&CGlobal::NotifyHelp<&CGlobal::ShowInheritHelp>, &g};
        }
        menu.AutoSize(-1, 48, 260, -1, 1, 0);
    } else {
        menu.Fill();
        menu.Open(1);
        g.m_InfoWindow.Open(1);
    }
    // Clears the flag that kBackQuestion hands to Hide for this window.
    g.m_ReportWindow.ClearWorkFlags(kWorkDimmed);
    t.m_nState = kCarryChoice;
}

void StepCarryChoice(CGlobal& g, CTitleMenu& t)
{
    const int32_t r = ResultOf(t.m_InheritMenu);
    if (r == CYr6Menu::kCancel || r == CHikitugiMenu::kBackRow) {
        t.m_nState = kBackQuestion;
    } else if (r == CHikitugiMenu::kConfirmRow) {
        g.m_ReportWindow.Close();
        t.CloseQuestion();
        g.CloseHelpWindow();
        // The top bit keeps the word non-zero even if no content was chosen: 0 becomes 0x80000000.
        // The difficulty states take a non-zero word as the sign of the carry-over path.
        g.m_dwInheritFlags |= kInheritOn;
        t.SetupNewGame();
        t.m_nState = kDiffSetup;
    } else if (r >= 0 && r < CHikitugiMenu::kContentRows) {
        // Choosing a row flips its bits, so choosing it twice leaves the flags as they were. The
        // result is then cleared, or the next step would read the same choice and flip it back. m_
        // is not null here, as ResultOf gives a negative value without a work block.
        g.m_dwInheritFlags ^= t.m_InheritMenu.GetCursorValue();
        t.m_InheritMenu.m_->m_nResult = CYr6Menu::kNone;
    }
}

} // namespace

// Returns 0 in the step that requests the game scene and 1 otherwise. The menus and the hold count
// are stepped even during a fade-in, but the states and their input wait until it has ended.
// m_fTime therefore runs on through the fade, while m_fStateTime stands still.
uint8_t CGlobal::TitleCalc(CGlobal& g, int lastStep)
{
    if (g.m_pTitleData == nullptr) {
        return 1;
    }
    CTitleMenu& t = *static_cast<CTitleMenu*>(g.m_pTitleData);
    const float d = static_cast<float>(lastStep) * 0.5f;
    t.m_fTime += d;
    t.m_TopMenu.Update();
    t.m_DiffMenu.Update();
    if (t.m_nHoldCount != 0) {
        --t.m_nHoldCount;
    }
    if (g.m_Capture.IsFadingIn()) {
        return 1;
    }
    t.m_fStateTime += d;
    switch (t.m_nState) {
    case kIntroStart:
        t.m_nState = kIntro;
        t.m_bIntroArmed = 0;
        t.m_nHoldCount = 0;
        t.m_nSubState = kIntroEnter;
        t.m_fStateTime = 0.0f;
        t.m_fMenuTime = 0.0f;
        break;
    case kIntro:
        StepIntro(g, t);
        break;
    // The top menu is entered from here, so a loaded record, the inherit flags and the clear data
    // mark of an abandoned choice do not reach the next one. The record's pointer is set to null
    // because ContinueGame tests it.
    case kMenuReset:
        g.ResetForNewGame();
        if (g.m_pSD2 != nullptr) {
            CPU::Del(g.m_pSD2);
            g.m_pSD2 = nullptr;
        }
        g.m_dwOverlayFlags = 0;
        g.m_dwInheritFlags = 0;
        t.m_bClearData = 0;
        g.m_Capture.FadeIn(kShortFade, kBlack);
        t.m_nState = kTopMenu;
        t.m_nSubState = kTopWait;
        t.m_fStateTime = 0.0f;
        break;
    case kTopMenu:
        // Runs on into kDiffChoice and stops at 52: 51.5 plus 1 gives 52. kMenuReset leaves it
        // alone, so coming back from the settings does not start it over, whereas kIntroStart
        // does.
        t.m_fMenuTime = std::min(t.m_fMenuTime + d, kMenuTimeMax);
        if (t.m_nSubState == kTopWait) {
            // The menu is set up only after this delay, and its input is first read in the step
            // after that.
            if (t.m_fStateTime >= kTopMenuDelay) {
                t.m_nSubState = kTopInput;
                t.m_fStateTime = 0.0f;
                t.m_TopMenu.Setup(&t, CTitleTopMenu::kTopMode);
            }
        } else if (t.m_nSubState == kTopInput) {
            StepTopMenuDecision(g, t, t.m_TopMenu.Input(g.m_Pad.m_dwMenuWord));
        }
        break;
    case kDiffSetup:
        g.m_Capture.FadeIn(kShortFade, kBlack);
        g.m_dwOverlayFlags = 0;
        if (g.m_dwInheritFlags != 0) {
            t.m_InheritMenu.m_bSummary = 1;
            t.m_InheritMenu.Hide(0);
            g.m_ReportWindow.Open(kCarryStartText, -1, 0, 0);
        }
        t.m_DiffMenu.Setup(&t, CTitleTopMenu::kDiffMode);
        t.m_nState = kDiffChoice;
        break;
    case kDiffChoice:
        t.m_fMenuTime = std::min(t.m_fMenuTime + d, kMenuTimeMax);
        StepDiffChoice(g, t);
        break;
    case kSettings:
        if (ResultOf(t.m_OptionMenu) == CYr6Menu::kCancel) {
            g.m_Capture.FadeOut(kShortFade, 0, kBlack);
            g.CloseHelpWindow();
            t.m_OptionMenu.Close();
            t.m_nState = kMenuReset;
            TitleSound(g, kSoundBack);
            // A failed write is logged and does not keep the player in the settings, as the state
            // has already moved on.
            if (!g.m_Config.Save()) {
                DebugPrint("CGlobal::TitleCalc: the settings could not be written\n");
            }
            // The switches that config.ini does not hold live in the system
            // data only: it is saved now, so that they hold at the next start.
            if (g.m_Config.m_settingWord != t.m_wSettingsOpened) {
                TitleSaveSettings(g);
            }
        }
        break;
    case kExtra: {
        // Waits for the fade to black that the top menu began. RunExtraMode has finished when
        // chosen is read, and both branches leave this state.
        if (g.m_Capture.IsFadingOut()) {
            break;
        }
        int chosen = 0;
        t.RunExtraMode(&chosen);
        if (chosen) {
            t.m_nState = kStartGame;
            g.m_Capture.SetLevel(255.0f);
            // The screen was faded out before the extra mode ran, so this fade starts at its goal
            // of 255 and is given no time.
            g.m_Capture.FadeOut(0.0f, kFullGoal, kBlack);
            g.m_SaveData.SetFlag(kFlagEventReplay);
            g.m_SaveData.m_MapNo = kEventReplayMap;
            g.m_SaveData.m_EntryNo = 0;
        } else {
            t.m_fStateTime = 0.0f;
            t.m_fTime = 0.0f;
            t.m_nState = kMenuReset;
            g.m_Bgm.PlayBgm(kTitleMusic, 0, 0, 0);
            g.m_Capture.SetLevel(255.0f);
            g.m_Capture.FadeIn(kSceneFadeIn, kBlack);
        }
        break;
    }
    case kClearQuestion:
        t.m_TopMenu.Close();
        g.m_Capture.FadeOut(kShortFade, kDimGoal, kBlack);
        g.m_dwOverlayFlags |= kOverlayBack;
        if (!g.IsWindowListed(&t.m_QuestionMenu)) {
            t.ShowQuestion(kClearDataText, "Yes", "No", 0);
        }
        t.m_nState = kClearAnswer;
        break;
    case kClearAnswer: {
        const int32_t r = ResultOf(t.m_QuestionMenu);
        // Every answer takes the overlay flag off, even Yes, for which kCarrySetup sets it again.
        if (r != CYr6Menu::kNone) {
            g.m_dwOverlayFlags &= ~kOverlayBack;
        }
        if (r == CYr6Menu::kCancel) {
            g.m_Capture.FadeIn(kShortFade, kBlack);
            t.CloseQuestion();
            t.m_nState = kMenuReset;
            TitleSound(g, kSoundBack);
        } else if (r == 0) {
            // Yes destroys the two windows where the other answers close them; ShowQuestion calls
            // Init again for a window whose work block is null.
            t.m_QuestionText.Destroy();
            t.m_QuestionMenu.Destroy();
            t.m_nState = kCarrySetup;
        } else if (r == 1) {
            t.CloseQuestion();
            t.m_nState = kMenuReset;
            TitleSound(g, kSoundBack);
        }
        break;
    }
    case kCarrySetup:
        StepCarrySetup(g, t);
        break;
    case kCarryChoice:
        StepCarryChoice(g, t);
        break;
    case kBackQuestion:
        g.m_InfoWindow.Hide(kWorkDimmed);
        g.m_ReportWindow.Hide(kWorkDimmed);
        t.m_InheritMenu.Hide(kWorkDimmed);
        if (t.m_InheritMenu.m_ != nullptr) {
            // The word still holds the cancel or back row that led here. Left in place, it could
            // raise this question again as soon as the player has answered No.
            t.m_InheritMenu.m_->m_nResult = CYr6Menu::kNone;
        }
        // The cursor starts on No, so a hasty confirm leads back to the carry-over menu. The
        // inherit flags survive that way, while Yes leads to kMenuReset, which clears them.
        t.ShowQuestion(kReturnText, "Yes", "No", 1);
        t.m_nState = kBackAnswer;
        break;
    case kBackAnswer: {
        const int32_t r = ResultOf(t.m_QuestionMenu);
        if (r == 0) {
            t.CloseQuestion();
            g.m_ReportWindow.Close();
            t.m_InheritMenu.Close();
            g.CloseHelpWindow();
            t.m_nState = kMenuReset;
            TitleSound(g, kSoundBack);
        } else if (r == CYr6Menu::kCancel || r == 1) {
            t.CloseQuestion();
            t.m_nState = kCarrySetup;
        }
        break;
    }
    case kStartGame:
        t.m_nHoldCount = 0;
        g.m_dwOverlayFlags = 0;
        // A new game, a loaded game and the event replay all arrive here after starting their own
        // fade-out. The scene is requested only once that fade has ended, so the change happens on
        // a black screen.
        if (!g.m_Capture.IsFadingOut()) {
            g.RequestScene(kGameScene);
            g.m_Capture.SetLevel(0.0f);
            g.m_Capture.FadeIn(kSceneFadeIn, kBlack);
            return 0;
        }
        break;
    default:
        break;
    }
    return 1;
}

// The game state of a new game: the notebook block marked new, the save
// data reset (with the fog and camera) and the last battle forgotten.
void CGlobal::ResetForNewGame()
{
    // Wipes the difficulty byte too, which is why StepDiffChoice writes it when the choice is
    // made, after the reset of kMenuReset.
    std::memset(m_abNoteBlock, 0, sizeof(m_abNoteBlock));
    m_abNoteBlock[kNoteNewGameMark] = 1;
    m_SaveData.Init(&m_Map.m_Fog, &m_Camera);
    m_byBattleResult = 0;
    m_byBattleResult2 = 0;
    m_nBattleEntryValue = 0;
}

// Returns 1 only if TitleLoadGame gives 2 or more; 0 and 1 count as no game loaded. The clear data
// mark is dropped before the load, so a failed attempt does not keep the mark of an earlier
// record.
int CTitleMenu::ContinueGame()
{
    CGlobal& g = *g_pGlobal;
    g.m_CCC.MakeRoom(0, 1024, 3000);
    m_bClearData = 0;
    const int r = TitleLoadGame(g);
    if (r <= 1) {
        TitleSound(g, kSoundBack);
        return 0;
    }
    // A null buffer counts as a record without clear data; otherwise any non-zero marker byte sets
    // the mark.
    if (g.m_pSD2 != nullptr && static_cast<const uint8_t*>(g.m_pSD2)[kClearDataMarkerOffset] != 0) {
        m_bClearData = 1;
        g.m_dwSystemStatus |= CGlobal::kSystemClearedGame;
    }
    return 1;
}

// Sets the target map and starts the fade; the scene itself is requested by kStartGame. The
// carry-over path calls this twice, on confirming the content and on choosing the difficulty. The
// first fade is replaced by the fade-in of kDiffSetup, and the second call writes the same map and
// flags again.
void CTitleMenu::SetupNewGame()
{
    CGlobal& g = *g_pGlobal;
    g.m_Capture.SetLevel(0.0f);
    g.m_Capture.FadeOut(kLongFade, kFullGoal, kBlack);
    g.m_SaveData.m_MapNo = kNewGameMap;
    g.m_SaveData.m_EntryNo = 0;
    g.m_SaveData.SetFlag(kFlagNewGame);
    g.m_SaveData.SetMode2(kMode2NewGame);
}

void CTitleMenu::ShowQuestion(const char* text, const char* label0, const char* label1, int cursor)
{
    CGlobal& g = *g_pGlobal;
    // The windows are kept between questions, so Init runs only for one that has no work block.
    if (m_QuestionText.m_ == nullptr) {
        (void)m_QuestionText.Init(&g.m_Window);
    }
    m_QuestionText.Open(text, -1, 64, 0);
    if (m_QuestionMenu.m_ == nullptr) {
        (void)m_QuestionMenu.Init(&g.m_Window);
    }
    const auto longer = static_cast<int32_t>(std::max(std::strlen(label0), std::strlen(label1)));
    // Twice the longer label leaves room for the text and its terminator: "Yes" and "No" give 6
    // bytes a line, and "Yes" needs 4.
    if (!m_QuestionMenu.Setup(2, 2 * longer, 2, nullptr, nullptr, nullptr)) {
        DebugPrint("CTitleMenu::ShowQuestion: no line buffer for the answers of \"%s\"\n", text);
        return;
    }
    m_QuestionMenu.AddItem(label0, 0, 1);
    m_QuestionMenu.AddItem(label1, 1, 1);
    // Puts the answers right under the question, which has to be open by now for its height to
    // count. Without a question block y becomes -1, the value also passed for x.
    const int32_t below = m_QuestionText.m_ != nullptr
                              ? m_QuestionText.m_->m_nY + m_QuestionText.GetOuterHeight()
                              : -1;
    m_QuestionMenu.AutoSize(-1, below, 0, 0, 1, cursor);
    if (m_QuestionMenu.m_ != nullptr) {
        // Empties the notification, so that moving between the answers calls no help function.
        m_QuestionMenu.m_->m_Notify = {};
    }
}

void CTitleMenu::CloseQuestion()
{
    m_QuestionText.Close();
    m_QuestionMenu.Close();
}

// True for the waiting state alone: it is false during kCarrySetup and while the return question
// is up.
bool CTitleMenu::IsCarryOverChoice() const
{
    return m_nState == kCarryChoice;
}
