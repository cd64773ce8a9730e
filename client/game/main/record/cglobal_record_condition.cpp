// The progress counts of the records that any part of the game re-checks.
#include "game/main/cglobal.h"
#include "game/main/menu/field_menu_counts.h"
#include "game/main/record/quest_record.h"

namespace {

enum : uint8_t {
    kMonsterNotes = 1,
    kQuests = 2,
    kQuartzKinds = 4,
    kBooks = 5,
    kScenarioFlags = 6,
    kLowLevels = 27,
    kHard = 28,
    kNightmare = 29,
    kFailBit0 = 30,
    kFailBit1 = 31,
};

constexpr uint8_t kQuestReported = 0x20;
constexpr int32_t kFirstQuartz = 100;
constexpr int32_t kLastQuartz = 176;
constexpr int32_t kFirstBook = 700;
constexpr int32_t kLastBook = 723;
constexpr int32_t kMissingBooks[] = {703, 709}; // not part of the set
constexpr uint16_t kFirstCountedFlag = 2048;
constexpr uint16_t kLastCountedFlag = 2303;
constexpr uint16_t kLevelCap = 40;

} // namespace

// Works out the progress of one record and hands it to UnlockRecord with limit 0, so the table's
// threshold decides. The all-or-nothing cases return early on failure and otherwise pass 0, which
// a threshold above 0 would refuse.
int CGlobal::CountRecordCondition(uint8_t record)
{
    CSSaveData& save = m_SaveData;
    int32_t value = 0;
    switch (record) {
    case kMonsterNotes:
        value = CountMonsNoteEntries(1);
        break;
    case kQuests:
        for (int q = 0; q < CSSaveData::kQuests; ++q) {
            if (TestQuestFlags(q, kQuestReported) != 0 && !IsQuestUnfinished(q)) {
                ++value;
            }
        }
        break;
    case kQuartzKinds:
        for (int32_t id = kFirstQuartz; id <= kLastQuartz; ++id) {
            // Each kind adds at most 1 however many are held, so the 77 ids give 77 at best.
            value += m_ItemProc.GetItemNum(id, 1) != 0 ? 1 : 0;
        }
        break;
    case kBooks:
        for (int32_t id = kFirstBook; id <= kLastBook; ++id) {
            // One absent book ends the check; 703 and 709 are skipped, or the set could not be
            // completed without them.
            if (id != kMissingBooks[0] && id != kMissingBooks[1] &&
                m_ItemProc.GetItemNum(id, 0) == 0) {
                return 0;
            }
        }
        break;
    case kScenarioFlags:
        for (uint16_t n = kFirstCountedFlag; n <= kLastCountedFlag; ++n) {
            value += save.TestFlag(n) != 0 ? 1 : 0;
        }
        break;
    case kLowLevels:
        for (const PartyParameter& p : save.m_PartyParam) {
            // Level 40 still passes; a single member at 41 fails the record.
            if (p.m_wLevel > kLevelCap) {
                return 0;
            }
        }
        break;
    case kHard:
    case kNightmare:
        // Record 28 asks for difficulty 1 and record 29 for difficulty 2.
        if (GetDifficulty() != record - kHard + 1) {
            return 0;
        }
        break;
    case kFailBit0:
    case kFailBit1: {
        const uint32_t bit = 1u << (record - kFailBit0);
        if (save.m_RecordFail & bit) {
            // The failure mark is used up by this check, so a second call without a new failure
            // goes on to UnlockRecord. Call it once per attempt.
            save.m_RecordFail &= ~bit;
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return UnlockRecord(record, value, 0);
}
