#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/sample_at_bar.h"
#include "support/sample_battle.h"
#include "support/sample_battle_hud.h"

namespace {

using sample_battle_hud::Cell;

// A picture the large status panel draws near its gauge labels: its cell,
// where the panel puts the cell's top-left corner (relative to the panel),
// and whether it is drawn before the labels (under them) or after.
struct Piece {
    std::string name;
    const SampleCanvas* sheet;
    Cell cell;
    int32_t x;
    int32_t y;
};

// The panel draws the gauge labels' cell (u 16-32, v 64-112 of
// "battle.itp") at (52, 20) of the panel, over its portrait frame, its
// highlight and the member's face, and under the S-Break mark and the
// S-Break button. Every texel of the labels' words lands where none of
// those pictures has an opaque texel, so each word reads on the plate
// alone.
TEST(SamplePanelLabels, NoPortraitMarkOrButtonLiesOnTheGaugeLabels)
{
    const SampleCanvas battle = sample_at_bar::BattleSheet();
    const SampleCanvas ring = sample_battle_hud::RingSheet();
    std::vector<SampleCanvas> faces;
    for (int member = 0; member < sample_battle::kPartyMembers; ++member) {
        faces.push_back(sample_battle_hud::FaceSheet(member));
    }
    std::vector<Piece> pieces = {
        {"frame", &battle, {0, 0, 64, 64}, 0, 0},
        {"highlight", &battle, {160, 0, 224, 64}, 0, 0},
        {"lit mark", &ring, sample_battle_hud::MarkCell(true), 10, -6},
        {"unlit mark", &ring, sample_battle_hud::MarkCell(false), 10, -6},
    };
    for (int i = 0; i < 4; ++i) {
        pieces.push_back({"S-Break button " + std::to_string(i),
                          &ring,
                          {32 * i, 160, 32 * i + 32, 192},
                          28,
                          38});
    }
    for (size_t member = 0; member < faces.size(); ++member) {
        for (int face = 0; face < 4; ++face) {
            const int32_t u = face % 2 * 64;
            const int32_t v = face / 2 * 64;
            pieces.push_back(
                {"face " + std::to_string(face) + " of member " + std::to_string(member),
                 &faces[member],
                 {u, v, u + 64, v + 64},
                 -1,
                 -8});
        }
    }
    int inked = 0;
    for (const Piece& piece : pieces) {
        int crossed = 0;
        for (int32_t v = 64; v < 112; ++v) {
            for (int32_t u = 16; u < 32; ++u) {
                if (battle.At(u, v) >> 24 == 0) {
                    continue;
                }
                inked += &piece == &pieces.front() ? 1 : 0;
                const int32_t x = 52 + u - 16 - piece.x + piece.cell.x0;
                const int32_t y = 20 + v - 64 - piece.y + piece.cell.y0;
                if (x >= piece.cell.x0 && x < piece.cell.x1 && y >= piece.cell.y0 &&
                    y < piece.cell.y1 && piece.sheet->At(x, y) >> 24 != 0) {
                    ++crossed;
                }
            }
        }
        EXPECT_EQ(crossed, 0) << piece.name;
    }
    EXPECT_GT(inked, 3 * 20) << "the three words";
}

// The panel lays its gauges 5 pixels high from 24, 37 and 50 pixels under
// its top, its labels' cell from 20 and its numbers from 17, 30 and 43 with
// the small digits, 8 x 12 (half their cells' texels): each word lies beside
// its own gauge, from that gauge's top to the next one's, and the last ends
// three rows above the screen's bottom (the panel's bottom edge, 64 pixels
// under its top); each digit ends above its gauge, so that the numbers stand
// clear of the bars' colours.
TEST(SamplePanelLabels, EachLabelLiesBesideItsGaugeAndTheDigitsEndAboveIt)
{
    const SampleCanvas battle = sample_at_bar::BattleSheet();
    for (int row = 0; row < 3; ++row) {
        const int32_t from = 24 + 13 * row;
        const int32_t to = std::min<int32_t>(from + 13, 61);
        int inside = 0;
        for (int32_t y = 20; y < 68; ++y) {
            for (int32_t u = 16; u < 32; ++u) {
                if (battle.At(u, 64 + y - 20) >> 24 != 0 && y >= from && y < to) {
                    ++inside;
                }
            }
        }
        EXPECT_GT(inside, 20) << sample_battle_hud::kGaugeLabels[row];
    }
    int outside = 0;
    for (int32_t y = 20; y < 68; ++y) {
        for (int32_t u = 16; u < 32; ++u) {
            outside += battle.At(u, 64 + y - 20) >> 24 != 0 && (y < 24 || y >= 61) ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0) << "no word above the HP gauge or in the screen's last three rows";
    const SampleCanvas digits = sample_battle_hud::DigitSheet();
    const sample_battle_hud::NumberSheet& small = sample_battle_hud::kNumberSheets[1];
    for (int d = 0; d < 10; ++d) {
        int above = 0;
        int over = 0;
        for (int32_t v = small.v; v < small.v + small.height; ++v) {
            for (int32_t u = small.u + small.width * d; u < small.u + small.width * (d + 1); ++u) {
                if (digits.At(u, v) >> 24 != 0) {
                    (v - small.v < 2 * (24 - 17) ? above : over) += 1;
                }
            }
        }
        EXPECT_GT(above, 10) << "digit " << d;
        EXPECT_EQ(over, 0) << "digit " << d << " ends above its gauge";
    }
}

// The panels stand 104 pixels apart, and each one draws its portrait frame
// and its highlight (64 x 64 cells at u 0 and u 160 of "battle.itp") from
// its own left edge and the member's face one pixel left of it, after the
// panel on its left. That panel's gauges run 40 pixels from 68 with a
// one-pixel border, and its numbers' units digits (the small digits, whose
// fifth slot stands 4 x 8 - 8 pixels right of the point at 74) end 8
// pixels later: no opaque texel of the frame, the highlight or a face reaches
// the pixel right of the last of those, so that the left panel's numbers
// and gauges show whole.
TEST(SamplePanelLabels, NoPortraitReachesTheLeftPanelsNumbersOrGauges)
{
    constexpr int32_t kPitch = 104;
    constexpr int32_t kGaugeEnd = 68 + 40 + 1 - kPitch;   // past the border
    constexpr int32_t kDigitsEnd = 74 + 4 * 8 - 8 + 8 - kPitch; // past the units digit
    constexpr int32_t kClear = std::max(kGaugeEnd, kDigitsEnd) + 1;
    const SampleCanvas battle = sample_at_bar::BattleSheet();
    auto firstInk = [](const SampleCanvas& sheet, int32_t u0, int32_t v0, int32_t shift) {
        for (int32_t u = u0; u < u0 + 64; ++u) {
            for (int32_t v = v0; v < v0 + 64; ++v) {
                if (sheet.At(u, v) >> 24 != 0) {
                    return u - u0 + shift;
                }
            }
        }
        return 64;
    };
    EXPECT_GE(firstInk(battle, 0, 0, 0), kClear) << "frame";
    EXPECT_GE(firstInk(battle, 160, 0, 0), kClear) << "highlight";
    for (int member = 0; member < sample_battle::kPartyMembers; ++member) {
        const SampleCanvas faces = sample_battle_hud::FaceSheet(member);
        for (int face = 0; face < 4; ++face) {
            EXPECT_GE(firstInk(faces, face % 2 * 64, face / 2 * 64, -1), kClear)
                << "face " << face << " of member " << member;
        }
    }
}

} // namespace
