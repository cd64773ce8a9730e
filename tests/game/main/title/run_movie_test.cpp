/*
 * Runs the title menu's RunMovie inside one frame of the started shell and judges it by the
 * captured log, the window ticks that passed and the state left in CGlobal. Run takes both
 * measurements around the call. The tests then compare them, with a missing movie's run serving as
 * the baseline for a played one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/shell_fixture.h"
#include "game/main/title/ctitlemenu.h"
#include "support/movie_writer.h"
#include "support/temp_root.h"
#include "system/log_capture.h"

namespace {

// The movie gallery's replay inside a frame of the started shell, over the
// extra mode's overlay portrait.
class RunMovieTest : public ShellTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        ShellTest::SetUp();
        m_g->m_Window.SetDataRoot("data");
        std::filesystem::create_directories(m_temp.m_dataDir + "/movie");
        ASSERT_EQ(
            m_g->m_Portrait.Create(1, 0, 0, 480, 272, 0, 0, 0, 0, 0, 0, 0, 0, 0u, 0, nullptr, 1),
            1);
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        m_temp.Leave();
    }

    struct stRun {
        std::string log;
        uint32_t frames = 0;
    };
    stRun Run(const char* name)
    {
        stRun run;
        // RunMovie loops within the one frame, so the ticks it adds to m_halfTick give the length
        // of its loop.
        const uint32_t before = m_g->m_Window.m_halfTick;
        run.log = Capture([&] {
                      RunInFrame([&](CGlobal&) {
                          auto title = std::make_unique<CTitleMenu>();
                          EXPECT_EQ(title->RunMovie(name, -1), 0);
                      });
                  }).log;
        run.frames = m_g->m_Window.m_halfTick - before;
        return run;
    }

    TempRoot m_temp;
};

TEST_F(RunMovieTest, AMissingMovieFadesStraightBack)
{
    const stRun run = Run("nothere.itp");
    // The name goes in as .itp and the log must show .dat: the extension is exchanged before the
    // file is opened.
    EXPECT_NE(run.log.find("movie/nothere.dat"), std::string::npos) << run.log;
    EXPECT_EQ(m_g->m_pMovie, nullptr);
    EXPECT_EQ(m_g->m_nModalDepth, 0);
    EXPECT_EQ(m_g->m_Portrait.IsAnimating(1, 3), 1) << "the overlay fades back to clear";
}

TEST_F(RunMovieTest, AMoviePlaysToItsEndBetweenTheFades)
{
    TestMovie clip;
    clip.frames = 20;
    ASSERT_TRUE(WriteTestMovie(m_temp.m_dataDir + "/movie/clip.dat", clip));
    const stRun missing = Run("nothere.itp");
    const stRun played = Run("clip.itp");
    EXPECT_EQ(played.log.find("Can't open"), std::string::npos) << played.log;
    EXPECT_EQ(m_g->m_pMovie, nullptr) << "the movie ended inside the loop";
    // The missing movie costs the fades alone, so the difference is the clip's own share: at least
    // 15 of its 20 frames, which leaves a slack of 5.
    EXPECT_GE(played.frames, missing.frames + 15) << "its frames were shown";
    EXPECT_EQ(m_g->m_nModalDepth, 0);
}

} // namespace
