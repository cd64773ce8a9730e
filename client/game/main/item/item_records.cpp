/*
 * Decodes table records field by field from fixed byte offsets into the header's structs. Numbers
 * wider than a byte are put together from little-endian bytes, while runs the item rules do not
 * read are copied raw. No reader checks a length, so the caller must pass a pointer to a whole
 * record.
 */
#include "game/main/item/item_records.h"

#include <cstring>

#include "system/le_bytes.h"

namespace {

// The cast keeps the 16 bits and reads them as signed: 0xFFFE becomes -2.
int16_t ReadS16(const uint8_t* p)
{
    return static_cast<int16_t>(ReadLE16(p));
}

int8_t ReadS8(const uint8_t* p)
{
    return static_cast<int8_t>(*p);
}

// Each pair takes 4 bytes, item first: pair 2 has its item at byte 8 and its count at byte 10.
// `out` must have room for n pairs.
void ReadCounts(const uint8_t* bytes, ItemCount* out, int n)
{
    for (int i = 0; i < n; ++i) {
        out[i].item = ReadLE16(bytes + 4 * i);
        out[i].count = ReadLE16(bytes + 4 * i + 2);
    }
}

} // namespace

void ReadItemData(const uint8_t* bytes, ItemData* out)
{
    out->id = ReadLE16(bytes);
    out->flags = bytes[2];
    out->equipClass = bytes[3];
    out->stackLimit = bytes[4];
    out->type = bytes[5];
    out->kind1 = bytes[6];
    out->kind2 = bytes[7];
    out->sortKey = bytes[8];
    out->level = bytes[9];
    // Bytes 10 and 11 are signed, unlike the ones before them: 0xFB decodes to -5.
    out->modifier3 = ReadS8(bytes + 10);
    out->special = ReadS8(bytes + 11);
    out->str = ReadS16(bytes + 12);
    out->def = ReadS16(bytes + 14);
    out->ats = ReadS16(bytes + 16);
    out->adf = ReadS16(bytes + 18);
    out->modifier1 = ReadS8(bytes + 20);
    out->modifier2 = ReadS8(bytes + 21);
    out->mov = ReadS8(bytes + 22);
    out->spd = ReadS8(bytes + 23);
    out->price = ReadLE32(bytes + 24);
}

void ReadQuartzData(const uint8_t* bytes, QuartzData* out)
{
    std::memcpy(out->head, bytes, sizeof(out->head));
    out->element = ReadLE16(bytes + 2);
    std::memcpy(out->other, bytes + 4, sizeof(out->other));
    // The 17 raw bytes before it cover bytes 4-20, so the seven values start at the odd offset 21
    // and end with the record at 27.
    std::memcpy(out->elementValue, bytes + 21, sizeof(out->elementValue));
}

void ReadMagicData(const uint8_t* bytes, MagicData* out)
{
    std::memcpy(out->head, bytes, sizeof(out->head));
    out->flags = ReadLE16(bytes + 2);
    std::memcpy(out->battle4, bytes + 4, sizeof(out->battle4));
    out->kind1 = bytes[6];
    out->kind2 = bytes[7];
    std::memcpy(out->battle8, bytes + 8, sizeof(out->battle8));
    out->epCost = ReadLE16(bytes + 16);
    out->sortKey = ReadS16(bytes + 18);
    out->value1 = ReadLE16(bytes + 20);
    std::memcpy(out->battle22, bytes + 22, sizeof(out->battle22));
    out->value2 = ReadLE16(bytes + 24);
    std::memcpy(out->battle26, bytes + 26, sizeof(out->battle26));
    out->nameOffset = ReadLE16(bytes + 28);
    out->helpOffset = ReadLE16(bytes + 30);
}

void ReadRecipeData(const uint8_t* bytes, RecipeData* out)
{
    out->flag = ReadLE16(bytes);
    out->dish = ReadLE16(bytes + 2);
    // Eight pairs of 4 bytes cover bytes 4-35, which is why the raw run starts at 36.
    ReadCounts(bytes + 4, out->ingredient, 8);
    std::memcpy(out->unread36, bytes + 36, sizeof(out->unread36));
    out->textOffset = ReadLE16(bytes + 44);
    std::memcpy(out->unread46, bytes + 46, sizeof(out->unread46));
}

void ReadTradeEntry(const uint8_t* bytes, TradeEntry* out)
{
    out->head = ReadLE16(bytes);
    out->goods = ReadLE16(bytes + 2);
    // Four pairs cover bytes 4-19, the rest of the entry.
    ReadCounts(bytes + 4, out->material, 4);
}

void ReadMagqrtRecord(const uint8_t* bytes, MagqrtRecord* out)
{
    out->magicId = ReadLE16(bytes);
    for (int i = 0; i < 7; ++i) {
        // The last threshold, i = 6, is read from bytes 14-15, the end of the 16-byte record.
        out->threshold[i] = ReadLE16(bytes + 2 + 2 * i);
    }
}
