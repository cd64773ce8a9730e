/*
 * Tests the scene that plays the logo movie and then asks for the title, scene 1. Entering it puts
 * a work block at m_pLogoData, which the hooks share. LogoPost steps the movie and copies its
 * frame with the size, LogoDraw2D draws that frame in strips, and LogoCalc starts a fade-out on a
 * skip press or at the movie's end and requests the title once the fade is over. Most tests call
 * one hook directly and set the block's fields by hand; one runs whole frames through the shell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/menu_fixture.h"
#include "game/main/scene/logo_work.h"
#include "support/movie_writer.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

// The started shell in a temp root holding "movie/yr7_logo.dat", a
// 480 x 272 movie; the system data counts as loaded.
class LogoSceneTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_g->m_Window.SetDataRoot("data");
        m_g->m_Window.ShowMainWindow();
        m_g->m_Clock.Resume();
        m_g->m_SaveData.m_SystemLoaded = 1;
    }
    void TearDown() override
    {
        // Needed only when a test leaves the scene entered; it must run while m_g still exists,
        // before the base tear-down.
        if (m_g != nullptr && m_g->m_pLogoData != nullptr) {
            Capture([&] { m_g->LogoRelease(); });
        }
        MenuDrawTest::TearDown();
    }

    // Must run before Enter, which opens the file. An ASSERT ends only this helper, so callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void WriteLogo(int width, int height, int frames)
    {
        TestMovie clip;
        clip.width = width;
        clip.height = height;
        clip.frames = frames;
        std::filesystem::create_directories(m_temp.m_dataDir + "/movie");
        ASSERT_TRUE(WriteTestMovie(m_temp.m_dataDir + "/movie/yr7_logo.dat", clip));
    }

    // Enters the logo scene as the frame's scene change does.
    std::string Enter()
    {
        return Capture([&] { CGlobal::LogoScene(*m_g, 0); }).log;
    }

    // Usable only while the scene holds its block, because it dereferences m_pLogoData.
    stLogoWork& Work() { return *static_cast<stLogoWork*>(m_g->m_pLogoData); }
};

TEST_F(LogoSceneTest, FramesAreDrawnCentredInStripsOf128Pixels)
{
    // A frame of width 200 starts at (480 - 200) / 2 = 140 and is cut into 140-268 and 268-340, so
    // the last strip is only 72 wide. At 480 it fills the screen, with a last strip of 96. The
    // last u lies half a texel inside the frame, on a texture 512 wide.
    struct Case {
        int width;
        std::vector<float> x; // strip edges
        float lastU;
    };
    const Case cases[] = {
        {480, {0, 128, 256, 384, 480}, 479.5f / 512},
        {200, {140, 268, 340}, 199.5f / 512},
    };
    ASSERT_NO_FATAL_FAILURE(WriteLogo(32, 16, 30));
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The size is written straight into the block, so one small movie serves each case.
        Work().width = static_cast<int16_t>(c.width);
        Work().height = 272;
        Open();
        CGlobal::LogoDraw2D(*m_g);
        const std::vector<stCueCommand> draws = Draws();
        // There is one edge more than there are strips.
        ASSERT_EQ(draws.size() + 1, c.x.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            const auto v = Vertices2D(draws[i]);
            const Box box = BoundsOf(v);
            EXPECT_FLOAT_EQ(box.x0, c.x[i]);
            EXPECT_FLOAT_EQ(box.x1, c.x[i + 1]);
            EXPECT_FLOAT_EQ(box.y0, 0.0f);
            EXPECT_FLOAT_EQ(box.y1, 272.0f);
            // Both start at the opposite end of the range, so the first vertex replaces them.
            float u0 = 1.0f;
            float u1 = 0.0f;
            for (const DeviceVertex2D& vertex : v) {
                u0 = std::min(u0, vertex.u);
                u1 = std::max(u1, vertex.u);
            }
            if (i == 0) {
                // Half a texel in from the left edge: 0.5 / 512 = 1 / 1024.
                EXPECT_FLOAT_EQ(u0, 1.0f / 1024);
            }
            if (i + 1 == draws.size()) {
                EXPECT_FLOAT_EQ(u1, c.lastU);
            } else {
                // Inner edges are not inset: the first strip ends at 128 / 512 = 0.25, so the
                // picture runs on across the seam.
                EXPECT_FLOAT_EQ(u1, (c.x[i + 1] - c.x[0]) / 512);
            }
        }
        Close();
    }

    Work().width = 0;
    Open();
    CGlobal::LogoDraw2D(*m_g);
    EXPECT_TRUE(Draws().empty()) << "no frame yet";
    Close();
}

TEST_F(LogoSceneTest, OnlyANewPressOfTheEightButtonsSkips)
{
    ASSERT_NO_FATAL_FAILURE(WriteLogo(32, 16, 30));
    const std::string log = Enter();
    ASSERT_NE(m_g->m_pLogoData, nullptr) << log;
    ASSERT_FALSE(Work().movie.IsStopped()) << log;
    EXPECT_EQ(m_g->m_bSceneRequest, 0u);

    const uint32_t skips[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x100, 0x200};
    // Tries each button with both triggers. A skip needs one of the eight bits and a new press; a
    // repeat from a held button must do nothing.
    for (int i = 0; i < CPadState::kButtons; ++i) {
        const uint32_t bit = CPadState::kButtonBits[i];
        const bool skipBit = std::find(std::begin(skips), std::end(skips), bit) != std::end(skips);
        for (uint8_t trigger : {CPadState::kRepeat, CPadState::kPressed}) {
            SCOPED_TRACE(testing::Message() << std::hex << bit << " trigger " << int(trigger));
            // An earlier skip leaves this at 1, so it is cleared before each try.
            Work().fading = 0;
            m_g->m_Pad = CPadState();
            m_g->m_Pad.m_abTrig[i] = trigger;
            EXPECT_EQ(CGlobal::LogoCalc(*m_g, 1), 1);
            const bool expected = skipBit && trigger == CPadState::kPressed;
            EXPECT_EQ(Work().fading, expected ? 1 : 0);
            if (expected) {
                EXPECT_TRUE(m_g->m_Capture.IsFadingOut());
                // The speed is in levels per millisecond: 255 levels over 1000 ms.
                EXPECT_FLOAT_EQ(m_g->m_Capture.m_fSpeed, 255.0f / 1000.0f) << "one second";
            }
        }
    }
}

TEST_F(LogoSceneTest, ThePostHookStepsTheMovieOncePerLogicStepAndCopiesTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(WriteLogo(48, 32, 30));
    Enter();
    m_g->m_nStepsLeft = 1;
    CGlobal::LogoPost(*m_g);
    // Kept as the base for the next check, so the test does not depend on which frame the movie
    // starts with. Two steps left must then advance it by exactly 2.
    const int32_t first = Work().movie.GetFrame();
    EXPECT_EQ(Work().width, 48);
    EXPECT_EQ(Work().height, 32);
    m_g->m_nStepsLeft = 2;
    CGlobal::LogoPost(*m_g);
    EXPECT_EQ(Work().movie.GetFrame(), first + 2);
}

TEST_F(LogoSceneTest, AfterTheFadeOutTheTitleIsRequestedByAStepThatAnswersZero)
{
    ASSERT_NO_FATAL_FAILURE(WriteLogo(32, 16, 30));
    Enter();
    // Stands for a movie played to its end. The first step then starts the fade, further steps
    // wait for it, and the step that finds it over requests the title and answers 0.
    Work().ended = 1;
    EXPECT_EQ(CGlobal::LogoCalc(*m_g, 1), 1);
    EXPECT_EQ(Work().fading, 1);
    EXPECT_EQ(CGlobal::LogoCalc(*m_g, 1), 1) << "still fading out";
    EXPECT_EQ(m_g->m_bSceneRequest, 0u);
    while (m_g->m_Capture.IsFadingOut()) {
        m_g->m_Capture.UpdateFade(500.0f);
    }
    EXPECT_EQ(CGlobal::LogoCalc(*m_g, 1), 0);
    EXPECT_EQ(m_g->m_bSceneRequest, 1u);
    EXPECT_EQ(m_g->m_nNextScene, 1);
}

TEST_F(LogoSceneTest, AMovieThatStopsRunsThroughTheFadeToTheTitle)
{
    ASSERT_NO_FATAL_FAILURE(WriteLogo(32, 16, 3));
    Enter();
    // Set to a value other than the title's, so the loop can see the change to scene 1. The limit
    // of 300 frames ends the test if it never comes.
    m_g->m_nScene = 0;
    int frames = 0;
    Capture([&] {
        while (m_g->m_nScene == 0 && frames < 300) {
            ASSERT_EQ(m_g->Frame(), 1);
            ++frames;
        }
    });
    EXPECT_EQ(m_g->m_nScene, 1) << frames;
    EXPECT_EQ(m_g->m_pLogoData, nullptr) << "released at the scene change";
    EXPECT_TRUE(m_g->m_Capture.IsFadingIn()) << "the title fades in from black";
    EXPECT_LT(m_g->m_TexMgr.FindSlot("logotex"), 0) << "its texture is released";
}

TEST_F(LogoSceneTest, AMissingMovieOrNoRoomForTheBlockRequestsTheTitleAtOnce)
{
    // No movie has been written yet, so this entry fails at opening the file.
    std::string log = Enter();
    EXPECT_NE(log.find("Error:Can't open [data/movie/yr7_logo.dat]"), std::string::npos) << log;
    EXPECT_EQ(m_g->m_bSceneRequest, 1u);
    EXPECT_EQ(m_g->m_nNextScene, 1);
    Capture([&] { CGlobal::LogoScene(*m_g, 1); });
    EXPECT_EQ(m_g->m_pLogoData, nullptr);

    // Cleared so that the request found below comes from the second entry. The movie now exists,
    // which leaves the full heap as the cause of that failure.
    m_g->m_bSceneRequest = 0;
    ASSERT_NO_FATAL_FAILURE(WriteLogo(32, 16, 30));
    std::vector<void*> fill;
    // Takes each size until New returns null, then halves it, so no gap large enough for the work
    // block remains.
    for (int32_t size = 64 * 1024 * 1024; size >= 16; size /= 2) {
        while (void* block = CPU::New(size, "FILL")) {
            fill.push_back(block);
        }
    }
    log = Enter();
    for (void* block : fill) {
        CPU::Del(block);
    }
    EXPECT_NE(log.find("ERROR!! : PLAYLOGO_STRUCT"), std::string::npos) << log;
    EXPECT_EQ(m_g->m_pLogoData, nullptr);
    EXPECT_EQ(m_g->m_bSceneRequest, 1u);
    EXPECT_EQ(m_g->m_nNextScene, 1);
    // The scene's release also has to cope with an entry that got no block.
    Capture([&] { CGlobal::LogoScene(*m_g, 1); });
}

} // namespace
