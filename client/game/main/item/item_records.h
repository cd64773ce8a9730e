#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The records of the item tables, decoded from their little-endian bytes.
// Each keeps the byte layout of its file record; bytes the item rules do not
// read stay raw, in file order.

// A record of "t_item" and "t_item2". Several fields mean different things
// by item type (byte 5).
struct ItemData {
    uint16_t id;        // 9999 ends the record list
    uint8_t flags;      // 0x20: may be used on a knocked-out party member
    uint8_t equipClass; // row of the equip table, 0-13
    uint8_t stackLimit; // the largest count the inventory holds; 0: not held
    uint8_t type;       // 0: no item; 18: quartz; 21: books
    uint8_t kind1;      // consumables: kind of effect 1; equipment: 3 = not summed
    uint8_t kind2;      // consumables: kind of effect 2; quartz: its type and bonus kind
    uint8_t sortKey;    // types 1-12 and 18
    uint8_t level;      // quartz: slot level needed; type 15: the item-use event switch;
                        // a weapon: the area shape of its wearer's attack
    int8_t modifier3;   // equipment: flat; quartz: percent
    int8_t special;     // quartz: EP-cost cut (133-135), EP (146) or HP (149) per tick
    int16_t str;        // consumables: value of effect 1
    int16_t def;
    int16_t ats; // consumables: value of effect 2
    int16_t adf;
    int8_t modifier1;
    int8_t modifier2;
    int8_t mov;
    int8_t spd;
    uint32_t price; // in the money unit
};
static_assert(sizeof(ItemData) == 28);
static_assert(offsetof(ItemData, str) == 12 && offsetof(ItemData, modifier1) == 20);
static_assert(offsetof(ItemData, price) == 24);

// A record of "t_quartz": record n belongs to quartz item id 100 + n.
struct QuartzData {
    uint8_t head[2];
    uint16_t element; // attribute: icon, slot check, sort key
    uint8_t other[17];
    uint8_t elementValue[7]; // the values for elements 1-7
};
static_assert(sizeof(QuartzData) == 28);
static_assert(offsetof(QuartzData, elementValue) == 21);

// A record of "t_magic" (arts and crafts). The raw bytes are the battle's.
struct MagicData {
    uint8_t head[2];
    uint16_t flags; // 0x20: may target a knocked-out member
    uint8_t battle4[2];
    uint8_t kind1;
    uint8_t kind2;
    uint8_t battle8[8];
    uint16_t epCost;
    int16_t sortKey;
    uint16_t value1;
    uint8_t battle22[2];
    uint16_t value2;
    uint8_t battle26[2];
    uint16_t nameOffset; // from the start of "t_magic"
    uint16_t helpOffset;
};
static_assert(sizeof(MagicData) == 32);
static_assert(offsetof(MagicData, epCost) == 16 && offsetof(MagicData, value2) == 24);
static_assert(offsetof(MagicData, nameOffset) == 28);

// An item id with a count: recipe ingredients and trade materials.
struct ItemCount {
    uint16_t item;
    uint16_t count; // 0: empty
};

// A record of "t_cook".
struct RecipeData {
    uint16_t flag; // marks the recipe as known; above 998 ends the table
    uint16_t dish; // 0: empty record
    ItemCount ingredient[8];
    uint8_t unread36[8];
    uint16_t textOffset; // the description, from the start of "t_cook"
    uint8_t unread46[2];
};
static_assert(sizeof(RecipeData) == 48);
static_assert(offsetof(RecipeData, textOffset) == 44);

// An entry of a "t_trade" list.
struct TradeEntry {
    uint16_t head; // 999 ends the list
    uint16_t goods;
    ItemCount material[4];
};
static_assert(sizeof(TradeEntry) == 20);

// A record of "t_magqrt": the element thresholds an art needs.
struct MagqrtRecord {
    uint16_t magicId; // 999 ends the table
    uint16_t threshold[7];
};
static_assert(sizeof(MagqrtRecord) == 16);

// Decoders of the records' bytes (each reads exactly sizeof(record) bytes).
void ReadItemData(const uint8_t* bytes, ItemData* out);
void ReadQuartzData(const uint8_t* bytes, QuartzData* out);
void ReadMagicData(const uint8_t* bytes, MagicData* out);
void ReadRecipeData(const uint8_t* bytes, RecipeData* out);
void ReadTradeEntry(const uint8_t* bytes, TradeEntry* out);
void ReadMagqrtRecord(const uint8_t* bytes, MagqrtRecord* out);

// Decodes the record at `bytes` into *out with `read`, or zeroes *out when
// there is no record. Answers `bytes`.
template <class Record>
const uint8_t* DecodeOrZero(const uint8_t* bytes, Record* out,
                            void (*read)(const uint8_t*, Record*))
{
    if (bytes == nullptr) {
        std::memset(out, 0, sizeof(*out));
    } else {
        read(bytes, out);
    }
    return bytes;
}
