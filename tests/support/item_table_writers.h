#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/main/item/item_records.h"

// Writers of the eleven item tables "text/<name>._dt", written apart from
// the game's readers. Offsets are little-endian 16-bit byte offsets from the
// start of the file; texts are NUL-terminated.

// The 28 bytes of an item record; the others of the records the writers take.
std::string ItemRecordBytes(const ItemData& item);

// "t_item" (10 groups, ids 0-999) or "t_item2" (8 groups, ids from 1000):
// group offsets, the per-id record offsets back to back, the records in id
// order, a blank record and the closing record (id 9999). Ids without a
// record of their own point at the blank record below the highest id set and
// at the closing record above it, so that the linear walk meets the closing
// record only after the last item.
class ItemTableWriter {
public:
    ItemTableWriter(int groups, int32_t firstId) : m_groups(groups), m_firstId(firstId) {}
    ItemTableWriter& Set(const ItemData& item); // at item.id
    std::string Bytes() const;

private:
    int m_groups;
    int32_t m_firstId;
    std::map<int32_t, ItemData> m_items;
};

// "t_ittxt" or "t_ittxt2": the same index over 8-byte text records, then the
// texts. Ids without texts of their own share a record of two empty texts.
class ItemTextWriter {
public:
    ItemTextWriter(int groups, int32_t firstId) : m_groups(groups), m_firstId(firstId) {}
    ItemTextWriter& Set(int32_t id, const std::string& name, const std::string& help);
    std::string Bytes() const;

private:
    int m_groups;
    int32_t m_firstId;
    std::map<int32_t, std::pair<std::string, std::string>> m_texts;
};

// "t_quartz": 28-byte records, record n for quartz item id 100 + n, up to the
// highest record set; the others zero.
class QuartzTableWriter {
public:
    QuartzTableWriter& Set(int n, uint16_t element, const std::array<uint8_t, 7>& values = {});
    std::string Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// "t_magic": the offset table by magic id, the 32-byte records in id order,
// then the names and help texts (their offsets are filled in).
class MagicTableWriter {
public:
    MagicTableWriter& Add(const MagicData& magic, const std::string& name, const std::string& help);
    std::string Bytes() const;

private:
    struct Entry {
        MagicData magic;
        std::string name;
        std::string help;
    };
    std::vector<Entry> m_entries;
};

// "t_crfget": the list of character block offsets (0xFFFF ends it, and
// stands where a character has no block), then the 80-byte blocks.
class CraftGetWriter {
public:
    // The next character's block, every byte `fill`.
    CraftGetWriter& Add(uint8_t fill);
    // The next character's entry is 0xFFFF.
    CraftGetWriter& Missing();
    // The next character's block: these (level, craft id) entries, then the
    // (0xFFFF, 0xFFFF) end, the rest 0.
    CraftGetWriter& Add(const std::vector<std::pair<uint16_t, uint16_t>>& entries);
    std::string Bytes() const;

private:
    std::vector<int> m_fills;         // -1: missing, -2: the next entry block
    std::vector<std::string> m_lists; // the entry blocks, in order
};

// "t_magqrt": the offset table, the 16-byte records and the closing 999
// record.
class MagqrtWriter {
public:
    MagqrtWriter& Add(uint16_t magicId, const std::array<uint16_t, 7>& thresholds);
    std::string Bytes() const;

private:
    std::vector<MagqrtRecord> m_records;
};

// "t_town": the count, the offsets, the names, each with its shop kind in
// the byte after its end.
class TownTableWriter {
public:
    TownTableWriter& Add(const std::string& name, int8_t shopKind = 0);
    std::string Bytes() const;

private:
    std::vector<std::pair<std::string, int8_t>> m_names;
};

// "t_cook": the offsets of the records and of the chef records, the 48-byte
// records, the closing record (flag 999) with the four failure dishes in its
// first ingredient items, the four 26-byte chef records, then the
// descriptions (their offsets are filled in).
class CookTableWriter {
public:
    // A chef's big-win, success and failure shares at one level.
    struct Shares {
        uint16_t bigWin = 0;
        uint16_t success = 0;
        uint16_t failure = 0;
    };
    // A recipe record with the cooking's fields: chef levels of characters
    // 0-3 and the list order key.
    static RecipeData Recipe(uint16_t id, uint16_t dish, std::vector<ItemCount> ingredients,
                             std::array<uint16_t, 4> chefLevels = {}, uint16_t orderKey = 0);

    CookTableWriter& Add(const RecipeData& recipe, const std::string& text);
    CookTableWriter& Failures(const std::array<uint16_t, 4>& dishes);
    // Character chr's (0-3) shares at levels 0-2.
    CookTableWriter& Chef(int chr, const std::array<Shares, 3>& levels);
    std::string Bytes() const;

private:
    std::vector<std::pair<RecipeData, std::string>> m_recipes;
    std::array<uint16_t, 4> m_failures = {};
    std::array<std::array<Shares, 3>, 4> m_chefs = {};
};

// "t_trade": the offsets of the two lists, then each list's 20-byte entries
// and its closing 999 entry.
class TradeTableWriter {
public:
    // Adds to list 1 or 2.
    TradeTableWriter& Add(int list, const TradeEntry& entry);
    std::string Bytes() const;

private:
    std::vector<TradeEntry> m_lists[2];
};
