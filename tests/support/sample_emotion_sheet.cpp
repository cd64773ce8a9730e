/*
 * Paints the 256 x 256 texel sheet in memory, one group of frames per loop. Each of the three
 * loops turns a frame number into its cell's top left corner with CellX and CellY, then draws at
 * fixed offsets from that corner. Cells no loop visits keep the canvas's initial state.
 */
#include "support/sample_emotion_sheet.h"

namespace sample_emotion_sheet {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int32_t kCell = 32;
constexpr uint32_t kInkRgb = 0xFFFFFF;
constexpr uint32_t kBubbleRgb = 0x303848;
constexpr int kFirstBite = 2;
constexpr int kLastBite = 7;
constexpr int32_t kFirstBiteRadius = 12;
constexpr int kFirstRecord = 8;
constexpr int kFirstWait = 24;
constexpr int kWaitFrames = 4;

// Together with CellY: frame 26 is column 2, row 3, so its corner is x 64, y 96.
int32_t CellX(int frame)
{
    return frame % 8 * kCell;
}

int32_t CellY(int frame)
{
    return frame / 8 * kCell;
}

} // namespace

SampleCanvas Sheet()
{
    SampleCanvas sheet(kSide, kSide);
    // The radius uses integer division, so frames 2 to 7 get 12, 12, 13, 13, 14 and 15, within the
    // 16 texels from centre to cell edge.
    for (int frame = kFirstBite; frame <= kLastBite; ++frame) {
        const int32_t x = CellX(frame);
        const int32_t y = CellY(frame);
        // From the first frame on the disc holds the whole "!" (rows 6 to 26).
        const int32_t radius =
            kFirstBiteRadius + (frame - kFirstBite) * 3 / (kLastBite - kFirstBite);
        sheet.Disc(x + 16, y + 16, radius, kOpaque | kBiteRgb);
        sheet.Fill(x + 14, y + 6, x + 18, y + 20, kOpaque | kInkRgb);
        sheet.Fill(x + 14, y + 23, x + 18, y + 27, kOpaque | kInkRgb);
    }
    for (int lit = 0; lit < 2; ++lit) {
        const int frame = kFirstRecord + lit;
        const int32_t x = CellX(frame);
        const int32_t y = CellY(frame);
        // Halves all three channels at once; the mask drops any bit shifted in from the channel
        // above. 0xF0C030 becomes 0x786018.
        const uint32_t rgb = lit == 0 ? kRecordRgb : (kRecordRgb >> 1 & 0x7F7F7F);
        sheet.Disc(x + 16, y + 16, 15, kOpaque | rgb);
        sheet.Text("NEW", 12, x + 4, y + 9, kInkRgb);
    }
    for (int n = 0; n < kWaitFrames; ++n) {
        const int frame = kFirstWait + n;
        const int32_t x = CellX(frame);
        const int32_t y = CellY(frame);
        sheet.Fill(x + 2, y + 8, x + 30, y + 24, kOpaque | kBubbleRgb);
        // Dots are 4 wide with 2 between them; the fourth spans x 23 to 27, inside the bubble's 2
        // to 30.
        for (int dot = 0; dot <= n; ++dot) {
            sheet.Fill(x + 5 + 6 * dot, y + 14, x + 9 + 6 * dot, y + 18, kOpaque | kInkRgb);
        }
    }
    return sheet;
}

} // namespace sample_emotion_sheet
