#pragma once

#include <cstdint>

// The geometry and timing of the corvane slot diagram: the links that join
// the slots of a tree line, where each is drawn, which of them glow and the
// running light that travels along a glowing outer link. Screen pixels of
// the 480 x 272 screen; angles in degrees.

struct CorvaneLink {
    uint8_t from;
    uint8_t to;
    int16_t x; // base point
    int16_t y;
    int16_t angle;
};

// A tree record: 7 slot attributes, the line count at byte 9 and the lines
// (8 bytes each: up to 7 slots, then 255) from byte 10.
namespace corvane {

constexpr int kSlots = 7;
constexpr int kLineSlots = 7;
constexpr uint8_t kLineEnd = 255;
constexpr uint8_t kCentre = 0;

// Slot n of line `line` of `tree`, kLineEnd past its end.
uint8_t LineSlot(const uint8_t* tree, int32_t line, int32_t n);
// The tree's line count.
int32_t LineCount(const uint8_t* tree);

// The link drawn between slots a and b (either order); null when the table
// has none.
const CorvaneLink* FindLink(int32_t a, int32_t b);
// The link whose glow runs from `from` to `to` (travel order, with the glow's
// own base points for 0-4 and 0-5); null when the table has none.
const CorvaneLink* FindGlowLink(int32_t from, int32_t to);

// The drawn centre of a base point: the point spread by 1.3 about (389, 132),
// truncated toward that middle, then moved by (slide - 8, -7).
int32_t LinkCentreX(int32_t x, int32_t slide);
int32_t LinkCentreY(int32_t y);

// How many links of line `line` glow: walking from its first slot, each
// next slot that is open (`levels[slot]` not 0) lights the link to it; the
// walk ends at the first closed slot, at the end mark, or at a slot number
// of 7 or more.
int32_t GlowingLinks(const uint8_t* tree, int32_t line, const uint16_t (&levels)[kSlots]);

// The running light's phase 0-31 at play time `ms`.
int32_t LightPhase(uint32_t ms);
// Its strength 0-16: zero for phases 0-6 and 26-31, 16 around phase 16.
int32_t LightStrength(uint32_t ms);
// Its swing angle: rising with the phase for the walk directions 6-1, 2-3,
// 3-4, 4-5, 5-6 and 1-2, falling for the others.
int32_t LightSwing(int32_t from, int32_t to, uint32_t ms);

} // namespace corvane
