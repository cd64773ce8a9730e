#pragma once

#include <cstdint>

#include "game/main/item/item_records.h"
#include "game/main/item/item_table_check.h"

class CWindow;

// The item rules and their eleven read-only text tables: item records and
// texts, quartz, magic (arts and crafts), craft acquisition, art
// requirements, towns, recipes and trades. A member of the zero-filled global
// object, so it has no constructor.
//
// Every table is checked when it loads; a table that fails is logged and
// kept as missing. A lookup the tables cannot answer (a missing table, an id
// past a table's groups or records) answers null, a zeroed record or "".
// Pointers into a table point at its little-endian file bytes; the Read*
// decoders of item_records.h turn them into records.
class CItemProc {
public:
    static constexpr int kTables = kItemTableCount;
    // The table names, in loading order.
    static const char* const kTableNames[kTables];
    static constexpr int32_t kRegenStartMs = 2000;
    static constexpr int kScratchBytes = 80;
    static constexpr int kQuartzIconBase = 88;
    static constexpr int kQuartzType = 18;
    static constexpr int kFirstQuartzId = 100;
    static constexpr int kSecondTableId = 1000;

    // Sets the regeneration timer and loads every table "text/<name>._dt"
    // under the data root (LoadTable). Answers 1.
    int Init(CWindow& window);
    // Loads table `table` whole from `path` into a block tagged with its
    // name and checks it; a table that does not open or fails its check is
    // logged and stays missing. Answers whether the table is kept.
    bool LoadTable(int table, const char* path);
    // Frees the tables.
    void Release();

    // --- Items and their texts (citemproc_items.cpp) ------------------------
    // The record of `id` in t_item (below 1000) or t_item2 (id - 1000).
    const uint8_t* GetItemRecord(int32_t id) const;
    // The record copied into the scratch record (zeroed when there is none).
    const ItemData* GetItemData(int32_t id);
    // The record decoded into *dest (zeroed when there is none); answers the
    // record or null.
    const uint8_t* CopyItemData(ItemData* dest, int32_t id) const;
    // Walks the record list of the id's table from its first record offset:
    // the first record whose id matches, or null at the 9999 record, after
    // 10,000 steps or at the end of the table. For the debug screens.
    const uint8_t* FindItemRecord(int32_t id) const;
    int32_t GetItemType(int32_t id) const;
    uint32_t GetItemPrice(int32_t id) const;
    // The type, or for quartz the icon of its element.
    int32_t GetItemIcon(int32_t id) const;
    static int32_t GetQuartzIcon(int32_t element) { return element + kQuartzIconBase; }
    // The 8-byte text record of `id`, with the base of its text table in
    // *base (null with null).
    const uint8_t* GetItemTextRecord(int32_t id, const uint8_t** base) const;
    const char* GetItemName(int32_t id) const;
    const char* GetItemHelp(int32_t id) const;

    // --- Quartz and magic (citemproc_magic.cpp) -----------------------------
    // Record n of t_quartz, for quartz item id 100 + n.
    const uint8_t* GetQuartzRecord(int32_t n) const;
    const QuartzData* GetQuartzData(int32_t n);
    const uint8_t* CopyQuartzData(QuartzData* dest, int32_t n) const;
    const uint8_t* GetMagicData(int32_t id) const;
    const uint8_t* CopyMagicData(MagicData* dest, int32_t id) const;
    const char* GetMagicName(int32_t id) const;
    const char* GetMagicHelp(int32_t id) const;
    // Copies the character's 80-byte craft-acquisition block into the
    // scratch record and answers the block in the table; null (logged) when
    // the table or the character's entry is missing.
    const uint8_t* GetCraftGet(int32_t character);
    // Record n of t_magqrt, up to and with the 999 record.
    const uint8_t* GetMagqrtRecord(int32_t n) const;

    // --- Towns, recipes and trades (citemproc_lists.cpp) --------------------
    // The name of town n; null when n is not below the count.
    const char* GetTownName(int32_t n) const;
    // Recipe n; null from the end record on.
    const uint8_t* GetRecipeData(int32_t n) const;
    const char* GetRecipeName(int32_t n) const;
    const char* GetRecipeText(int32_t n) const;
    // The first entry of trade list 1 or 2 offering `goods`; null when the
    // list ends first.
    const uint8_t* FindTradeEntry1(int32_t goods) const;
    const uint8_t* FindTradeEntry2(int32_t goods) const;

    CWindow* m_pWindow;
    // The shared scratch record the Get*Data lookups copy into: each call
    // overwrites what the one before left.
    union {
        ItemData item;
        QuartzData quartz;
        uint8_t bytes[kScratchBytes];
    } m_Scratch;
    uint8_t* m_apTable[kTables];
    int32_t m_anTableBytes[kTables];
    stItemTableShape m_aShape[kTables];
    int32_t m_nRegenTimer; // milliseconds to the next regeneration tick

private:
    // Record `index` of the table's offset list at byte `at`, or null when
    // the table is missing or index is not below `count`.
    const uint8_t* Indexed(int table, size_t at, int32_t index, int32_t count) const;
    // Record `local` of a two-level table, or null.
    const uint8_t* TwoLevel(int table, int32_t local) const;
    // The item or text table of `id` and the id inside it.
    static int TableOfId(int32_t id, int first, int second, int32_t* local);
    // The text of the table named by the record's offset word at offsetAt;
    // "" without a record.
    const char* TextAt(int table, const uint8_t* record, size_t offsetAt) const;
    // The name (offset word at 4) or help (at 6) of item `id`.
    const char* ItemText(int32_t id, size_t offsetAt) const;
    const uint8_t* FindTradeEntry(int list, int32_t goods) const;
};
