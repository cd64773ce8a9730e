/*
 * Drives whole frames of the window against a recording device and a clock the tests move by hand,
 * then checks pacing, pictures and recovery. The usual path is BeginFrame, SetGuState calls that
 * fill a draw list, EndFrame with its present, then Take, after which CallsOf picks out the device
 * calls by kind. Clock, window, host and device belong to the fixture and carry over from one
 * frame to the next inside a test, so many expectations depend on the frames run before them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/null_window_fixture.h"
#include "system/cpu.h"

namespace {

// The pre-transformed vertex the present draws with.
struct QuadVertex {
    // The recorded bytes are copied straight over this struct, so field order and sizes must match
    // what the present submits: 16 bytes of position, two 4-byte colours and 32 bytes of texture
    // coordinates, 56 in all.
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    // One u, v pair for each of four texture coordinate sets.
    float uv[4][2];
};

std::vector<QuadVertex> Vertices(const HostDeviceCall& draw)
{
    // The vertex count comes from the byte count; the division drops a remainder smaller than one
    // vertex, so the copy below never reads past the recorded data.
    std::vector<QuadVertex> vertices(draw.data.size() / sizeof(QuadVertex));
    std::memcpy(vertices.data(), draw.data.data(), vertices.size() * sizeof(QuadVertex));
    return vertices;
}

class FrameTest : public NullWindowTest {
protected:
    void SetUp() override
    {
        NullWindowTest::SetUp();
        ASSERT_EQ(Start(), 1);
        // Drops the calls made while starting, so that the counts in the tests cover only their
        // own frames.
        m_device->ClearCalls();
    }
};

// Sixty intervals of 33 or 34 ms must add up to two seconds: 40 x 33 + 20 x 34 = 2000. That is why
// exactly 20 long frames are expected. The counters follow from 61 frames at two ticks each.
TEST_F(FrameTest, TwoTicksAFrameMakeThirtyFramesASecondIn33_33_34Steps)
{
    std::vector<uint32_t> presents;
    for (int frame = 0; frame < 61; ++frame) {
        RunFrame(0);
        presents.push_back(m_clock.Now());
    }
    EXPECT_EQ(presents[60] - presents[30], 1000u);
    int longFrames = 0;
    for (size_t i = 1; i < presents.size(); ++i) {
        uint32_t length = presents[i] - presents[i - 1];
        ASSERT_TRUE(length == 33 || length == 34) << length;
        longFrames += length == 34 ? 1 : 0;
    }
    EXPECT_EQ(longFrames, 20);
    EXPECT_EQ(m_window->m_tick, 122u);
    EXPECT_EQ(m_window->m_halfTick, 61u);
    EXPECT_NEAR(m_window->m_frameRate, 30.0f, 0.01f); // the second 30 presents
    EXPECT_FLOAT_EQ(m_window->GetFrameSteps(), 1);
}

TEST_F(FrameTest, ALateFrameDoesNotSleepAndTheSpeedFactorIsClamped)
{
    RunFrame(0);
    RunFrame(0);
    ASSERT_EQ(m_window->BeginFrame(), 1);
    m_clock.Advance(200); // a stall
    // Read after the stall, so that only sleeping done inside EndFrame could change the total.
    uint32_t slept = m_clock.m_slept;
    ASSERT_EQ(m_window->EndFrame(), 1);
    EXPECT_EQ(m_clock.m_slept, slept);
    // The schedule restarts from the present moment instead of catching up on the ticks missed
    // during the stall.
    EXPECT_EQ(m_window->m_nextTick, static_cast<int32_t>(m_clock.Now() + 16));
    // A paced frame of about 33 ms has factor 1.0, so a gap of 200 ms or more would give about six
    // without the upper bound.
    EXPECT_FLOAT_EQ(m_window->m_speedFactor, 2.0f);
    EXPECT_EQ(m_window->GetFrameSteps(), 2);

    // The next frame is paced from there: 16 ms and one more tick.
    RunFrame(0);
    EXPECT_NEAR(m_window->m_speedFactor, 1.0f, 0.05f);

    // A present right after another gives the lower bound.
    m_window->m_lastPresent = m_clock.Now() - 5;
    m_window->PresentNoWait();
    EXPECT_FLOAT_EQ(m_window->m_speedFactor, 0.5f);
}

// The picture is 800 wide and 450 high, a 16:9 band centred in 600 rows: (600 - 450) / 2 = 75
// above it, and 75 + 450 = 525 is its lower edge.
TEST_F(FrameTest, ThePresentShowsTheFrameInTheLetterboxBand)
{
    RunFrame(0x336699);
    Take();
    std::vector<HostDeviceCall> clears = CallsOf(HostCallOp::Clear);
    // One clear comes from the frame's own colour, the other from the present, which blacks out
    // the window before the quad is drawn.
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[1].a, HostClear::Target); // the bands, black
    EXPECT_EQ(clears[1].b, 0u);
    std::vector<HostDeviceCall> draws = CallsOf(HostCallOp::DrawUser);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].a, HostPrim::TriangleStrip);
    std::vector<QuadVertex> quad = Vertices(draws[0]);
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_EQ(quad[0].x, 0.0f);
    EXPECT_EQ(quad[0].y, 75.0f);
    EXPECT_EQ(quad[3].x, 800.0f);
    EXPECT_EQ(quad[3].y, 525.0f);
    // Texture coordinates are shifted by half a texel of the 1024-texel target, so they run from
    // 0.5 / 1024 at the top left to 600.5 / 1024 at the bottom edge.
    EXPECT_FLOAT_EQ(quad[0].uv[0][0], 0.5f / 1024);
    EXPECT_FLOAT_EQ(quad[3].uv[3][1], 600.5f / 1024);
    EXPECT_EQ(quad[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(quad[0].specular, 0xFF000000u);
    EXPECT_EQ(CallsOf(HostCallOp::Present).size(), 1u);
    // The present changed states on the device directly: their shadows no
    // longer claim to know the device's value.
    EXPECT_EQ(m_window->m_rsShadow[HostRs::SrcBlend], 0xFFFFFFFFu);
    EXPECT_EQ(m_window->m_tssShadow[0][HostTss::ColorOp], 0xFFFFFFFFu);
}

// With a length of 4 the saved picture's alpha is 255 times the frames left over 4, cut to an
// integer: 191 for three, 127 for two, 63 for one. The fifth frame draws the current picture
// alone.
TEST_F(FrameTest, ACrossFadeBlendsTheSavedPictureOutOverItsFrames)
{
    m_window->StartCrossFade(4);
    std::vector<std::vector<uint32_t>> alphas;
    for (int frame = 0; frame < 5; ++frame) {
        RunFrame(0);
        Take();
        std::vector<uint32_t> frameAlphas;
        for (const HostDeviceCall& draw : CallsOf(HostCallOp::DrawUser)) {
            // The top byte of the diffuse colour is its alpha; the quad's first vertex stands for
            // all four.
            frameAlphas.push_back(Vertices(draw)[0].diffuse >> 24);
        }
        alphas.push_back(frameAlphas);
    }
    // First frame: the picture and its copy into the saved-picture target.
    EXPECT_EQ(alphas[0], (std::vector<uint32_t>{255, 255}));
    EXPECT_EQ(alphas[1], (std::vector<uint32_t>{255, 191}));
    EXPECT_EQ(alphas[2], (std::vector<uint32_t>{255, 127}));
    EXPECT_EQ(alphas[3], (std::vector<uint32_t>{255, 63}));
    EXPECT_EQ(alphas[4], (std::vector<uint32_t>{255}));
}

// Both fades take 15 frames. Going to black, the grey of frame n is (14 - n) x 255 / 15, so the
// first frame already shows 238, frame 14 reaches 0 and later frames stay there. Going to white,
// the diffuse colour stays full and the specular colour rises to 255.
TEST_F(FrameTest, LoadingFramesFadeToBlackOrWhiteAndWaitForTheirTick)
{
    ASSERT_EQ(m_window->SetLoadingCallback(0, nullptr, 1), 1);
    EXPECT_EQ(m_window->m_loadingFadeMode, 0);
    uint8_t target = m_window->m_frameTarget;
    ASSERT_EQ(m_window->SetLoadingCallback(1, nullptr, 1), 1);

    std::vector<uint32_t> greys;
    for (int frame = 0; frame < 17; ++frame) {
        // 17 ms is enough for the next tick to fall due, so the first pump is accepted; the
        // second, at the same clock time, is turned away.
        m_clock.Advance(17);
        ASSERT_EQ(m_window->PumpMessagesLoading(), 1);
        EXPECT_EQ(m_window->PumpMessagesLoading(), 0); // its tick is not due yet
        ASSERT_EQ(m_window->PresentNoWait(), 1);
        Take();
        greys.push_back(Vertices(CallsOf(HostCallOp::DrawUser)[0]).front().diffuse & 0xFF);
    }
    // The cast lets the expected value wrap from 255 to 0 just as the 8-bit member does.
    EXPECT_EQ(m_window->m_frameTarget, static_cast<uint8_t>(target + 1));
    EXPECT_EQ(greys[0], 14u * 255 / 15);
    EXPECT_EQ(greys[14], 0u);
    EXPECT_EQ(greys[16], 0u);

    ASSERT_EQ(m_window->SetLoadingCallback(2, nullptr, 1), 1);
    for (int frame = 0; frame < 15; ++frame) {
        m_clock.Advance(17);
        ASSERT_EQ(m_window->PumpMessagesLoading(), 1);
        ASSERT_EQ(m_window->PresentNoWait(), 1);
    }
    Take();
    std::vector<HostDeviceCall> draws = CallsOf(HostCallOp::DrawUser);
    // Counted from the end, because the loading picture is the last draw but one.
    QuadVertex last = Vertices(draws[draws.size() - 2]).front(); // the loading picture
    EXPECT_EQ(last.diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(last.specular & 0xFF, 255u);
}

TEST_F(FrameTest, TabHeldInvertsTheSeekSimulationUntilItIsLetGo)
{
    // Static storage lets the lambdas below use both flags without capturing them.
    static bool s_loaded = false;
    static bool seek = false;
    m_window->SetDiscSeekLink(
        {[] { return s_loaded; }, [] { return seek; }, [](bool on) { seek = on; }});
    m_host->m_tabHeld = true;
    RunFrame(0);
    EXPECT_FALSE(seek); // no index loaded: Tab does nothing

    s_loaded = true;
    RunFrame(0);
    EXPECT_TRUE(seek);
    // A key held over several frames inverts the flag once, not at each frame.
    RunFrame(0);
    EXPECT_TRUE(seek);
    seek = false; // set back by someone else while Tab is held: that wins
    RunFrame(0);
    EXPECT_FALSE(seek);
    // Letting go inverts the value found at that moment. It is false here, so it becomes true,
    // although it was also false before Tab was pressed: no earlier value is restored.
    m_host->m_tabHeld = false;
    RunFrame(0);
    EXPECT_TRUE(seek);
    s_loaded = false;
}

TEST_F(FrameTest, EndFrameRunsTheShellsHooksAroundThePresent)
{
    std::vector<std::string> order;
    // The hooks capture nothing; the vector reaches them through the context pointer given to
    // SetEndFrameHooks.
    auto before = [](void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back("before");
    };
    auto after = [](void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back("after");
    };
    m_window->SetEndFrameHooks(before, after, &order);
    ASSERT_EQ(m_window->BeginFrame(), 1);
    uint32_t tick = m_window->m_tick;
    ASSERT_EQ(m_window->EndFrame(), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(m_window->m_tick, tick + 2);
    EXPECT_EQ(m_window->m_frameTimeIndex, 1);
}

// --- Loss and capture ---------------------------------------------------------------------

TEST_F(FrameTest, ALostDeviceIsResetAndItsResourcesAndStatesAreBuiltAgain)
{
    RunFrame(0);
    ASSERT_EQ(m_window->BeginFrame(), 1);
    m_window->SetGuState(17, 0, 0);
    // The same call is repeated after the reset and must answer 1 again, although the value has
    // not changed.
    EXPECT_EQ(m_window->SetRenderState(HostRs::FogEnable, 1), 1);
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(21, 0, 0);
    ASSERT_EQ(m_window->EndFrame(), 1);
    // A copy of the handle, because the reset replaces the member it is compared with.
    HostTexture before = m_window->m_frameTexture[0];

    // The device reports itself lost for three checks, and BeginFrame sleeps once for each before
    // it resets.
    m_window->SimulateDeviceLoss(3);
    uint32_t sleeps = m_clock.m_sleeps;
    m_device->ClearCalls();
    ASSERT_EQ(m_window->BeginFrame(), 1);
    EXPECT_EQ(m_clock.m_sleeps - sleeps, 3u); // waited through the lost checks
    Take();
    EXPECT_EQ(CallsOf(HostCallOp::Reset).size(), 1u);
    EXPECT_TRUE(s_boxes.empty());
    EXPECT_NE(m_window->m_frameTexture[0].id, before.id);
    EXPECT_EQ(m_device->Status(), HostDeviceStatus::Ok);

    // Every state reaches the new device again on its first use.
    m_window->SetGuState(17, 0, 0);
    EXPECT_EQ(m_window->SetRenderState(HostRs::FogEnable, 1), 1);
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(21, 0, 0);
    ASSERT_EQ(m_window->EndFrame(), 1);
}

TEST_F(FrameTest, AFailedResetIsToldOnceAndTriedAgainAtTheNextFrames)
{
    RunFrame(0);
    m_window->SimulateDeviceLoss(0);
    m_device->SimulateResetFailures(2);
    m_device->ClearCalls();
    RunFrame(0); // the reset fails: the frame runs, showing nothing
    RunFrame(0); // fails again, told only once
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "err: リストア失敗");
    EXPECT_NE(m_device->Status(), HostDeviceStatus::Ok);
    RunFrame(0);
    EXPECT_EQ(m_device->Status(), HostDeviceStatus::Ok);
    Take();
    // Three frames tried to reset, but only the attempt that succeeded appears among the recorded
    // calls.
    EXPECT_EQ(CallsOf(HostCallOp::Reset).size(), 1u);
    EXPECT_EQ(s_boxes.size(), 1u);
}

TEST_F(FrameTest, CaptureReadsTheLastFrameAsR5G6B5RowsOfTheTargetWidth)
{
    RunFrame(0x204060);
    const int32_t side = 1024;
    // The filler shows which pixels the capture leaves untouched.
    std::vector<uint16_t> pixels(static_cast<size_t>(side) * side, 0xAAAA);
    ASSERT_EQ(m_window->CaptureScreen(pixels.data(), 512, 272, 512, 272, 0, 0), 1);
    // 0x204060 in 5, 6 and 5 bits is 4, 16 and 12, and 4 << 11 | 16 << 5 | 12 = 0x220C.
    EXPECT_EQ(pixels[0], 0x220C);
    EXPECT_EQ(pixels[599 * side + 799], 0x220C);
    EXPECT_EQ(pixels[599 * side + 800], 0u);     // beyond the window, in the target
    EXPECT_EQ(pixels[600 * side], 0xAAAA);       // only `height` rows are written
    EXPECT_EQ(CPU::sm_isdraw.load(), 0);

    // Mid-frame, with list 0 open: it is drawn first, then left open again.
    ASSERT_EQ(m_window->BeginFrame(), 1);
    m_window->SetGuState(17, 0, 0);
    m_window->SetGuState(4, 0xFF0000, 0);
    ASSERT_EQ(m_window->CaptureScreen(pixels.data(), 512, 272, 512, 272, 1, 0), 1);
    EXPECT_EQ(pixels[0], 0xF800);
    // Bit 0 stands for list 0, which must still accept the submission and close that follow.
    EXPECT_EQ(CPU::sm_isdraw.load(), 0x01);
    EXPECT_EQ(m_window->GetDrawListId(), 0);
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(21, 0, 0);
    ASSERT_EQ(m_window->EndFrame(), 1);
}

} // namespace
