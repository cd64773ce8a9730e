#pragma once

#include <cstddef>
#include <cstdint>

// The eleven item tables, in loading order.
enum ItemTableId {
    kItemTable,      // "t_item": item ids 0-999
    kItemTable2,     // "t_item2": item ids from 1000
    kItemTextTable,  // "t_ittxt"
    kItemTextTable2, // "t_ittxt2"
    kQuartzTable,    // "t_quartz"
    kMagicTable,     // "t_magic"
    kCraftGetTable,  // "t_crfget"
    kMagqrtTable,    // "t_magqrt"
    kTownTable,      // "t_town"
    kCookTable,      // "t_cook"
    kTradeTable,     // "t_trade"
    kItemTableCount
};

// Record sizes and table limits of the formats.
constexpr int kItemGroups = 10; // t_item, t_ittxt: ids 0-999
constexpr int kItemGroups2 = 8; // t_item2, t_ittxt2: ids 1000-1799
constexpr int kIdsPerGroup = 100;
constexpr size_t kItemRecordBytes = 28;
constexpr size_t kItemTextRecordBytes = 8;
constexpr size_t kQuartzRecordBytes = 28;
constexpr size_t kMagicRecordBytes = 32;
constexpr size_t kCraftGetBlockBytes = 80;
constexpr int kCraftGetCharacters = 12;
constexpr uint16_t kCraftGetEnd = 0xFFFF;
constexpr size_t kMagqrtRecordBytes = 16;
constexpr int kMagqrtRecords = 151;
constexpr uint16_t kMagqrtEnd = 999;
constexpr size_t kRecipeBytes = 48;
constexpr uint16_t kRecipeLastFlag = 998; // a flag above it ends the table
constexpr size_t kTradeEntryBytes = 20;
constexpr uint16_t kTradeEnd = 999;

// How far a table reaches, as its check found it. The lookups stay inside.
struct stItemTableShape {
    // Ids of a two-level table (groups x 100); records of t_quartz and
    // t_magic; characters of t_crfget before its end; t_magqrt records up to
    // and with its end record; towns; recipes before the end record; entries
    // of trade list 1 before its end.
    int32_t count;
    int32_t count2; // entries of trade list 2 before its end
};

// Checks every offset and count of table `table` against its size, so that
// every record, text and list end the lookups reach lies inside the bytes.
// Answers true with the shape, or false with *why naming the first fault.
bool CheckItemTable(int table, const uint8_t* data, size_t size, stItemTableShape* shape,
                    const char** why);
