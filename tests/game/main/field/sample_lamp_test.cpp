// The sample field's lamp, evaluated the way the field lights its characters
// and its lit effects: a warm tint near it, and no colour washed out to white
// even at the light itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ops_info.h"
#include "support/op2_writer.h"
#include "support/sample_field.h"
#include "support/sample_field_glow.h"
#include "support/sample_fishing.h"
#include "support/sample_scene.h"

namespace {

struct Lit {
    uint32_t shown; // the colour drawn: the lit colour plus the added colour
    int rise;       // the most any channel rose over the colour's own
    int redRise;
};

uint32_t Channel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

// What is drawn of `rgb` lit at `point`: a character starts from white and
// black and tints its own colour by the first and adds the second; an effect
// part starts from its colour and black and adds the second over the first.
Lit Light(const OPSInfo& ops, const CVector& point, uint32_t rgb, bool character)
{
    uint32_t c1 = character ? 0xFFFFFFFFu : 0xFF000000u | rgb;
    uint32_t c2 = 0xFF000000u;
    CGlobal::CalcPointLight(&ops, point, nullptr, &c1, &c2);
    Lit lit{0, 0, 0};
    for (int shift : {16, 8, 0}) {
        const uint32_t own = Channel(rgb, shift);
        const uint32_t tinted = character ? own * Channel(c1, shift) / 255 : Channel(c1, shift);
        const uint32_t shown = std::min<uint32_t>(255, tinted + Channel(c2, shift));
        lit.shown |= shown << shift;
        lit.rise = std::max(lit.rise, static_cast<int>(shown) - static_cast<int>(own));
        if (shift == 16) {
            lit.redRise = static_cast<int>(shown) - static_cast<int>(own);
        }
    }
    return lit;
}

TEST(SampleLamp, TintsWhatStandsUnderItWarmAndWashesNothingOutToWhite)
{
    Op2Desc desc = sample_field::Placement();
    ASSERT_EQ(desc.lights.size(), 1u);
    OPSInfo ops{};
    std::copy(std::begin(desc.ambient), std::end(desc.ambient), ops.m_afAmbient);
    ops.m_fOverflow = desc.overflow;
    ops.m_pLight = desc.lights.data();
    ops.m_nLight = 1;

    std::vector<uint32_t> colours(std::begin(sample_scene::kPartyChipRgb),
                                  std::end(sample_scene::kPartyChipRgb));
    colours.insert(colours.end(),
                   {sample_scene::kVillagerRgb, sample_scene::kHostRgb, sample_scene::kMonsterRgb,
                    sample_field_glow::kGlowRgb, sample_fishing::kRippleRgb});
    const stLight& lamp = desc.lights[0];
    // The light is strongest at its own place, whatever the order of the
    // point's components.
    const CVector at(lamp.m_afPos[0], lamp.m_afPos[1], lamp.m_afPos[2]);
    const CVector foot(lamp.m_afPos[0], lamp.m_afPos[1], 0.0f);
    constexpr int kQuarter = 64;
    for (uint32_t rgb : colours) {
        for (bool character : {true, false}) {
            const Lit strongest = Light(ops, at, rgb, character);
            EXPECT_LE(strongest.rise, kQuarter)
                << std::hex << rgb << (character ? " character" : " effect") << " shown as "
                << strongest.shown;
        }
        // A character standing under the lamp is lit warm by it.
        const Lit under = Light(ops, foot, rgb, true);
        if (Channel(rgb, 16) < 240) {
            EXPECT_GE(under.redRise, 16) << std::hex << rgb << " shown as " << under.shown;
        }
    }
}

} // namespace
