/*
 * Decodes one notebook entry from its 8 stored bytes, and answers the recording and lookup calls
 * with a log line only; FindMonsNoteEntry gives null, so callers must handle a missing entry.
 */
#include "game/main/menu/cmonsnote.h"

#include "system/debug_print.h"
#include "system/le_bytes.h"

CMonsNoteEntry CMonsNoteEntry::FromBytes(const uint8_t* bytes)
{
    CMonsNoteEntry entry;
    entry.m_dwId = ReadLE32(bytes);
    entry.m_byHits = bytes[4];
    entry.m_byElements = bytes[5];
    entry.m_byInfo = bytes[6];
    entry.m_byItems = bytes[7];
    return entry;
}

void AddMonsNoteDefeat(CMonsNoteEntry* entry, uint32_t mask)
{
    // A null entry is accepted and logged as id 0.
    DebugPrint("AddMonsNoteDefeat(%08x, mask %u): no monster notebook yet, nothing recorded\n",
               entry != nullptr ? entry->m_dwId : 0u, mask);
}

void AddMonsNoteItem(uint32_t id, uint32_t bits, int32_t item)
{
    DebugPrint("AddMonsNoteItem(%08x, %u, %d): no monster notebook yet, nothing recorded\n", id,
               bits, item);
}

CMonsNoteEntry* FindMonsNoteEntry(uint32_t id)
{
    DebugPrint("FindMonsNoteEntry(%08x): no monster notebook yet, no entry\n", id);
    return nullptr;
}
