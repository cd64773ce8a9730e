/*
 * Checks what SetGuState does with each kind of request: the value it returns, the shadow copies
 * of device states it updates, and the commands it records. Most tests run with list 0 open and
 * read the shadows straight after the call, before anything reaches the device. Two go further and
 * submit their lists, one to look at the device calls and one to measure render times. The last
 * tests use the plain window fixture, for frame steps and for a window that was never started.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/system/local_time.h"
#include "support/null_window_fixture.h"
#include "system/cpu.h"

namespace {

// SetGuState calls recorded into an open list 0.
class GuStateTest : public NullWindowTest {
protected:
    void SetUp() override
    {
        NullWindowTest::SetUp();
        ASSERT_EQ(Start(), 1);
        // Opens list 0. TearDown closes it, so a test that closes the list itself has to open it
        // again before it ends.
        m_window->SetGuState(17, 0, 0);
    }
    void TearDown() override
    {
        m_window->SetGuState(21, 0, 0);
        NullWindowTest::TearDown();
    }
};

// One blend mode and the operation and factors it must select.
struct BlendCase {
    int32_t mode;
    uint32_t op;
    uint32_t src;
    uint32_t dest;
};

// GoogleTest finds this overload by argument type and prints the mode in failure messages instead
// of the struct's raw bytes.
void PrintTo(const BlendCase& c, std::ostream* out)
{
    *out << "mode " << c.mode;
}

// GuStateTest already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class BlendModeTest : public GuStateTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendModeTest, EveryModeBlendsAndReturnsThePreviousOne)
{
    const BlendCase& c = GetParam();
    // Starting each case from mode 1 gives the next call a known previous mode to return, and
    // makes mode 0 a real change too.
    EXPECT_EQ(m_window->SetGuState(0, 1, 0), 0); // DxInit left mode 0
    EXPECT_EQ(m_window->SetGuState(0, c.mode, 0), 1);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::BlendOp], c.op);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::SrcBlend], c.src);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::DestBlend], c.dest);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaBlendEnable], 1u);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::SpecularEnable], 1u);
    EXPECT_EQ(m_window->SetGuState(0, 0, 0), c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BlendModeTest,
    ::testing::Values(
        BlendCase{0, HostBlendOp::Add, HostBlend::SrcAlpha, HostBlend::InvSrcAlpha},
        BlendCase{7, HostBlendOp::Add, HostBlend::SrcAlpha, HostBlend::InvSrcAlpha},
        BlendCase{1, HostBlendOp::Add, HostBlend::SrcAlpha, HostBlend::One},
        BlendCase{2, HostBlendOp::Add, HostBlend::Zero, HostBlend::SrcColor},
        BlendCase{3, HostBlendOp::Add, HostBlend::Zero, HostBlend::One},
        BlendCase{9, HostBlendOp::Add, HostBlend::One, HostBlend::One},
        BlendCase{14, HostBlendOp::RevSubtract, HostBlend::SrcAlpha, HostBlend::One},
        BlendCase{15, HostBlendOp::Subtract, HostBlend::SrcAlpha, HostBlend::One}));

TEST_F(GuStateTest, AlphaTestDepthCullAndFogKindsSetTheirStates)
{
    EXPECT_EQ(m_window->SetGuState(3, 1, 15), 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaTestEnable], 1u);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaRef], 15u);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaFunc], HostCmp::Greater);
    // The call returns the previous reference value, not the previous switch. Turning the test off
    // does not keep the 99 given with it: the next call returns 0.
    EXPECT_EQ(m_window->SetGuState(3, 0, 99), 15);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaTestEnable], 0u);
    EXPECT_EQ(m_window->SetGuState(3, 0, 0), 0);

    // This switch works the other way round: 1 turns the alpha test off and 0 turns it on.
    m_window->SetGuState(32, 1, 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaTestEnable], 0u);
    m_window->SetGuState(32, 0, 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaTestEnable], 1u);

    m_window->SetGuState(10, 1, 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::CullMode], HostCull::None);
    // The command count shows that the invalid value records nothing, which the shadow alone could
    // not tell from setting the same mode again.
    int32_t before = m_window->Cue().Count(0);
    m_window->SetGuState(10, 3, 0); // no such value: nothing
    EXPECT_EQ(m_window->Cue().Count(0), before);
    m_window->SetGuState(10, 2, 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::CullMode], HostCull::Cw);

    const std::pair<int32_t, uint32_t> depthFuncs[] = {
        {2, HostCmp::GreaterEqual}, {3, HostCmp::Equal}, {4, HostCmp::Always},
        {5, HostCmp::Less},         {1, HostCmp::LessEqual}};
    for (const auto& [value, func] : depthFuncs) {
        m_window->SetGuState(14, value, 0);
        EXPECT_EQ(m_window->m_rsShadow[HostRs::ZFunc], func) << value;
    }
    m_window->SetGuState(12, 0, 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::ZEnable], 0u);
    // A nonzero value other than 1 also turns the depth test back on, after kind 12 switched it
    // off.
    m_window->SetGuState(19, 5, 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::ZEnable], 1u);
    m_window->SetGuState(9, 0, 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::ZWriteEnable], 0u);

    // The colour has its top bit set, so it is cast to pass through the signed parameter with its
    // bits unchanged.
    m_window->SetGuState(15, 1, static_cast<int32_t>(0xFF808080u));
    EXPECT_EQ(m_window->m_rsShadow[HostRs::FogEnable], 1u);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::FogColor], 0xFF808080u);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::FogVertexMode], 0u);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::FogTableMode], 0u);

    m_window->SetGuState(2, 1, 0);
    EXPECT_EQ(m_window->m_sampShadow[0][HostSamp::AddressV], HostAddress::Clamp);
    m_window->SetGuState(2, 5, 0);
    EXPECT_EQ(m_window->m_sampShadow[0][HostSamp::AddressU], HostAddress::Wrap);
    // Kind 7 sets the filters of sampler 1, while kind 2 above sets the addressing of sampler 0.
    m_window->SetGuState(7, 2, 0);
    EXPECT_EQ(m_window->m_sampShadow[1][HostSamp::MinFilter], HostFilter::Anisotropic);
    m_window->SetGuState(7, 0, 0);
    EXPECT_EQ(m_window->m_sampShadow[1][HostSamp::MagFilter], HostFilter::Point);
    EXPECT_EQ(m_window->SetGuState(33, 1, 0), 1);
}

// Three requests become clears with different targets: colour and depth, depth alone, colour
// alone. The alpha given is replaced by 0xFF, so 0x12204060 is recorded as 0xFF204060.
TEST_F(GuStateTest, ClearsForceOpaqueColourAndCarryTheirDepth)
{
    m_window->SetGuState(4, 0x12204060, 0);
    m_window->SetGuState(11, 0x10000, 0);
    m_window->SetGuState(40, 0x00FF00, 0);
    const stCueCommand* commands = m_window->Cue().Commands(0);
    ASSERT_EQ(m_window->Cue().Count(0), 3);
    EXPECT_EQ(commands[0].kind, 11);
    EXPECT_EQ(commands[0].w[0], HostClear::Target | HostClear::Depth);
    EXPECT_EQ(commands[0].w[1], 0xFF204060u);
    // Depth is recorded as a fixed-point number with 65536 for 1.0.
    EXPECT_EQ(commands[0].w[2], 65536u);
    EXPECT_EQ(commands[1].w[0], HostClear::Depth);
    EXPECT_EQ(commands[1].w[2], 0x10000u);
    EXPECT_EQ(commands[2].w[0], HostClear::Target);
    EXPECT_EQ(commands[2].w[1], 0xFF00FF00u);

    // Submitting and then closing the list brings its commands to the device before the calls are
    // taken.
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(21, 0, 0);
    Take();
    std::vector<HostDeviceCall> clears = CallsOf(HostCallOp::Clear);
    ASSERT_EQ(clears.size(), 3u);
    float depth;
    // The device call carries the depth as the bits of a float, so they are copied rather than
    // converted: 0x10000 / 65536 = 1.0.
    std::memcpy(&depth, &clears[1].c, 4);
    EXPECT_EQ(depth, 1.0f);
    // TearDown expects an open list.
    m_window->SetGuState(17, 0, 0);
}

// List 0 runs from 100 to 130 and list 1 from 110 to 150, giving 30 and 40 ms. Busy time counts
// the overlap once: 10 ms are added when list 1 is submitted, none when list 0 closes while list 1
// is still running, and 40 at the last close. The total is 50, not 70.
TEST_F(GuStateTest, ListsRenderTimesAreAccountedFromSubmissionToClose)
{
    // Closes the list opened by SetUp, so that the frame starts with none.
    m_window->SetGuState(21, 0, 0);
    ASSERT_EQ(m_window->BeginFrame(), 1);
    m_clock.m_now = 100;
    m_window->SetGuState(17, 0, 0);
    m_window->Cue().Push(11, 1, 0, 0);
    m_window->SetGuState(23, 0, 0);
    m_clock.m_now = 110;
    m_window->SetGuState(18, 0, 0);
    m_window->Cue().Push(11, 1, 0, 0);
    m_window->SetGuState(20, 0, 0);
    m_clock.m_now = 130;
    m_window->SetGuState(21, 0, 0);
    EXPECT_EQ(m_window->m_busyTime, 10u);
    EXPECT_EQ(m_window->m_renderTime[0], 30u);
    m_clock.m_now = 150;
    m_window->SetGuState(22, 0, 0);
    EXPECT_EQ(m_window->m_renderTime[1], 40u);
    EXPECT_EQ(m_window->m_busyTime, 50u);
    ASSERT_EQ(m_window->EndFrame(), 1);
    // The next BeginFrame moves the finished times into m_lastRenderTimes, with the busy time
    // third, and starts the sum from zero.
    ASSERT_EQ(m_window->BeginFrame(), 1);
    EXPECT_EQ(m_window->m_lastRenderTimes[0], 30u);
    EXPECT_EQ(m_window->m_lastRenderTimes[1], 40u);
    EXPECT_EQ(m_window->m_lastRenderTimes[2], 50u);
    EXPECT_EQ(m_window->m_busyTime, 0u);
    m_window->SetGuState(17, 0, 0);
}

TEST_F(NullWindowTest, FrameStepsFollowTheSpeedFactor)
{
    ASSERT_EQ(Start(), 1);
    // The second step begins at 1.75, not at 1.5 as ordinary rounding would have it, and a slow
    // factor of 0.5 still gives one step.
    const std::pair<float, int> cases[] = {{0.5f, 1}, {1.0f, 1}, {1.24f, 1}, {1.5f, 1},
                                           {1.74f, 1}, {1.75f, 2}, {2.0f, 2}};
    for (const auto& [factor, steps] : cases) {
        m_window->m_speedFactor = factor;
        EXPECT_EQ(m_window->GetFrameSteps(), steps) << factor;
    }
}

TEST_F(NullWindowTest, WithoutADeviceTheSwitchAnswersZeroButSettersStillRecord)
{
    EXPECT_EQ(m_window->SetGuState(0, 1, 0), 0);
    // Lengths of zero or less start no fade: no saved picture is requested and nothing is left to
    // count down.
    m_window->StartCrossFade(0);
    EXPECT_EQ(m_window->m_savedPictureRequest, 0);
    m_window->StartCrossFade(-3);
    EXPECT_EQ(m_window->m_crossFadeLeft, 0);
    m_window->StartCrossFade(4);
    EXPECT_EQ(m_window->m_savedPictureRequest, 1);
    EXPECT_EQ(m_window->m_crossFadeLength, 4);
    // Starts out zeroed, so a plausible year shows that the call filled it in.
    HostLocalTime time{};
    EXPECT_EQ(m_window->GetLocalTime(&time), 0);
    EXPECT_GE(time.year, 2020);
}

} // namespace
