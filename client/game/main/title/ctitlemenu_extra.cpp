/*
 * Runs the extra mode as a nested loop inside the title. RunExtraMode sets up a local stExtraRun,
 * shows the extra menu again and again, hands each chosen row to its section, and tears everything
 * down once the player cancels, picks the event or quits. The sections share the run's menu, title
 * bar and data block; cursors and the visit count live in m_ExtraState and so outlast the run.
 * Set-up and tear-down mirror each other: pack, data block, sheet, portraits, windows and medals
 * taken in one are given back in the other.
 */
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/extra/ex_table_records.h"
#include "game/main/title/cextrarun.h"
#include "game/main/title/ctitlemenu.h"
#include "game/main/title/title_services.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kPackModeExtra = 0x4;
constexpr int kExtraPackSlot = 31;

constexpr uint8_t kBackgroundSlot = 0;
constexpr uint8_t kOverlaySlot = 1;
constexpr int16_t kScreenWidth = 480;
constexpr int16_t kScreenHeight = 272;
constexpr uint16_t kBackgroundSheet = 512;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kClearBlack = 0x00000000;

constexpr int kExtraMusic = 105;
constexpr int kSoundBack = 2;
constexpr int32_t kFadeInMs = 1000;
constexpr int32_t kOverlayOutMs = 500;
constexpr float kShortWaitMs = 500.0f;
constexpr float kLongWaitMs = 1000.0f;
constexpr float kMenuFadeSpeed = 0.5f;

// Rows of the extra menu.
enum : int {
    kRowRecords = 0,
    kRowPoints = 1,
    kRowCharacter = 2,
    kRowVisual = 3,
    kRowMovie = 4,
    kRowEvent = 5,
    kRowMinigame = 6,
};

// Mascot poses and speech kinds.
constexpr int32_t kCasual = -5;
constexpr int32_t kLively = -2;
constexpr int32_t kFarewellPose = 3;

// Voices.
constexpr int32_t kVoiceGreeting = 2010;
constexpr int32_t kVoiceGreetingAgain = 2011;
constexpr int32_t kVoiceRecords = 2012;
constexpr int32_t kVoiceEvent = 2005;
constexpr int32_t kVoiceFarewellAgain = 2021;
constexpr int32_t kVoiceFarewell = 2022;

constexpr const char* kEventQuestion =
    "Shall we watch the Aldmoor Players\nperform \"The Lantern of Aldmoor\"? %c";

// Says `format` (its %c the key-wait code) and plays its voice.
void SayWithVoice(CGlobal& g, const char* format, int32_t pose, int32_t kind, int32_t voice)
{
    // The formatted line has to fit in these 160 bytes, which is the limit passed to FormatSpeech.
    char text[160];
    CExtraState::FormatSpeech(text, sizeof(text), format);
    g.m_ExtraState.Say(g, text, pose, kind, 0, -1);
    g.m_ExtraState.PlayVoice(g, voice);
}

void FadeOverlay(CGlobal& g, uint32_t colour, int32_t ms)
{
    // Only starts the fade; callers that need it finished wait afterwards. Fading to kBlack covers
    // the screen, fading to kClearBlack uncovers it.
    g.m_Portrait.StartAnime(kOverlaySlot, CPortraitMgr::kFade, static_cast<int32_t>(colour), ms, 0);
}

bool Quitting(const CGlobal& g)
{
    return g.m_Window.m_quit != 0;
}

// The records menu (row 0): browse until cancelled.
void RunRecords(CGlobal& g, stExtraRun& run)
{
    CExtraState& es = g.m_ExtraState;
    run.m_Menu.Close();
    run.m_Title.SetSection(kRowRecords);
    SayWithVoice(g, "Check achievemeeents~%c", kLively, 0, kVoiceRecords);
    g.RunModalWait(0, 0, kShortWaitMs, nullptr);
    es.CloseSpeech(g);
    es.ShowMascot(g, 0, 300);
    g.DestroyHelpWindow();
    g.SetupHelpWindow();
    CRecordMenu& records = run.m_Records;
    records.Init();
    records.SetExtraMode();
    // Takes up the cursor of the last visit and clamps it before the list is opened.
    records.SetCursorState(static_cast<uint32_t>(es.m_anCursor[0]));
    records.ClampCursor();
    int answer = CYr6Menu::kNone;
    do {
        // A decision on a record just opens the list again; only cancel or quitting ends the loop.
        records.Open(1);
        answer = g.RunMenuModal(&records, 1, 0, 0, 0, 0, 0);
    } while (answer != CYr6Menu::kCancel && !Quitting(g));
    // Read while the menu still has its state, before the three windows are closed.
    es.m_anCursor[0] = static_cast<int32_t>(records.GetCursorState());
    records.m_TitleWnd.Close();
    records.m_PointWnd.Close();
    records.Close();
    g.m_InfoWindow.SetText("");
    es.m_bOverlay = 0;
    es.ShowMascot(g, 1, 600);
    g.CloseHelpWindow();
}

// The event replay's question (row 5); sets the run's chosen flag on "Yes".
void RunEvent(CGlobal& g, stExtraRun& run)
{
    CExtraState& es = g.m_ExtraState;
    run.m_Menu.Close();
    run.m_Title.SetSection(kRowEvent);
    SayWithVoice(g, kEventQuestion, kLively, 1, kVoiceEvent);
    CEventSelectWindow& question = run.m_Event;
    // If the window cannot be built, the run goes back to the extra menu with m_nChosen untouched.
    if (!question.Setup(2, 8, 2, nullptr, question.m_adwValue, nullptr)) {
        DebugPrint("RunExtraMode: the event question could not be built\n");
        es.CloseSpeech(g);
        return;
    }
    question.AddItem("Yes", 0, 1);
    question.AddItem("No", 1, 1);
    question.AutoSize(-1, 128, 0, 0, 1, 0);
    // The question starts on "No".
    question.SetCursorState(1);
    question.Open(1);
    const int answer = g.RunMenuModal(&question, 1, 0, 0, 0, 0, 0);
    question.Close();
    // Answer 0 is "Yes": the flag is set and the 500 ms fade gets a wait of 1000 ms, so the screen
    // is black before the run ends. "No" just closes the question, and cancel adds the back sound
    // and a pose.
    if (answer == 0) {
        run.m_nChosen = 1;
        FadeOverlay(g, kBlack, kOverlayOutMs);
        g.RunModalWait(0, 0, kLongWaitMs, nullptr);
    } else if (answer == CYr6Menu::kCancel) {
        TitleSound(g, kSoundBack);
        es.SetMascotPose(g, kCasual);
    }
    es.CloseSpeech(g);
}

void SetUpRun(CGlobal& g, CTitleMenu& title, stExtraRun& run)
{
    CExtraState& es = g.m_ExtraState;
    // The pack goes in first, because the sheet loaded below is one of the extra files it can
    // supply.
    title.LoadExtraPack();
    // One block for the tables of all galleries, each overwriting the last. It may be null;
    // OpenGallery and TearDownRun both test for that.
    run.m_pData = static_cast<uint8_t*>(CPU::NewBack(kExDataSize, "ex_data"));
    run.m_nSheet = g.LoadDataSheet("extra/extra00.itp");
    g.m_Portrait.Create(kBackgroundSlot, 0, 0, kScreenWidth, kScreenHeight, 0, 0, kBackgroundSheet,
                        kBackgroundSheet, 0, 0, kScreenWidth, kScreenHeight, kWhite,
                        CPortrait::kSelVisual, "extra00", 0);
    // The overlay starts opaque black and clears over one second, which fades the new background
    // in.
    g.m_Portrait.Create(kOverlaySlot, 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, 0, 0, 0, 0, 0,
                        kBlack, 0, nullptr, 1);
    FadeOverlay(g, kClearBlack, kFadeInMs);
    es.InitMascot(g);
    es.m_bGreet = 1;
    es.m_bSkipSay = 1;
    run.m_Title.SetWindowByChars(0, 0, 0, 0);
    run.m_Title.Open(1);
    run.m_Title.SetDrawTexture(title.m_nMenuTex);
    g.AddWindow(&run.m_Title, 0, 0);
    // For the length of the run the extra medals sit in m_SaveData.m_Medals; TearDownRun copies
    // them back and sets that field to 0.
    g.m_SaveData.m_Medals = g.m_nExtraMedals;
    g.m_Bgm.PlayBgm(kExtraMusic, 0, 0, 0);
}

void Greet(CGlobal& g)
{
    CExtraState& es = g.m_ExtraState;
    g.RunModalWait(0, 0, kShortWaitMs, nullptr);
    // The lowest bit alternates the greetings: visit count 0 gets the first one, 1 the other, 2
    // the first again.
    if (es.m_nVisits & 1) {
        SayWithVoice(g, "Eheheh. you've come agaaain. %c", kLively, 0, kVoiceGreetingAgain);
    } else {
        SayWithVoice(g, "It's the Extra Mooode! %c", kCasual, 0, kVoiceGreeting);
    }
    es.m_bGreet = 0;
    es.m_bSkipSay = 1;
}

void TearDownRun(CGlobal& g, CTitleMenu& title, stExtraRun& run, bool save)
{
    CExtraState& es = g.m_ExtraState;
    // No farewell when the event was chosen or the game is quitting.
    if (save && !run.m_nChosen) {
        if (es.m_nVisits & 1) {
            SayWithVoice(g, "Come agaaain! %c", kFarewellPose, 0, kVoiceFarewellAgain);
        } else {
            SayWithVoice(g, "Bye-bye! %c", kFarewellPose, 0, kVoiceFarewell);
        }
        g.RunModalWait(0, 0, kLongWaitMs, nullptr);
    }
    // Counted after the farewell, so that greeting and farewell of one visit test the same parity.
    ++es.m_nVisits;
    g.m_Bgm.StopBGM(1000);
    // After a cancel the menu is still built and fades out together with the screen; without it
    // only the overlay is darkened.
    if (run.m_Menu.m_ != nullptr) {
        run.m_Menu.m_->m_fFadeSpeed = kMenuFadeSpeed;
        run.m_Menu.Close();
        es.CloseSpeech(g);
        FadeOverlay(g, kBlack, kOverlayOutMs);
        g.RunWindowModal(&run.m_Menu, 0, 0, 0);
    } else {
        es.CloseSpeech(g);
        FadeOverlay(g, kBlack, kOverlayOutMs);
    }
    // These windows are members of the caller's local run, so they must be destroyed before it
    // goes out of scope.
    run.m_Menu.Destroy();
    run.m_Title.Destroy();
    run.m_Records.Destroy();
    run.m_Records.m_TitleWnd.Destroy();
    run.m_Records.m_PointWnd.Destroy();
    run.m_Event.Destroy();
    g.DestroyHelpWindow();
    g.CloseAllWindows();
    g.m_Portrait.Release(CPortraitMgr::kAll);
    es.m_bOverlay = 0;
    // A negative number means there is no sheet to release.
    if (run.m_nSheet >= 0) {
        g.m_TexMgr.Release(run.m_nSheet, 0);
    }
    if (run.m_pData != nullptr) {
        CPU::Del(run.m_pData);
    }
    title.ReleaseExtraPack();
    // Done before the save, so m_nExtraMedals already holds what the run earned or spent. It is
    // done when quitting too, though nothing is saved then.
    g.m_nExtraMedals = g.m_SaveData.m_Medals;
    g.m_SaveData.m_Medals = 0;
    if (save) {
        g.m_SaveData.SaveSystem(1, 0);
    }
}

} // namespace

void CTitleMenu::LoadExtraPack()
{
    CGlobal& g = *g_pGlobal;
    // Cleared first, so that ReleaseExtraPack does nothing when the mode bit is off.
    m_pPackExtra = nullptr;
    if ((g.m_dwPackMode & kPackModeExtra) == 0) {
        return;
    }
    CCLmImage* pack =
        CSafeFile::LoadCCLm(g.m_Window.MakeDataPath("cclm/system/extra.bcc"), 0, "extraCCLM");
    CSafeFile::SetCCLm(pack, kExtraPackSlot);
    m_pPackExtra = pack;
}

void CTitleMenu::ReleaseExtraPack()
{
    if (m_pPackExtra == nullptr) {
        return;
    }
    // The slot is emptied before the image is deleted; the other order would leave the file layer
    // pointing at freed memory. Clearing the member as well makes a second call harmless.
    CSafeFile::SetCCLm(nullptr, kExtraPackSlot);
    CSafeFile::DeleteCCLm(static_cast<CCLmImage*>(m_pPackExtra));
    m_pPackExtra = nullptr;
}

void CTitleMenu::RunExtraMode(int* chosen)
{
    CGlobal& g = *g_pGlobal;
    CExtraState& es = g.m_ExtraState;
    stExtraRun run;
    SetUpRun(g, *this, run);
    bool first = true;
    while (!Quitting(g)) {
        // Set up anew on each turn because every section closes the menu; the saved cursor puts
        // the player back on the same row.
        run.m_Menu.Setup(run.m_nSheet, es.m_nMainCursor);
        run.m_Title.SetSection(-1);
        if (first) {
            first = false;
            Greet(g);
        }
        const int row = g.RunMenuModal(&run.m_Menu, 1, 0, 0, 0, 0, 0);
        // Saved before the cancel test, so leaving the mode keeps the row as well.
        es.m_nMainCursor = static_cast<uint8_t>(run.m_Menu.GetCursorIndex());
        if (row == CYr6Menu::kCancel || Quitting(g)) {
            break;
        }
        switch (row) {
        case kRowRecords:
            RunRecords(g, run);
            break;
        case kRowEvent:
            RunEvent(g, run);
            break;
        case kRowPoints:
            RunPointExchange(run);
            break;
        case kRowCharacter:
            RunCharGallery(run);
            break;
        case kRowVisual:
            RunVisualGallery(run);
            break;
        case kRowMovie:
            RunMovieGallery(run);
            break;
        case kRowMinigame:
            RunMiniGameGallery(run);
            break;
        default:
            break;
        }
        es.m_bSkipSay = 1;
        // A "Yes" in the event question ends the loop without showing the menu again.
        if (run.m_nChosen) {
            break;
        }
    }
    // Quitting inside a nested loop leaves without the farewell and saves
    // nothing.
    TearDownRun(g, *this, run, !Quitting(g));
    *chosen = run.m_nChosen;
}
