#include "support/sample_records.h"

#include <cmath>

#include "support/record_table_writer.h"

namespace sample_records {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kGoldRgb = 0xE0B040;
constexpr uint32_t kRimRgb = 0x604010;
constexpr uint32_t kLockRgb = 0x707880;
constexpr uint32_t kLockRimRgb = 0x303840;
constexpr uint32_t kInkRgb = 0x302008;
constexpr uint32_t kBarBody = 0xFF182848u;
constexpr uint32_t kRibbonLeftRgb = 0xC83030;
constexpr uint32_t kRibbonRightRgb = 0x3058C8;
constexpr int32_t kTile = 32;
constexpr int32_t kLockTile = 224;
// Hides the name (bit 0) and the description (bit 1) until earned.
constexpr uint8_t kHidden = 0x03;
constexpr uint16_t kFirstKey = 1;
constexpr uint16_t kLaterKeys = 100;

struct Record {
    const char* name;
    const char* help;
    const char* mark; // the icon's letter
    uint8_t points;
    uint16_t threshold;
    bool later; // the sample's battles cannot earn it: it follows those they can
};

// Records 0 to kRecords - 1 by number; the engine counts each one's
// progress by its number (11-13 victories, 14 monsters defeated, 15 first
// strikes, 16 S-Breaks, 20 a chain won, 21 monsters defeated in one battle,
// 25 a member's level). The sample's battles can earn those not marked later.
const Record kTable[kRecords] = {
    {"Town Friend", "Be thanked by everyone in town.", "T", 10, 1, true},
    {"Field Notes", "Complete a monster's notebook entry.", "N", 10, 1, true},
    {"First Report", "Report a finished request to HQ.", "R", 10, 1, true},
    {"Home Cook", "Learn two recipes.", "C", 10, 2, true},
    {"Collector", "Hold ten kinds of goods.", "G", 20, 10, true},
    {"Bookworm", "Gather every book and gem.", "B", 30, 0, true},
    {"Explorer", "Discover twenty places.", "E", 20, 20, true},
    {"Old Friend", "Meet an old friend again.", "F", 10, 0, true},
    {"Big Winner", "Win big at cooking five times.", "W", 20, 5, true},
    {"Surprise Chef", "Cook five surprises.", "S", 20, 5, true},
    {"Well Off", "Save up a fortune.", "$", 30, 0, true},
    {"First Victory", "Win a battle.", "V", 10, 1, false},
    {"Seasoned", "Win three battles.", "3", 10, 3, false},
    {"Champion", "Win fifty battles.", "50", 30, 50, true},
    {"Monster Hunter", "Defeat five monsters.", "H", 10, 5, false},
    {"First Strike", "Catch a monster off guard.", "!", 10, 1, false},
    {"S-Break", "Break in with an S-Break.", "SB", 20, 1, false},
    {"Art Breaker", "Cancel three enemy arts.", "A", 20, 3, true},
    {"Close Call", "Pull through a pinch.", "P", 10, 0, true},
    {"Bonus Hunter", "Earn a big battle bonus.", "+", 20, 300, true},
    {"Chain Fighter", "Win a chain of three battles.", "CF", 20, 0, false},
    {"Double Down", "Defeat two monsters in one battle.", "2", 10, 2, false},
    {"Lucky Star", "Find a lucky star.", "L", 10, 0, true},
    {"Long Walk", "Play for many hours.", "W", 10, 0, true},
    {"Hidden Path", "Find a hidden path.", "K", 10, 0, true},
    {"Level Up", "Raise a member to level 4.", "4", 10, 4, false},
};

std::string Table()
{
    std::vector<RecordRow> rows;
    for (int r = 0; r < kRecords; ++r) {
        const Record& record = kTable[r];
        RecordRow row;
        // A locked record shows neither its name nor its description.
        row.flags = kHidden;
        row.points = record.points;
        row.threshold = record.threshold;
        // The goals a newcomer can reach lead the grid.
        row.sortKey = static_cast<uint16_t>(record.later ? kLaterKeys + r : kFirstKey + r);
        row.name = record.name;
        row.help = record.help;
        rows.push_back(row);
    }
    return WriteRecordTable(rows);
}

// A medal: a disc with a rim and its letter.
void Medal(SampleCanvas& sheet, int32_t x, int32_t y, uint32_t rim, uint32_t body,
           const std::string& mark)
{
    sheet.Disc(x + kTile / 2, y + kTile / 2, 14, kOpaque | rim);
    sheet.Disc(x + kTile / 2, y + kTile / 2, 12, kOpaque | body);
    const int32_t height = mark.size() > 1 ? 12 : 18;
    const int32_t width = static_cast<int32_t>(mark.size()) * height / 2;
    sheet.Text(mark, height, x + (kTile - width) / 2, y + (kTile - height) / 2 - 1, kInkRgb);
}

// A five-pointed star, point up, in a square 2 x `radius` + 1 texels wide
// centred on its middle texel; its inner corners at 0.4 of the radius.
stCoverage Star(int32_t radius)
{
    constexpr int kPoints = 10;
    constexpr int kSamples = 4; // a side of each texel's grid of samples
    const double pi = std::acos(-1.0);
    double corners[kPoints][2];
    for (int k = 0; k < kPoints; ++k) {
        const double r = (k % 2 == 0 ? 1.0 : 0.4) * radius;
        const double a = -pi / 2 + k * pi / 5;
        corners[k][0] = r * std::cos(a);
        corners[k][1] = r * std::sin(a);
    }
    // Even-odd crossing test of the star's outline.
    const auto inside = [&](double x, double y) {
        bool in = false;
        for (int i = 0, j = kPoints - 1; i < kPoints; j = i++) {
            const double xi = corners[i][0], yi = corners[i][1];
            const double xj = corners[j][0], yj = corners[j][1];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
                in = !in;
            }
        }
        return in;
    };
    stCoverage star;
    star.width = star.height = 2 * radius + 1;
    star.pixels.assign(static_cast<size_t>(star.width) * star.height, 0);
    for (int32_t y = 0; y < star.height; ++y) {
        for (int32_t x = 0; x < star.width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    hits += inside(x - radius + (sx + 0.5) / kSamples - 0.5,
                                   y - radius + (sy + 0.5) / kSamples - 0.5)
                                ? 1
                                : 0;
                }
            }
            star.pixels[static_cast<size_t>(y) * star.width + x] =
                static_cast<uint8_t>(hits * 255 / (kSamples * kSamples));
        }
    }
    return star;
}

// Record r's icon at ((r mod 8) x 32, (r div 8) x 32); the lock at (224, 224).
std::string IconSheet()
{
    SampleCanvas sheet(256, 256);
    for (int r = 0; r < kRecords; ++r) {
        Medal(sheet, r % 8 * kTile, r / 8 * kTile, kRimRgb, kGoldRgb, kTable[r].mark);
    }
    Medal(sheet, kLockTile, kLockTile, kLockRimRgb, kLockRgb, "?");
    return sheet.Itp();
}

} // namespace

std::vector<std::pair<std::string, std::string>> Files()
{
    return {
        {"text/t_record._dt", Table()},
        {"etc/record.itp", IconSheet()},
    };
}

void PaintBanner(SampleCanvas& statusSheet)
{
    // The bar: a dark body in a gold rim along the sheet's edges, the label
    // and the name standing on it one over the other.
    statusSheet.Fill(208, 224, 256, 256, kBarBody);
    statusSheet.Border(208, 224, 256, 256, 2, kOpaque | kGoldRgb);
    // The icon: a medal hung from a ribbon, its two straps crossing above
    // it in a V, a star struck on its face.
    constexpr int32_t kCx = 192;
    constexpr int32_t kCy = 243;
    constexpr int32_t kStrapTop = 225;
    constexpr int32_t kStrapWidth = 7;
    for (int32_t y = kStrapTop; y < kCy - 4; ++y) {
        const int32_t t = (y - kStrapTop) / 2;
        statusSheet.Fill(kCx + 6 - t, y, kCx + 6 - t + kStrapWidth, y + 1,
                         kOpaque | kRibbonRightRgb);
        statusSheet.Fill(kCx - 13 + t, y, kCx - 13 + t + kStrapWidth, y + 1,
                         kOpaque | kRibbonLeftRgb);
    }
    statusSheet.Disc(kCx, kCy, 11, kOpaque | kRimRgb);
    statusSheet.Disc(kCx, kCy, 9, kOpaque | kGoldRgb);
    constexpr int32_t kStarRadius = 7;
    statusSheet.Ink(Star(kStarRadius), kCx - kStarRadius, kCy - kStarRadius, kRimRgb);
}

} // namespace sample_records
