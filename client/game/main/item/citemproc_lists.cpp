/*
 * Reads town names, recipes and trade entries from their loaded tables. Indices are checked
 * against the counts in m_aShape before an offset is read, and lookups that find nothing give
 * null, except for recipe names, which become an empty string.
 */
#include "game/main/item/citemproc.h"
#include "system/le_bytes.h"

const char* CItemProc::GetTownName(int32_t n) const
{
    const uint8_t* data = m_apTable[kTownTable];
    if (data == nullptr || n < 0 || n >= m_aShape[kTownTable].count) {
        return nullptr;
    }
    // Name offsets follow a leading 16-bit word: for n = 3 the offset is read at byte 8.
    return reinterpret_cast<const char*>(data + ReadLE16(data + 2 + static_cast<size_t>(n) * 2));
}

const uint8_t* CItemProc::GetRecipeData(int32_t n) const
{
    const uint8_t* data = m_apTable[kCookTable];
    if (data == nullptr || n < 0 || n >= m_aShape[kCookTable].count) {
        return nullptr;
    }
    // The first word gives the start of the recipes, which then follow at a fixed size.
    return data + ReadLE16(data) + static_cast<size_t>(n) * kRecipeBytes;
}

const char* CItemProc::GetRecipeName(int32_t n) const
{
    const uint8_t* recipe = GetRecipeData(n);
    return recipe != nullptr ? GetItemName(ReadLE16(recipe + 2)) : "";
}

const char* CItemProc::GetRecipeText(int32_t n) const
{
    return TextAt(kCookTable, GetRecipeData(n), 44);
}

// List 0 or 1 selects both the count and the 16-bit start offset at byte 0 or 2. The first entry
// whose second word equals goods wins.
const uint8_t* CItemProc::FindTradeEntry(int list, int32_t goods) const
{
    const uint8_t* data = m_apTable[kTradeTable];
    if (data == nullptr) {
        return nullptr;
    }
    const stItemTableShape& shape = m_aShape[kTradeTable];
    int32_t count = list == 0 ? shape.count : shape.count2;
    const uint8_t* entry = data + ReadLE16(data + static_cast<size_t>(list) * 2);
    for (int32_t i = 0; i < count; ++i, entry += kTradeEntryBytes) {
        if (ReadLE16(entry + 2) == goods) {
            return entry;
        }
    }
    return nullptr;
}

const uint8_t* CItemProc::FindTradeEntry1(int32_t goods) const
{
    return FindTradeEntry(0, goods);
}

const uint8_t* CItemProc::FindTradeEntry2(int32_t goods) const
{
    return FindTradeEntry(1, goods);
}
