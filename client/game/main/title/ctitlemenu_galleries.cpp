// The extra mode's picture, movie and minigame lists and their viewers.
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/extra/cexvisualmenu.h"
#include "game/main/extra/ex_table_records.h"
#include "game/main/title/cextrarun.h"
#include "game/main/title/ctitlemenu.h"
#include "game/main/title/extra_speech.h"
#include "game/main/title/title_services.h"
#include "system/csafefile.h"

namespace {

// Saved cursors of m_anCursor.
enum : int { kCharCursor = 2, kVisualCursor = 3, kMovieCursor = 4, kMiniGameCursor = 5 };

constexpr uint8_t kBackground = 0;
constexpr uint8_t kOverlay = 1;
constexpr uint8_t kViewer = 2;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kClearBlack = 0x00000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// White with alpha 0: fading between this and kOpaqueWhite changes only the alpha and leaves the
// picture's colours alone.
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
constexpr int32_t kSmall = 700; // thousandths
constexpr int32_t kFull = 1000;
constexpr int kDecideSound = 0;
constexpr int kBackSound = 2;
constexpr int kExtraMusic = 105;
constexpr int kMiniGameMusic = 113;
constexpr int kTitlePackSlot = 2;
// RunModalWait's answers with keys.
constexpr int kKeyQuit = -1;
constexpr int kKeyCancel = 0;

void Fade(CGlobal& g, uint8_t slot, uint32_t colour, int32_t ms)
{
    g.m_Portrait.StartAnime(slot, CPortraitMgr::kFade, static_cast<int32_t>(colour), ms, 0);
}

void Scale(CGlobal& g, uint8_t slot, int32_t thousandths, int32_t ms)
{
    // The same factor goes to both axes, so the picture keeps its proportions; 700 is 70 percent.
    g.m_Portrait.StartAnime(slot, CPortraitMgr::kScale, thousandths, thousandths, ms);
}

void Wait(CGlobal& g, float ms)
{
    // The second argument is 0 here and 1 where a key is awaited, so this is a plain pause.
    g.RunModalWait(0, 0, ms, nullptr);
}

// Shows a picture of pw x ph pixels from a tw x th texture, centred, in the
// viewer slot, fading in.
void ShowPicture(CGlobal& g, const char* name, uint16_t tw, uint16_t th, uint16_t pw, uint16_t ph)
{
    char file[CPortrait::kPathBytes];
    std::snprintf(file, sizeof file, "%s.itp", name);
    // The corners are relative to the centre at 240, 136: a 480 x 272 picture spans -240 to 240
    // and -136 to 136. An odd width of 301 gives 150 on each side.
    const auto halfW = static_cast<int16_t>(pw / 2);
    const auto halfH = static_cast<int16_t>(ph / 2);
    // Created with alpha 0, so nothing shows until the fade below brings it in within 120 ms.
    g.m_Portrait.Create(kViewer, static_cast<int16_t>(-halfW), static_cast<int16_t>(-halfH), halfW,
                        halfH, 240, 136, tw, th, 0, 0, pw, ph, kClearWhite, 0,
                        g.m_Window.MakeDataPath(file), 1);
    Fade(g, kViewer, kOpaqueWhite, 120);
}

// After the mascot's opening line: the speech closes, the table is read
// into the run's block and checked (the character table also numbered),
// the mascot's help reads it and the list opens. False when the table
// fails: the extra menu comes back.
template <typename List>
bool OpenGallery(CGlobal& g, stExtraRun& run, int16_t frameTex, const char* name, ExTableKind kind,
                 List& list)
{
    Wait(g, 500.0f);
    g.m_ExtraState.CloseSpeech(g);
    int32_t size = 0;
    // The order matters: a null block stops before the load, and the check runs only on a table
    // that was read, with its real size. A failure returns before m_pTable and the list are
    // touched, so callers have nothing to undo.
    if (run.m_pData == nullptr || !CTitleMenu::LoadTextTable(run.m_pData, kExDataSize, name, &size) ||
        !CheckExTable(kind, run.m_pData, size)) {
        return false;
    }
    if (kind == ExTableKind::Char) {
        // Numbers the versions in place, before the list or the help can read the table.
        NumberExCharVersions(run.m_pData, size);
    }
    g.m_ExtraState.m_pTable = run.m_pData;
    list.m_nFrameTex = frameTex;
    list.Open(run.m_pData);
    return true;
}

// The opening of a gallery: the extra menu closes and the section shows.
void EnterSection(stExtraRun& run, int section)
{
    run.m_Menu.Close();
    run.m_Title.SetSection(section);
}

// Leaving a list: the back sound, a casual pose, the cursor kept, the
// thumbnails released and the list out of the window list.
void LeaveList(CGlobal& g, CExVisualMenu& list, int cursorSlot)
{
    TitleSound(g, kBackSound);
    g.m_ExtraState.SetMascotPose(g, -5);
    // The cursor has to be read before Destroy takes the list's window away.
    g.m_ExtraState.m_anCursor[cursorSlot] = static_cast<int32_t>(list.GetCursorState());
    list.ReleaseThumbnails();
    list.Destroy();
    // The next gallery overwrites the block with another table, so the help must not keep pointing
    // at this one.
    g.m_ExtraState.m_pTable = nullptr;
}

// The picture of version v of base record l: the base itself for 0, else
// the numbered record with that base and number; the base when there is
// none.
int32_t VersionRecord(const uint8_t* table, int32_t l, int32_t v)
{
    if (v == 0) {
        return l;
    }
    // Versions are looked for after their base only. A record with texture width 0 ends the table,
    // and kExMaxItems bounds the search. For l = 3 and v = 2 the result is the first later record
    // with parent 3 and number 2.
    for (int i = l + 1; i < kExMaxItems; ++i) {
        const stExTchrRecord r = ReadExChar(table, i);
        if (r.m_wTexWidth == 0) {
            break;
        }
        if (r.m_nParent == l && r.m_nVersion == v) {
            return i;
        }
    }
    return l;
}

void ViewCharacter(CGlobal& g, CExCharMenu& list, const uint8_t* table, int32_t l)
{
    CExtraState& state = g.m_ExtraState;
    Fade(g, kOverlay, kOpaqueBlack, 120);
    // In a base record m_nVersion is used as the number of versions, while VersionRecord compares
    // the same field of the others as their own number.
    const int32_t count = ReadExChar(table, l).m_nVersion;
    int32_t v = 0;
    int32_t shown = -1;
    bool first = true;
    state.m_bOverlay = 1;
    state.m_nHeaderMode = count < 2 ? 1 : 2;
    while (g.m_Window.m_quit == 0) {
        // shown starts at -1, so the first pass always loads a picture. Later passes load only
        // when v has changed; with fewer than two versions the picture simply stays.
        if (shown != v) {
            shown = v;
            const stExTchrRecord r = ReadExChar(table, VersionRecord(table, l, v));
            ShowPicture(g, ExTableText(table, r.m_wName), r.m_wTexWidth, r.m_wTexHeight, r.m_wWidth,
                        r.m_wHeight);
            // Only the first picture grows from 70 to 100 percent; the next versions just fade in
            // at full size.
            if (first) {
                Scale(g, kViewer, kSmall, 0);
                Scale(g, kViewer, kFull, 120);
            }
        }
        // Longer than the 120 ms fade-in, so a key is taken only once the picture is fully shown.
        Wait(g, 150.0f);
        const int key = g.RunModalWait(0, 1, 0.0f, nullptr);
        if (key == kKeyQuit) {
            break;
        }
        if (key == kKeyCancel) {
            Fade(g, kViewer, kClearWhite, 200);
            Scale(g, kViewer, kSmall, 200);
            break;
        }
        // The first key press makes no decide sound; the later ones do.
        if (!first) {
            TitleSound(g, kDecideSound);
        }
        // Count 3 runs through 0, 1, 2 and back to 0. The test also keeps a count of 0 away from
        // the remainder below.
        if (count > 1) {
            Fade(g, kViewer, kClearWhite, 200);
            // Outlasts the 200 ms fade, so the old picture is gone before the next one takes the
            // same slot.
            Wait(g, 250.0f);
            v = (v + 1) % count;
        }
        first = false;
    }
    // Reached on cancel and on quit alike, so the overlay flag, the header mode and the dark cover
    // are always put back.
    state.m_bOverlay = 0;
    state.m_nHeaderMode = 0;
    Fade(g, kOverlay, kClearBlack, 200);
    g.ShowExCharHelp(0, l, &list);
}

void ViewVisual(CGlobal& g, CExVisualMenu& list, const uint8_t* table, int32_t item)
{
    g.m_ExtraState.CloseSpeech(g);
    const stExTvisRecord r = ReadExVisual(table, item);
    ShowPicture(g, ExTableText(table, r.m_wName), r.m_wTexWidth, r.m_wTexHeight, r.m_wWidth,
                r.m_wHeight);
    Scale(g, kViewer, kSmall, 0);
    Scale(g, kViewer, kFull, 120);
    Fade(g, kOverlay, kOpaqueBlack, 120);
    // Whatever key ends the wait closes the picture; the answer is not looked at, and RunList
    // notices a quit on its next turn.
    g.RunModalWait(0, 1, 0.0f, nullptr);
    Fade(g, kOverlay, kClearBlack, 200);
    Scale(g, kViewer, kSmall, 200);
    Fade(g, kViewer, kClearWhite, 200);
    g.ShowExVisualHelp(0, item, &list);
}

// Runs a list until cancel; `view` shows a chosen item.
template <typename View> void RunList(CGlobal& g, CExVisualMenu& list, int cursorSlot, View view)
{
    // The cursor goes in after OpenGallery has opened the list; LeaveList stores it back in the
    // same slot.
    list.SetCursorState(static_cast<uint32_t>(g.m_ExtraState.m_anCursor[cursorSlot]));
    for (;;) {
        // The qualified call reopens just the window. The list's own Open takes the table and has
        // already run in OpenGallery.
        list.CYr6Window::Open(1);
        const int r = g.RunMenuModal(&list, 1, 0, 0, 0, 0, 0);
        const int32_t item = list.GetCursorIndex();
        if (r == CYr6Menu::kCancel || g.m_Window.m_quit != 0) {
            break;
        }
        // A negative answer or a cursor outside the rows shows nothing, and the list simply opens
        // again.
        if (r >= 0 && item >= 0 && item < list.m_->m_nLineCount) {
            view(item);
        }
    }
    LeaveList(g, list, cursorSlot);
}

} // namespace

void CTitleMenu::RunCharGallery(stExtraRun& run)
{
    CGlobal& g = *g_pGlobal;
    EnterSection(run, 2);
    char cheer[256];
    // The text and the voice belong together: the call fills cheer and answers the number of the
    // voice to play with it.
    const int32_t voice = g.m_ExtraState.PickCheer(g, cheer, sizeof cheer);
    g.m_ExtraState.Say(g, cheer, -2, 0, 0, -1);
    g.m_ExtraState.PlayVoice(g, voice);
    CExCharMenu list;
    if (!OpenGallery(g, run, m_nMenuTex, "t_exchr", ExTableKind::Char, list)) {
        // The extra menu is already closed here; RunExtraMode sets it up again on its next turn.
        return;
    }
    const uint8_t* table = run.m_pData;
    // The lambda borrows list and table. Both outlive the loop: the list is local to this method
    // and the block is kept until the run is torn down.
    RunList(g, list, kCharCursor, [&](int32_t item) { ViewCharacter(g, list, table, item); });
}

void CTitleMenu::RunVisualGallery(stExtraRun& run)
{
    CGlobal& g = *g_pGlobal;
    EnterSection(run, 3);
    SayLine(g, "Visual, inspectiooon!! %c", -2, 0, 2018);
    CExVisualMenu list;
    if (!OpenGallery(g, run, m_nMenuTex, "t_exvis", ExTableKind::Visual, list)) {
        return;
    }
    const uint8_t* table = run.m_pData;
    RunList(g, list, kVisualCursor, [&](int32_t item) { ViewVisual(g, list, table, item); });
}

void CTitleMenu::RunMovieGallery(stExtraRun& run)
{
    CGlobal& g = *g_pGlobal;
    EnterSection(run, 4);
    SayLine(g, "ovie, wanna watch? %c", -2, 0, 2017);
    CExMovieMenu list;
    if (!OpenGallery(g, run, m_nMenuTex, "t_exmov", ExTableKind::Movie, list)) {
        return;
    }
    const uint8_t* table = run.m_pData;
    RunList(g, list, kMovieCursor, [&](int32_t item) {
        g.m_ExtraState.CloseSpeech(g);
        const stExTmovRecord r = ReadExMovie(table, item);
        char name[CPortrait::kPathBytes];
        std::snprintf(name, sizeof name, "%s.itp", ExTableText(table, r.m_wName));
        RunMovie(name, r.m_nMusic);
        // After the movie the title pack is set in its slot again, and the extra mode's music is
        // started afresh.
        if (g.m_pPackTitle != nullptr) {
            CSafeFile::SetCCLm(g.m_pPackTitle, kTitlePackSlot);
        }
        g.m_Bgm.PlayBgm(kExtraMusic, 0, 0, 0);
        g.ShowExMovieHelp(0, item, &list);
    });
}

void CTitleMenu::RunMiniGameGallery(stExtraRun& run)
{
    CGlobal& g = *g_pGlobal;
    CExtraState& mascot = g.m_ExtraState;
    EnterSection(run, 6);
    SayLine(g, "Minigame, plaaay! %c", -2, 0, 2020);
    Wait(g, 500.0f);
    while (g.m_Window.m_quit == 0) {
        // Every game gets a new list object, so the cursor has to travel through m_anCursor from
        // one turn to the next.
        CExMiniGameMenu list;
        list.m_nFrameTex = m_nMenuTex;
        list.Open();
        list.SetCursorState(static_cast<uint32_t>(mascot.m_anCursor[kMiniGameCursor]));
        int r = CYr6Menu::kNone;
        // Repeats until there is a valid game number, a cancel or a quit, so r can index kGames
        // below without a further check.
        while (g.m_Window.m_quit == 0 && r != CYr6Menu::kCancel &&
               (r < 0 || r >= CExVisualMenu::kMiniGames)) {
            list.CYr6Window::Open(1);
            r = g.RunMenuModal(&list, 1, 0, 0, 0, 0, 0);
        }
        if (r == CYr6Menu::kCancel || g.m_Window.m_quit != 0) {
            LeaveList(g, list, kMiniGameCursor);
            return;
        }
        Fade(g, kOverlay, kOpaqueBlack, 500);
        // Stored here as well as in LeaveList, because the path through a game does not call
        // LeaveList.
        mascot.m_anCursor[kMiniGameCursor] = static_cast<int32_t>(list.GetCursorState());
        list.Close();
        // The wait is twice the length of the fade, so the screen is black before the scene is
        // changed.
        Wait(g, 1000.0f);
        // With time 0 the background turns transparent and the black cover lifts at once, so
        // neither lies over the game. Mascot, help window and title bar are taken away next.
        Fade(g, kBackground, kClearWhite, 0);
        Fade(g, kOverlay, kClearBlack, 0);
        mascot.ShowMascot(g, 0, 0);
        g.m_InfoWindow.Destroy();
        run.m_Title.SetSection(-1);
        run.m_Title.m_wSuppressed = 1;
        // The extra pack is out of its slot while the game runs and is loaded again afterwards,
        // before the list comes back.
        ReleaseExtraPack();
        g.m_Bgm.PlayBgm(kMiniGameMusic, 0, 0, 0);
        g.RunMiniGame(CExMiniGameMenu::kGames[r], 0);
        if (g.m_pPackTitle != nullptr) {
            CSafeFile::SetCCLm(g.m_pPackTitle, kTitlePackSlot);
        }
        LoadExtraPack();
        g.m_Bgm.PlayBgm(kExtraMusic, 0, 0, 0);
        // From here the steps before the game are undone: background, mascot, section and title
        // bar return.
        Fade(g, kBackground, kOpaqueWhite, 0);
        mascot.ShowMascot(g, 1, 0);
        run.m_Title.SetSection(6);
        run.m_Title.m_wSuppressed = 0;
        // The list was only closed before the game. It must give up its thumbnails and leave the
        // window list before the object ends with this turn.
        list.ReleaseThumbnails();
        list.Destroy();
    }
}
