// The loaded scenario files as the engine reads them: the scene tables in
// slot 0, the function tables of every slot and the global function
// numbers. Every file passed its load check; the bounds here guard against
// a slot that holds no file.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/monster_def.h"
#include "game/scenario/scn_file.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

// Reads a header field of the file in a slot, and gives 0 for a bad slot, an empty slot or an
// offset past the end. Callers therefore treat 0 as "not there".
uint32_t CScript::HeaderWord16(int slot, uint32_t offset) const
{
    // The slot range is tested before the arrays are indexed, and the 64-bit sum keeps a huge
    // offset from wrapping round to a small one.
    if (slot < 0 || slot >= kAllSlots || m_apScript[slot] == nullptr ||
        uint64_t{offset} + 2 > m_anScriptSize[slot]) {
        return 0;
    }
    return ReadLE16(m_apScript[slot] + offset);
}

// A slot 0 file shorter than a header counts as no scene, so callers that get a pointer may read
// the fixed header fields without a size test of their own.
const uint8_t* CScript::GetHeader() const
{
    return m_anScriptSize[0] >= scn::kHeaderSize ? m_apScript[0] : nullptr;
}

// m_dwEntry is an offset into the scene file. One that falls inside the header cannot be an entry
// and gives null, as does one whose record would run past the end.
const uint8_t* CScript::GetEntry() const
{
    const uint8_t* header = GetHeader();
    if (header == nullptr || uint64_t{m_dwEntry} + scn::kEntrySize > m_anScriptSize[0] ||
        m_dwEntry < scn::kHeaderSize) {
        return nullptr;
    }
    return header + m_dwEntry;
}

// Common lookup for the scene tables: the header holds a 16-bit table offset and a one-byte record
// count. A table at 0x200 with records of 0x40 bytes has record 3 at 0x2C0 and needs a file of at
// least 0x300 bytes. Null for an index past the count also serves as the end mark for loops that
// count upward.
const uint8_t* CScript::SceneRecord(uint32_t offsetField, uint32_t countField, uint32_t size,
                                    int n) const
{
    const uint8_t* header = GetHeader();
    if (header == nullptr || n < 0 || n >= header[countField]) {
        return nullptr;
    }
    const uint64_t at = ReadLE16(header + offsetField) + uint64_t{size} * static_cast<uint32_t>(n);
    return at + size <= m_anScriptSize[0] ? header + at : nullptr;
}

const uint8_t* CScript::GetNpcRecord(int n) const
{
    return SceneRecord(scn::kNpcs, scn::kNpcCount, scn::kNpcSize, n);
}

const uint8_t* CScript::GetMonsterDef(int index) const
{
    return SceneRecord(scn::kMonsters, scn::kMonsterCount, scn::kMonsterSize, index);
}

const uint8_t* CScript::GetTriggerRecord(int n) const
{
    return SceneRecord(scn::kTriggers, scn::kTriggerCount, scn::kTriggerSize, n);
}

const uint8_t* CScript::GetActionPoint(int n) const
{
    return SceneRecord(scn::kActionPoints, scn::kActionPointCount, scn::kActionPointSize, n);
}

int CScript::GetMapMarkerNum() const
{
    const uint8_t* header = GetHeader();
    return header != nullptr ? header[scn::kMarkerCount] : 0;
}

const uint8_t* CScript::GetMapMarker(int n) const
{
    return SceneRecord(scn::kMarkers, scn::kMarkerCount, scn::kMarkerSize, n);
}

const char* CScript::GetMapMarkerText(int n) const
{
    const uint8_t* marker = GetMapMarker(n);
    if (marker == nullptr) {
        return nullptr;
    }
    // The text position counts from the start of the scene file, not from the marker record.
    const uint32_t text = ReadLE32(marker + scn::kMarkerText);
    return text < m_anScriptSize[0] ? reinterpret_cast<const char*>(m_apScript[0] + text) : nullptr;
}

// Character numbers below the monster base give a negative index, which SceneRecord refuses. The
// stored value is read in one of two forms: before conversion it is an index into the move table,
// where 0 is the first record; after conversion it is a file offset, where 0 means no data.
const uint8_t* CScript::GetMonsterMoveData(int chr, int which) const
{
    const uint8_t* monster = GetMonsterDef(chr - GetMonsterChrBase());
    const uint32_t moveData = HeaderWord16(0, scn::kMoveData);
    if (monster == nullptr || moveData == 0) {
        return nullptr;
    }
    const auto value = static_cast<int32_t>(
        ReadLE32(monster + (which == 1 ? scn::kMonsterMove2 : scn::kMonsterMove1)));
    // The monster section turns the indices into file offsets, 0 for none.
    if (m_bMoveDataOffsets != 0 && value == 0) {
        return nullptr;
    }
    // Signed 64-bit arithmetic lets a negative index stay negative, so the check below rejects it
    // before the cast to unsigned.
    const int64_t at = m_bMoveDataOffsets != 0
                           ? int64_t{value}
                           : int64_t{moveData} + int64_t{scn::kMoveDataSize} * value;
    if (at < 0 || static_cast<uint64_t>(at) + scn::kMoveDataSize > m_anScriptSize[0]) {
        return nullptr;
    }
    return m_apScript[0] + at;
}

// Each table entry is a 4-byte address, so a table of 40 bytes holds 10 functions. A table that
// runs past the file counts as empty.
int CScript::GetFunctionCount(int slot) const
{
    const uint32_t table = HeaderWord16(slot, scn::kFunctionTable);
    const uint32_t bytes = HeaderWord16(slot, scn::kFunctionTableSize);
    // A bad slot already gave table 0 above, so the first half of this test keeps the size array
    // from being indexed with it.
    if (table == 0 || uint64_t{table} + bytes > m_anScriptSize[slot]) {
        return 0;
    }
    return static_cast<int>(bytes / 4);
}

uint32_t CScript::GetFunctionAddr(int slot, int n) const
{
    if (n < 0 || n >= GetFunctionCount(slot)) {
        return 0;
    }
    return ReadLE32(m_apScript[slot] + HeaderWord16(slot, scn::kFunctionTable) + 4 * n);
}

// A function reaches from its start to the start of the next, and the last one up to kNoPosition;
// this relies on ascending starts. With starts 0x100, 0x180 and 0x240, offset 0x1A0 belongs to
// function 1 and 0x90 to none, giving -1.
int CScript::FunctionHolding(int slot, uint32_t offset) const
{
    const int count = GetFunctionCount(slot);
    for (int i = 0; i < count; ++i) {
        const uint32_t start = GetFunctionAddr(slot, i);
        const uint32_t end = i + 1 < count ? GetFunctionAddr(slot, i + 1) : kNoPosition;
        if (offset >= start && offset < end) {
            return i;
        }
    }
    return -1;
}

// The lenient lookup: an offset no function holds gives the last function, not an error.
// FindGlobalFunctionNo is the strict one and answers kNoEvent there.
int CScript::GetFunctionIndex(int slot, uint32_t offset) const
{
    const int count = GetFunctionCount(slot);
    if (slot > 5 || offset == kNoPosition || count == 0) {
        return 0;
    }
    const int found = FunctionHolding(slot, offset);
    return found >= 0 ? found : count - 1;
}

// Numbers run from 1 across the slots in order. If slots 0 and 1 hold 10 and 5 functions, function
// 3 of slot 2 is 1 + 3 + 15 = 19. The number thus depends on which files the lower slots hold, and
// n itself is not checked against the slot's count.
uint16_t CScript::GetGlobalFunctionNo(int slot, int n) const
{
    if (slot < 0 || slot >= kScriptSlots) {
        return kNoEvent;
    }
    int number = 1 + n;
    for (int i = 0; i < slot; ++i) {
        number += GetFunctionCount(i);
    }
    return static_cast<uint16_t>(number);
}

uint16_t CScript::FindGlobalFunctionNo(int slot, uint32_t offset) const
{
    if (slot < 0 || slot >= kScriptSlots || offset == kNoPosition) {
        return kNoEvent;
    }
    const int found = FunctionHolding(slot, offset);
    return found >= 0 ? GetGlobalFunctionNo(slot, found) : kNoEvent;
}

int CScript::GetFirstNpcChrNo() const
{
    return g_pGlobal->m_SaveData.m_btFirstNpc;
}

// Monsters are numbered straight after the NPCs, which start from 8: with 12 NPCs the first
// monster is character 20. The count is a single byte, so the neighbouring byte of the 16-bit read
// is masked off.
int CScript::GetMonsterChrBase() const
{
    return 8 + static_cast<int>(HeaderWord16(0, scn::kNpcCount) & 0xFF);
}

int CScript::GetMonsterCount() const
{
    const uint8_t* header = GetHeader();
    return header != nullptr ? header[scn::kMonsterCount] : 0;
}

// The monster record holds a file offset to its battle set-up. One that would run past the scene
// file is reported and gives null.
const uint8_t* CScript::GetMonsterBattleSet(int index) const
{
    const uint8_t* def = GetMonsterDef(index);
    if (def == nullptr) {
        return nullptr;
    }
    const uint32_t at = ReadLE16(def + scn::kMonsterBattleSet);
    if (uint64_t{at} + scn::kBattleSetSize > m_anScriptSize[0]) {
        DebugPrint("battle set-up of monster %d at 0x%x leaves the scene data\n", index, at);
        return nullptr;
    }
    return m_apScript[0] + at;
}

// Offset 0 is the normal way to say "no drops" and returns null quietly; a negative offset or one
// outside the scene file is reported as well.
const uint8_t* CScript::GetDropTable(int32_t offset) const
{
    constexpr uint32_t kDropTableSize = 7;
    if (offset == 0) {
        return nullptr;
    }
    if (offset < 0 || GetHeader() == nullptr ||
        uint64_t{static_cast<uint32_t>(offset)} + kDropTableSize > m_anScriptSize[0]) {
        DebugPrint("drop table at 0x%x leaves the scene data\n", static_cast<uint32_t>(offset));
        return nullptr;
    }
    return m_apScript[0] + offset;
}

// On failure out is left untouched. Anime 1 picks the second move record, every other number the
// first.
bool CScript::GetMonsterAnimeEntry(int chr, int anime, MonsterAnimeEntry* out) const
{
    const uint8_t* record = GetMonsterMoveData(chr, anime == 1 ? 1 : 0);
    if (record == nullptr) {
        return false;
    }
    *out = ReadMonsterAnimeEntry(record);
    return true;
}
