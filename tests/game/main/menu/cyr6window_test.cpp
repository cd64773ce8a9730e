/*
 * Follows a window through its life: Init gives it a work block, AddWindow lists it, Open and
 * Close start fades that the clock steps carry on, and a draw pass takes a closed window off the
 * list. The work block holds the flags, colour, fade and texture slots, and the tests read the
 * state straight from it. Whether the block outlives the closing depends on its keep flag. The
 * last fixture runs without the sheet files, to check that a failed load is remembered between
 * windows.
 */
#include "game/main/menu/cyr6window.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"
#include "support/temp_root.h"
#include "support/texture_writer.h"
#include "system/log_capture.h"

namespace {

// A window that notes the colour of every draw and counts its notifies.
class NotingWindow : public CYr6Window {
public:
    // The draw pass calls this through the base class; keeping the colour instead of drawing lets
    // a test see what the window would have been drawn with.
    void Draw() override { m_drawn.push_back(m_->m_dwColour); }
    static void Notified(void* owner, int32_t tab, int32_t item, CYr6Window* window)
    {
        // The callback is a plain function, so the window travels as the owner pointer that
        // ListenToOpen registers.
        auto* self = static_cast<NotingWindow*>(owner);
        self->m_notifies.push_back({tab, item});
        EXPECT_EQ(window, self);
    }
    // Needs a prior Init, because the callback is stored in the work block.
    void ListenToOpen() { m_->m_Notify = {&NotingWindow::Notified, this}; }

    std::vector<uint32_t> m_drawn;
    std::vector<std::pair<int32_t, int32_t>> m_notifies;
};

} // namespace

// The started global object in a temp root holding the two window sheets.
class WindowLifeTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        // Entering the temp root comes first so that the relative sheet paths are written there,
        // and the files must exist before a window's Init looks for them.
        ASSERT_TRUE(m_temp.Enter());
        m_temp.WriteFile("data/etc/c_waku3.itp",
                         WriteItp(1000, MakeTexturePicture(16, 16, 2, false)));
        m_temp.WriteFile("data/etc/c_icon1.itp",
                         WriteItp(1000, MakeTexturePicture(16, 16, 2, false)));
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
    }
    void TearDown() override
    {
        // The list refers to windows owned by this fixture, so it is emptied while both they and
        // the global object still exist.
        m_g->RemoveAllWindows();
        NullGlobalTest::TearDown();
        m_temp.Leave();
    }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_g->m_Clock.Step();
        }
    }
    // Initialised, listed and opened; its fade-in already stepped through.
    void OpenFully(NotingWindow& w)
    {
        ASSERT_EQ(w.Init(&m_g->m_Window), 1);
        m_g->AddWindow(&w, 0, 0);
        w.Open(1);
        // Four steps set the open flag and alpha 255; the fifth brings the colour to full white as
        // well, so tests start from a settled window.
        Steps(5);
        ASSERT_EQ(w.m_->m_wFlags & (kWorkShown | kWorkOpen), kWorkShown | kWorkOpen);
    }

    // Listed windows outlive the list, which TearDown empties.
    NotingWindow& NewWindow() { return m_windows.emplace_back(); }

    TempRoot m_temp;
    std::deque<NotingWindow> m_windows;
};

TEST_F(WindowLifeTest, OpenFadesInOverFourStepsAndAClosedWindowLeavesTheListInTheNextDraw)
{
    CMallocV& reserve = m_g->m_Window.m_reserveHeap;
    // Taken before Init so that the end of the test can prove that the whole block was returned.
    const int32_t freeBefore = reserve.m_freesize;
    NotingWindow& w = NewWindow();
    ASSERT_EQ(w.Init(&m_g->m_Window), 1);
    EXPECT_EQ(w.m_nFromReserve, 1);
    EXPECT_LT(reserve.m_freesize, freeBefore);
    EXPECT_GE(w.m_->m_nFrameTex, 0);
    EXPECT_GE(w.m_->m_nIconTex, 0);
    m_g->AddWindow(&w, 0, 0);
    w.Open(1);
    EXPECT_EQ(w.m_->m_wFlags, kWorkShown | kWorkFocus);
    // The colour starts as white with zero alpha, so the window is invisible until the first step.
    EXPECT_EQ(w.m_->m_dwColour, 0x00FFFFFFu);
    Steps(3);
    EXPECT_EQ(w.m_->m_wFlags & kWorkOpen, 0) << "still fading in after three steps";
    EXPECT_GT(w.m_->m_fFade, 0.7f);
    Steps(1);
    EXPECT_NE(w.m_->m_wFlags & kWorkOpen, 0) << "open on the fourth step";
    EXPECT_EQ(w.m_->m_fAlpha, 255.0f);
    // The fade value and the draw colour reach their final values one step after the open flag is
    // set.
    Steps(1);
    EXPECT_EQ(w.m_->m_fFade, 1.0f);
    EXPECT_EQ(w.m_->m_dwColour, 0xFFFFFFFFu);

    w.Close();
    Steps(3);
    EXPECT_EQ(w.m_->m_wFlags & kWorkClosed, 0);
    EXPECT_GT(w.m_->m_dwColour >> 24, 0u);
    Steps(1);
    EXPECT_EQ(w.m_->m_wFlags & (kWorkClosed | kWorkShown | kWorkOpen), kWorkClosed)
        << "closed on the fourth step";
    EXPECT_EQ(w.m_->m_dwColour >> 24, 0u);
    EXPECT_EQ(m_g->IsWindowListed(&w), 1) << "still listed until the next draw pass";

    // Closing finishes in the clock step, but unlisting and freeing wait for the draw pass. Until
    // then the work block can still be read, as the checks above do.
    m_g->RedrawAllWindows();
    EXPECT_EQ(m_g->IsWindowListed(&w), 0);
    EXPECT_EQ(w.m_, nullptr);
    EXPECT_EQ(reserve.m_freesize, freeBefore) << "the block went back to the reserve heap";
}

TEST_F(WindowLifeTest, CloseThenOpenMidFadeResumesFromTheCurrentAlpha)
{
    NotingWindow& w = NewWindow();
    OpenFully(w);
    w.Close();
    Steps(2);
    const float alpha = w.m_->m_fAlpha;
    ASSERT_GT(alpha, 0.0f);
    ASSERT_LT(alpha, 255.0f);
    // Opening again cancels the closing flag but keeps the alpha reached so far. The argument 0
    // asks for no focus, so the focus flag stays off.
    w.Open(0);
    EXPECT_EQ(w.m_->m_dwColour, 0xFFFFFFFFu);
    EXPECT_EQ(w.m_->m_fAlpha, alpha);
    EXPECT_EQ(w.m_->m_wFlags & (kWorkClosing | kWorkOpen | kWorkFocus | kWorkShown), kWorkShown);
    Steps(1);
    EXPECT_GT(w.m_->m_fAlpha, alpha) << "fades back in from where it was";
}

TEST_F(WindowLifeTest, OpenOnAFadingOrOpenWindow)
{
    NotingWindow& w = NewWindow();
    ASSERT_EQ(w.Init(&m_g->m_Window), 1);
    w.ListenToOpen();
    m_g->AddWindow(&w, 0, 0);
    w.Open(0);
    Steps(1);
    const float alpha = w.m_->m_fAlpha;
    // During the fade-in a second Open neither restarts the fade nor notifies again, so the count
    // remains at the one from the first Open.
    w.Open(1);
    EXPECT_EQ(w.m_->m_wFlags, kWorkShown | kWorkFocus) << "fading in: only the focus is added";
    EXPECT_EQ(w.m_->m_fAlpha, alpha);
    EXPECT_EQ(w.m_notifies.size(), 1u);

    Steps(4);
    w.m_->m_nTab = 2;
    w.m_->m_nTopLine = 3;
    w.m_->m_nCursor = 1;
    w.Open(0);
    EXPECT_EQ(w.m_->m_fAlpha, 255.0f);
    EXPECT_EQ(w.m_->m_nResult, -1);
    ASSERT_EQ(w.m_notifies.size(), 2u) << "an open window notifies again";
    // The item reported is the top line plus the cursor, 3 + 1 = 4, next to tab 2.
    EXPECT_EQ(w.m_notifies[1], std::make_pair(2, 4));

    // The zoom flag sends an already open window through a new fade-in: the open flag is withdrawn
    // and comes back after four steps.
    w.SetWorkFlags(kWorkZoom);
    w.Open(1);
    EXPECT_EQ(w.m_->m_wFlags, kWorkShown | kWorkZoom | kWorkFadingIn | kWorkFocus)
        << "a zooming window grows again by the second path";
    Steps(4);
    EXPECT_EQ(w.m_->m_wFlags, kWorkShown | kWorkOpen | kWorkZoom | kWorkFocus);
}

TEST_F(WindowLifeTest, DimmedWindowsDrawGreyUnlessNeverDimmed)
{
    struct Case {
        uint16_t flags;
        uint32_t colour;
    };
    // The never-dim flag wins over the dimmed flag, so the second case draws the same white as the
    // undimmed one.
    for (Case c : {Case{kWorkDimmed, 0xFFA0A0A0u}, Case{kWorkDimmed | kWorkNeverDim, 0xFFFFFFFFu},
                   Case{0, 0xFFFFFFFFu}}) {
        NotingWindow& w = NewWindow();
        OpenFully(w);
        w.SetWorkFlags(c.flags);
        Steps(1);
        m_g->RedrawAllWindows();
        ASSERT_FALSE(w.m_drawn.empty());
        EXPECT_EQ(w.m_drawn.back(), c.colour) << "flags " << c.flags;
        w.Close();
        Steps(4);
        EXPECT_NE(w.m_->m_wFlags & kWorkClosed, 0) << "a dimmed window still fades out";
        // Takes the closed window off the list before the next case opens its own.
        m_g->RedrawAllWindows();
    }
}

TEST_F(WindowLifeTest, HideWithdrawsShownAndFocusAtOnce)
{
    NotingWindow& w = NewWindow();
    OpenFully(w);
    // The argument is a set of flags to add. Shown and focus go at once without a fade, while the
    // open flag stays and keeps the window in the draw pass.
    w.Hide(kWorkDimmed);
    EXPECT_EQ(w.m_->m_wFlags, kWorkOpen | kWorkDimmed);
    m_g->RedrawAllWindows();
    EXPECT_EQ(w.m_drawn.size(), 1u) << "an open window stays drawn";
}

TEST_F(WindowLifeTest, DestroyFreesTheBlockAndQueuesTheSheetReleases)
{
    // Destroy must cope with a window that never had a work block.
    NotingWindow& never = NewWindow();
    never.Destroy();
    EXPECT_EQ(never.m_, nullptr);

    NotingWindow& w = NewWindow();
    OpenFully(w);
    // The keep flag protects the block from closing, not from Destroy, which frees it regardless.
    w.m_->m_bKeep = 1;
    const int16_t frame = w.m_->m_nFrameTex;
    const int16_t icon = w.m_->m_nIconTex;
    w.Destroy();
    EXPECT_EQ(w.m_, nullptr);
    EXPECT_EQ(m_g->IsWindowListed(&w), 0);
    // Counted after Destroy and before the deferred requests run, so the drop by one can come from
    // the queued releases alone.
    const int32_t frameRefs = m_g->m_TexMgr.GetRefCount(frame);
    const int32_t iconRefs = m_g->m_TexMgr.GetRefCount(icon);
    m_g->RunDeferredRequests();
    EXPECT_EQ(m_g->m_TexMgr.GetRefCount(frame), frameRefs - 1);
    EXPECT_EQ(m_g->m_TexMgr.GetRefCount(icon), iconRefs - 1);
}

TEST_F(WindowLifeTest, AKeptBlockSurvivesClosingAndIsReusedWithoutLoadingAgain)
{
    NotingWindow& w = NewWindow();
    OpenFully(w);
    w.m_->m_bKeep = 1;
    CWindowWork* block = w.m_;
    const int16_t frame = block->m_nFrameTex;
    const int32_t refs = m_g->m_TexMgr.GetRefCount(frame);
    w.Close();
    Steps(4);
    m_g->RedrawAllWindows();
    EXPECT_EQ(m_g->IsWindowListed(&w), 0);
    ASSERT_EQ(w.m_, block);
    // Init on a kept block clears its flags but leaves the texture slots, so the reference count
    // must not rise.
    ASSERT_EQ(w.Init(&m_g->m_Window), 1);
    EXPECT_EQ(w.m_, block);
    EXPECT_EQ(w.m_->m_wFlags, 0);
    EXPECT_EQ(w.m_->m_nFrameTex, frame);
    EXPECT_EQ(m_g->m_TexMgr.GetRefCount(frame), refs) << "the sheets are not loaded again";
    // Kept blocks are not freed by closing, so the test clears the flag and frees the block
    // itself.
    w.m_->m_bKeep = 0;
    w.Destroy();
}

// InitGameData gives the script menus their blocks with the keep flag set. Removing a menu from
// the list, or running InitGameData again, must leave the same pointer in place.
TEST_F(WindowLifeTest, ScriptMenusKeepTheirBlocksAcrossClosingAndNewGames)
{
    Capture([&] { m_g->InitGameData(); });
    for (CYr6Menu& menu : m_g->m_aScriptMenu) {
        ASSERT_NE(menu.m_, nullptr);
        EXPECT_EQ(menu.m_->m_bKeep, 1);
    }
    CWindowWork* block = m_g->m_aScriptMenu[0].m_;
    m_g->AddWindow(&m_g->m_aScriptMenu[0], 0, 0);
    m_g->RemoveWindow(&m_g->m_aScriptMenu[0]);
    EXPECT_EQ(m_g->m_aScriptMenu[0].m_, block);
    Capture([&] { m_g->InitGameData(); });
    EXPECT_EQ(m_g->m_aScriptMenu[0].m_, block) << "a later game reuses the block";
}

TEST_F(WindowLifeTest, InitResetsTheBlockToItsDefaults)
{
    NotingWindow& w = NewWindow();
    ASSERT_EQ(w.Init(&m_g->m_Window), 1);
    // The value -1 stands for none here: no pool slot claimed, no previous cursor and no tab to
    // jump to. Zero wouldn't do, as it is a valid pool slot.
    const CWindowWork& k = *w.m_;
    EXPECT_EQ(k.m_nPoolSlot, -1);
    EXPECT_EQ(k.m_nPrevCursor, -1);
    EXPECT_EQ(k.m_nJumpTab, -1);
    EXPECT_EQ(k.m_nTabCount, 1);
    EXPECT_EQ(k.m_nShadow, 1);
    EXPECT_EQ(k.m_fFadeSpeed, 2.0f);
    EXPECT_EQ(k.m_dwSoundFlags, 0xFFFFFFFFu);
    EXPECT_EQ(k.m_nSizeClass, 3);
    EXPECT_EQ(k.m_nLineHeight, 18);
    EXPECT_EQ(k.m_nGlyphWidth, 14);
    EXPECT_EQ(w.m_pPalette, m_g->m_aUiColour);
    EXPECT_EQ(w.m_pSaveData, &m_g->m_SaveData);
    w.Destroy();
}

TEST_F(WindowLifeTest, StampTimeTakesTheClocksStepCounter)
{
    NotingWindow& w = NewWindow();
    ASSERT_EQ(w.Init(&m_g->m_Window), 1);
    Steps(2);
    w.StampTime();
    EXPECT_EQ(w.m_->m_nTimeStamp, static_cast<int32_t>(m_g->m_Clock.m_dwTotal));
    w.Destroy();
}

namespace {

// The started global object in a temp root without the window sheets.
class WindowWithoutSheetsTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_Window.SetDataRoot("./data/");
    }
    void TearDown() override
    {
        NullGlobalTest::TearDown();
        m_temp.Leave();
    }

    TempRoot m_temp;
};

int CountOf(const std::string& log, const std::string& text)
{
    int count = 0;
    // The search resumes one character after each hit, so overlapping matches would count too:
    // "aa" is found twice in "aaa".
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST_F(WindowWithoutSheetsTest, AMissingSheetIsLookedForAndReportedOnce)
{
    const std::string log = Capture([&] {
                                // Three windows with two Init calls each make six chances to look
                                // for a sheet. Init still succeeds each time, with -1 as the
                                // texture slot, and the log may name each file once.
                                for (int i = 0; i < 3; ++i) {
                                    NotingWindow fresh;
                                    ASSERT_EQ(fresh.Init(&m_g->m_Window), 1);
                                    EXPECT_EQ(fresh.m_->m_nFrameTex, -1);
                                    EXPECT_EQ(fresh.m_->m_nIconTex, -1);
                                    ASSERT_EQ(fresh.Init(&m_g->m_Window), 1) << "set up again";
                                    fresh.Destroy();
                                }
                            }).log;
    // Start-up may have looked for them first.
    EXPECT_EQ(CountOf(m_startLog + log, "c_waku3.itp\" not found"), 1) << log;
    EXPECT_EQ(CountOf(m_startLog + log, "c_icon1.itp\" not found"), 1) << log;
}
