/*
 * Finds where the quest records stop and answers lookups only inside that extent. WalkRecords
 * steps from record 0, pulling its limit down to the nearest text named so far, and both public
 * functions rest on it. FindQuestDef repeats the walk at each call and keeps no state, so it gives
 * the same extent that CheckQuestTable logged at load.
 */
#include "game/main/quest/quest_table.h"

#include <algorithm>
#include <cstring>

#include "game/main/quest/cquestdef.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr const char* kPath = "text/t_quest._dt";
constexpr uint32_t kRecordBytes = sizeof(CQuestDef);

// The walk over the records: where the definitions end and why.
struct stQuestRecords {
    int count = 0;      // definition records before the end
    bool ended = false; // the ending record follows them
    uint32_t bound = 0; // what they may not run into: the first text or the file's end
};

// Lowers `bound` to each text offset of `def` that lies past the record's
// own end `recordEnd`: the texts follow the records.
void LowerToTexts(const CQuestDef& def, uint32_t recordEnd, uint32_t* bound)
{
    for (const uint8_t* offset :
         {def.titleOffset, def.clientOffset, def.summaryOffset, def.stepTableOffset}) {
        const uint32_t at = ReadLE32(offset);
        // Offsets that point back into the records already walked are ignored; an offset of 0
        // would otherwise stop the walk at once.
        if (at >= recordEnd) {
            *bound = std::min(*bound, at);
        }
    }
}

// Walks the records up to record `last` (all of them for a negative one).
stQuestRecords WalkRecords(const uint8_t* table, int32_t bytes, int last)
{
    stQuestRecords walk;
    // A missing or empty table gets bound 0, so the first record already fails to fit and the
    // count stays 0.
    walk.bound = table != nullptr && bytes > 0 ? static_cast<uint32_t>(bytes) : 0;
    const auto* defs = reinterpret_cast<const CQuestDef*>(table);
    for (int i = 0; last < 0 || i <= last; ++i) {
        const uint32_t end = (static_cast<uint32_t>(i) + 1) * kRecordBytes;
        // The bound can shrink with each record, so it is tested anew. If record 0 names a text at
        // 84, records 0 to 2 fit (ends 28, 56, 84) and record 3, ending at 112, stops the walk.
        if (end > walk.bound) {
            return walk;
        }
        // This comes before LowerToTexts, so the ending record's own offsets never move the bound
        // and it is not counted.
        if (defs[i].number == CQuestDef::kEnd) {
            walk.ended = true;
            return walk;
        }
        LowerToTexts(defs[i], end, &walk.bound);
        ++walk.count;
    }
    return walk;
}

bool EndsInside(const uint8_t* table, uint32_t bytes, uint32_t at)
{
    // Testing `at` first keeps bytes - at from wrapping below zero.
    return at < bytes && std::memchr(table + at, 0, bytes - at) != nullptr;
}

} // namespace

const CQuestDef* FindQuestDef(const uint8_t* table, int32_t bytes, int q)
{
    if (table == nullptr || q < 0) {
        return nullptr;
    }
    // The earlier records have to be walked as well, since their texts decide whether record q is
    // still a definition.
    const stQuestRecords walk = WalkRecords(table, bytes, q);
    if (q < walk.count || (q == walk.count && walk.ended)) {
        return reinterpret_cast<const CQuestDef*>(table) + q;
    }
    return nullptr;
}

bool CheckQuestTable(const uint8_t* table, int32_t bytes)
{
    if (table == nullptr || bytes < static_cast<int32_t>(kRecordBytes)) {
        DebugPrint("%s: %d bytes hold no quest record; table refused\n", kPath,
                   table != nullptr ? bytes : 0);
        return false;
    }
    const stQuestRecords walk = WalkRecords(table, bytes, -1);
    if (!walk.ended) {
        DebugPrint("%s: the quest records run into %s at offset %u without the ending record "
                   "%u; quests %d and on have no definition\n",
                   kPath,
                   walk.bound < static_cast<uint32_t>(bytes) ? "their texts" : "the file's end",
                   walk.bound, CQuestDef::kEnd, walk.count);
    }
    const uint32_t size = static_cast<uint32_t>(bytes);
    const auto* defs = reinterpret_cast<const CQuestDef*>(table);
    for (int q = 0; q < walk.count; ++q) {
        const CQuestDef& def = defs[q];
        const uint32_t title = ReadLE32(def.titleOffset);
        if (title >= size) {
            DebugPrint("%s: quest %d's title at %u lies outside the %u-byte file; no title\n",
                       kPath, q, title, size);
        }
        const struct {
            const char* what;
            const uint8_t* offset;
        } texts[] = {{"client", def.clientOffset}, {"summary", def.summaryOffset}};
        for (const auto& text : texts) {
            const uint32_t at = ReadLE32(text.offset);
            if (!EndsInside(table, size, at)) {
                DebugPrint("%s: quest %d's %s text at %u does not end inside the %u-byte file; "
                           "no %s\n",
                           kPath, q, text.what, at, size, text.what);
            }
        }
    }
    // Faults past the size test are only logged: the table stays in use, with the quests beyond
    // the walk's end answered by null.
    return true;
}
