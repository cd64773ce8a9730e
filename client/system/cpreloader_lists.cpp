// The preloader's ".pre" and ".dtm" lists: loading with their checks, the
// lookups, and the event packs' state.
#include <cstdio>
#include <cstring>

#include "system/ccc.h"
#include "system/cpreloader.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"
#include "system/pack_cache_link.h"

namespace {

constexpr uint32_t kPackModeLists = 0x08;
constexpr uint32_t kHeaderSize = 20;
constexpr uint32_t kRecordSize = 16;
// Both arrays are indexed by Table: the size of one entry, and the header offset of the word that
// says where the table's records begin.
constexpr uint32_t kEntrySize[3] = {12, 28, 20};
constexpr uint32_t kTableOffset[3] = {8, 12, 16};
constexpr uint32_t kDtmEntry = 8;
constexpr uint32_t kDtmEnd = 0xFFFFFFFFu;
constexpr uint32_t kMaxEntries = 0xFFFF;
// The limit keeps a count within int16_t, the type of m_idleFacePos, and lets IdleFaceCount narrow
// it without loss.
constexpr uint32_t kMaxIdleFaces = 0x7FFF;
constexpr size_t kMapNameLength = 5;

} // namespace

// The pointer is dereferenced without a check, so the link must hold a pack cache before a method
// that needs the controller runs.
CCC& CPreLoader::Ccc() const
{
    return *GetPackCacheLink().packCache;
}

uint32_t CPreLoader::CurrentMap() const
{
    const stPackCacheLink& link = GetPackCacheLink();
    return link.currentMap != nullptr ? link.currentMap() : 0;
}

// Overwrites the list pointers without freeing the blocks, so it is for a preloader that holds no
// lists; ReleaseTables is the call that frees them.
void CPreLoader::Init()
{
    m_mapKey = -1;
    m_pre = nullptr;
    m_preSize = 0;
    m_dtm = nullptr;
    m_dtmSize = 0;
    m_battleRequest = 0;
    m_battleMap[0] = '\0';
    m_prevBattleMap[0] = '\0';
    ResetBattleList();
    Reset();
}

// Clears the progress of one map but leaves the lists, the map key, the battle list and the battle
// map names alone. Setting both queue positions to 0 empties the face queue; the old cells stay
// and are overwritten later.
void CPreLoader::Reset()
{
    m_ticks = 0;
    m_stage[0] = m_stage[1] = m_stage[2] = 0;
    m_battleStage = 0;
    m_budget = 0;
    m_idleFacePos = 0;
    m_timerWindow = 0;
    std::memset(m_timer, 0, sizeof(m_timer));
    m_queueRead = m_queueWrite = 0;
    m_facesDone = 0;
    m_lastFaceCue = 0;
    m_mapJump = 0;
    m_refused.reset();
}

// The current battle map name has to be copied to the previous one before it is cleared. Init
// empties the current name first, so that both end up empty there.
void CPreLoader::ResetBattleList()
{
    std::memset(m_battleList, 0, sizeof(m_battleList));
    std::memcpy(m_prevBattleMap, m_battleMap, sizeof(m_battleMap));
    m_battleMap[0] = '\0';
    m_battleStage = 0;
    m_refused.reset();
}

// Clearing the pointer makes a second call harmless, and a null m_pre is also how HasLists,
// FindList and IdleFaceCount recognise that no list is loaded.
void CPreLoader::FreeBlock(uint8_t** block, uint32_t* size)
{
    if (*block != nullptr) {
        CPU::DelMovable(*block);
        *block = nullptr;
    }
    *size = 0;
}

void CPreLoader::ReleaseTables()
{
    FreeBlock(&m_pre, &m_preSize);
    FreeBlock(&m_dtm, &m_dtmSize);
}

// On success the caller owns the block and frees it with FreeBlock. The block pointer is
// overwritten, so an old block must be released before the call.
bool CPreLoader::ReadList(const char* path, uint8_t** block, uint32_t* size, const char* tag)
{
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        return false;
    }
    int32_t bytes = file.GetSize();
    if (bytes <= 0 || CPU::NewMovable(block, bytes, tag) == nullptr) {
        file.Close();
        return false;
    }
    int32_t read = file.Read(*block, 1, bytes);
    file.Close();
    *size = static_cast<uint32_t>(bytes);
    // A short read gives the block back, so that no partly filled list reaches the validators.
    if (read != bytes) {
        FreeBlock(block, size);
        return false;
    }
    return true;
}

// With the mode bit off it returns before touching anything, so lists already loaded stay. Past
// that point the old lists are released first, and a failure leaves the preloader with no lists
// and a map key of -1.
bool CPreLoader::LoadPreLoadMap(uint32_t mapKey)
{
    if ((PackModeWord() & kPackModeLists) == 0) {
        return false;
    }
    const stPackCacheLink& link = GetPackCacheLink();
    char scn[16] = {};
    if (link.makeScnFileName != nullptr) {
        link.makeScnFileName(mapKey, scn);
    }
    char folder[CCC::kPathSize - 32];
    PackDataPath(folder, sizeof(folder), "cclm/map4");
    char path[CCC::kPathSize];
    // Only the first five characters of the scenario name are used: "abcdefg" gives "abcde.pre".
    std::snprintf(path, sizeof(path), "%s/%.*s.pre", folder, static_cast<int>(kMapNameLength), scn);
    ReleaseTables();
    m_mapKey = -1;
    Reset();
    // Only the ".pre" list has to be in memory already; the ".dtm" below goes straight to
    // ReadList.
    if (!CSafeFile::IsOnMemory(path) || !ReadList(path, &m_pre, &m_preSize, "PLM-Data")) {
        return false;
    }
    if (!ValidatePre()) {
        DebugPrint("LoadPreLoadMap : \"%s\" is damaged; the map gets no look-ahead\n", path);
        ReleaseTables();
        return false;
    }
    // The key kept is that of the current map; the mapKey argument only selects the file names.
    m_mapKey = static_cast<int32_t>(CurrentMap());
    char dtm[CCC::kPathSize];
    std::snprintf(dtm, sizeof(dtm), "%s/%.*s.dtm", folder, static_cast<int>(kMapNameLength), scn);
    // The substitute list is optional. When it is absent or damaged m_dtm stays null, FindDai
    // answers kNoEvent, and the load still counts as successful.
    if (ReadList(dtm, &m_dtm, &m_dtmSize, "PLM-DTM") && !ValidateDtm()) {
        DebugPrint("LoadPreLoadMap : \"%s\" is damaged; no substitute events\n", dtm);
        FreeBlock(&m_dtm, &m_dtmSize);
    }
    DebugPrint("LoadPreLoadMap OK : \"%s\"\n", path);
    return true;
}

// The offset is not checked here; callers rely on ValidatePre having accepted the block.
uint32_t CPreLoader::Word(uint32_t offset) const
{
    return ReadLE32(m_pre + offset);
}

// Checks the ranges once at load time, so that the lookups can walk the records and entries
// without bounds tests of their own. Sums are made in 64 bits: an offset of 0xFFFFFFF0 plus two
// 12-byte entries would wrap to 8 in 32 bits and pass.
bool CPreLoader::ValidatePre() const
{
    if (m_preSize < kHeaderSize) {
        return false;
    }
    const uint64_t size = m_preSize;
    const uint32_t idleCount = Word(4);
    if (idleCount > kMaxIdleFaces || uint64_t{Word(0)} + uint64_t{idleCount} * 2 > size) {
        return false;
    }
    for (int table = 0; table < 3; ++table) {
        uint64_t record = Word(kTableOffset[table]);
        for (;;) {
            // The closing record, whose entry offset is 0, must fit as well. That guarantees the
            // open-ended loop in FindList stops inside the block.
            if (record + kRecordSize > size) {
                return false;
            }
            const auto at = static_cast<uint32_t>(record);
            const uint32_t first = Word(at + 12);
            if (first == 0) {
                break;
            }
            const uint32_t count = Word(at + 8);
            if (count > kMaxEntries ||
                uint64_t{first} + uint64_t{count} * kEntrySize[table] > size) {
                return false;
            }
            record += kRecordSize;
        }
    }
    return true;
}

// Accepts the list only if an end mark stands on an 8-byte step, which is what stops the loops of
// FindDai and FindDaiByKey. The mark itself needs just 4 bytes: a 12-byte file with one entry and
// the mark at offset 8 is valid.
bool CPreLoader::ValidateDtm() const
{
    for (uint64_t at = 0; at + 4 <= m_dtmSize; at += kDtmEntry) {
        if (ReadLE32(m_dtm + at) == kDtmEnd) {
            return true;
        }
        if (at + kDtmEntry > m_dtmSize) {
            return false;
        }
    }
    return false;
}

uint16_t CPreLoader::IdleFaceCount() const
{
    return m_pre != nullptr ? static_cast<uint16_t>(Word(4)) : 0;
}

// The caller keeps i below IdleFaceCount, which also ensures that a list is loaded.
int16_t CPreLoader::IdleFace(int i) const
{
    return static_cast<int16_t>(ReadLE16(m_pre + Word(0) + 2 * static_cast<uint32_t>(i)));
}

// Walks the table's 16-byte records, each holding slot, function, entry count and offset of the
// first entry, up to the record with offset 0. A function of -1 is compared as 0xFFFFFFFF.
CPreLoader::stList CPreLoader::FindList(Table table, int slot, int function) const
{
    if (m_pre == nullptr) {
        return stList{0, 0};
    }
    for (uint32_t record = Word(kTableOffset[table]);; record += kRecordSize) {
        const uint32_t first = Word(record + 12);
        if (first == 0) {
            return stList{0, 0};
        }
        if (Word(record) == static_cast<uint32_t>(slot) &&
            Word(record + 4) == static_cast<uint32_t>(function)) {
            return stList{first, Word(record + 8)};
        }
    }
}

// The entry is decoded byte by byte and returned by value, so the result stays usable if the heap
// block moves. i must be below list.count; an empty list from FindList therefore never gets here
// through the scan loops.
CPreLoader::stFaceEntry CPreLoader::FaceAt(const stList& list, uint32_t i) const
{
    const uint8_t* p = m_pre + list.offset + i * kEntrySize[kFaceTable];
    return stFaceEntry{static_cast<int16_t>(ReadLE16(p)), ReadLE32(p + 4), ReadLE32(p + 8)};
}

CPreLoader::stEventEntry CPreLoader::EventAt(const stList& list, uint32_t i) const
{
    // Entry 2 of a list at offset 400 starts at 400 + 2 * 28 = 456.
    const uint8_t* p = m_pre + list.offset + i * kEntrySize[kEventTable];
    stEventEntry e{};
    e.time = ReadLE32(p);
    e.pos = ReadLE32(p + 4);
    e.function = ReadLE16(p + 8);
    e.slot = p[11];
    e.type = p[12];
    e.faceBound = p[13];
    e.bits = ReadLE16(p + 14);
    e.eventNo = ReadLE16(p + 16);
    e.chr[0] = ReadLE32(p + 20);
    e.chr[1] = ReadLE32(p + 24);
    return e;
}

CPreLoader::stJumpEntry CPreLoader::JumpAt(const stList& list, uint32_t i) const
{
    const uint8_t* p = m_pre + list.offset + i * kEntrySize[kJumpTable];
    return stJumpEntry{ReadLE32(p), ReadLE32(p + 4), p[8], p[9], ReadLE32(p + 12)};
}

// Sets the entry's position to 0 in the loaded block. RunJumps skips positions behind the
// thread's, so the jump is not prepared again once the thread is past 0. Loading the list anew
// brings the position back.
void CPreLoader::MarkJumpDone(const stList& list, uint32_t i)
{
    WriteLE32(m_pre + list.offset + i * kEntrySize[kJumpTable] + 4, 0);
}

int CPreLoader::FindFaceEntry(int slot, int function, uint32_t position) const
{
    const stList list = FindList(kFaceTable, slot, function);
    // The position has to match exactly; an entry just before or after it does not count. The
    // answer is an index for FaceAt, not a file offset.
    for (uint32_t i = 0; i < list.count; ++i) {
        if (FaceAt(list, i).pos == position) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CPreLoader::FindEventEntry(int slot, int function, uint32_t position) const
{
    const stList list = FindList(kEventTable, slot, function);
    for (uint32_t i = 0; i < list.count; ++i) {
        if (EventAt(list, i).pos == position) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The first word of an entry packs the kind above the event: event 12 of kind 4 is 0x0004000C. The
// second word is the substitute. The first match wins.
uint16_t CPreLoader::FindDai(uint16_t event, uint16_t kind) const
{
    if (m_dtm == nullptr) {
        return kNoEvent;
    }
    for (uint32_t at = 0; ReadLE32(m_dtm + at) != kDtmEnd; at += kDtmEntry) {
        const uint32_t word = ReadLE32(m_dtm + at);
        if ((word & 0xFFFF) == event && (word >> 16) == kind) {
            return static_cast<uint16_t>(ReadLE32(m_dtm + at + 4));
        }
    }
    return kNoEvent;
}

uint16_t CPreLoader::FindDaiByKey(uint16_t dai, uint16_t kind, int n) const
{
    if (m_dtm == nullptr) {
        return kNoEvent;
    }
    int found = 0;
    for (uint32_t at = 0; ReadLE32(m_dtm + at) != kDtmEnd; at += kDtmEntry) {
        const uint32_t word = ReadLE32(m_dtm + at);
        // The order of the tests matters: found grows only for entries that match both kind and
        // substitute. With n below 1 nothing matches and kNoEvent is the answer.
        if ((word >> 16) == kind && ReadLE32(m_dtm + at + 4) == dai && ++found == n) {
            return static_cast<uint16_t>(word & 0xFFFF);
        }
    }
    return kNoEvent;
}

// An event without a substitute uses its own packs, so callers can use the answer as the sub key
// directly.
uint16_t CPreLoader::PackSub(uint16_t event, uint16_t kind) const
{
    const uint16_t dai = FindDai(event, kind);
    return dai != kNoEvent ? dai : event;
}

bool CPreLoader::AreEventPacksReady(int slot, int function) const
{
    const stPackCacheLink& link = GetPackCacheLink();
    if (link.eventNo == nullptr) {
        return true;
    }
    const uint16_t event = link.eventNo(slot, function);
    const uint32_t map = CurrentMap();
    for (uint8_t kind = 4; kind <= 5; ++kind) {
        const uint16_t sub = PackSub(event, kind);
        // A size of 0 means there is no such pack to wait for, so it does not hold the answer
        // back.
        if (Ccc().GetPackSize(map, sub, kind) != 0 && !Ccc().IsOnMemory(map, sub, kind)) {
            return false;
        }
    }
    return true;
}

// Marks the held packs of the function's event as kForced, which DropMapPacks spares. It therefore
// has to run before the drop, as PrepareMapJump and PrepareBattle do.
void CPreLoader::ProtectEventPacks(int slot, int function)
{
    const stPackCacheLink& link = GetPackCacheLink();
    if (link.eventNo == nullptr) {
        return;
    }
    const uint16_t event = link.eventNo(slot, function);
    const uint32_t map = CurrentMap();
    for (uint8_t kind = 4; kind <= 5; ++kind) {
        const int held = Ccc().FindSlot(map, PackSub(event, kind), kind);
        if (held >= 0) {
            Ccc().SetFlags(held, CCC::kForced);
        }
    }
}

// Each slot is judged by its first record. With keepMap the packs of mapKey stay untouched; packs
// of other keys go unless they are protected.
void CPreLoader::DropMapPacks(uint32_t mapKey, bool keepMap)
{
    CCC& ccc = Ccc();
    for (int i = 0; i < CCC::kSlots; ++i) {
        const CCC::stRecord& r = ccc.GetSlot(i).record[0];
        if (r.state == CCC::kFree) {
            continue;
        }
        if (r.key == mapKey) {
            if (keepMap) {
                continue;
            }
            const bool mapPack = r.kind == 1 || r.kind == 2 || r.kind == 3 || r.kind == 6 ||
                                 (r.kind == 4 && r.subKey == 0);
            // The map's own packs are unloaded here even when kForced is set, but only if HasADR
            // confirms the slot; they never reach the flag test below.
            if (mapPack) {
                if (ccc.HasADR(i)) {
                    ccc.Unload(i);
                }
                continue;
            }
        }
        // Kind 10 packs with key 0, 2 or 3 go even when protected.
        if ((r.flags & CCC::kForced) == 0 ||
            (r.kind == 10 && (r.key == 0 || r.key == 2 || r.key == 3))) {
            ccc.Unload(i);
        }
    }
}

// Writes a closing 0 and reports no packs, so the loading loop in PrepareBattle has nothing to run
// over. A null list is accepted.
int CPreLoader::GetBattlePackList(uint32_t* list, int battle) const
{
    (void)battle;
    if (list != nullptr) {
        list[0] = 0;
    }
    return 0;
}

int CPreLoader::ListPackSounds(int slot) const
{
    const int group = CCC::GetFileSlotGroup(slot, Ccc().GetLayout());
    const int count = CSafeFile::GetCCLmCount(group);
    return count > 128 ? 128 : count;
}
