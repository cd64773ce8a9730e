/*
 * Checks how a shop is read out of the binary shop table: what an intact table yields, how damage
 * is refused, and how long names are cut. For the refusals, each case writes a fresh table from
 * kRows, applies its edit and hands the bytes to ReadShopEntry with their exact size. ShopPlaces
 * supplies the position of a shop's record and name, so the edits follow the layout the writer
 * produced. Shop numbers passed to the reader are row indexes, not the ids stored in the records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/shop/shop_table.h"
#include "support/shop_table_writer.h"
#include "system/log_capture.h"

namespace {

// Shop 0 has items and eight distinct rates, shop 1 has no record, and shop 2 has no items. Shop 2
// must stay last: its name then ends the table, which the unterminated name case relies on.
std::vector<ShopRow> Rows()
{
    ShopRow goods = MakeShop(10, 1, {40, 7}, "Goods");
    goods.rates = {1, 2, 3, 4, 5, 6, 7, 8};
    return {goods, NoShop(), MakeShop(250, 8, {}, "Maker")};
}

const std::vector<ShopRow> kRows = Rows();

// The table's bytes with `edit` applied, read as shop n.
struct Case {
    const char* what;
    int shop;
    void (*edit)(std::string& bytes);
    const char* logged;
};

// Stores the low byte first, so 0x1234 becomes 0x34, 0x12.
void Put16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

TEST(ShopTable, ReadsTheRecordTheListAndTheNameOfAShop)
{
    const std::string bytes = WriteShopTable(kRows);
    const auto* table = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto size = static_cast<int32_t>(bytes.size());
    stShopEntry entry{};
    ASSERT_TRUE(ReadShopEntry(table, size, 0, entry));
    EXPECT_EQ(entry.m_Record.m_wId, 10);
    EXPECT_EQ(entry.m_Record.m_bKind, 1);
    EXPECT_EQ(entry.m_Record.m_bCount, 2);
    EXPECT_EQ(entry.m_Record.m_abRate[7], 8);
    EXPECT_STREQ(entry.m_szName, "Goods");
    EXPECT_EQ(entry.m_anItem[0], 40);
    EXPECT_EQ(entry.m_anItem[1], 7);
    ASSERT_TRUE(ReadShopEntry(table, size, 2, entry));
    EXPECT_EQ(entry.m_Record.m_bKind, 8);
    EXPECT_EQ(entry.m_Record.m_bCount, 0);
    EXPECT_STREQ(entry.m_szName, "Maker");
}

TEST(ShopTable, EveryFaultOfTheTableRefusesTheShopWithOneLineAndReadsNothingPastIt)
{
    // Shop 0's offset word is at byte 0. Moving it to 8 bytes before the end leaves too little for
    // a record, whose name offset alone sits at byte 14. The kind is at byte 2 and the item count
    // at byte 3.
    const Case cases[] = {
        {"offset 0", 1, [](std::string&) {}, "shop 1 is not in the table"},
        {"past the offset table", 40, [](std::string&) {}, "shop 40 has no word"},
        {"negative number", -1, [](std::string&) {}, "shop -1 has no word"},
        {"record past the end", 0,
         [](std::string& b) { Put16(b, 0, static_cast<uint16_t>(b.size() - 8)); },
         "shop 0's record"},
        {"kind 9", 0, [](std::string& b) { b[ShopPlaces(kRows)[0].record + 2] = 9; },
         "shop 0 has kind 9"},
        {"kind 0", 0, [](std::string& b) { b[ShopPlaces(kRows)[0].record + 2] = 0; },
         "shop 0 has kind 0"},
        {"list past the end", 0, [](std::string& b) { b[ShopPlaces(kRows)[0].record + 3] = 120; },
         "shop 0's list of 120 items"},
        {"name past the end", 0,
         [](std::string& b) {
             Put16(b, ShopPlaces(kRows)[0].record + 14, static_cast<uint16_t>(b.size()));
         },
         "shop 0's name"},
        {"unterminated name at the end", 2, [](std::string& b) { b.pop_back(); }, "shop 2's name"},
    };
    for (const Case& c : cases) {
        std::string bytes = WriteShopTable(kRows);
        c.edit(bytes);
        // The exact size, so that a read past it is seen by the sanitizer.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        stShopEntry entry{};
        entry.m_szName[0] = 'x';
        bool read = true;
        const std::string log =
            Capture([&] {
                read =
                    ReadShopEntry(exact.data(), static_cast<int32_t>(exact.size()), c.shop, entry);
            }).log;
        EXPECT_FALSE(read) << c.what;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
        EXPECT_EQ(entry.m_szName[0], 'x') << c.what << ": the entry is left as it was";
    }
    EXPECT_LT(FindShopRecord(nullptr, 0, 0), 0) << "no table";
}

TEST(ShopTable, ALongNameIsCutTo79BytesAndTerminated)
{
    std::vector<ShopRow> rows = {MakeShop(0, 5, {}, std::string(100, 'N'))};
    const std::string bytes = WriteShopTable(rows);
    stShopEntry entry{};
    // Filled with x so that the terminator has to come from the reader, not from the zeroed entry.
    std::memset(entry.m_szName, 'x', sizeof(entry.m_szName));
    ASSERT_TRUE(ReadShopEntry(reinterpret_cast<const uint8_t*>(bytes.data()),
                              static_cast<int32_t>(bytes.size()), 0, entry));
    EXPECT_EQ(std::string(entry.m_szName), std::string(79, 'N'));
    // A name of 79 bytes whose terminator lies past the end is cut too.
    std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + ShopPlaces(rows)[0].name + 79);
    // The 79 bytes present already fill the buffer up to its terminator, so the table need not end
    // the name.
    ASSERT_TRUE(ReadShopEntry(exact.data(), static_cast<int32_t>(exact.size()), 0, entry));
    EXPECT_EQ(std::string(entry.m_szName), std::string(79, 'N'));
}

} // namespace
