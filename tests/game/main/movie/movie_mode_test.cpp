/*
 * Drives the shell frame by frame with a generated clip and checks how movie mode takes over from
 * the scene and hands back to it. Starting a movie creates the movie object and its cue list;
 * while they exist, frames step the clip and fire cues, and the scene's hooks stay silent. The
 * mode ends by a skip, a pause or the last frame, and the tests then compare the count of
 * allocated blocks with the count taken at set-up. Frames must be run after each request, since
 * the ending takes effect over later frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/movie/cmovieselist.h"
#include "game/main/movie/savimgr.h"
#include "game/main/shell_fixture.h"
#include "platform/cmovie_texture.h"
#include "support/fake_input_source.h"
#include "support/key_for_pad_bit.h"
#include "support/movie_writer.h"
#include "support/pme_writer.h"
#include "support/temp_root.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kSkipBit = 0x200;

// The started shell in a temp root holding "movie/op.dat", a 90-frame movie
// of 32 x 16 pixels, and its cue file.
class MovieModeTest : public ShellTest {
protected:
    // The temp root is entered and the clip and cue file are written before the shell starts. The
    // block count is read last, so that what set-up itself allocates belongs to the baseline.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        TestMovie clip;
        clip.width = 32;
        clip.height = 16;
        clip.frames = 90;
        std::filesystem::create_directories(m_temp.m_dataDir + "/movie");
        ASSERT_TRUE(WriteTestMovie(m_temp.m_dataDir + "/movie/op.dat", clip));
        // The second number of a cue is its frame: one cue at frame 0, one at frame 70 of the 90.
        m_temp.WriteFile("data/movie/op.pme", WritePme({{1, 0, 5, 2}, {1, 70, 6, 2}}));
        ShellTest::SetUp();
        m_g->m_Window.SetDataRoot("data");
        m_g->m_Input.SetSource(&m_input);
        m_g->InitKeyConfig();
        UseRecordingHooks();
        m_blocks = CPU::sm_totalcount;
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        m_temp.Leave();
    }

    // Holds the keyboard key that gives raw pad bit 0x200.
    void HoldSkip()
    {
        // The key stays down until ReleaseAll. A failed assertion here leaves just this helper,
        // not the test that called it.
        const int key = KeyForPadBit(*m_g, m_input, kSkipBit);
        ASSERT_NE(key, 0) << "no key gives the skip bit";
        m_input.PressVirtualKey(key);
    }

    std::string Frame()
    {
        return Capture([&] { EXPECT_EQ(RunFrame(), 1); }).log;
    }

    TempRoot m_temp;
    FakeInputSource m_input;
    int m_blocks = 0;
};

TEST_F(MovieModeTest, AMovieNamedWithFolderCaseAndExtensionPlaysByItsBaseName)
{
    ASSERT_EQ(m_g->StartMovie("Movie\\OP.DAT", 0, -1), 0);
    ASSERT_NE(m_g->m_pMovie, nullptr);
    EXPECT_EQ(m_g->m_pMovie->m_nLock, SAviMgr::kStartLock);
    EXPECT_EQ(m_g->m_pMovie->m_nTexture, m_g->m_TexMgr.FindSlot(kMovieTextureName));
    ASSERT_NE(m_g->m_pMovieSe, nullptr);
    EXPECT_EQ(m_g->m_pMovieSe->Count(), 2) << "movie/op.pme read";

    // The clock is read before the frame so that the difference is exactly the time this one frame
    // applied.
    uint32_t playTime = m_g->m_Clock.m_dwTime;
    Frame();
    EXPECT_TRUE(m_log.empty()) << "no scene hook runs in a movie frame";
    EXPECT_EQ(m_g->m_Clock.m_dwTime - playTime, m_g->m_Clock.m_wApplied) << "the movie steps";
    EXPECT_EQ(m_g->m_pMovieSe->Cue(0)->m_wState, kCueFired) << "the frame-0 cue";
    EXPECT_EQ(m_g->m_pMovieSe->Cue(1)->m_wState, kCueArmed);
    EXPECT_EQ(m_g->m_pMovie->m_nWidth, 32);
    EXPECT_EQ(m_g->m_pMovie->m_nHeight, 16);

    // Cues fire at the movie's real frame numbers.
    for (int i = 0; i < 200 && m_g->m_pMovie->m_Player.GetFrame() < 71; ++i) {
        Frame();
    }
    // The loop stops at frame 71, just past the second cue's frame 70; one more frame gives the
    // cue list the chance to fire it.
    ASSERT_NE(m_g->m_pMovie, nullptr);
    Frame();
    EXPECT_EQ(m_g->m_pMovieSe->Cue(1)->m_wState, kCueFired);
    for (int i = 0; i < 200 && m_g->m_pMovie != nullptr; ++i) {
        Frame();
    }
    EXPECT_EQ(m_g->m_pMovie, nullptr);
}

TEST_F(MovieModeTest, AMovieThatDoesNotOpenLeavesNoMovieMode)
{
    // StartMovie answers 0 here as it does on success, so its result does not tell whether a movie
    // runs; m_pMovie does.
    std::string log = Capture([&] { EXPECT_EQ(m_g->StartMovie("missing", 0, -1), 0); }).log;
    EXPECT_NE(log.find("Error:Can't open ["), std::string::npos) << log;
    EXPECT_NE(log.find("movie/missing.dat]"), std::string::npos) << log;
    EXPECT_EQ(m_g->m_pMovie, nullptr);
    EXPECT_EQ(CPU::sm_totalcount, m_blocks);
    Frame();
    EXPECT_FALSE(m_log.empty()) << "the scene's frame runs";
}

TEST_F(MovieModeTest, SkipIsIgnoredDuringTheLockThenFadesOverOneSecondAndStopsTheMusic)
{
    ASSERT_EQ(m_g->StartMovie("op", 0, -1), 0);
    HoldSkip();
    // The key is down from before the first frame. Even the frame that brings the lock to 0 must
    // leave m_nEnding at 0; the frame after it takes the skip.
    while (m_g->m_pMovie->m_nLock > 0) {
        Frame();
        ASSERT_NE(m_g->m_pMovie, nullptr);
        EXPECT_EQ(m_g->m_pMovie->m_nEnding, 0) << "lock " << m_g->m_pMovie->m_nLock;
    }
    std::string log = Frame();
    ASSERT_NE(m_g->m_pMovie, nullptr) << "the fade-out runs first";
    EXPECT_EQ(m_g->m_pMovie->m_nEnding, 1) << "a key held through the lock is a new press";
    EXPECT_TRUE(m_g->m_Capture.IsFadingOut());
    // The fade covers 255 levels in 1000 ms, which is 0.255 a millisecond.
    EXPECT_FLOAT_EQ(m_g->m_Capture.m_fSpeed, 255.0f / 1000.0f) << "one second";
    EXPECT_NE(log.find("StopBGM kita"), std::string::npos) << log;

    m_input.ReleaseAll();
    for (int i = 0; i < 100 && m_g->m_pMovie != nullptr; ++i) {
        Frame();
        EXPECT_TRUE(m_log.empty());
    }
    EXPECT_EQ(m_g->m_pMovie, nullptr);
    EXPECT_EQ(m_g->m_pMovieSe, nullptr);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot(kMovieTextureName), -1);
    EXPECT_EQ(CPU::sm_totalcount, m_blocks) << "both blocks freed";
    Frame();
    EXPECT_FALSE(m_log.empty()) << "the next frame is the scene's";
}

TEST_F(MovieModeTest, PauseStopsTheStreamAndTheMovieEndsAsAtItsLastFrame)
{
    EXPECT_EQ(m_g->PauseMovie(), 0) << "no movie: nothing to stop";
    ASSERT_EQ(m_g->StartMovie("op", 0, -1), 0);
    Frame();
    ASSERT_FALSE(m_g->m_pMovie->m_Player.IsStopped());
    EXPECT_EQ(m_g->PauseMovie(), 0);
    EXPECT_TRUE(m_g->m_pMovie->m_Player.IsStopped());
    // Pausing stops the player but leaves movie mode in place; the frames below carry out the
    // ending, and then IsMovieDone turns true.
    EXPECT_FALSE(m_g->IsMovieDone());
    for (int i = 0; i < 100 && m_g->m_pMovie != nullptr; ++i) {
        Frame();
    }
    EXPECT_TRUE(m_g->IsMovieDone());
    EXPECT_EQ(m_g->m_pMovieSe, nullptr);
    EXPECT_EQ(CPU::sm_totalcount, m_blocks);
}

TEST_F(MovieModeTest, AMovieThatEndsByItselfFadesAtOnceAndKeepsTheMusicWithFlagBit1)
{
    ASSERT_EQ(m_g->StartMovie("op", 2, -1), 0);
    EXPECT_EQ(m_g->m_pMovie->m_bKeepBgm, 1);
    // This raises the block count one above the baseline, so the last check holds just when the
    // ending frees this block too.
    m_g->m_pMovie->m_pOwnerBlock = CPU::New(64, "owner");
    std::string log;
    for (int i = 0; i < 300 && m_g->m_pMovie != nullptr; ++i) {
        // The speed is looked at before the frame, because the frame may remove the movie. 255 a
        // millisecond covers the whole fade in one, against 0.255 for a skip.
        if (m_g->m_pMovie->m_nEnding != 0) {
            EXPECT_FLOAT_EQ(m_g->m_Capture.m_fSpeed, 255.0f) << "no fade time";
        }
        log += Frame();
    }
    EXPECT_EQ(m_g->m_pMovie, nullptr);
    EXPECT_EQ(log.find("StopBGM kita"), std::string::npos) << "the music is left alone";
    EXPECT_EQ(CPU::sm_totalcount, m_blocks) << "the starter's block goes with the music kept";
}

} // namespace
