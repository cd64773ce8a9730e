/*
 * Checks the loading screen in two layers. The first tests call pure functions that turn a frame
 * counter into letter alpha, letter places and icon cells. The later ones run on a started global
 * object, with icon sheets written as real files in a temp root: a start loads the sheet and sets
 * the counter, the callback moves the counter on and presents, and a stop releases the sheet and
 * clears the flags. A texture index of -1 means that no sheet is loaded, and the callback then
 * leaves the counter alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/loading_frame.h"
#include "game/main/loading_screen.h"
#include "support/null_global_fixture.h"
#include "support/temp_root.h"
#include "support/texture_writer.h"
#include "system/log_capture.h"
#include "system/sintable.h"

namespace {

// The alpha is 17 for each count above 30: counter 31 gives 17, 44 gives 238 and 45 gives 255. A
// start at 0 therefore has 30 invisible frames, unless a special icon lifts the counter straight
// to 30.
TEST(LoadingFrameTest, TheCounterFadesTheLettersInFrom30AndWraps)
{
    struct Case {
        const char* name;
        int16_t start;
        bool special;
        bool fadingOut;
        int frames;
        std::vector<int32_t> firstAlphas;
    };
    const Case cases[] = {
        {"start 30", 30, false, false, 16, {17, 34, 51}},
        {"start 0", 0, false, false, 31, {0, 0, 0}},
        {"start 0, special icon", 0, true, false, 2, {0, 17}},
        {"start 0, special icon, fading out", 0, true, true, 31, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        int16_t counter = c.start;
        std::vector<int32_t> alphas;
        for (int i = 0; i < c.frames; ++i) {
            counter = NextLoadingCounter(counter, c.special, c.fadingOut);
            alphas.push_back(LoadingAlpha(counter));
        }
        // This form of std::equal reads as many alphas as the case lists, so a case must run at
        // least that many frames.
        EXPECT_TRUE(std::equal(c.firstAlphas.begin(), c.firstAlphas.end(), alphas.begin()))
            << c.name;
        if (c.start == 30) {
            EXPECT_EQ(alphas[13], 238) << c.name;
            EXPECT_EQ(alphas[14], 255) << c.name << ": opaque from the 15th frame";
        }
        // The special case without a fade-out is left out because its counter jumps from 0 to 30
        // and gives a single zero alpha.
        if (!c.special || c.fadingOut) {
            EXPECT_EQ(std::count(alphas.begin(), alphas.end(), 0), c.start == 0 ? 30 : 0) << c.name;
        }
    }
    // The counter turns back one short of the int16_t maximum. It restarts at 128, past the counts
    // 31 to 45 in which the letters fade in.
    EXPECT_EQ(NextLoadingCounter(32765, false, false), 32766);
    EXPECT_EQ(NextLoadingCounter(32766, false, false), 128);
}

TEST(LoadingFrameTest, TheLettersWaveAlongTheLowerRight)
{
    InitAngleTables();
    stLoadingLetter letters[kLoadingLetters];
    for (uint32_t frame : {0u, 7u, 100u}) {
        LoadingLetterPlaces(frame, letters);
        std::string text;
        float phase = static_cast<float>(frame) + 5.0f;
        // A big letter is followed by a step of 12 and a small one by 9: 360 + 12 = 372, then 381
        // and 390, and 402 after the big L.
        const int32_t xs[kLoadingLetters] = {360, 372, 381, 390, 402, 411, 420, 429, 438, 447};
        for (int i = 0; i < kLoadingLetters; ++i) {
            text += letters[i].character;
            EXPECT_EQ(letters[i].x, xs[i]);
            const bool big = i == 0 || i == 3;
            EXPECT_EQ(letters[i].size, big ? 16 : 12) << i;
            // The cast drops the fraction, so the wave stays within 3 of 240. The phase falls by
            // 0.75 a letter and is negative from letter 7 on in frame 0 (5 - 5.25). The 4 added
            // for small letters equals the size difference, 16 - 12.
            const int32_t wave = 240 + static_cast<int32_t>(3.0f * TableSin(phase / 4.0f));
            EXPECT_EQ(letters[i].y, big ? wave : wave + 4) << frame << " " << i;
            EXPECT_LE(std::abs(letters[i].y - (big ? 240 : 244)), 3);
            phase -= 0.75f;
        }
        EXPECT_EQ(text, "NOWLOADING");
    }
}

TEST(LoadingFrameTest, TheSpecialIconsCycleTheirCells)
{
    // A cell lasts six frames and there are six of them, three to a row of 64 wide cells. Frame 18
    // is cell 3, the start of the second row; frame 65 is step 10, which wraps to cell 4 at (64,
    // 64).
    const stLoadingIconCell c1023[] = {LoadingIconCell(LoadingIcon::Flag1023, 0),
                                       LoadingIconCell(LoadingIcon::Flag1023, 6 * 3),
                                       LoadingIconCell(LoadingIcon::Flag1023, 6 * 10 + 5)};
    EXPECT_EQ(c1023[0].x, 310);
    EXPECT_EQ(c1023[0].y, 200);
    EXPECT_EQ(c1023[1].u, 0);
    EXPECT_EQ(c1023[1].v, 64);
    EXPECT_EQ(c1023[2].u, 64) << "frame 65: cell 10 mod 6";
    EXPECT_EQ(c1023[2].v, 64);
    const stLoadingIconCell c1022 = LoadingIconCell(LoadingIcon::Flag1022, 4 * 5);
    EXPECT_EQ(c1022.x, 300);
    EXPECT_EQ(c1022.y, 210);
    EXPECT_EQ(c1022.u, 64);
    EXPECT_EQ(c1022.v, 0);
}

// The started global object, its window shown, in a temp root with both
// loading icon sheets.
class LoadingScreenTest : public NullGlobalTest {
protected:
    // The temp root is entered before the start so that relative paths lead into it. The sheets
    // can be written after the start because they are read when a loading screen starts.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_Window.ShowMainWindow();
        m_g->m_nTexLoading = -1; // as the run sets it before its first loading screen
        for (const char* sheet : {"data/etc/c_load00.itp", "data/etc/c_load01.itp"}) {
            m_temp.WriteFile(sheet, WriteItp(1004, MakeTexturePicture(32, 16, 4, true)));
        }
    }
    // The global object is torn down while the temp root is still current; leaving comes last.
    void TearDown() override
    {
        NullGlobalTest::TearDown();
        m_temp.Leave();
    }

    // One loading callback once a loading frame is due.
    int Callback()
    {
        // The clock moves before each call, so calls made back to back count one frame apiece. The
        // checks for 30 + i rest on this.
        m_clock.Advance(17);
        int result = 0;
        Capture([&] { result = CGlobal::LoadingCallback(nullptr, 0, 0); });
        return result;
    }

    TempRoot m_temp;
};

TEST_F(LoadingScreenTest, TheSheetIsNotLoadedWhileALoadByNameRuns)
{
    m_g->m_TexMgr.m_bLoadBusy = 1;
    EXPECT_EQ(m_g->LoadLoadingIcon(7), 1);
    EXPECT_EQ(m_g->m_nLoadingValue, 7);
    EXPECT_EQ(m_g->m_nTexLoading, -1);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("c_load00"), -1);

    m_g->m_TexMgr.m_bLoadBusy = 0;
    EXPECT_EQ(m_g->LoadLoadingIcon(8), 1);
    ASSERT_GE(m_g->m_nTexLoading, 0);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("c_load00"), m_g->m_nTexLoading);
    EXPECT_EQ(m_g->ReleaseLoadingIcon(), 1);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("c_load00"), -1);
}

TEST_F(LoadingScreenTest, EachLoadingFrameCountsAndPresents)
{
    m_g->StartLoadingScreen(1, 30);
    ASSERT_GE(m_g->m_nTexLoading, 0);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("c_load00"), m_g->m_nTexLoading);
    EXPECT_EQ(g_bLoadingOff, 0);
    uint32_t ticks = m_g->m_Window.m_halfTick;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(Callback(), 1);
        EXPECT_EQ(m_g->m_nLoadingValue, 30 + i);
    }
    EXPECT_GT(m_g->m_Window.m_halfTick, ticks);
    Capture([&] { m_g->StopLoadingScreen(); });
    EXPECT_EQ(m_g->m_nTexLoading, -1);
    EXPECT_EQ(g_bLoadingOff, 1);
}

TEST_F(LoadingScreenTest, TheFlagsChooseTheSheetForceTheCounterAndAreClearedAtTheStop)
{
    m_g->m_SaveData.SetFlag(1022);
    m_g->StartLoadingScreen(1, 0);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("c_load01"), m_g->m_nTexLoading);
    EXPECT_EQ(Callback(), 1);
    EXPECT_EQ(m_g->m_nLoadingValue, 30) << "the special icon appears at once";

    // A zeroed counter would be lifted to 30 again if the fade-out did not prevent it, so reading
    // 1 proves the plain step.
    m_g->m_nLoadingValue = 0;
    m_g->m_Capture.FadeOut(1.0f, 255, 0);
    EXPECT_EQ(Callback(), 1);
    EXPECT_EQ(m_g->m_nLoadingValue, 1) << "not forced while the capture fades out";

    Capture([&] { m_g->StopLoadingScreen(); });
    EXPECT_EQ(m_g->m_SaveData.TestFlag(1022), 0);
    EXPECT_EQ(m_g->m_SaveData.TestFlag(1023), 0);
    m_g->m_SaveData.SetFlag(1023);
    m_g->StartLoadingScreen(1, 0);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("c_load00"), m_g->m_nTexLoading) << "flag 1023 first";
    Capture([&] { m_g->StopLoadingScreen(); });
}

TEST_F(LoadingScreenTest, WithoutASheetNothingIsDrawnAndTheAnswerIs1)
{
    // An empty file takes the place of the sheet, so the load fails and the index stays -1. The
    // stop at the end has to cope with that.
    m_temp.WriteFile("data/etc/c_load00.itp", "");
    Capture([&] { m_g->StartLoadingScreen(1, 5); });
    ASSERT_EQ(m_g->m_nTexLoading, -1);
    uint32_t ticks = m_g->m_Window.m_halfTick;
    EXPECT_EQ(Callback(), 1);
    EXPECT_EQ(m_g->m_nLoadingValue, 5);
    EXPECT_EQ(m_g->m_Window.m_halfTick, ticks);
    Capture([&] { m_g->StopLoadingScreen(); });
}

} // namespace
