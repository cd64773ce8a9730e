/*
 * Reads a block of percentages and a run of fixed-size actor records from disk, then finds records
 * by id. Load empties the table first and fills the percentages last, so they stay zero when it
 * fails. It also appends an all-zero record, which ends the scan in Find and saves keeping a
 * count.
 */
#include "game/main/battle/cbtrevtable.h"

#include <cstring>

#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

// Frees nothing, so a loaded table has to go through Release. The members have no initialisers:
// unless the object's memory is already zero, call this before the first Load, whose Release frees
// any non-null pointer.
void CBtRevTable::Clear()
{
    std::memset(m_aawDifficulty, 0, sizeof(m_aawDifficulty));
    m_pRecords = nullptr;
}

bool CBtRevTable::Load(const char* path)
{
    Release();
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        DebugPrint("CBtRevTable: %s is missing; every actor takes the default revision\n", path);
        return false;
    }
    const int32_t size = file.GetSize();
    uint8_t head[kHeadBytes];
    if (size < kHeadBytes || file.Read(head, 1, kHeadBytes) != kHeadBytes) {
        DebugPrint("CBtRevTable: %s holds %d bytes, less than its %d-byte head; table left "
                   "empty\n",
                   path, size, kHeadBytes);
        file.Close();
        return false;
    }
    // Whole records only: 120 bytes give (120 - 48) / 32 = 2 records, and the 8 left over are
    // logged and skipped.
    const int32_t records = (size - kHeadBytes) / kRecordBytes;
    if ((size - kHeadBytes) % kRecordBytes != 0) {
        DebugPrint("CBtRevTable: %s ends with %d bytes that make no whole record; ignored\n", path,
                   (size - kHeadBytes) % kRecordBytes);
    }
    const int32_t bytes = records * kRecordBytes;
    if (CPU::NewMovable(&m_pRecords, bytes + kRecordBytes, "t_btrev") == nullptr) {
        DebugPrint("CBtRevTable: no memory for %d records of %s; table left empty\n", records,
                   path);
        file.Close();
        return false;
    }
    if (file.Read(m_pRecords, 1, bytes) != bytes) {
        DebugPrint("CBtRevTable: %s could not be read; table left empty\n", path);
        file.Close();
        Release();
        return false;
    }
    file.Close();
    std::memset(m_pRecords + bytes, 0, kRecordBytes);
    for (int d = 0; d < kDifficulties; ++d) {
        for (int k = 0; k < kKinds; ++k) {
            m_aawDifficulty[d][k] = ReadLE16(head + 2 * (d * kKinds + k));
        }
    }
    return true;
}

void CBtRevTable::Release()
{
    if (m_pRecords != nullptr) {
        CPU::DelMovable(m_pRecords);
    }
    Clear();
}

BtRevRecord CBtRevTable::Parse(const uint8_t* bytes)
{
    BtRevRecord r{};
    r.m_dwId = ReadLE32(bytes);
    for (int k = 0; k < kKinds; ++k) {
        r.m_awRate[k] = ReadLE16(bytes + 4 + 2 * k);
    }
    r.m_dwNReg = ReadLE32(bytes + 16);
    r.m_dwEReg = ReadLE32(bytes + 20);
    r.m_dwNAi = ReadLE32(bytes + 24);
    r.m_dwEAi = ReadLE32(bytes + 28);
    return r;
}

bool CBtRevTable::Find(BtRevRecord* out, uint32_t id) const
{
    // Id 0 is the end marker, so it is never found, and a zero id inside the file would hide the
    // records after it. With duplicates the first one wins.
    for (const uint8_t* p = m_pRecords; p != nullptr && ReadLE32(p) != 0; p += kRecordBytes) {
        if (ReadLE32(p) == id) {
            if (out != nullptr) {
                *out = Parse(p);
            }
            return true;
        }
    }
    if (out != nullptr) {
        SetDefault(out);
        out->m_dwId = id;
    }
    return false;
}

void CBtRevTable::SetDefault(BtRevRecord* out)
{
    *out = BtRevRecord{};
    for (uint16_t& rate : out->m_awRate) {
        rate = 100;
    }
}
