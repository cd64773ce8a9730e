// The quest log's rules: steps, flags, the latest mark, bonuses, the
// reportable list and the detective rank.
#include "game/main/menu/cquestlog.h"

#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/quest/cquestdef.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// The state record's fields.
constexpr int kFlagsByte = 2;
constexpr int kStepByte = 3;
constexpr int kBonusDP = 4;
constexpr int kBonusSalary = 6;
constexpr int kStepBits = 8;

// Any of these flags closes a quest: SetFlags zeroes its step, and SetStep no longer advances it.
constexpr uint8_t kClosing = CQuestLog::kDone | CQuestLog::kReported | CQuestLog::kExpired;
constexpr int kScanned = 100; // definitions the reportable list looks at
constexpr uint8_t kNewestStep = 255;

constexpr int32_t kRankPoints[] = {16,  41,  56,  70,  89,  110, 130, 150,
                                   197, 224, 269, 294, 324, 376, 1000};
static_assert(std::size(kRankPoints) == CQuestLog::kRanks - 1);

// The promotion gift of each new rank; rank 15 has none.
constexpr int32_t kRankGift[] = {0,  76, 172, 77,   145,  79,  153, 78, 146,
                                 80, 81, 152, 1615, 1515, 176, 0,   0};
constexpr int32_t kOtherRankGift = 10;

// Callers shift 1u or the step word by the step, which is undefined for a negative count or one of
// 32 and more, so they must stop when this answers false.
bool StepInRange(const char* what, int quest, int step)
{
    if (step >= 0 && step < CQuestLog::kSteps) {
        return true;
    }
    DebugPrint("CQuestLog::%s: quest %d has no step %d (steps are 0-%d), left out\n", what, quest,
               step, CQuestLog::kSteps - 1);
    return false;
}

// Works modulo 65536, so a negative amount subtracts: 10 plus -3 gives 7, but 5 plus -8 wraps to
// 65533.
void AddToHalf(uint8_t* field, int n)
{
    WriteLE16(field, static_cast<uint16_t>(ReadLE16(field) + static_cast<uint16_t>(n)));
}

} // namespace

void CQuestLog::Init()
{
    // The object sits in zero-filled memory where no constructor ran, so this assignment gives it
    // its initial member values.
    m_terminal = CTerminal{};
}

void CQuestLog::Refresh(int)
{
}

uint8_t* CQuestLog::GetQuest(int q)
{
    if (q < 0 || q >= CSSaveData::kQuests) {
        DebugPrint("CQuestLog: no quest %d (quests are 0-%d)\n", q, CSSaveData::kQuests - 1);
        return nullptr;
    }
    return g_pGlobal->m_SaveData.m_Quest[q];
}

void CQuestLog::SetStep(int quest, int step)
{
    uint8_t* record = GetQuest(quest);
    if (record == nullptr || !StepInRange("SetStep", quest, step)) {
        return;
    }
    if ((record[kFlagsByte] & kClosing) == 0) {
        // Stored one higher than the step number, which leaves 0 for a closed quest: reaching step
        // 0 stores 1.
        record[kStepByte] = static_cast<uint8_t>(step + 1);
    }
    // The bit is set for a closed quest too. Step 5 sets 0x20, and bits of earlier steps stay.
    WriteLE32(record + kStepBits, ReadLE32(record + kStepBits) | (1u << step));
    CSSaveData& save = g_pGlobal->m_SaveData;
    save.m_QuestScrollMark[quest] = kNewestStep;
    const CQuestDef* def = GetQuestDef(quest);
    // A timed quest leaves the latest mark with whichever normal quest holds it.
    if (def != nullptr && def->IsTimed()) {
        return;
    }
    // One pass gives the mark to this quest and takes it from the other normal ones. It ends at
    // the first missing definition or the ending record, so quests numbered beyond that keep their
    // flags.
    for (int i = 0; i < CSSaveData::kQuests; ++i) {
        const CQuestDef* other = GetQuestDef(i);
        if (other == nullptr || other->number == CQuestDef::kEnd) {
            break;
        }
        if (other->IsTimed()) {
            continue;
        }
        uint8_t& flags = save.m_Quest[i][kFlagsByte];
        flags = i == quest ? static_cast<uint8_t>(flags | kLatest)
                           : static_cast<uint8_t>(flags & ~kLatest);
    }
}

void CQuestLog::ClearStep(int quest, int step)
{
    uint8_t* record = GetQuest(quest);
    if (record == nullptr || !StepInRange("ClearStep", quest, step)) {
        return;
    }
    WriteLE32(record + kStepBits, ReadLE32(record + kStepBits) & ~(1u << step));
}

void CQuestLog::SetFlags(int quest, int bits)
{
    uint8_t* record = GetQuest(quest);
    if (record == nullptr) {
        return;
    }
    record[kFlagsByte] = static_cast<uint8_t>(record[kFlagsByte] | (bits & 0xFF));
    if ((bits & kClosing) != 0) {
        // The step is lost here: clearing the closing flag later leaves it 0 until the next
        // SetStep.
        record[kStepByte] = 0;
    }
}

void CQuestLog::ClearFlags(int quest, int bits)
{
    if (uint8_t* record = GetQuest(quest)) {
        record[kFlagsByte] = static_cast<uint8_t>(record[kFlagsByte] & ~bits);
    }
}

int CQuestLog::TestStep(int quest, int step) const
{
    if (quest < 0 || quest >= CSSaveData::kQuests || !StepInRange("TestStep", quest, step)) {
        return 0;
    }
    return static_cast<int>((ReadLE32(g_pGlobal->m_SaveData.m_Quest[quest] + kStepBits) >> step) &
                            1u);
}

int CQuestLog::TestFlags(int quest, int mask) const
{
    return GetFlags(quest) & mask;
}

// This number is separate from the kLatest flag that SetStep moves; neither updates the other.
void CQuestLog::SetLatestQuest(int quest)
{
    if (GetQuest(quest) != nullptr) {
        g_pGlobal->m_SaveData.m_LatestQuest = static_cast<uint16_t>(quest);
    }
}

void CQuestLog::AddBonusDP(int quest, int n)
{
    if (uint8_t* record = GetQuest(quest)) {
        AddToHalf(record + kBonusDP, n);
    }
}

void CQuestLog::AddBonusSalary(int quest, int n)
{
    if (uint8_t* record = GetQuest(quest)) {
        AddToHalf(record + kBonusSalary, n);
    }
}

int CQuestLog::ListReportable(uint16_t* list, int timedOnly) const
{
    int count = 0;
    for (int q = 0; q < kScanned; ++q) {
        const CQuestDef* def = GetQuestDef(q);
        if (def == nullptr || def->number == CQuestDef::kEnd) {
            break;
        }
        // Done must be set and reported clear: flags 0x12 pass, 0x30 do not.
        if ((GetFlags(q) & (kDone | kReported)) != kDone || (timedOnly != 0 && def->IsNormal())) {
            continue;
        }
        if (list != nullptr) {
            // The cap applies only when a list is given, which then needs room for kMaxReportable
            // numbers. Without one the count can run up to 100, so it may exceed what a later call
            // writes.
            if (count == kMaxReportable) {
                break;
            }
            list[count] = static_cast<uint16_t>(q);
        }
        ++count;
    }
    return count;
}

int CQuestLog::RunTerminal(uint8_t mode)
{
    return m_terminal.Open(mode);
}

int CQuestLog::CalcRank(int32_t points)
{
    int rank = 0;
    // The rank is the number of thresholds reached: 60 points pass 16, 41 and 56 but not 70,
    // giving rank 3. The rank test comes first so that the table is not read past its 15 entries.
    while (rank < kRanks - 1 && points >= kRankPoints[rank]) {
        ++rank;
    }
    return rank;
}

int32_t CQuestLog::GetRankRewardItem(int rank)
{
    // Checked against the gift table, which has one entry more than there are ranks: rank 16 still
    // reads its 0, and 17 gets item 10.
    if (rank < 0 || rank >= static_cast<int>(std::size(kRankGift))) {
        return kOtherRankGift;
    }
    return kRankGift[rank];
}
