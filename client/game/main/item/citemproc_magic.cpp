/*
 * Gives access to the quartz, magic and craft tables by index. Lookups check the index against the
 * count in m_aShape and yield null outside it, and the copying functions decode the record found
 * into a structure.
 */
#include <cstring>

#include "game/main/item/citemproc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

const uint8_t* CItemProc::GetQuartzRecord(int32_t n) const
{
    const uint8_t* data = m_apTable[kQuartzTable];
    if (data == nullptr || n < 0 || n >= m_aShape[kQuartzTable].count) {
        return nullptr;
    }
    // Quartz records have a fixed size and start at the table's first byte, so no offset is read.
    return data + static_cast<size_t>(n) * kQuartzRecordBytes;
}

const QuartzData* CItemProc::GetQuartzData(int32_t n)
{
    // The scratch copy lasts until the next call that writes it; CopyQuartzData avoids this.
    CopyQuartzData(&m_Scratch.quartz, n);
    return &m_Scratch.quartz;
}

const uint8_t* CItemProc::CopyQuartzData(QuartzData* dest, int32_t n) const
{
    return DecodeOrZero(GetQuartzRecord(n), dest, ReadQuartzData);
}

const uint8_t* CItemProc::GetMagicData(int32_t id) const
{
    return Indexed(kMagicTable, 0, id, m_aShape[kMagicTable].count);
}

const uint8_t* CItemProc::CopyMagicData(MagicData* dest, int32_t id) const
{
    return DecodeOrZero(GetMagicData(id), dest, ReadMagicData);
}

const char* CItemProc::GetMagicName(int32_t id) const
{
    return TextAt(kMagicTable, GetMagicData(id), 28);
}

const char* CItemProc::GetMagicHelp(int32_t id) const
{
    return TextAt(kMagicTable, GetMagicData(id), 30);
}

// Returns the block inside the table and also leaves a copy in the scratch area. On a bad index it
// logs, returns null and leaves the scratch bytes as they were.
const uint8_t* CItemProc::GetCraftGet(int32_t character)
{
    // The table's check counted the characters before the list's end mark.
    const uint8_t* block = Indexed(kCraftGetTable, 0, character, m_aShape[kCraftGetTable].count);
    if (block == nullptr) {
        DebugPrint("GetCraftGet:キャラ[%d]のデータがありません。\n", character);
        return nullptr;
    }
    std::memcpy(m_Scratch.bytes, block, kCraftGetBlockBytes);
    return block;
}

const uint8_t* CItemProc::GetMagqrtRecord(int32_t n) const
{
    return Indexed(kMagqrtTable, 0, n, m_aShape[kMagqrtTable].count);
}
