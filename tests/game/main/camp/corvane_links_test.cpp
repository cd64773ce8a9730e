/*
 * Checks the helpers that light up the links between the slots of a corvane tree: how many links
 * of a line glow, how strong the running light is and how far it swings at a given time, and where
 * each link is drawn. Glow counting reads a raw tree record and the slot levels; the light depends
 * only on the time and the direction of the link.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/camp/corvane_links.h"
#include "support/party_table_writer.h"

namespace {

// One character's tree record with the given lines.
std::string Tree(std::vector<std::vector<uint8_t>> lines)
{
    stCorvaneRow row;
    row.lines = std::move(lines);
    return CorvaneTable({row});
}

const uint8_t* Record(const std::string& table)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(table.data());
    // The table begins with the offset of its first record, low byte first: the bytes 0x10, 0x01
    // would mean 0x0110. The pointer is into the string, which must stay alive.
    return bytes + (bytes[0] | bytes[1] << 8);
}

TEST(CorvaneLinks, AnOpenPathGlowsUpToItsFirstClosedSlot)
{
    const std::string table = Tree({{0, 1, 2, 3}, {0, 4, 5}, {0, 6, 9, 1}});
    const uint8_t* tree = Record(table);
    struct Case {
        const char* name;
        int32_t line;
        uint16_t levels[corvane::kSlots];
        int32_t lit;
    };
    // Levels are indexed by slot number, not by place on the line. A line of four slots has three
    // links, and counting stops at the first closed slot, so 0-1-2-3 with slot 2 closed gives 1.
    const Case cases[] = {
        {"every slot open: every link", 0, {1, 1, 2, 1, 0, 0, 0}, 3},
        {"second outer slot closed: only the first link", 0, {1, 1, 0, 1, 0, 0, 0}, 1},
        {"first outer slot closed: no glow, even with later slots open",
         0,
         {1, 0, 1, 1, 1, 1, 1},
         0},
        {"a short line ends at its end mark", 1, {1, 1, 1, 1, 1, 1, 1}, 2},
        {"a slot number of 7 or more ends the walk", 2, {1, 1, 1, 1, 1, 1, 1}, 1},
        {"a line past the tree's count has no links", 3, {1, 1, 1, 1, 1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(corvane::GlowingLinks(tree, c.line, c.levels), c.lit) << c.name;
    }
    EXPECT_EQ(corvane::GlowingLinks(nullptr, 0, cases[0].levels), 0) << "no tree";
}

TEST(CorvaneLinks, RunningLightIsDarkForThirteenPhasesAndFullInTheMiddle)
{
    int dark = 0;
    for (uint32_t phase = 0; phase < 32; ++phase) {
        // A phase lasts 100 ms and 32 of them make a round of 3200 ms. Five whole rounds test the
        // wrap, and the 50 tests a time in the middle of a phase.
        const uint32_t ms = 3200 * 5 + phase * 100 + 50;
        const int32_t strength = corvane::LightStrength(ms);
        EXPECT_GE(strength, 0);
        EXPECT_LE(strength, 16);
        dark += strength == 0 ? 1 : 0;
        EXPECT_EQ(strength == 0, phase < 7 || phase > 25) << "phase " << phase;
    }
    // Phases 0 to 6 and 26 to 31 are dark, 7 + 6 = 13.
    EXPECT_EQ(dark, 13);
    EXPECT_EQ(corvane::LightStrength(1600), 16) << "phase 16";
    EXPECT_EQ(corvane::LightStrength(1300), 16) << "phase 13";
    EXPECT_EQ(corvane::LightStrength(700), 2) << "phase 7, the first lit one";
}

TEST(CorvaneLinks, TheLightSwingsWithThePhaseOneWayAndAgainstItTheOther)
{
    EXPECT_EQ(corvane::LightSwing(6, 1, 0), -42);
    // The swing is 3 times the phase minus 42 going forward round the ring, where slot 1 follows
    // slot 6, and the negative of that going back. That is why 6 to 1 and 1 to 2 share a sign.
    EXPECT_EQ(corvane::LightSwing(6, 1, 3100), 3 * 31 - 42);
    EXPECT_EQ(corvane::LightSwing(1, 6, 0), 42);
    EXPECT_EQ(corvane::LightSwing(2, 1, 1000), 42 - 30);
    EXPECT_EQ(corvane::LightSwing(1, 2, 1000), 30 - 42);
}

TEST(CorvaneLinks, LinksAreFoundInEitherOrderAndTheGlowHasItsOwnBasePoints)
{
    const CorvaneLink* outer = corvane::FindLink(6, 1);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->x, 374);
    EXPECT_EQ(outer->angle, -60);
    EXPECT_EQ(corvane::FindLink(1, 6), outer);
    const CorvaneLink* centre = corvane::FindLink(3, 0);
    ASSERT_NE(centre, nullptr);
    // The link was asked for as 3, 0, yet the record found has the centre as its start.
    EXPECT_EQ(centre->from, corvane::kCentre);
    EXPECT_EQ(centre->y, 107);
    EXPECT_EQ(corvane::FindLink(1, 3), nullptr) << "slots that are not neighbours";

    EXPECT_EQ(corvane::FindLink(0, 4)->y, 120);
    EXPECT_EQ(corvane::FindGlowLink(0, 4)->y, 119);
    EXPECT_EQ(corvane::FindLink(0, 5)->x, 417);
    EXPECT_EQ(corvane::FindGlowLink(0, 5)->x, 419);
    // FindLink accepts both orders, but a glow link is found only with the centre given first.
    EXPECT_EQ(corvane::FindGlowLink(4, 0), nullptr) << "the glow runs out from the centre";
}

TEST(CorvaneLinks, BasePointsSpreadAboutTheMiddleTruncatingTowardIt)
{
    // x: 389 - trunc(1.3 (389 - x)) below 390, trunc(1.3 (x - 389) + 389)
    // from there; then the slide and the -8, -7 offsets.
    EXPECT_EQ(corvane::LinkCentreX(376, 0), 389 - 16 - 8);
    // 1.3 * 28 + 389 is 425.4, cut to 425 before the offset is taken off.
    EXPECT_EQ(corvane::LinkCentreX(417, 0), 425 - 8);
    // The slide is added after the spreading and is not scaled by 1.3, so 48 stays 48.
    EXPECT_EQ(corvane::LinkCentreX(389, 48), 389 + 48 - 8);
    EXPECT_EQ(corvane::LinkCentreY(99), 132 - 42 - 7);
    EXPECT_EQ(corvane::LinkCentreY(179), 193 - 7);
    EXPECT_EQ(corvane::LinkCentreY(132), 132 - 7);
}

} // namespace
