#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/main/record/record_table.h"
#include "support/sample_records.h"

namespace {

// The sample's record table is read as the game reads it: every record is
// defined, and the records a newcomer can earn (those shown from the start)
// lead the grid, before every hidden one.
TEST(SampleRecords, TheTableDefinesEveryRecordWithTheShownOnesFirst)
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
    int shown = 0;
    uint16_t lastShownKey = 0;
    uint16_t firstHiddenKey = 0xFFFF;
    for (int r = 0; r < sample_records::kRecords; ++r) {
        stRecordEntry entry{};
        ASSERT_TRUE(ReadRecordEntry(data, size, r, &entry)) << "record " << r;
        if ((entry.flags & 0x3) == 0) {
            ++shown;
            lastShownKey = std::max(lastShownKey, entry.sortKey);
        } else {
            firstHiddenKey = std::min(firstHiddenKey, entry.sortKey);
        }
    }
    EXPECT_GT(shown, 0);
    EXPECT_LT(lastShownKey, firstHiddenKey);
}

} // namespace
