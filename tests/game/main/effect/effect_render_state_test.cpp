/*
 * Runs SetEffectRenderState against a target that logs every call as text, then compares the log
 * with the list a table row expects. A row gives the flags in force before, the new flags and the
 * two fog inputs. Rows with kEffRsAll as the previous flags expect a full set of states, while the
 * others expect just what differs. Since the log is an ordered list, the tests pin the order of
 * the calls as well as their values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/effect/effect_render_state.h"

namespace {

// Records the states as "kind=value" ("kind=value/extra" for the alpha
// test) and the fog as "fog on" / "fog off".
class RecordingTarget final : public EffRenderTarget {
public:
    explicit RecordingTarget(bool fogMode) : m_fogMode(fogMode) {}
    void SetGuState(int32_t kind, int32_t value, int32_t extra) override
    {
        std::string call = std::to_string(kind) + "=" + std::to_string(value);
        // The extra is logged for kind 3 alone, so an extra passed with another kind does not
        // affect a comparison.
        if (kind == 3) {
            call += "/" + std::to_string(extra);
        }
        m_calls.push_back(call);
    }
    // Fog goes into the same list as the states, so its place among them is checked too.
    void SetFog(bool on) override { m_calls.push_back(on ? "fog on" : "fog off"); }
    bool FogMode() const override { return m_fogMode; }

    bool m_fogMode;
    std::vector<std::string> m_calls;
};

// Take ChangeMultiplyAfterNormal: going from 0x2 to 0x40 leaves the depth and cull bits as they
// were, so the row lists no kind 12, 19, 14, 9 or 10, just the fog calls and then the blend pair
// 0=2 and 3=1/1.
struct StateCase {
    const char* name;
    uint32_t previous;
    uint32_t flags;
    bool fogMode;
    // With 0 the fog goes off even when fogMode is true, as FogNotAllowed shows.
    int32_t fogAllowed;
    std::vector<std::string> calls;
};

// Depth test on/off as three states: kinds 12, 19 and the compare 14.
const std::vector<StateCase> kCases = {
    {"AddAfterAddOnlyDecidesFog", 0x4, 0x4, true, 1, {"fog on", "fog off"}},
    {"AddAfterAddWithoutFogMode", 0x4, 0x4, false, 1, {"fog off"}},
    {"PlainAfterMultiplyResetsBlendOnly", 0x40, 0x0, false, 1, {"fog off", "0=0", "3=1/8"}},
    {"DepthOnlyIgnoresNoWriteAndNoTest", kEffRsAll, 0x10 | 0x400 | 0x20, true, 1,
     {"10=0", "0=3", "9=1", "12=1", "19=1", "3=1/8"}},
    {"DepthOnlyInChangeModeSetsEverything", 0x2, 0x10 | 0x800, true, 1,
     {"10=1", "0=3", "9=1", "12=1", "19=1", "3=1/8"}},
    {"FullNormal", kEffRsAll, 0x2, true, 1,
     {"12=1", "19=1", "14=0", "9=1", "10=0", "fog on", "0=0", "3=1/8"}},
    {"FullAddTurnsFogOff", kEffRsAll, 0x4 | 0x400, true, 1,
     {"12=1", "19=1", "14=0", "9=0", "10=0", "fog on", "fog off", "0=1", "3=1/2"}},
    {"FullMultiplyNoTestReversedCull", kEffRsAll, 0x40 | 0x20 | 0x8000, false, 1,
     {"12=0", "19=0", "14=4", "9=1", "10=2", "fog off", "0=2", "3=1/1"}},
    {"FullSubtractNoCull", kEffRsAll, 0x10000 | 0x800, true, 1,
     {"12=1", "19=1", "14=0", "9=1", "10=1", "fog on", "0=15"}},
    {"FullDefaultBlend", kEffRsAll, 0x80, true, 1,
     {"12=1", "19=1", "14=0", "9=1", "10=0", "fog on", "0=0", "3=1/8"}},
    {"FogOffBit2000", kEffRsAll, 0x2000, true, 1,
     {"12=1", "19=1", "14=0", "9=1", "10=0", "fog off", "0=0", "3=1/8"}},
    {"FogOffBit80000", 0x0, 0x80000, true, 1, {"fog off"}},
    {"FogNotAllowed", 0x0, 0x0, true, 0, {"fog off"}},
    {"ChangeDepthAndCull", 0x20 | 0x800, 0x400, false, 1,
     {"12=1", "19=1", "14=0", "9=0", "10=0", "fog off"}},
    {"ChangeToNoTestAndReversedCull", 0x400, 0x20 | 0x8000, false, 1,
     {"12=0", "19=0", "14=4", "9=1", "10=2", "fog off"}},
    {"ChangeKeepsEqualBlend", 0x10000, 0x10000, false, 1, {"fog off"}},
    {"ChangeNormalAfterSubtract", 0x10000, 0x2, false, 1, {"fog off", "0=0", "3=1/8"}},
    {"ChangeMultiplyAfterNormal", 0x2, 0x40, true, 1, {"fog on", "fog off", "0=2", "3=1/1"}},
    {"ChangeExplicitNormalAfterAdd", 0x4, 0x80, false, 1, {"fog off", "0=0", "3=1/8"}},
    {"ChangePlainAfterPlainSendsNoBlend", 0x0, 0x0, true, 1, {"fog on"}},
};

class EffectRenderStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(EffectRenderStateTest, SendsTheStatesTheFlagsAsk)
{
    const StateCase& c = GetParam();
    RecordingTarget target(c.fogMode);
    // The call takes the previous flags last, whereas a row lists them before the new ones.
    SetEffectRenderState(target, c.flags, c.fogAllowed, c.previous);
    EXPECT_EQ(target.m_calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Flags, EffectRenderStateTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             // The row name becomes part of the test name, so it must be unique
                             // and hold only letters and digits.
                             return std::string(info.param.name);
                         });

} // namespace
