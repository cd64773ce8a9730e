/*
 * Loads the monster table once into file-level storage and answers lookups on it. CMonsDef is a
 * light view that borrows the bytes and counts the usable records when built; GetMonsDef makes a
 * new one per call, and a view must not be used after FreeMonsNoteTable.
 */
#include "game/main/notebook/cmonsdef.h"

#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "game/main/whole_file.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

uint8_t* s_pTable = nullptr;
int32_t s_nTableBytes = 0;

// Says where a table without its ending id 0 is cut: after 264 records,
// inside a record, or at the end of the file.
void LogMonsNoteCut(const uint8_t* data, int32_t size)
{
    const CMonsDef def(data, size);
    const int whole = size / CMonsDef::kRecordSize;
    // Count also stops at 264, so the id after the last counted record is checked as well. A file
    // of 300 records with no ending id counts 264, finds a nonzero id there and is logged as cut.
    if (def.Count() < whole &&
        ReadLE32(data + def.Count() * CMonsDef::kRecordSize) == 0) {
        return;
    }
    if (whole > CMonsDef::kMaxRecords) {
        DebugPrint("%s: no ending id in the first %d of %d records; cut to %d\n", CMonsDef::kPath,
                   CMonsDef::kMaxRecords, whole, CMonsDef::kMaxRecords);
    } else if (size % CMonsDef::kRecordSize != 0) {
        DebugPrint("%s: the %d bytes end inside record %d; read to the record before\n",
                   CMonsDef::kPath, size, whole);
    } else {
        DebugPrint("%s: the %d records end without an ending id\n", CMonsDef::kPath, whole);
    }
}

} // namespace

CMonsDef::CMonsDef(const uint8_t* data, int32_t size) : m_pData(data), m_nCount(0)
{
    if (data == nullptr || size <= 0) {
        return;
    }
    // Rounds down to whole records: 20 bytes allow two, and the last 4 are never read.
    const int limit = std::min(kMaxRecords, static_cast<int>(size / kRecordSize));
    while (m_nCount < limit && ReadLE32(data + m_nCount * kRecordSize) != 0) {
        ++m_nCount;
    }
}

CMonsDef::stRecord CMonsDef::Record(int n) const
{
    if (n < 0 || n >= m_nCount) {
        // An index out of range gives an all-zero record, whose id 0 no listed monster has.
        return {};
    }
    const uint8_t* r = m_pData + n * kRecordSize;
    return {ReadLE32(r), r[4], r[5], r[7]};
}

bool CMonsDef::Contains(uint32_t id) const
{
    for (int n = 0; n < m_nCount; ++n) {
        if (ReadLE32(m_pData + n * kRecordSize) == id) {
            return true;
        }
    }
    return false;
}

void LoadMonsNoteTable()
{
    // Frees an earlier table first, so loading again does not leak it.
    FreeMonsNoteTable();
    ForgetMonsNoteHolds();
    const char* path = g_pGlobal->m_Window.MakeDataPath(CMonsDef::kPath);
    int32_t size = 0;
    s_pTable = static_cast<uint8_t*>(LoadWholeFile(path, "monDT1", &size));
    if (s_pTable == nullptr) {
        DebugPrint("LoadMonsNoteTable: %s did not load; the monster notebook records nothing\n",
                   CMonsDef::kPath);
        return;
    }
    s_nTableBytes = size;
    LogMonsNoteCut(s_pTable, size);
}

void FreeMonsNoteTable()
{
    if (s_pTable != nullptr) {
        CPU::Del(s_pTable);
    }
    s_pTable = nullptr;
    s_nTableBytes = 0;
}

CMonsDef GetMonsDef()
{
    return CMonsDef(s_pTable, s_nTableBytes);
}

bool IsMonsNoteId(uint32_t id)
{
    return GetMonsDef().Contains(id);
}
