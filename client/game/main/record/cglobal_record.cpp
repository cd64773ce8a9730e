// The records (accolades): the table, the record bits, the unlock rule and
// the points the extra mode spends.
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

// Extra e costs this many hundred points.
constexpr int32_t kExtraCost[] = {5, 3, 3, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
constexpr int kExtras = static_cast<int>(sizeof(kExtraCost) / sizeof(kExtraCost[0]));

// Extra e's bit in the bought-extras word: bit 5 is never used.
constexpr uint32_t ExtraBit(int extra)
{
    // Extra 4 takes bit 4, extra 5 takes bit 6 and the last, 16, takes bit 17.
    return 1u << (extra < 5 ? extra : extra + 1);
}

} // namespace

bool CGlobal::GetRecordData(uint32_t record, stRecordEntry* entry) const
{
    // Only the low byte of the number counts, so 256 reads record 0.
    return ReadRecordEntry(static_cast<const uint8_t*>(m_pTRecord), m_nTRecordBytes,
                           static_cast<int>(record & 0xFF), entry);
}

const char* CGlobal::GetRecordName(uint32_t record) const
{
    stRecordEntry entry{};
    if (!GetRecordData(record, &entry)) {
        return "";
    }
    return static_cast<const char*>(m_pTRecord) + entry.nameOffset;
}

const char* CGlobal::GetRecordHelp(uint32_t record) const
{
    stRecordEntry entry{};
    if (!GetRecordData(record, &entry)) {
        return "";
    }
    return static_cast<const char*>(m_pTRecord) + entry.helpOffset;
}

int CGlobal::GetRecordNum() const
{
    return CountRecordEntries(static_cast<const uint8_t*>(m_pTRecord), m_nTRecordBytes);
}

int CGlobal::IsRecordUnlocked(uint32_t record) const
{
    if (record >= static_cast<uint32_t>(kRecordCount)) {
        return 0;
    }
    // The answer is the masked bit, not 1: record 10 gives 4 when unlocked. Test it against zero
    // only.
    return m_abRecordBits[record / 8] & (1u << (record % 8));
}

// Answers 1 only when the record is newly unlocked, so repeated calls are harmless. A limit of 0
// compares `value` with the table's threshold; another limit replaces that threshold.
int CGlobal::UnlockRecord(uint8_t record, int32_t value, int32_t limit)
{
    if (record >= kRecordCount) {
        DebugPrint("CGlobal::UnlockRecord: record %u refused, records are 0-%d\n", record,
                   kRecordCount - 1);
        return 0;
    }
    if (IsRecordUnlocked(record)) {
        return 0;
    }
    // A record the table does not define has no name, points or threshold:
    // unlocking it would slide in a banner without a name and count for
    // nothing in the records menu.
    stRecordEntry entry{};
    if (!GetRecordData(record, &entry)) {
        DebugPrint("CGlobal::UnlockRecord: record %u refused, the record table defines %d\n",
                   record, GetRecordNum());
        return 0;
    }
    if (limit == 0) {
        if (value < static_cast<int32_t>(entry.threshold)) {
            return 0;
        }
    } else if (value < limit) {
        return 0;
    }
    stRecordPopup& popup = m_RecordPopup;
    // The banner's timer and state are reset only when none is waiting, or a second unlock would
    // restart the one on screen.
    if (popup.pending == 0) {
        popup.timerMs = 0.0f;
        popup.alpha = 1.0f;
        popup.state = stRecordPopup::kStart;
    }
    m_abRecordBits[record / 8] =
        static_cast<uint8_t>(m_abRecordBits[record / 8] | 1u << (record % 8));
    // With the queue full the record is still unlocked and just gets no banner.
    if (popup.pending < stRecordPopup::kQueue) {
        popup.queue[popup.pending++] = record;
    }
    return 1;
}

int CGlobal::CountUnlockedRecords(int32_t* points) const
{
    int count = 0;
    int32_t sum = 0;
    const int defined = GetRecordNum();
    // Bits set for records beyond the table's count are left out, as they have no points to add.
    for (int n = 0; n < defined; ++n) {
        stRecordEntry entry{};
        if (IsRecordUnlocked(static_cast<uint32_t>(n)) &&
            GetRecordData(static_cast<uint32_t>(n), &entry)) {
            ++count;
            sum += entry.points;
        }
    }
    if (points != nullptr) {
        *points = sum;
    }
    return count;
}

// The balance is not stored but worked out anew from the unlocked records and the bought extras,
// so both must be loaded before it is asked for.
int32_t CGlobal::GetRecordPointsLeft() const
{
    int32_t points = 0;
    CountUnlockedRecords(&points);
    for (int e = 0; e < kExtras; ++e) {
        if (m_dwExtraBought & ExtraBit(e)) {
            const int32_t cost = GetExtraCost(e);
            // The balance stops at 0. With 700 points and extras 0 and 1 bought, 500 leaves 200,
            // and the next cost of 300 leaves 0.
            points = points < cost ? 0 : points - cost;
        }
    }
    return points;
}

int32_t CGlobal::GetExtraCost(int extra)
{
    return extra >= 0 && extra < kExtras ? kExtraCost[extra] * 100 : 0;
}

void CGlobal::ResetRecordPopup()
{
    // The bought extras are cleared together with the record bits, since their costs are paid from
    // those records' points.
    m_dwExtraBought = 0;
    m_RecordPopup = stRecordPopup{};
    for (uint8_t& bits : m_abRecordBits) {
        bits = 0;
    }
}
