/*
 * Looks up items by id in the loaded tables and hands out raw records, decoded copies or texts. An
 * id is first turned into a table and a local index, since records and texts are each split over
 * two tables, and a two-level lookup then finds the record or yields null. The field getters turn
 * a null record into 0.
 */
#include "game/main/item/citemproc.h"
#include "system/le_bytes.h"

namespace {

constexpr uint16_t kEndItemId = 9999;
constexpr int kFindSteps = 10000;

} // namespace

const uint8_t* CItemProc::GetItemRecord(int32_t id) const
{
    int32_t local = 0;
    int table = TableOfId(id, kItemTable, kItemTable2, &local);
    return TwoLevel(table, local);
}

const ItemData* CItemProc::GetItemData(int32_t id)
{
    // The result lives in the shared scratch area and is overwritten by the next call;
    // CopyItemData decodes into the caller's own storage instead.
    CopyItemData(&m_Scratch.item, id);
    return &m_Scratch.item;
}

const uint8_t* CItemProc::CopyItemData(ItemData* dest, int32_t id) const
{
    return DecodeOrZero(GetItemRecord(id), dest, ReadItemData);
}

// Finds a record by the id stored in it, walking the offset list rather than computing a position.
const uint8_t* CItemProc::FindItemRecord(int32_t id) const
{
    int table = id < kSecondTableId ? kItemTable : kItemTable2;
    const uint8_t* data = m_apTable[table];
    if (data == nullptr) {
        return nullptr;
    }
    size_t size = static_cast<size_t>(m_anTableBytes[table]);
    // The offsets of the records start behind the group entries; both are 16 bits wide, so entry i
    // lies at byte i * 2.
    size_t first = table == kItemTable ? kItemGroups : kItemGroups2;
    for (size_t i = first; i < first + kFindSteps && i * 2 + 2 <= size; ++i) {
        size_t at = ReadLE16(data + i * 2);
        // An offset whose record would run past the table ends the search.
        if (at + kItemRecordBytes > size) {
            return nullptr;
        }
        uint16_t recordId = ReadLE16(data + at);
        if (recordId == id) {
            return data + at;
        }
        // Tested after the match, so asking for the end id itself returns the end record.
        if (recordId == kEndItemId) {
            return nullptr;
        }
    }
    return nullptr;
}

int32_t CItemProc::GetItemType(int32_t id) const
{
    const uint8_t* record = GetItemRecord(id);
    return record != nullptr ? record[5] : 0;
}

uint32_t CItemProc::GetItemPrice(int32_t id) const
{
    const uint8_t* record = GetItemRecord(id);
    return record != nullptr ? ReadLE32(record + 24) : 0;
}

int32_t CItemProc::GetItemIcon(int32_t id) const
{
    int32_t type = GetItemType(id);
    // Other items use their type as the icon; quartz icons depend on the element.
    if (type != kQuartzType) {
        return type;
    }
    QuartzData quartz;
    CopyQuartzData(&quartz, id - kFirstQuartzId);
    return GetQuartzIcon(quartz.element);
}

const uint8_t* CItemProc::GetItemTextRecord(int32_t id, const uint8_t** base) const
{
    int32_t local = 0;
    int table = TableOfId(id, kItemTextTable, kItemTextTable2, &local);
    const uint8_t* record = TwoLevel(table, local);
    *base = record != nullptr ? m_apTable[table] : nullptr;
    return record;
}

const char* CItemProc::ItemText(int32_t id, size_t offsetAt) const
{
    int32_t local = 0;
    int table = TableOfId(id, kItemTextTable, kItemTextTable2, &local);
    return TextAt(table, TwoLevel(table, local), offsetAt);
}

const char* CItemProc::GetItemName(int32_t id) const
{
    return ItemText(id, 4);
}

const char* CItemProc::GetItemHelp(int32_t id) const
{
    return ItemText(id, 6);
}
