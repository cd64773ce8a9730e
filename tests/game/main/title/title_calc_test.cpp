/*
 * Drives the title scene's calc step by step and checks the states, sounds, save data and flags it
 * leaves. The intro is state 1, the menu phase starts in 2 and the top menu takes input in 3. From
 * there New Game leads to the difficulty menu in 5, Settings to 6, the extra mode to 7, and a
 * clear-data load to the question in 10 and the carry-over menu in 13; state 19 waits out the fade
 * before the game. Tests walk there by presses or write m_nState directly, and answer a menu by
 * storing a result for the next step to read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_list_game_host.h"
#include "game/main/title/chikitugimenu.h"
#include "game/main/title/ctitlemenu.h"
#include "system/cconfig.h"
#include "title_fixture.h"

namespace {

constexpr uint32_t kRawDecide = 0x8;
constexpr uint32_t kRawCancel = 0x2;
constexpr uint32_t kRawStart = 0x200;
constexpr uint32_t kRawClick = 0x4000;

// These are item values, not rows. Without a cleared game the list holds 0, 1, 3, 4, so Settings
// has value 3 but stands in row 2; Choose searches by value for that reason.
constexpr uint32_t kNewGame = 0;
constexpr uint32_t kContinue = 1;
constexpr uint32_t kSettings = 3;
constexpr uint32_t kQuit = 4;

// Confirming the carry-over menu adds this top bit to the bits of the chosen rows: row 3 confirmed
// gives 0x80000000 | 0x200.
constexpr uint32_t kInheritOn = 0x80000000u;
constexpr uint32_t kModeRestoreGame = 0x200000;

} // namespace

class TitleCalcTest : public TitleTest {
protected:
    // Steps until the calc answers 0; true when it did within 400 steps.
    bool RunToGameScene()
    {
        // The bound turns a state machine that never finishes into a failed test instead of an
        // endless loop.
        for (int i = 0; i < 400; ++i) {
            if (Step() == 0) {
                return true;
            }
        }
        return false;
    }

    void ExpectGameSceneRequested()
    {
        EXPECT_EQ(m_g->m_bSceneRequest, 1u);
        EXPECT_EQ(m_g->m_nNextScene, 2);
    }

    // From the top menu's New Game to the difficulty menu, open for input.
    void ReachDifficulty()
    {
        ReachTopMenu();
        Choose(m_title->m_TopMenu, kNewGame);
        // State 5 alone is not enough to go on: the window must also exist and be flagged open,
        // and the fade-in must be over, before a test presses a key.
        ASSERT_TRUE(StepUntil([&] {
            const CWindowWork* w = m_title->m_DiffMenu.m_;
            return m_title->m_nState == 5 && w != nullptr && (w->m_wFlags & kWorkOpen) != 0 &&
                   !m_g->m_Capture.IsFadingIn();
        }));
    }
};

TEST_F(TitleCalcTest, OnlyAPressAfterAQuietIntroStepSkipsTheIntro)
{
    ASSERT_TRUE(StepUntil([&] { return m_title->m_nState == 1 && m_title->m_nSubState == 1; }));
    // No step without a button comes between these, so the intro is never armed, although the
    // button itself changes from step to step.
    for (uint32_t raw : {kRawStart, kRawDecide, kRawClick}) {
        Step(raw);
        EXPECT_EQ(m_title->m_nSubState, 1) << "held from the logo: raw " << raw;
        EXPECT_TRUE(s_sounds.empty());
    }
    Step(0x1);
    EXPECT_EQ(m_title->m_nSubState, 1) << "another button does not skip";
    for (uint32_t raw : {kRawStart, kRawDecide, kRawClick}) {
        m_title->m_nSubState = 1;
        // Disarming again makes each round depend on the quiet step that Press puts before its
        // button, not on the arming left by the round before.
        m_title->m_bIntroArmed = 0;
        Press(raw);
        EXPECT_EQ(m_title->m_nSubState, 4) << "raw " << raw;
        EXPECT_EQ(m_title->m_fStateTime, 0.0f);
    }
    // One sound for each of the three skips; the held buttons earlier added none.
    EXPECT_EQ(s_sounds, (std::vector<int>{1, 1, 1}));
    ASSERT_TRUE(StepUntil([&] { return m_title->m_nState == 2; }));
    EXPECT_EQ(m_title->m_fTime, 0.0f) << "the model's time starts with the menu phase";
}

TEST_F(TitleCalcTest, TheIntroRunsItsSubStatesAndHoldsDuringFadeIns)
{
    ASSERT_TRUE(StepUntil([&] { return m_title->m_nState == 1 && m_title->m_nSubState == 1; }));
    Step();
    m_g->m_Capture.FadeIn(0.5f, 0);
    // Two clocks are compared across the fade: m_fStateTime belongs to the state machine and must
    // freeze, while m_fTime belongs to the model and gains 0.5 a step regardless.
    const float held = m_title->m_fStateTime;
    const float time = m_title->m_fTime;
    Step();
    EXPECT_EQ(m_title->m_fStateTime, held) << "the state machine holds still";
    EXPECT_EQ(m_title->m_fTime, time + 0.5f) << "the model's time runs on";
    ASSERT_TRUE(StepUntil([&] { return m_title->m_nSubState == 2; }));
    ASSERT_TRUE(StepUntil([&] { return m_title->m_nSubState == 3; }));
    for (int i = 0; i < 100; ++i) {
        Step();
    }
    EXPECT_EQ(m_title->m_nState, 1) << "sub-state 3 waits for a press";
}

TEST_F(TitleCalcTest, TheTopMenuListsExtraOnlyWithAClearedGame)
{
    for (uint32_t status : {0u, 1u}) {
        m_g->m_dwSystemStatus = status;
        // Going back to state 0 with the top menu closed lets ReachTopMenu pass through the intro
        // again on the same title object, so that the list is built anew under the new status.
        m_title->m_nState = 0;
        m_title->m_TopMenu.Close();
        ReachTopMenu();
        const CWindowWork& w = *m_title->m_TopMenu.m_;
        std::vector<uint32_t> values(w.m_pdwValues, w.m_pdwValues + w.m_nLineCount);
        EXPECT_EQ(values, status ? (std::vector<uint32_t>{0, 1, 2, 3, 4})
                                 : (std::vector<uint32_t>{0, 1, 3, 4}));
    }
}

TEST_F(TitleCalcTest, EachDifficultyRowStoresItsDifficulty)
{
    // Menu order and stored number differ: row 0 stores 3 and row 1 stores 0. The cursor's opening
    // row 1 is therefore the difficulty stored as 0.
    const uint8_t stored[] = {3, 0, 1, 2}; // Easy, Normal, Hard, Nightmare
    for (int row = 0; row < 4; ++row) {
        m_title->m_nState = 0;
        m_title->m_DiffMenu.Close();
        m_g->m_bSceneRequest = 0;
        ReachDifficulty();
        EXPECT_EQ(m_title->m_DiffMenu.GetCursorIndex(), 1) << "opens on Normal";
        m_title->m_DiffMenu.SetCursorState(static_cast<uint32_t>(row));
        Press(kRawDecide);
        EXPECT_EQ(m_title->m_nState, 19) << "row " << row;
        EXPECT_EQ(m_g->GetDifficulty(), stored[row]) << "row " << row;
        // The choice has started a fade-out. Resetting the capture keeps it from running on into
        // the next row's walk through the intro and menus.
        m_g->m_Capture.Init();
    }
}

TEST_F(TitleCalcTest, NewGameStartsTheFirstSceneAfterTheFade)
{
    ReachDifficulty();
    Press(kRawDecide);
    ASSERT_EQ(m_title->m_nState, 19);
    EXPECT_TRUE(m_g->m_Capture.IsFadingOut());
    // The press enters state 19 and starts the fade-out in the same step; the scene request
    // follows only when the calc answers 0.
    EXPECT_EQ(m_g->m_bSceneRequest, 0u) << "not before the fade-out is over";
    ASSERT_TRUE(RunToGameScene());
    ExpectGameSceneRequested();
    EXPECT_EQ(m_g->m_SaveData.m_MapNo, 0x21530000);
    EXPECT_EQ(m_g->m_SaveData.m_EntryNo, 0);
    EXPECT_NE(m_g->m_SaveData.TestFlag(737), 0);
    EXPECT_NE(m_g->m_SaveData.TestMode2(0x80), 0u);
    EXPECT_EQ(m_g->m_dwInheritFlags, 0u);
    EXPECT_TRUE(m_g->m_Capture.IsFadingIn()) << "the game scene fades in";
}

TEST_F(TitleCalcTest, ContinueRestoresAnOrdinarySaveOrStaysOnACancelledLoad)
{
    ReachTopMenu();
    // The fake load answers 1 without filling a record, which the title takes as a cancelled load:
    // it plays sound 2 and stays in state 3.
    s_loadAnswer = 1;
    Choose(m_title->m_TopMenu, kContinue);
    EXPECT_EQ(s_sounds, std::vector<int>{2});
    EXPECT_EQ(m_title->m_nState, 3);
    EXPECT_EQ(m_title->m_TopMenu.m_->m_wFlags & kWorkClosing, 0) << "the top menu stays";

    s_loadAnswer = 2;
    Choose(m_title->m_TopMenu, kContinue);
    EXPECT_EQ(m_title->m_nState, 19);
    // With answer 2 and the marker left at 0 the record counts as an ordinary save, so the restore
    // mode is set and the title goes straight to state 19.
    EXPECT_NE(m_g->m_SaveData.TestMode(kModeRestoreGame), 0u);
    EXPECT_EQ(m_title->m_bClearData, 0);
    ASSERT_TRUE(RunToGameScene());
    ExpectGameSceneRequested();
}

TEST_F(TitleCalcTest, ContinuingClearDataLeadsToACarryOverNewGame)
{
    m_g->m_dwExtraBought = 0xFFFFFFFF;
    ReachTopMenu();
    // FakeLoad writes this byte into the loaded record, and it alone turns the same Continue
    // choice into the clear-data path.
    s_clearMarker = 1;
    Choose(m_title->m_TopMenu, kContinue);
    EXPECT_EQ(m_title->m_bClearData, 1);
    EXPECT_NE(m_g->m_dwSystemStatus & CGlobal::kSystemClearedGame, 0u);
    EXPECT_EQ(m_title->m_nState, 9);
    // State 9 puts the question up and passes to 10, which waits there for an answer.
    Step();
    ASSERT_EQ(m_title->m_nState, 10);
    ASSERT_NE(m_title->m_QuestionText.GetWork(), nullptr);
    EXPECT_STREQ(m_title->m_QuestionText.GetWork()->m_szText, "#5CClear Data has been selected.");
    EXPECT_NE(m_g->m_dwOverlayFlags & 0x4, 0u) << "\"Back\" shows while the question is up";
    EXPECT_EQ(m_g->m_SaveData.TestMode(kModeRestoreGame), 0u) << "clear data is never restored";

    Answer(m_title->m_QuestionMenu, 0); // Yes
    Step();
    EXPECT_EQ(m_g->m_dwOverlayFlags & 0x4, 0u);
    ASSERT_EQ(m_title->m_nState, 11);
    Step();
    ASSERT_EQ(m_title->m_nState, 13);
    CHikitugiMenu& carry = m_title->m_InheritMenu;
    EXPECT_TRUE(m_g->IsWindowListed(&carry));
    EXPECT_EQ(carry.m_->m_nLineCount, CHikitugiMenu::kRows);

    carry.SetCursorState(3);
    Answer(carry, 3);
    Step();
    // A row's bit is 0x40 shifted left by the row: row 3 gives 0x200 here, and row 5 gives 0x800
    // in the test of the questions below.
    EXPECT_EQ(m_g->m_dwInheritFlags, 0x200u);
    // A second step without a new answer shows that the first one was used up; were it read again,
    // the toggle would clear the bit.
    Step();
    EXPECT_EQ(m_g->m_dwInheritFlags, 0x200u) << "one answer toggles once";
    Answer(carry, 12); // Confirm
    Step();
    EXPECT_EQ(m_g->m_dwInheritFlags, kInheritOn | 0x200u);
    ASSERT_EQ(m_title->m_nState, 4);
    ASSERT_TRUE(StepUntil([&] {
        const CWindowWork* w = m_title->m_DiffMenu.m_;
        return m_title->m_nState == 5 && w != nullptr && (w->m_wFlags & kWorkOpen) != 0 &&
               !m_g->m_Capture.IsFadingIn();
    }));
    EXPECT_EQ(carry.m_bSummary, 1) << "the carry-over stays drawn as the summary";
    carry.Draw(); // the summary's cells, under the sanitizers
    EXPECT_STREQ(m_g->m_ReportWindow.GetWork()->m_szText,
                 "#5CInherit the following data and start a New Game");
    Press(kRawDecide);
    ASSERT_EQ(m_title->m_nState, 19);
    ASSERT_TRUE(RunToGameScene());
    ExpectGameSceneRequested();
    EXPECT_EQ(m_g->m_dwInheritFlags, kInheritOn | 0x200u);
}

TEST_F(TitleCalcTest, TheSaveListSeesTheCarryOverChoiceOnlyWhileTheMenuTakesIt)
{
    CGameSaveListHost list;
    ReachTopMenu();
    EXPECT_FALSE(list.IsCarryOverChoice());
    // Writing state 11 skips the load and the clear-data question; one step opens the carry-over
    // menu and lands in 13, where its choice is taken.
    m_title->m_nState = 11;
    Step();
    ASSERT_EQ(m_title->m_nState, 13);
    EXPECT_TRUE(list.IsCarryOverChoice());
}

TEST_F(TitleCalcTest, TheCarryOverAnswersOfItsQuestions)
{
    m_g->m_dwExtraBought = 0xFFFFFFFF;
    m_title->m_nState = 11;
    Step();
    ASSERT_EQ(m_title->m_nState, 13);
    CHikitugiMenu& carry = m_title->m_InheritMenu;

    carry.SetCursorState(5);
    // The same answer is given twice, so the bit goes from 0 to 0x800 and back to 0.
    for (uint32_t expected : {0x800u, 0u}) {
        Answer(carry, 5);
        Step();
        EXPECT_EQ(m_g->m_dwInheritFlags, expected) << "the same row chosen again clears its bit";
        carry.Draw(); // the rows with their marks, under the sanitizers
    }

    struct Case {
        const char* what;
        int32_t leave;  // the carry-over menu's answer
        int32_t answer; // the question's
        int16_t state;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {"cancel, then No", CYr6Menu::kCancel, 1, 11, {}},
        {"the back row, then cancel", CHikitugiMenu::kBackRow, CYr6Menu::kCancel, 11, {}},
        {"the back row, then Yes", CHikitugiMenu::kBackRow, 0, 2, {2}},
    };
    // Each case starts again from state 11, leaves the menu through 16 to the question in 17, and
    // answers that. No and cancel both return to 11 in silence; Yes goes to the menu phase with
    // sound 2.
    for (const Case& c : cases) {
        s_sounds.clear();
        m_title->m_nState = 11;
        Step();
        ASSERT_EQ(m_title->m_nState, 13) << c.what;
        Answer(carry, c.leave);
        Step();
        ASSERT_EQ(m_title->m_nState, 16) << c.what;
        Step();
        ASSERT_EQ(m_title->m_nState, 17) << c.what;
        EXPECT_STREQ(m_title->m_QuestionText.GetWork()->m_szText, "#5CReturn to the Title Screen?");
        EXPECT_EQ(m_title->m_QuestionMenu.GetCursorIndex(), 1) << "the question opens on No";
        Answer(m_title->m_QuestionMenu, c.answer);
        Step();
        EXPECT_EQ(m_title->m_nState, c.state) << c.what;
        EXPECT_EQ(s_sounds, c.sounds) << c.what;
    }
}

TEST_F(TitleCalcTest, NoToTheClearDataQuestionGoesBackToTheTopMenu)
{
    // No and cancel count as the same answer here too, but they lead out to the menu phase with
    // sound 2, unlike in the carry-over menu's question.
    for (int32_t answer : {1, static_cast<int>(CYr6Menu::kCancel)}) {
        s_sounds.clear();
        m_title->m_QuestionMenu.Destroy(); // the last question has left the list
        m_title->m_nState = 9;
        Step();
        ASSERT_EQ(m_title->m_nState, 10);
        Step();
        EXPECT_EQ(m_title->m_nState, 10) << "no answer yet";
        Answer(m_title->m_QuestionMenu, answer);
        Step();
        EXPECT_EQ(m_title->m_nState, 2) << answer;
        EXPECT_EQ(s_sounds, std::vector<int>{2}) << answer;
        EXPECT_EQ(m_g->m_dwOverlayFlags, 0u);
    }
}

TEST_F(TitleCalcTest, CancellingAPlainNewGamesDifficultyHoldsTheFirstItem)
{
    ReachDifficulty();
    Press(kRawCancel);
    EXPECT_EQ(m_title->m_nState, 2);
    EXPECT_EQ(s_sounds, std::vector<int>{2});
    EXPECT_EQ(m_title->m_nHoldCount, 20);
    // Unlike ReachTopMenu this does not wait for the open flag, since the checks below need the
    // menu still fading in and the hold count not yet run down.
    ASSERT_TRUE(StepUntil([&] { return m_title->m_nState == 3 && m_title->m_nSubState == 13; }));
    Step();
    ASSERT_GT(m_title->m_nHoldCount, 0) << "the top menu is back within the hold";
    CTitleTopMenu& top = m_title->m_TopMenu;
    EXPECT_EQ(top.m_aItem[0].m_dwColor, 0xFFFFFFFFu) << "item 0 opaque while held";
    EXPECT_LT(top.m_aItem[1].m_dwColor >> 24, 0xFFu) << "the others fade in";
    // The positions are checked after a Draw, the colours before it. Item 0 must already be at x
    // -1, y 107, while item 1 is still left of its resting x of -11.
    top.Draw();
    EXPECT_EQ(top.m_aItem[0].m_x, -1) << "item 0, the cursor item, stands at its resting place";
    EXPECT_EQ(top.m_aItem[0].m_y, 107);
    EXPECT_LT(top.m_aItem[1].m_x, -11) << "the others slide in";
}

TEST_F(TitleCalcTest, SettingsComeBackToTheTopMenuAndWriteTheConfiguration)
{
    ReachTopMenu();
    Choose(m_title->m_TopMenu, kSettings);
    EXPECT_EQ(m_title->m_nState, 6);
    CCampOptionMenu& options = m_title->m_OptionMenu;
    ASSERT_TRUE(StepUntil([&] { return (options.GetWorkFlags() & kWorkOpen) != 0; }))
        << "the settings list opens";
    EXPECT_EQ(m_g->IsWindowListed(&options), 1);
    EXPECT_EQ(m_title->m_nState, 6) << "and waits for the player";
    ASSERT_EQ(m_g->m_Config.m_settingWord & CConfig::kSettingRun, 0) << "DefaultRun 0: walk";
    // The player sets Movement to Run.
    options.m_->m_nTopLine = 0;
    options.m_->m_nCursor = 3;
    options.PageDown();
    ASSERT_NE(m_g->m_Config.m_settingWord & CConfig::kSettingRun, 0);
    // The frame's window pass hands the list the cancel.
    m_g->m_Pad.Apply(kRawCancel, 0, 0);
    options.Control();
    EXPECT_EQ(options.m_->m_nResult, CYr6Menu::kCancel);
    ASSERT_TRUE(StepUntil([&] { return m_title->m_nState == 2; }));
    EXPECT_EQ(s_sounds.back(), 2);
    // The change is kept in two places: Movement goes to config.ini in the test's temporary
    // folder, the option word through the settings service that the fixture counts.
    EXPECT_NE(m_temp.ReadFile("config.ini").find("DefaultRun=1\n"), std::string::npos)
        << "the Movement choice is kept";
    EXPECT_EQ(s_settingsSaves, 1) << "and so is the rest of the option word, in the system data";

    // Left again without a change, the list saves no system data.
    ASSERT_TRUE(StepUntil([&] {
        const CWindowWork* w = m_title->m_TopMenu.m_;
        return m_title->m_nState == 3 && m_title->m_nSubState == 13 && w != nullptr &&
               (w->m_wFlags & kWorkOpen) != 0;
    }));
    Choose(m_title->m_TopMenu, kSettings);
    ASSERT_TRUE(StepUntil([&] { return (options.GetWorkFlags() & kWorkOpen) != 0; }));
    m_g->m_Pad.Apply(kRawCancel, 0, 0);
    options.Control();
    ASSERT_TRUE(StepUntil([&] { return m_title->m_nState == 2; }));
    EXPECT_EQ(s_settingsSaves, 1);
}

TEST_F(TitleCalcTest, CancellingTheTopMenuReturnsToTheIntro)
{
    ReachTopMenu();
    Press(kRawCancel);
    // State 0 comes before the intro's state 1, so the intro starts over from the beginning.
    EXPECT_EQ(m_title->m_nState, 0);
    EXPECT_EQ(s_sounds, std::vector<int>{2});
    EXPECT_TRUE(m_g->m_Capture.IsFadingIn());
}

TEST_F(TitleCalcTest, AnExtraModeEndedByQuittingReturnsToTheTopMenu)
{
    m_g->m_dwSystemStatus = CGlobal::kSystemClearedGame;
    ReachTopMenu();
    Choose(m_title->m_TopMenu, 2);
    EXPECT_EQ(m_title->m_nState, 7);
    // The program is quitting: the extra mode's loops end at once.
    m_g->m_Window.m_quit = 1;
    const bool left = StepUntil([&] { return m_title->m_nState != 7; });
    // The flag is put back before the assertion, because a failing ASSERT_TRUE leaves the test at
    // once and would carry the quit into TearDown.
    m_g->m_Window.m_quit = 0;
    ASSERT_TRUE(left);
    EXPECT_EQ(m_title->m_nState, 2);
    EXPECT_EQ(m_title->m_fTime, 0.0f);
    EXPECT_EQ(m_g->m_ExtraState.m_nVisits, 1);
}

TEST_F(TitleCalcTest, QuitEndsTheProgram)
{
    ReachTopMenu();
    Choose(m_title->m_TopMenu, kQuit);
    ASSERT_FALSE(m_host->m_posted.empty());
    EXPECT_EQ(m_host->m_posted.back().msg, HostMsg::Quit) << "the main window closes";
}
