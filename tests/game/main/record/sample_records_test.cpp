#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/main/record/record_table.h"
#include "support/sample_canvas.h"
#include "support/sample_records.h"

namespace {

// The sample's record table is read as the game reads it: every record is
// defined and keeps its name and description hidden until earned (the
// records page shows "?" for a locked one), and the records the first
// battle earns ("First Victory", "Double Down", "Level Up") lead the grid,
// before the town's and the notebooks' ones.
TEST(SampleRecords, EveryRecordIsHiddenUntilEarnedWithTheBattleOnesFirst)
{
    std::string table;
    for (const auto& [name, bytes] : sample_records::Files()) {
        if (name == "text/t_record._dt") {
            table = bytes;
        }
    }
    const auto* data = reinterpret_cast<const uint8_t*>(table.data());
    const auto size = static_cast<int32_t>(table.size());
    ASSERT_TRUE(CheckRecordTable(data, size));
    ASSERT_EQ(CountRecordEntries(data, size), sample_records::kRecords);
    std::vector<stRecordEntry> entries(sample_records::kRecords);
    for (int r = 0; r < sample_records::kRecords; ++r) {
        ASSERT_TRUE(ReadRecordEntry(data, size, r, &entries[r])) << "record " << r;
        EXPECT_EQ(entries[r].flags & 0x3, 0x3) << "record " << r << " shows itself while locked";
    }
    constexpr int kTownAndNotebooks = 11; // records 0-10
    for (int battle : {11, 21, 25}) {
        for (int r = 0; r < kTownAndNotebooks; ++r) {
            EXPECT_LT(entries[battle].sortKey, entries[r].sortKey) << battle << " before " << r;
        }
    }
}

// The banner draws its icon from the 32 x 32 cell at (176, 224) of the
// status sheet: a medal on a ribbon, which a player reads as an award, not
// a plain disc. Two straps stand apart at the cell's top, clear of the
// medal, and the medal's face holds an emblem besides its rim and body.
TEST(SampleRecords, TheBannersIconIsAMedalOnARibbon)
{
    SampleCanvas sheet(256, 256);
    sample_records::PaintBanner(sheet);
    constexpr int32_t kU = 176;
    constexpr int32_t kV = 224;
    const auto opaque = [&](int32_t x, int32_t y) { return (sheet.At(x, y) >> 24) == 0xFF; };
    std::set<uint32_t> strapColours;
    for (int32_t y = kV + 1; y < kV + 3; ++y) {
        bool left = false;
        bool right = false;
        for (int32_t x = kU; x < kU + 32; ++x) {
            if (opaque(x, y) && (x < kU + 10 || x >= kU + 22)) {
                (x < kU + 10 ? left : right) = true;
                strapColours.insert(sheet.At(x, y));
            }
        }
        EXPECT_TRUE(left && right) << "row " << y << " holds both straps";
    }
    std::set<uint32_t> medalColours;
    for (int32_t y = kV + 10; y < kV + 32; ++y) {
        for (int32_t x = kU; x < kU + 32; ++x) {
            if (opaque(x, y) && strapColours.count(sheet.At(x, y)) == 0) {
                medalColours.insert(sheet.At(x, y));
            }
        }
    }
    EXPECT_GE(medalColours.size(), 3u) << "rim, body and an emblem";
    // The cell's edges stay clear where the bar's rim starts beside it.
    for (int32_t y = kV; y < kV + 32; ++y) {
        EXPECT_FALSE(opaque(kU + 31, y)) << "row " << y;
    }
}

// The banner draws its bar in plain white at full alpha while it slides in
// and stands: the bar's body and rim are opaque, or the battle field and
// the results' panels show through behind the record's name.
TEST(SampleRecords, TheBannersBarIsOpaque)
{
    SampleCanvas sheet(256, 256);
    sample_records::PaintBanner(sheet);
    int seeThrough = 0;
    for (int32_t y = 224; y < 256; ++y) {
        for (int32_t x = 208; x < 256; ++x) {
            seeThrough += (sheet.At(x, y) >> 24) != 0xFF ? 1 : 0;
        }
    }
    EXPECT_EQ(seeThrough, 0);
}

} // namespace
