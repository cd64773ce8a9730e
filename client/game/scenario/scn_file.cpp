/*
 * Follows the offsets and counts of a scenario file in memory and refuses it at the first one that
 * leads past the end. CheckFile wraps the bytes in a Checker, tests the function table for any
 * file and the scene tables only for a scene's main file. The order carries the logic: the raw
 * readers test no bounds, so each range must be confirmed before values are read from it, header
 * first, then tables, then what the records point to. A fault is logged and comes back as false,
 * which ends the check.
 */
#include "game/scenario/scn_file.h"

#include <initializer_list>

#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace scn {

namespace {

// A reader over the file that keeps its faults to a log line.
class Checker {
public:
    Checker(const uint8_t* data, uint32_t size, const char* what)
        : m_data(data), m_size(size), m_what(what)
    {
    }

    // The result is false in every case, so a caller can log and refuse in one return statement.
    bool Fail(const char* table, uint64_t at) const
    {
        DebugPrint("scenario file %s refused: %s at 0x%llx outside its %u bytes\n", m_what, table,
                   static_cast<unsigned long long>(at), m_size);
        return false;
    }

    // The sum is made in 64 bits, so an offset near 0xFFFFFFFF cannot wrap round to a small value
    // and pass.
    bool Inside(uint64_t offset, uint64_t bytes) const { return offset + bytes <= m_size; }

    // A table of `count` records of `recordSize` bytes at `offset`; an empty
    // table is not checked.
    bool Table(const char* table, uint32_t offset, uint32_t count, uint32_t recordSize) const
    {
        if (count == 0 || Inside(offset, uint64_t{count} * recordSize)) {
            return true;
        }
        return Fail(table, offset);
    }

    // A NUL-terminated text at `offset`; answers the offset after it, or 0
    // when it runs past the end.
    uint64_t Text(uint64_t offset) const
    {
        // An offset at or past the end skips the loop and gives 0, which cannot be mistaken for a
        // success, since the offset after a NUL is at least 1.
        for (uint64_t at = offset; at < m_size; ++at) {
            if (m_data[at] == 0) {
                return at + 1;
            }
        }
        return 0;
    }

    // These three read without a bounds test; the range must have passed Inside or Table before.
    uint16_t U16(uint32_t offset) const { return ReadLE16(m_data + offset); }
    uint32_t U32(uint32_t offset) const { return ReadLE32(m_data + offset); }
    uint8_t U8(uint32_t offset) const { return m_data[offset]; }

    bool Functions() const
    {
        // 70 bytes are enough to reach both function-table fields, so a file that is not a scene's
        // main file need not hold a full scene header.
        if (!Inside(0, kFunctionTableSize + 2)) {
            return Fail("header", 0);
        }
        const uint32_t table = U16(kFunctionTable);
        const uint32_t bytes = U16(kFunctionTableSize);
        if (!Table("function table", table, bytes / 4, 4)) {
            return false;
        }
        // The table size is in bytes and a remainder is ignored: 10 bytes give 2 starts. A start
        // equal to the file size is refused, as no byte would be left to run.
        for (uint32_t i = 0; i < bytes / 4; ++i) {
            const uint32_t start = U32(table + 4 * i);
            if (start >= m_size) {
                return Fail("function start", start);
            }
        }
        return true;
    }

    bool SceneTables() const
    {
        // 84 header bytes and 64 of entry 0 make 148 bytes at least, which covers every count and
        // offset read below.
        if (!Inside(0, kHeaderSize + kEntrySize)) {
            return Fail("header and entry 0", 0);
        }
        const uint32_t npcs = U8(kNpcCount);
        const uint32_t monsters = U8(kMonsterCount);
        // A larger count is not a fault: 200 models are checked as 128.
        const uint32_t models = U8(kModelCount) < kMaxModels ? U8(kModelCount) : kMaxModels;
        if (!Table("model list", U16(kModelList), models, 4) ||
            !Table("NPC records", U16(kNpcs), npcs, kNpcSize) ||
            !Table("monster records", U16(kMonsters), monsters, kMonsterSize) ||
            !Table("event triggers", U16(kTriggers), U8(kTriggerCount), kTriggerSize) ||
            !Table("action points", U16(kActionPoints), U8(kActionPointCount),
                   kActionPointSize) ||
            !Table("map markers", U16(kMarkers), U8(kMarkerCount), kMarkerSize)) {
            return false;
        }
        // These read inside the NPC, monster and marker data, so they may run only after the
        // tables above have passed.
        return Names(npcs) && Monsters(monsters) && Markers();
    }

private:
    // The skipped first string and one name per NPC.
    bool Names(uint32_t npcs) const
    {
        if (npcs == 0) {
            return true;
        }
        uint64_t at = U32(kNames);
        // The bound is inclusive because of the skipped first string: 3 NPCs need 4 strings, each
        // starting where the one before ended.
        for (uint32_t i = 0; i <= npcs; ++i) {
            const uint64_t next = Text(at);
            if (next == 0) {
                return Fail("name string", at);
            }
            at = next;
        }
        return true;
    }

    bool Monsters(uint32_t monsters) const
    {
        const uint32_t moveData = U16(kMoveData);
        for (uint32_t i = 0; i < monsters; ++i) {
            const uint32_t record = U16(kMonsters) + kMonsterSize * i;
            const uint32_t battleSet = U16(record + kMonsterBattleSet);
            if (!Inside(battleSet, kBattleSetSize)) {
                return Fail("battle set-up", battleSet);
            }
            // An offset of 0 stands for a file without move data, and the indices in its monster
            // records are then left unchecked.
            if (moveData == 0) {
                continue;
            }
            for (uint32_t field : {kMonsterMove1, kMonsterMove2}) {
                const auto index = static_cast<int32_t>(U32(record + field));
                const int64_t at = int64_t{moveData} + int64_t{kMoveDataSize} * index;
                // The sign test is needed on its own: with move data at 1000, index -1 gives 988,
                // which would lie inside the file. Index 5 gives 1060 and needs 1072 bytes.
                if (index < 0 || !Inside(static_cast<uint64_t>(at), kMoveDataSize)) {
                    return Fail("move data", static_cast<uint64_t>(at));
                }
            }
        }
        return true;
    }

    bool Markers() const
    {
        for (uint32_t i = 0; i < U8(kMarkerCount); ++i) {
            const uint32_t text = U32(U16(kMarkers) + kMarkerSize * i + kMarkerText);
            if (Text(text) == 0) {
                return Fail("marker text", text);
            }
        }
        return true;
    }

    const uint8_t* m_data;
    uint32_t m_size;
    const char* m_what;
};

} // namespace

bool CheckFile(const uint8_t* data, uint32_t size, bool sceneFile, const char* what)
{
    // The constructor only stores its arguments, so it can run before the null test and lend its
    // Fail to that case.
    const Checker check(data, size, what);
    if (data == nullptr) {
        return check.Fail("no data", 0);
    }
    if (!check.Functions()) {
        return false;
    }
    return !sceneFile || check.SceneTables();
}

} // namespace scn
