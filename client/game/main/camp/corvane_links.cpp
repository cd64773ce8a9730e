/*
 * Looks up the links of the corvane slot diagram, places them on screen and times the light that
 * runs along them. No state is kept: results come from fixed tables, the tree record and levels
 * passed in, or a play time. LightStrength and LightSwing both build on LightPhase, so brightness
 * and angle agree for the same time.
 */
#include "game/main/camp/corvane_links.h"

#include <cstdlib>

#include "game/main/field/party_tables.h"

namespace corvane {

namespace {

// Outer links stand twice, once per direction with the same geometry, so that FindGlowLink can
// match the travel order; centre links run only outward from 0. FindLink needs the row with the
// lower slot first.
constexpr CorvaneLink kLinks[] = {
    {0, 1, 376, 146, -120}, {0, 2, 376, 120, -60}, {0, 3, 397, 107, 0},    {0, 4, 417, 120, 60},
    {0, 5, 417, 146, 120},  {0, 6, 397, 157, 180}, {6, 1, 374, 179, -60},  {1, 6, 374, 179, -60},
    {2, 3, 372, 99, 60},    {3, 2, 372, 99, 60},   {3, 4, 422, 99, 120},   {4, 3, 422, 99, 120},
    {4, 5, 444, 138, 180},  {5, 4, 444, 138, 180}, {5, 6, 420, 179, -120}, {6, 5, 420, 179, -120},
    {1, 2, 350, 138, 0},    {2, 1, 350, 138, 0},
};
// The glow of the centre links to slots 4 and 5 starts a little elsewhere.
constexpr CorvaneLink kGlowFour = {0, 4, 417, 119, 60};
constexpr CorvaneLink kGlowFive = {0, 5, 419, 146, 120};

constexpr int32_t kStrength[17] = {0, 0, 0, 0, 0, 0, 0, 2, 4, 8, 10, 12, 14, 16, 16, 16, 16};
constexpr int32_t kPhases = 32;
constexpr uint32_t kPhaseMs = 100;

// Walk directions whose light swings with the phase.
bool SwingsForward(int32_t from, int32_t to)
{
    constexpr int32_t kForward[][2] = {{6, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {1, 2}};
    for (const auto& pair : kForward) {
        if (pair[0] == from && pair[1] == to) {
            return true;
        }
    }
    return false;
}

// Both branches truncate a positive number, which pulls the result toward the middle from either
// side: x 376 gives 389 - 16 = 373, x 417 gives 425.
int32_t Spread(int32_t v, int32_t middle, int32_t above)
{
    constexpr float kSpread = 1.3f;
    if (v < above) {
        return middle - static_cast<int32_t>(kSpread * static_cast<float>(middle - v));
    }
    return static_cast<int32_t>(kSpread * static_cast<float>(v - middle) +
                                static_cast<float>(middle));
}

} // namespace

uint8_t LineSlot(const uint8_t* tree, int32_t line, int32_t n)
{
    if (tree == nullptr || line < 0 || line >= LineCount(tree) || n < 0 || n >= kLineSlots) {
        return kLineEnd;
    }
    return tree[kCorvaneLines + line * kCorvaneLineBytes + n];
}

int32_t LineCount(const uint8_t* tree)
{
    return tree != nullptr ? tree[kCorvaneLineCount] : 0;
}

const CorvaneLink* FindLink(int32_t a, int32_t b)
{
    const int32_t low = a < b ? a : b;
    const int32_t high = a < b ? b : a;
    for (const CorvaneLink& link : kLinks) {
        if (link.from == low && link.to == high) {
            return &link;
        }
    }
    return nullptr;
}

const CorvaneLink* FindGlowLink(int32_t from, int32_t to)
{
    if (from == kCentre && to == 4) {
        return &kGlowFour;
    }
    if (from == kCentre && to == 5) {
        return &kGlowFive;
    }
    for (const CorvaneLink& link : kLinks) {
        if (link.from == from && link.to == to) {
            return &link;
        }
    }
    return nullptr;
}

int32_t LinkCentreX(int32_t x, int32_t slide)
{
    return Spread(x, 389, 390) + slide - 8;
}

int32_t LinkCentreY(int32_t y)
{
    return Spread(y, 132, 133) - 7;
}

int32_t GlowingLinks(const uint8_t* tree, int32_t line, const uint16_t (&levels)[kSlots])
{
    int32_t lit = 0;
    for (int32_t n = 1; n < kLineSlots; ++n) {
        const uint8_t slot = LineSlot(tree, line, n);
        // The range test must come first: the end mark 255 would otherwise index past `levels`.
        // The line's first slot is not tested.
        if (slot >= kSlots || levels[slot] == 0) {
            break;
        }
        ++lit;
    }
    return lit;
}

int32_t LightPhase(uint32_t ms)
{
    return static_cast<int32_t>((ms / kPhaseMs) % kPhases);
}

int32_t LightStrength(uint32_t ms)
{
    // Folds the phase into a rise and fall around 16: 1000 ms is phase 10 and strength 10, and
    // phase 22 gives the same.
    const int32_t k = 16 - std::abs(LightPhase(ms) - 16);
    return kStrength[k];
}

int32_t LightSwing(int32_t from, int32_t to, uint32_t ms)
{
    const int32_t phase = LightPhase(ms);
    // The swing crosses 0 at phase 14; phase 10 gives -12 forward and 12 otherwise.
    return SwingsForward(from, to) ? 3 * phase - 42 : 42 - 3 * phase;
}

} // namespace corvane
