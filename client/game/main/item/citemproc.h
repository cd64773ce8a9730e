#pragma once

#include <cstdint>

#include "game/main/item/item_records.h"
#include "game/main/item/item_table_check.h"

class CWindow;
struct PartyParameter;
struct stItemEntry;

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

    // --- Inventory, money and Vyrite (citemproc_inventory.cpp) ---------------
    // Result codes of the adding rules.
    static constexpr int kRefused = 0;
    static constexpr int kDone = 1;
    static constexpr int kCapped = 2;
    // 0 nothing added (also for n <= 0), 1 added, 2 added up to the stack
    // limit.
    int AddItem(int32_t id, int32_t n);
    // Removes n copies from the inventory, or from what the party wears when
    // the inventory has none; 1, or 0 (nothing removed) when n copies are
    // not there.
    int RemoveItem(int32_t id, int32_t n);
    // The inventory count, plus with `withEquipped` every equipment and
    // quartz slot of the party members that holds the id.
    uint16_t GetItemNum(int32_t id, int withEquipped) const;
    int FindItem(int32_t id) const;
    // The id's index, else the first free index, else -1.
    int FindItemSlot(int32_t id) const;
    // n below the count: subtracts; n equal: the entry goes and the later
    // ones move up; n above the count (or n <= 0): 0, nothing changes.
    int RemoveAt(int index, int32_t n);
    // Takes n worn copies out of the party's equipment slots (the weapon
    // slot keeps the placeholder); 0 when n were found, else -1.
    int DeleteEquipItem(int32_t id, int32_t n);
    int CountInventory() const;
    void SortInventory();
    int CompareInventory(const stItemEntry& a, const stItemEntry& b) const;
    // -1, 0 or 1 by the item order (type rank, then the type's keys, then
    // the id); an id without a record sorts last.
    int CompareItems(uint16_t a, uint16_t b) const;
    static int GetTypeOrder(uint8_t type);
    static int GetPartyNum();
    static int GetFrontNum();
    static int GetReserveNum();
    static int AddMoney(int32_t amount);
    static void SubMoney(int32_t amount);
    static void AddRankPoints(int32_t amount);
    static void SubRankPoints(int32_t amount);
    // Element 0-6, or 255 for all seven.
    static void AddVyrite(int32_t element, int32_t amount);
    static int32_t AddVyriteOne(int32_t element, int32_t amount);
    static void SubVyrite(int32_t element, int32_t amount);

    // --- Equipment and quartz (citemproc_equip.cpp) -------------------------
    static constexpr uint8_t kAnySlot = 255;
    static constexpr uint16_t kTakeOff = 0xFFFF;
    // CheckQuartz answers.
    static constexpr int kQuartzBadSlot = -1;
    static constexpr int kQuartzLevelLow = -2;
    static constexpr int kQuartzWrongElement = -3;
    static constexpr int kQuartzSameType = -4;
    int CanEquip(int c, int32_t id) const;
    static uint8_t GetEquipSlot(uint8_t type);
    static uint16_t GetEquip(int c, int slot);
    // Puts the id into a slot without touching the inventory.
    void SetEquip(int c, int32_t id, uint8_t slot);
    // Swaps with the inventory; the player is told when it is full.
    void ExchangeEquip(int c, int32_t id, uint8_t slot);
    void UnequipAll(int c);
    int IsEquipped(int c, int32_t id, int* slot) const;
    int IsEquippedByParty(int32_t id, int* index) const;
    int SetQuartz(int c, int32_t id, int slot);
    int CheckQuartz(int c, int32_t id, int slot) const;
    static void SetQuartzRaw(int c, int32_t id, int slot);
    static int HasQuartz(int c, int32_t id);
    static int HasQuartzInParty(int32_t effect, int* index);

    // --- Character status (citemproc_status.cpp) ----------------------------
    void CalcChrStatus(int c);
    void RecalcAllStatus();
    // The status formula; `out` may be `base`.
    void ApplyEquipAndQuartz(int c, PartyParameter* out, const PartyParameter* base) const;
    static void ClampStatus(PartyParameter* p);
    // The EP cost after the quartz cuts.
    int32_t CalcQuartzBonus(int c, int32_t cost) const;
    // Once per field logic step: the regeneration quartz every 2,000 ms.
    void RegenTick();
    void RemoveAllQuartz();

    // --- Item use (citemproc_use.cpp) ---------------------------------------
    static constexpr int kNotChr = -2;     // UseItem: only record the id
    static constexpr int kWholeParty = -1; // UseArtOnField: every member
    static constexpr int kContextArt = 2;
    static constexpr int kContextItem = 5;
    // UseItemOnChr answers.
    static constexpr int kUseRefusedKnockedOut = 0;
    static constexpr int kUseDone = 1;
    static constexpr int kUseRefusedUseless = 2;
    int TryUseItem(int32_t id, int c, int sound);
    void UseItem(int32_t id, int c);
    int UseItemOnChr(int32_t id, int c);
    // One effect on the target (or the party); 1 when it played its sound.
    int ApplyEffect(int context, int user, int d, uint8_t kind, const uint16_t* value, int all,
                    int sound);
    static uint32_t ApplyHealBonus(int context, int user, int target, uint32_t amount);
    void UseArtOnField(int32_t magic, int user, int target);
    // A field art from the camp: sound 3 and nothing else when it would
    // change no recipient (-1: the leading party members); else the
    // caster pays the EP cost after its quartz cuts and both effects apply.
    void UseArts(int32_t arts, int caster, int recipient);
    void UseItemFromScript(int32_t id, int c);
    void UseScriptItem(const ItemData& record);

    // --- Arts and craft lists (citemproc_arts.cpp) --------------------------
    static constexpr int kElementSums = 8;
    // Rebuilds c's arts list from the quartz on its slot lines.
    void BuildChrArtsList(int c, int32_t* sums);
    void AddArtsForLine(int c, const int32_t* sums) const;
    void SortChrArtsList(int c) const;
    static int CountChrArts(int c);
    int CompareMagic(uint16_t a, uint16_t b) const;
    // A craft or S-craft: the id, or 0 when known already or no room.
    int32_t AddChrItemList(int c, int32_t id) const;
    static int32_t AddChrSCraft(int c, int32_t id);
    static int32_t GetBaseCraftId(int c, int32_t id);
    static int32_t GetBaseSCraftId(int c, int32_t id) { return (void)c, id; }
    // The list entry holding the id, or null.
    static uint16_t* FindChrCraft(int c, int32_t id);
    static uint16_t* FindChrSCraft(int c, int32_t id);
    static int IsItemRange140(uint16_t id) { return id >= 140 && id <= 142; }
    static int IsItemRange250(uint16_t id) { return id >= 250 && id <= 299; }
    static int IsItemRange300(uint16_t id) { return id >= 300 && id <= 329; }
    static int IsItemRange330(uint16_t id) { return id >= 330 && id <= 349; }
    static int32_t GetElementIcon(int32_t n) { return n + 105; }
    // Entry 8 until scenario flag 513 is set; "" past entry 8.
    static const char* GetChapterLabel(int32_t chapter);
    static const char* GetChapterTitle(int32_t chapter);
    // Features this program never grants.
    static bool ReturnFalse(int c) { return (void)c, false; }
    static bool ReturnFalse2(int c) { return (void)c, false; }
    // The slot level from which the quartz shops offer no enhancement.
    static int ReturnTwo() { return 2; }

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
    // The caster pays the art's EP cost after its quartz cuts; both effects
    // apply to the target (-1: the party).
    void CastArt(MagicData& m, int user, int target);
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
