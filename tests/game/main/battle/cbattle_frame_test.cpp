/*
 * Draws whole battle frames and checks the recorded commands: the order of the render targets,
 * what is left while loading, and the extra white screen. Frame() opens the display list, calls
 * DrawFrame, copies the commands and closes the list again; the other helpers filter that copy.
 * The phase in m_nTopPhase and the save data's second mode word decide what a frame contains.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "graphics/cmodelnode.h"

namespace {

constexpr int32_t kCueDraw = 13;
constexpr int32_t kCueRenderTarget = 30;
constexpr uint32_t kMode2WhiteScreen = 0x400;

// A whole battle frame on the recorded display list.
class BattleFrame : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        m_battle->m_pCamera = &m_g->m_Camera;
        m_battle->m_Emotion.m_pGlobal = m_g;
        m_battle->m_Emotion.Clear();
        // Phase 4 is the running battle, in which the glow pass is drawn; the loading test puts
        // the phase back to 0 before it draws.
        m_battle->m_nTopPhase = 4;
    }

    // Every command of one frame.
    std::vector<stCueCommand> Frame()
    {
        Open();
        m_battle->DrawFrame();
        const CDrawCue& cue = m_g->m_Window.Cue();
        const int32_t row = cue.OpenRow();
        // The commands are copied while the list is still open, so the tests can go on reading
        // them after Close().
        std::vector<stCueCommand> commands(cue.Commands(row), cue.Commands(row) + cue.Count(row));
        Close();
        return commands;
    }

    // Keeps the order of recording, so the first and last entries show where a frame starts
    // drawing elsewhere and where it ends.
    static std::vector<int32_t> Targets(const std::vector<stCueCommand>& commands)
    {
        std::vector<int32_t> targets;
        for (const stCueCommand& c : commands) {
            if (c.kind == kCueRenderTarget) {
                targets.push_back(CueInt(c.w[0]));
            }
        }
        return targets;
    }

    // The 2D draws covering the whole 480 x 272 screen in opaque white.
    int WhiteScreens(const std::vector<stCueCommand>& commands)
    {
        int count = 0;
        for (const stCueCommand& c : commands) {
            if (c.kind != kCueDraw || !Is2D(c)) {
                continue;
            }
            const std::vector<DeviceVertex2D> v = Vertices2D(c);
            const Box b = BoundsOf(v);
            // The bounds are taken from the whole vertex list, but the colour from the first
            // vertex alone.
            if (Near(b.x0, 0) && Near(b.y0, 0) && Near(b.x1, 480) && Near(b.y1, 272) &&
                v[0].diffuse == 0xFFFFFFFFu) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(BattleFrame, TheGlowPassDrawsIntoTargetOneAndReturnsToTheBackBuffer)
{
    const std::vector<stCueCommand> frame = Frame();
    const std::vector<int32_t> targets = Targets(frame);
    // This has to stop the test when it fails, because front() and back() of an empty vector are
    // undefined.
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), 1);
    EXPECT_EQ(targets.back(), 0);
    EXPECT_EQ(m_g->m_EffectMngr.m_bSecondPass & 1, 0) << "the glow bit is cleared";
    EXPECT_EQ(m_battle->m_dwFramesDrawn, 1u);
}

TEST_F(BattleFrame, WhileLoadingOnlyQueuingAndThe2DPartRun)
{
    m_battle->m_nTopPhase = 0;
    const std::vector<stCueCommand> frame = Frame();
    EXPECT_TRUE(Targets(frame).empty()) << "no glow pass";
    int draws2D = 0;
    for (const stCueCommand& c : frame) {
        if (c.kind == kCueDraw) {
            EXPECT_TRUE(Is2D(c)) << "no 3D draw while loading";
            // The draws are counted because the loop alone would also pass on a frame that draws
            // nothing.
            ++draws2D;
        }
    }
    EXPECT_GT(draws2D, 0) << "the HUD still draws";
}

TEST_F(BattleFrame, TheSecondModeWordsBit0x400DrawsTheWhiteScreen)
{
    // A frame without the bit is counted first, so any white screens it already has do not matter;
    // the bit must add exactly one.
    const int plain = WhiteScreens(Frame());
    m_g->m_SaveData.SetMode2(kMode2WhiteScreen);
    EXPECT_EQ(WhiteScreens(Frame()), plain + 1);
    m_g->m_SaveData.ClearMode2(kMode2WhiteScreen);
}

} // namespace
