/*
 * Drives the screen fades, captures and shatter transitions of m_Capture, and the bar fade m_Fade
 * beside them. A test sets a level, starts a phase and then moves it by handing UpdateFade
 * explicit milliseconds, so the results do not hang on a real clock. What the phase shows is read
 * back from the draw commands recorded in a frame opened for that purpose. All state sits in the
 * shared m_g, which SetUp puts back to its start. A texture that a slot gives up keeps its name
 * until RunDeferredRequests, so the checks on names depend on when that pass runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "menu_fixture.h"
#include "system/log_capture.h"
#include "system/vertex2d.h"

namespace {

// The game clock's steps at 30 a second.
constexpr float kSteps[3] = {33.0f, 33.0f, 34.0f};

class ScreenCapture : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_g->m_Capture.Init();
        m_g->m_Capture.InitSlots();
        m_g->m_Fade.Clear();
    }

    CScreenCapture& Cap() { return m_g->m_Capture; }

    // Steps the fade with the clock's 33/33/34 until `done` holds; answers
    // the steps taken and adds their milliseconds to *ms.
    template <class Done> int StepUntil(Done done, float* ms = nullptr, int limit = 400)
    {
        int steps = 0;
        // The condition is tested before each step, so one that already holds costs 0 steps. The
        // limit of 400 steps, about 13.3 s, ends the loop for a fade that never settles.
        while (!done() && steps < limit) {
            // Three steps make exactly 100 ms. The count is local, so each call starts the rhythm
            // again at 33.
            const float step = kSteps[steps % 3];
            Cap().UpdateFade(step);
            if (ms != nullptr) {
                *ms += step;
            }
            ++steps;
        }
        return steps;
    }

    // The draws the closure records in a frame of its own.
    template <class Draw> std::vector<stCueCommand> Frame(Draw draw)
    {
        Open();
        draw();
        // The commands are copied out before Close ends the frame, and callers work on that copy.
        std::vector<stCueCommand> draws = Draws();
        Close();
        return draws;
    }
};

TEST_F(ScreenCapture, FadesRiseAndFallByTheirSpeedAndSettleOnTheThirdStep)
{
    // FadeOut (1.0, 255, black) from 0: 1,000 ms to the goal, mode 2 on the
    // third step there.
    Cap().SetLevel(0.0f);
    Cap().FadeOut(1.0f, 255, 0);
    // In float the speed 0.255 falls a hair short: 1,000 ms of steps give
    // 254.9999, and the goal is taken on the step after.
    float ms = 0.0f;
    // Ten rounds of 33 + 33 + 34 make exactly 1,000 ms, so this takes 30 steps.
    StepUntil([&] { return ms >= 1000.0f; }, &ms);
    EXPECT_NEAR(Cap().m_fAlpha, 255.0f, 0.001f);
    EXPECT_EQ(StepUntil([&] { return Cap().m_fAlpha >= 255.0f; }), 1);
    // Reaching 255 does not end the phase. The step that arrived counts as the first at the goal
    // and the two updates below as the second and third, and only the third changes the mode.
    EXPECT_TRUE(Cap().IsFadingOut());
    Cap().UpdateFade(33.0f);
    EXPECT_TRUE(Cap().IsFadingOut());
    Cap().UpdateFade(33.0f);
    EXPECT_EQ(Cap().m_nMode, CScreenCapture::kReached);
    EXPECT_FALSE(Cap().IsFading());

    // Half the distance takes half the time.
    Cap().SetLevel(127.5f);
    // The time given is for the whole way from 0 to 255, so the speed stays 0.255 per ms and the
    // remaining 127.5 take 500 ms. The tolerance of 34 is one longest step.
    Cap().FadeOut(1.0f, 255, 0);
    ms = 0.0f;
    StepUntil([&] { return Cap().m_fAlpha >= 255.0f; }, &ms);
    EXPECT_NEAR(ms, 500.0f, 34.0f);
    EXPECT_NEAR(Cap().m_fSpeed, 127.5f / 500.0f, 1e-6f);

    // No time at all: the goal at once.
    Cap().SetLevel(0.0f);
    // The level is at the goal before any update has run, and the speed holds the whole distance
    // of 128 instead of a quotient by zero.
    Cap().FadeOut(0.0f, 128, 0);
    EXPECT_FLOAT_EQ(Cap().m_fAlpha, 128.0f);
    EXPECT_FLOAT_EQ(Cap().m_fSpeed, 128.0f);

    // FadeIn at 0 stays there and ends on the third step.
    Cap().SetLevel(0.0f);
    Cap().FadeIn(1.0f, 0);
    EXPECT_FLOAT_EQ(Cap().m_fSpeed, 0.0f);
    // The level starts at its goal, so the three steps counted here are purely the settling ones.
    EXPECT_EQ(StepUntil([&] { return !Cap().IsFadingIn(); }), 3);
    EXPECT_EQ(Cap().m_nMode, CScreenCapture::kIdle);
    EXPECT_EQ(Cap().m_nType, CScreenCapture::kTypeNone);
}

TEST_F(ScreenCapture, APausedClockFreezesBothFades)
{
    Cap().SetLevel(0.0f);
    Cap().FadeOut(1.0f, 255, 0);
    // Both fades are moved off their start first, this one to 33 x 0.255 = 8.415, so that the
    // freeze is checked in mid-course and not on an untouched start value.
    Cap().UpdateFade(33.0f);
    m_g->m_Fade.StartOut();
    m_g->m_Fade.Update(33.0f);
    const float alpha = Cap().m_fAlpha;
    const float bars = m_g->m_Fade.m_fAlpha;
    for (int i = 0; i < 10; ++i) {
        Cap().UpdateFade(0.0f);
        m_g->m_Fade.Update(0.0f);
    }
    EXPECT_FLOAT_EQ(Cap().m_fAlpha, alpha);
    EXPECT_EQ(Cap().m_nMode, CScreenCapture::kRising);
    EXPECT_FLOAT_EQ(m_g->m_Fade.m_fAlpha, bars);
    EXPECT_EQ(m_g->m_Fade.m_nMode, CFade::kClosing);
}

TEST_F(ScreenCapture, BarFadeClosesIn500MsAndDrawsOnlyTheTopAndBottomRows)
{
    CFade& fade = m_g->m_Fade;
    fade.StartOut();
    float ms = 0.0f;
    int steps = 0;
    while (fade.m_fAlpha < 255.0f) {
        fade.Update(kSteps[steps % 3]);
        // The increment belongs to this second use of the index: the fade and the sum must take
        // the same step.
        ms += kSteps[steps++ % 3];
    }
    EXPECT_NEAR(ms, 500.0f, 34.0f);
    EXPECT_EQ(fade.m_nMode, CFade::kClosing);
    // The bar fade needs one more update after reaching 255 to change its mode, where the capture
    // fade needs two.
    fade.Update(33.0f);
    EXPECT_EQ(fade.m_nMode, CFade::kClosed);

    const auto draws = Frame([&] { fade.Draw(); });
    ASSERT_EQ(draws.size(), 2u);
    const auto rows = [&](const stCueCommand& draw) {
        // The start values lie beyond any screen coordinate, so the first vertex replaces both.
        float low = 1e9f;
        float high = -1e9f;
        for (const DeviceVertex2D& v : Vertices2D(draw)) {
            low = std::min(low, v.y);
            high = std::max(high, v.y);
        }
        return std::pair{low, high};
    };
    // The bars are 16 high at the two ends of a screen of 272, and nothing is recorded for the
    // area between them.
    EXPECT_EQ(rows(draws[0]), (std::pair{0.0f, 16.0f}));
    EXPECT_EQ(rows(draws[1]), (std::pair{256.0f, 272.0f}));
    EXPECT_EQ(Vertices2D(draws[0]).front().diffuse, 0xFF000000u);

    fade.Clear();
    EXPECT_TRUE(Frame([&] { fade.Draw(); }).empty());
}

TEST_F(ScreenCapture, PlainFadesDrawTheirColourAndCrossFadesLeaveItToTheWindow)
{
    Cap().SetLevel(255.0f);
    // The top byte of the colour is dropped: 0xAAFFFFFF is kept as 0xFFFFFF. The alpha drawn comes
    // from the fade's level instead, here 255, which gives 0xFF.
    Cap().FadeIn(0.5f, 0xAAFFFFFF);
    EXPECT_EQ(Cap().m_dwColour, 0xFFFFFFu);
    const auto draws = Frame([&] { Cap().Draw(0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Vertices2D(draws[0]).front().diffuse, 0xFFFFFFFFu);
    EXPECT_TRUE(Frame([&] { Cap().Draw(1); }).empty()) << "plain fades are layer 0 only";

    Cap().CrossFade(0.5f);
    // The window counts the cross fade in frames: 0.5 s at 30 a second is 15.
    EXPECT_EQ(m_g->m_Window.m_crossFadeLength, 15);
    EXPECT_TRUE(Frame([&] { Cap().Draw(0); }).empty());
    EXPECT_EQ(StepUntil([&] { return !Cap().IsFadingIn(); }) > 0, true);
    EXPECT_EQ(Cap().m_nType, CScreenCapture::kTypeNone);
}

TEST_F(ScreenCapture, CapturesNameTheirTexturesInTurnAndReleaseThemAtTheEndOfTheFrame)
{
    char name[16];
    // The name is CapTex, the slot's digit and a running digit that wraps after 9, so eleven
    // captures go from CapTex10 to CapTex19 and back to CapTex10. The pass in each round lets the
    // replaced texture go before its name comes round again.
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(Cap().Capture(1, 1, 0, 0, 512, 0), 1);
        std::snprintf(name, sizeof(name), "CapTex1%d", i % 10);
        EXPECT_EQ(Cap().m_anTexture[1], m_g->m_TexMgr.FindSlot(name)) << name;
        m_g->RunDeferredRequests();
    }

    // Two captures in one frame: the first texture lives until the pass.
    ASSERT_EQ(Cap().Capture(0, 1, 0, 0, 512, 0), 1);
    ASSERT_EQ(Cap().Capture(0, 1, 0, 0, 512, 0), 1);
    EXPECT_GE(m_g->m_TexMgr.FindSlot("CapTex00"), 0);
    EXPECT_GE(m_g->m_TexMgr.FindSlot("CapTex01"), 0);
    m_g->RunDeferredRequests();
    // FindSlot answers a negative number for a name that is gone.
    EXPECT_LT(m_g->m_TexMgr.FindSlot("CapTex00"), 0);
    EXPECT_EQ(Cap().m_anTexture[0], m_g->m_TexMgr.FindSlot("CapTex01"));

    // After a purge MakeTextures re-creates the ninth name from the block.
    ASSERT_EQ(Cap().Capture(2, 1, 0, 0, 512, 0), 1);
    // The texture is released straight at the manager, so the slot still has its block and
    // MakeTextures can build from it. Slot 0 has lost nothing and must keep its name.
    m_g->m_TexMgr.Release(Cap().m_anTexture[2], 1);
    Cap().MakeTextures(-1);
    EXPECT_GE(m_g->m_TexMgr.FindSlot("CapTex29"), 0);
    EXPECT_EQ(Cap().m_anTexture[2], m_g->m_TexMgr.FindSlot("CapTex29"));
    EXPECT_EQ(Cap().m_anTexture[0], m_g->m_TexMgr.FindSlot("CapTex01")) << "kept as it was";

    // 3 is the first index past the end. Neither call may touch the slots that exist.
    Cap().ReleaseTextures(3);
    Cap().DrawSlot(0xFFFFFFFF, 7);
    EXPECT_TRUE(Cap().HasTexture(2)) << "slots outside 0-2 are ignored";
    // -1 stands for all three slots, and the blocks go together with the textures.
    Cap().ReleaseTextures(-1);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FALSE(Cap().HasTexture(slot));
        EXPECT_EQ(Cap().m_apBuffer[slot], nullptr);
    }
    // The slots are already empty here, but the name leaves the manager only with this pass.
    m_g->RunDeferredRequests();
    EXPECT_LT(m_g->m_TexMgr.FindSlot("CapTex29"), 0);
}

// A screen that is captured every frame keeps one block: only its texture
// is made anew, so the arena is not asked for a large block each frame.
TEST_F(ScreenCapture, ACaptureAgainKeepsTheSlotsBlockUnlessTheShiftsChange)
{
    // The first capture takes its block before the log starts, so that only the repeats are
    // recorded.
    ASSERT_EQ(Cap().Capture(1, 1, 0, 0, 512, 0), 1);
    void* const block = Cap().m_apBuffer[1];
    // ::Capture is the helper that records log output, not the slot capture called inside the
    // closure. A failing ASSERT there leaves the closure only.
    const std::string log = ::Capture([&] {
                                for (int frame = 0; frame < 3; ++frame) {
                                    ASSERT_EQ(Cap().Capture(1, 1, 0, 0, 512, 0), 1);
                                    m_g->RunDeferredRequests();
                                }
                            }).log;
    EXPECT_EQ(Cap().m_apBuffer[1], block);
    // An equal pointer alone would not show a block that was freed and handed out again at the
    // same address, so the log is searched as well.
    EXPECT_EQ(log.find("MallocBack"), std::string::npos) << log;
    ASSERT_EQ(Cap().Capture(1, 1, 2, 2, 512, 0), 1);
    // Only a non-null block is asked for, since the new one may lie where the old one was.
    EXPECT_NE(Cap().m_apBuffer[1], nullptr) << "other shifts take a block of their own";
    Cap().ReleaseTextures(1);
    m_g->RunDeferredRequests();
}

TEST_F(ScreenCapture, DrawSlotMapsTheRenderSizeOntoTheVirtualScreenInStrips)
{
    ASSERT_EQ(Cap().Capture(1, 1, 0, 0, 512, 0), 1);
    m_g->m_Window.m_width = 960;
    m_g->m_Window.m_height = 544;
    m_g->m_Window.m_targetSize = 1024;
    const auto draws = Frame([&] { Cap().DrawSlot(0xFFFFFFFF, 1); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(CueInt(draws[0].w[1]), 16) << "eight strips of 64 pixels, two triangles each";
    float maxU = 0.0f;
    float maxV = 0.0f;
    for (const DeviceVertex2D& v : Vertices2D(draws[0])) {
        maxU = std::max(maxU, v.u);
        maxV = std::max(maxV, v.v);
    }
    // The texture is 1,024 wide and high but only the render size is used: 960 / 1024 = 0.9375
    // across and 544 / 1024 = 0.53125 down.
    EXPECT_FLOAT_EQ(maxU, 0.9375f);
    EXPECT_FLOAT_EQ(maxV, 0.53125f);
    EXPECT_TRUE(Frame([&] { Cap().DrawSlot(0xFFFFFFFF, 2); }).empty());
}

TEST_F(ScreenCapture, ACaptureWithoutRoomForItsBlockLeavesTheSlotEmpty)
{
    // 16,384 x 16,384 pixels at two bytes each make the 512 MiB.
    m_g->m_Window.m_targetSize = 16384; // 512 MiB, more than the arena
    EXPECT_EQ(Cap().Capture(1, 1, 0, 0, 512, 0), 0);
    EXPECT_EQ(Cap().m_apBuffer[1], nullptr);
    EXPECT_FALSE(Cap().HasTexture(1));
    EXPECT_TRUE(Frame([&] { Cap().DrawSlot(0xFFFFFFFF, 1); }).empty());

    // Without shards the in phase shows only the veil.
    Cap().StartShatter(0.15f);
    Cap().StartEncounterIn(1.5f);
    EXPECT_EQ(Frame([&] { Cap().Draw(1); }).size(), 1u);
}

TEST_F(ScreenCapture, ShardsAreCutWithRisingDelaysAndCrackFromTheBottomOfTheList)
{
    CrtSrand(7);
    Cap().StartShatter(0.15f);
    // 17 columns by 9 rows are 153 pieces, and 30 vertices for each make 4,590.
    ASSERT_EQ(Cap().m_nShardVertices, 4590u);
    ASSERT_NE(Cap().m_pShardDelays, nullptr);
    for (int c = 0; c < 17; ++c) {
        EXPECT_GE(Cap().m_pShardDelays[c], 95);
        EXPECT_LE(Cap().m_pShardDelays[c], 128);
        // Delays lie row by row, so 8 * 17 + c is the last row. Both ranges span 34 values and do
        // not overlap: they are 126 apart.
        EXPECT_GE(Cap().m_pShardDelays[8 * 17 + c], 221);
        EXPECT_LE(Cap().m_pShardDelays[8 * 17 + c], 254);
    }

    Frame([&] { Cap().DrawShatter(313); });
    for (int index = 0; index < 153; ++index) {
        const stVertexUVCP* piece = &Cap().m_pShardVertices[index * 30];
        // At 313 the last 143 pieces of the list have cracked and the first ten have not. Vertex
        // 24 stays at depth 0 in both cases.
        EXPECT_FLOAT_EQ(piece[0].z, index >= 10 ? 0.125f : 0.0f) << "piece " << index;
        EXPECT_FLOAT_EQ(piece[24].z, 0.0f);
    }

    // An odd delay turns the other way about y.
    Cap().m_pShardDelays[0] = 200;
    Cap().m_pShardDelays[1] = 201;
    const CMatrix before0 = Cap().m_pShardMatrices[0];
    const CMatrix before1 = Cap().m_pShardMatrices[1];
    Frame([&] { Cap().DrawShatter(100); });
    // Element [0][2] of a turn about y carries its sine, so the sign of the change tells the
    // direction. A negative product means opposite directions.
    const float turn0 = Cap().m_pShardMatrices[0].m[0][2] - before0.m[0][2];
    const float turn1 = Cap().m_pShardMatrices[1].m[0][2] - before1.m[0][2];
    EXPECT_NE(turn0, 0.0f);
    EXPECT_LT(turn0 * turn1, 0.0f);
}

TEST_F(ScreenCapture, EncounterStylesRunTheirTimelines)
{
    Cap().m_nStyle = 3;
    Cap().StartEncounter();
    int steps = StepUntil([&] { return Cap().m_fAlpha >= 255.0f; });
    // Four steps are 133 ms and five are 166, so the rise ends between them. Settling at the goal
    // adds two steps, which gives 7.
    EXPECT_EQ(steps, 5);
    steps += StepUntil([&] { return Cap().m_nMode == CScreenCapture::kReached; });
    EXPECT_EQ(steps, 7);

    Cap().StartEncounterIn(1.5f);
    // 1.5 s are 45 steps, and the two further settling steps make 47. The shard arrays must be
    // gone by then.
    EXPECT_EQ(StepUntil([&] { return Cap().m_nMode == CScreenCapture::kIdle; }), 47);
    EXPECT_EQ(Cap().m_nType, CScreenCapture::kTypeNone);
    EXPECT_EQ(Cap().m_pShardVertices, nullptr);
    EXPECT_EQ(Cap().m_pShardMatrices, nullptr);
    EXPECT_EQ(Cap().m_pShardDelays, nullptr);

    // Styles 0 and 15 have no shards: only the veil is drawn.
    for (uint8_t style : {0, 15}) {
        Cap().m_nStyle = style;
        Cap().StartEncounter();
        StepUntil([&] { return Cap().m_nMode == CScreenCapture::kReached; });
        Cap().StartEncounterIn(1.5f);
        EXPECT_EQ(Cap().m_nType, CScreenCapture::kTypeShatterIn);
        EXPECT_EQ(Frame([&] { Cap().Draw(1); }).size(), 1u) << "style " << int(style);
    }

    // Style 30: the vortex for 4 s, then a plain rectangle.
    Cap().m_nStyle = 30;
    Cap().StartEncounter();
    float ms = 0.0f;
    StepUntil([&] { return Cap().m_fAlpha >= 255.0f; }, &ms);
    EXPECT_NEAR(ms, 4000.0f, 34.0f);
    EXPECT_EQ(Frame([&] { Cap().Draw(0); }).size(), 1u);
    Cap().StartEncounterIn(1.5f);
    EXPECT_EQ(Cap().m_nType, CScreenCapture::kTypePlainIn);

    // Under a millisecond the in phase ends at once instead of dividing by 0.
    Cap().m_nStyle = 3;
    Cap().StartEncounterIn(0.0f);
    EXPECT_FLOAT_EQ(Cap().m_fSpeed, -255.0f);
    Cap().StartShatter(0.0f);
    EXPECT_FLOAT_EQ(Cap().m_fSpeed, 255.0f);
}

TEST_F(ScreenCapture, TheWaveShowsTwoBlackFramesBeforeItsCapture)
{
    // Slot 0 is emptied first, so that a texture found in it later can only come from Draw itself.
    Cap().ReleaseTextures(-1);
    m_g->RunDeferredRequests();
    Cap().SetLevel(0.0f);
    Cap().FadeOutFull(1.0f);
    EXPECT_EQ(Cap().m_nType, CScreenCapture::kTypeWave);
    // UpdateFade is not called here: the wait is counted in drawn frames, not in milliseconds.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Frame([&] { Cap().Draw(0); }).size(), 1u);
        EXPECT_FALSE(Cap().HasTexture(0)) << "frame " << frame;
    }
    const auto draws = Frame([&] { Cap().Draw(0); });
    EXPECT_TRUE(Cap().HasTexture(0));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(CueInt(draws[0].w[1]), 1080);
}

} // namespace
