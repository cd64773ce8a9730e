// The slot diagram drawn over the corvane picture: the links of the tree
// lines, the glow of their open paths, the slot levels and the cursor mark.
#include <cmath>

#include "game/main/camp/ccorvanemenu.h"
#include "game/main/camp/corvane_links.h"
#include "game/main/cglobal.h"

namespace {

// Turns texels of the 256 wide sheet into texture coordinates: texel 64 becomes 0.25.
constexpr float kSheet = 1.0f / 256.0f;
constexpr float kRadiansPerDegree = 0.0174533f;
// A bit mask, not a factor. It leaves the colour bytes alone and turns alpha 0xFF into 0x8F, but
// alpha 0x70 into 0.
constexpr uint32_t kGlowFill = 0x8FFFFFFFu;
constexpr uint32_t kLightDark = 0x3F3F3F3Fu;
constexpr int32_t kLightRadius = 75;
constexpr int32_t kGlowLines = 4;
constexpr uint32_t kGlowColours[kGlowLines] = {0xFF8800, 0x4488FF, 0x00AA33, 0xFF8888};
constexpr uint32_t kDarkColours[kGlowLines] = {0xFF884400, 0xFF224488, 0xFF004411, 0xFF882222};

// Where the level marks and the cursor marks of slots 0-6 stand.
constexpr int32_t kLevelPoint[corvane::kSlots][2] = {
    {397, 125}, {338, 161}, {338, 92}, {397, 61}, {457, 92}, {457, 161}, {397, 189},
};
// Each point lies 23 left of and 15 above the same slot's level point, so a slot that moves has to
// be changed in both tables.
constexpr int32_t kMarkPoint[corvane::kSlots][2] = {
    {374, 110}, {315, 146}, {315, 77}, {374, 46}, {434, 77}, {434, 146}, {374, 174},
};

// A quad of the 256 x 256 sheet from texel (u0, v0) to (u1, v1), rotated by
// `degrees` about its centre.
void Quad(int32_t tex, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t u0, int32_t v0,
          int32_t u1, int32_t v1, uint32_t colour, uint32_t dark, float degrees)
{
    CYr6Calc::DrawTexRect(tex, x0, y0, x1, y1, static_cast<float>(u0) * kSheet,
                          static_cast<float>(v0) * kSheet, static_cast<float>(u1) * kSheet,
                          static_cast<float>(v1) * kSheet, colour, dark,
                          degrees * kRadiansPerDegree);
}

// Cuts toward zero: 0.5 gives 37 and -0.5 gives -37.
int32_t Trunc75(double value)
{
    return static_cast<int32_t>(kLightRadius * value);
}

} // namespace

// Draws a link between each two neighbours on the line, whatever their levels. The end marker in
// either place stops the line, while a pair with no link entry is skipped and the walk goes on.
void CCorvaneMenu::DrawLinks(int32_t line, uint32_t colour, const uint8_t* tree, int32_t,
                             int32_t texture, int32_t slide)
{
    for (int32_t k = 0; k + 1 < corvane::kLineSlots; ++k) {
        const uint8_t a = corvane::LineSlot(tree, line, k);
        const uint8_t b = corvane::LineSlot(tree, line, k + 1);
        if (a == corvane::kLineEnd || b == corvane::kLineEnd) {
            break;
        }
        const CorvaneLink* link = corvane::FindLink(a, b);
        if (link == nullptr) {
            continue;
        }
        const int32_t cx = corvane::LinkCentreX(link->x, slide);
        const int32_t cy = corvane::LinkCentreY(link->y);
        const auto angle = static_cast<float>(link->angle);
        // A link from the centre slot has its own artwork and is 64 high instead of 80: before
        // rotation it reaches 24 above the link point and 40 below it.
        if (link->from == corvane::kCentre) {
            Quad(texture, cx - 16, cy - 24, cx + 16, cy + 40, 144, 160, 176, 240, colour, 0, angle);
        } else {
            Quad(texture, cx - 16, cy - 40, cx + 16, cy + 40, 32, 32, 64, 112, colour, 0, angle);
        }
    }
}

// Lights the first links of the line, as many as GlowingLinks counts from the slot levels. The
// early returns come before the draw state is changed, so they have nothing to put back.
void CCorvaneMenu::DrawLinkGlow(int32_t line, uint32_t colour, const uint8_t* tree, int32_t chr,
                                int32_t texture, int32_t slide)
{
    if (g_pGlobal == nullptr || chr < 0 || chr >= kCharacters) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    uint16_t levels[corvane::kSlots];
    for (int32_t n = 0; n < corvane::kSlots; ++n) {
        levels[n] = static_cast<uint16_t>(g.GetQuartzSlotLevel(chr, n));
    }
    const int32_t lit = corvane::GlowingLinks(tree, line, levels);
    if (lit == 0) {
        return;
    }
    const bool coloured = line >= 0 && line < kGlowLines;
    // Of the caller's colour just the alpha is kept; the line's own colour supplies the rest. A
    // line outside 0 to 3 gets 0 throughout, alpha included.
    const uint32_t glow = coloured ? (colour & 0xFF000000u) | kGlowColours[line] : 0;
    const uint32_t dark = coloured ? kDarkColours[line] : 0;
    const uint32_t ms = g.m_Clock.m_dwTime;
    g.m_Window.SetGuState(0, 1, 0);
    for (int32_t k = 0; k < lit; ++k) {
        const uint8_t from = corvane::LineSlot(tree, line, k);
        const uint8_t to = corvane::LineSlot(tree, line, k + 1);
        const CorvaneLink* link = corvane::FindGlowLink(from, to);
        if (link == nullptr) {
            continue;
        }
        const int32_t cx = corvane::LinkCentreX(link->x, slide);
        const int32_t cy = corvane::LinkCentreY(link->y);
        const auto angle = static_cast<float>(link->angle);
        if (link->from == corvane::kCentre) {
            // The fill is drawn in two passes, each with its alpha cut down by the kGlowFill mask.
            for (int twice = 0; twice < 2; ++twice) {
                Quad(texture, cx - 11, cy - 19, cx + 11, cy + 36, 112, 192, 128, 256,
                     glow & kGlowFill, 0, angle);
            }
            // The sampled strip moves one texel every 100 ms and starts over after 32, a cycle of
            // 3.2 seconds. At 1250 ms the offset is 12, so it covers v 188 to 220.
            const auto flow = static_cast<int32_t>(176 + (ms / 100) % 32);
            Quad(texture, cx - 1, cy - 19, cx + 1, cy + 36, 97, flow, 101, flow + 32, glow, dark,
                 angle);
            continue;
        }
        for (int twice = 0; twice < 2; ++twice) {
            Quad(texture, cx - 16, cy - 40, cx + 16, cy + 40, 128, 32, 160, 112, glow & kGlowFill,
                 0, angle);
        }
        Quad(texture, cx - 17, cy - 40, cx + 17, cy + 40, 64, 32, 96, 112, glow, dark, angle);
        const int32_t strength = corvane::LightStrength(ms);
        // Scales strength 0 to 16 to alpha 0 to 255, so 8 gives 127. A strength above 16 would
        // lose its high bits in the shift below.
        const auto alpha = static_cast<uint32_t>(static_cast<float>(strength) / 16.0f * 255.0f);
        // The alpha is combined with the glow's by bits, not multiplied, so a glow at alpha 0xFF
        // passes the light's alpha through unchanged.
        const uint32_t light = glow & (alpha << 24 | 0x00FFFFFFu);
        const int32_t swing = corvane::LightSwing(from, to, ms);
        const double base = (link->angle + 180) * static_cast<double>(kRadiansPerDegree);
        const double moved = (link->angle + swing + 180) * static_cast<double>(kRadiansPerDegree);
        // The light moves on an arc of radius 75. Its offset is the arc point at the swung angle
        // minus the one at the link's own angle, so with a swing of 0 the two cancel and it sits
        // on the link's centre.
        const int32_t lx = cx + Trunc75(std::cos(moved)) - Trunc75(std::cos(base));
        const int32_t ly = cy + Trunc75(std::sin(moved)) - Trunc75(std::sin(base));
        Quad(texture, lx - 17, ly - 40, lx + 17, ly + 40, 96, 32, 127, 112, light,
             dark & kLightDark, angle + static_cast<float>(swing));
    }
    g.m_Window.SetGuState(0, 0, 0);
}

// Goes by the character's row order, so InitSlotOrder must have run: with a zeroed table the
// centre's mark would be drawn seven times and the others not at all.
void CCorvaneMenu::DrawLevelMarks(uint32_t colour, int32_t chr, int32_t slide)
{
    if (m_ == nullptr || g_pGlobal == nullptr || chr < 0 || chr >= kCharacters) {
        return;
    }
    for (int32_t row = 0; row < kRows; ++row) {
        const int32_t n = m_abSlotOrder[chr][row];
        if (n >= corvane::kSlots) {
            continue;
        }
        const int32_t level = g_pGlobal->GetQuartzSlotLevel(chr, n);
        const int32_t x = kLevelPoint[n][0] + slide;
        const int32_t y = kLevelPoint[n][1];
        // The level picks a 16 texel wide cell: level 2 takes u 224 to 240. Level 3 is the last
        // that fits, as level 4 would start at 256, the sheet's edge.
        Quad(m_->m_nIconTex, x, y, x + 16, y + 16, 192 + 16 * level, 112, 208 + 16 * level, 128,
             colour, 0, 0.0f);
    }
}

void CCorvaneMenu::DrawCursorMark(uint32_t colour, int32_t chr, int32_t texture, int32_t slide)
{
    if (m_ == nullptr || g_pGlobal == nullptr) {
        return;
    }
    // The list's cursor row is turned into a slot here, so the mark on the picture follows the
    // list.
    const int32_t n = SlotAt(chr, GetCursorIndex());
    if (n < 0 || n >= corvane::kSlots) {
        return;
    }
    const int32_t x = kMarkPoint[n][0] + slide;
    const int32_t y = kMarkPoint[n][1];
    Quad(texture, x, y, x + 32, y + 48, 0, 32, 32, 80, colour, 0, 0.0f);
    // This moves the second quad alone. A wave of 0 lifts it by 2, 0.5 leaves it in place and 1
    // lowers it by 1.
    const auto drop = static_cast<int32_t>(3.0f * g_pGlobal->m_Clock.m_fWave - 2.0f);
    Quad(texture, x, y + drop, x + 32, y + drop + 16, 0, 96, 32, 112, colour, 0, 0.0f);
}
