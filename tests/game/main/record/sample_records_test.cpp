#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/record/record_table.h"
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

} // namespace
