#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/quest/cquestdef.h"
#include "game/main/quest/quest_table.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

static_assert(CQuestLog::kQuests == CSSaveData::kQuests);

namespace {

constexpr int kFlagsByte = 2;
// The table's titles for ranks 0-14 (the first as the data spells it) and
// one for rank 15, which the table lacks.
constexpr int kRankTitles = CQuestLog::kRanks;
const char* const kRankTitle[kRankTitles] = {
    "Detective Lvl 15",  "Detective Lvl 14", "Detective Lvl 13", "Detective Lvl 12",
    "Detective Lvl 11", "Detective Lvl 10", "Detective Lvl 9",  "Detective Lvl 8",
    "Detective Lvl 7",  "Detective Lvl 6",  "Detective Lvl 5",  "Detective Lvl 4",
    "Detective Lvl 3",  "Detective Lvl 2",  "Detective Lvl 1",  "Detective Lvl 0",
};

struct stTable {
    const uint8_t* data;
    int32_t bytes;
};

stTable QuestTable()
{
    const CGlobal& g = *g_pGlobal;
    return {static_cast<const uint8_t*>(g.m_pTQuest),
            g.m_pTQuest != nullptr ? g.m_nTQuestBytes : 0};
}

// The zero-terminated text at `offset`, up to `end` (exclusive); null when
// the offset is outside the table.
bool TextSpan(const stTable& table, uint32_t offset, uint32_t end, const char** text,
              size_t* length)
{
    const uint32_t size = static_cast<uint32_t>(table.bytes);
    if (offset >= size) {
        return false;
    }
    const uint32_t limit = std::min(end, size);
    const char* start = reinterpret_cast<const char*>(table.data + offset);
    const size_t span = limit > offset ? limit - offset : 0;
    *text = start;
    *length = strnlen(start, span);
    return true;
}

// The zero-terminated text at `offset`; null when it does not end inside
// the table.
const char* TextAt(const stTable& table, uint32_t offset)
{
    const char* text = nullptr;
    size_t length = 0;
    if (!TextSpan(table, offset, static_cast<uint32_t>(table.bytes), &text, &length) ||
        offset + length >= static_cast<uint32_t>(table.bytes)) {
        return nullptr;
    }
    return text;
}

// Quest q's definition for its texts: record 0's when q's is the ending
// record; null when there is none.
const CQuestDef* TextDef(const CQuestLog& log, int q)
{
    const CQuestDef* def = log.GetQuestDef(q);
    if (def != nullptr && def->number == CQuestDef::kEnd) {
        def = log.GetQuestDef(0);
    }
    return def;
}

// Whether fault n of a set is logged for the first time (marking it); a
// fault past the set's `count` bits is always logged.
bool FirstTime(uint32_t* logged, int count, int n)
{
    if (n < 0 || n >= count) {
        return true;
    }
    uint32_t& word = logged[n / 32];
    const uint32_t bit = 1u << (n % 32);
    const bool first = (word & bit) == 0;
    word |= bit;
    return first;
}

// The table's own text at `offset` of quest q's definition, "" where there
// is none. The load check has logged the faults of these texts.
const char* DefText(const CQuestLog& log, int q, const uint8_t (CQuestDef::*offset)[4])
{
    const CQuestDef* def = TextDef(log, q);
    const char* text = def != nullptr ? TextAt(QuestTable(), ReadLE32(def->*offset)) : nullptr;
    return text != nullptr ? text : "";
}

} // namespace

const uint8_t* CQuestLog::GetQuestTable() const
{
    return QuestTable().data;
}

const char* CQuestLog::GetQuestClient(int q) const
{
    return DefText(*this, q, &CQuestDef::clientOffset);
}

const char* CQuestLog::GetQuestSummary(int q) const
{
    return DefText(*this, q, &CQuestDef::summaryOffset);
}

const char* CQuestLog::GetStepText(int q, int n) const
{
    const CQuestDef* def = TextDef(*this, q);
    if (def == nullptr) {
        return "";
    }
    if (n < 0 || n >= kSteps) {
        DebugPrint("CQuestLog::GetStepText: quest %d has no step %d\n", q, n);
        return "";
    }
    // How many steps a quest has the table does not say, so a step's text
    // is checked when it is read; its fault is logged the first time.
    const stTable table = QuestTable();
    const uint64_t at = uint64_t{ReadLE32(def->stepTableOffset)} + 4u * static_cast<uint32_t>(n);
    const char* text = at + 4 <= static_cast<uint64_t>(table.bytes)
                           ? TextAt(table, ReadLE32(table.data + at))
                           : nullptr;
    if (text != nullptr) {
        return text;
    }
    if (FirstTime(m_adwStepFaultLogged, kQuests * kSteps, q * kSteps + n)) {
        DebugPrint("CQuestLog::GetStepText: quest %d's step %d lies outside t_quest\n", q, n);
    }
    return "";
}

uint8_t CQuestLog::GetFlags(int q) const
{
    if (q < 0 || q >= CSSaveData::kQuests) {
        return 0;
    }
    return g_pGlobal->m_SaveData.m_Quest[q][kFlagsByte];
}

const CQuestDef* CQuestLog::GetQuestDef(int q) const
{
    const stTable table = QuestTable();
    return FindQuestDef(table.data, table.bytes, q);
}

const char* CQuestLog::GetQuestTitle(int q)
{
    m_szTitle[0] = '\0';
    const CQuestDef* def = TextDef(*this, q);
    const char* text = nullptr;
    size_t length = 0;
    if (def == nullptr || !TextSpan(QuestTable(), ReadLE32(def->titleOffset),
                                    ReadLE32(def->clientOffset), &text, &length)) {
        return m_szTitle;
    }
    length = std::min(length, sizeof(m_szTitle) - 1);
    std::memcpy(m_szTitle, text, length);
    m_szTitle[length] = '\0';
    return m_szTitle;
}

const char* CQuestLog::GetMemoText(int n) const
{
    const CGlobal& g = *g_pGlobal;
    const stTable table{static_cast<const uint8_t*>(g.m_pTMemo),
                        g.m_pTMemo != nullptr ? g.m_nTMemoBytes : 0};
    // The notebooks draw their texts every frame: a fault is logged the
    // first time.
    if (table.data == nullptr || n < 0 || (n + 1) * 2 > table.bytes) {
        if (FirstTime(m_adwMemoFaultLogged, kLoggedMemoTexts, n)) {
            DebugPrint("CQuestLog::GetMemoText: no text %d in t_memo\n", n);
        }
        return "";
    }
    const char* text = TextAt(table, ReadLE16(table.data + n * 2));
    if (text == nullptr) {
        if (FirstTime(m_adwMemoFaultLogged, kLoggedMemoTexts, n)) {
            DebugPrint("CQuestLog::GetMemoText: text %d runs outside t_memo\n", n);
        }
        return "";
    }
    return text;
}

const char* CQuestLog::GetRankTitle(int rank)
{
    return kRankTitle[std::clamp(rank, 0, kRankTitles - 1)];
}

void CQuestLog::GetStatusText(char* out, int q) const
{
    const uint8_t flags = GetFlags(q);
    const CQuestDef* def = GetQuestDef(q);
    const char* text = "NEW";
    if (flags & kReported) {
        text = "Reported";
    } else if (flags & kDone) {
        text = "Done";
    } else if (flags & kExpired) {
        text = "Exp.";
    } else if (!(flags & kAccepted)) {
        text = def != nullptr && def->IsUrgent() ? "Urgent" : "NEW";
    } else if (def == nullptr || !def->IsTimed()) {
        text = "Active";
    } else {
        static const char* const kLeft[] = {"Long", "Medium", "Short", "---"};
        int k = 0;
        for (const auto& flag : def->timeFlags) {
            const uint16_t n = ReadLE16(flag);
            if (n != 0 && g_pGlobal->m_SaveData.TestFlag(n) != 0) {
                ++k;
            }
        }
        text = kLeft[k];
    }
    std::snprintf(out, kStatusBytes, "%s", text);
}

namespace {

constexpr int kStepByte = 3;
constexpr int kBonusDP = 4;
constexpr int kBonusSalary = 6;
constexpr int kStepBits = 8;
constexpr uint8_t kOrdinaryKind = 15;
constexpr uint8_t kHighlightKind = 2;
constexpr uint8_t kLineBreak = 0x01;
// The officer line's name: the protagonist's full name.
constexpr char kOfficerName[] = "Ellis Varnel";
// Eight full-width spaces and three dots: the separator before the steps.
constexpr char kStepSeparator[] = "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40"
                                  "\x81\x45 \x81\x45 \x81\x45";

// Lays texts out as virtual lines and copies the visible ones, [first,
// first + count), into the log's detail lines.
class DetailLayout {
public:
    DetailLayout(CQuestLog& log, int first, int count) : m_log(log), m_first(first), m_count(count)
    {
    }
    // Adds the text's lines: byte 0x01 ends a line, the end of the text
    // ends the last one.
    void AddText(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c) {
            if (static_cast<uint8_t>(*c) == kLineBreak) {
                EndLine();
            } else {
                Put(*c);
            }
        }
        EndLine();
    }
    void SetKind(int from, uint8_t kind)
    {
        for (int line = std::max(from, m_first); line < m_line && line < m_first + m_count;
             ++line) {
            m_log.m_detailKind[line - m_first] = kind;
        }
    }
    int Lines() const { return m_line; }

private:
    void Put(char c)
    {
        if (m_line < m_first || m_line >= m_first + m_count ||
            m_column >= CQuestLog::kDetailBytes - 1) {
            return;
        }
        char* text = m_log.m_detailText[m_line - m_first];
        text[m_column++] = c;
        text[m_column] = '\0';
    }
    void EndLine()
    {
        ++m_line;
        m_column = 0;
    }

    CQuestLog& m_log;
    int m_first;
    int m_count;
    int m_line = 0;
    int m_column = 0;
};

} // namespace

int CQuestLog::BuildDetailLines(int q, int first, int n, int mode)
{
    std::fill(std::begin(m_detailKind), std::end(m_detailKind), kOrdinaryKind);
    for (auto& line : m_detailText) {
        line[0] = '\0';
    }
    const CQuestDef* def = GetQuestDef(q);
    if (def == nullptr || q >= CSSaveData::kQuests) {
        DebugPrint("CQuestLog::BuildDetailLines: no quest %d, no lines\n", q);
        return 0;
    }
    const uint8_t* record = g_pGlobal->m_SaveData.m_Quest[q];
    DetailLayout layout(*this, std::max(first, 0), std::clamp(n, 0, kDetailLines));
    char line[kDetailBytes * 2];

    const char* client = GetQuestClient(q);
    bool header = true;
    if (client[0] != '\0') {
        std::snprintf(line, sizeof(line), "[Client] %s", client);
        layout.AddText(line);
    } else if (def->IsNormal()) {
        std::snprintf(line, sizeof(line), "[Officer] %s", kOfficerName);
        layout.AddText(line);
    } else {
        header = false;
    }
    const int salary =
        ReadLE16(def->salary) + static_cast<int16_t>(ReadLE16(record + kBonusSalary));
    if (salary > 0) {
        std::snprintf(line, sizeof(line), "[Salary] %d dalen", salary);
        layout.AddText(line);
        header = true;
    }
    const int bonusDP = static_cast<int16_t>(ReadLE16(record + kBonusDP));
    if (def->points + bonusDP > 0) {
        if (!(GetFlags(q) & kReported)) {
            std::snprintf(line, sizeof(line), "[Gained DP] ??");
        } else if (bonusDP != 0) {
            std::snprintf(line, sizeof(line), "[Gained DP] %d (+%d)", def->points, bonusDP);
        } else {
            std::snprintf(line, sizeof(line), "[Gained DP] %d", def->points);
        }
        layout.AddText(line);
        header = true;
    }
    if (header) {
        layout.AddText("");
    }

    layout.AddText(GetQuestSummary(q));
    const bool anyStep = ReadLE32(record + kStepBits) != 0;
    if (anyStep) {
        layout.AddText(kStepSeparator);
    }

    bool stepPlaced = false;
    if (mode & 1) {
        const int newest = def->IsTimed() || (GetFlags(q) & kLatest) ? record[kStepByte] - 1 : -1;
        for (int step = 0; step < kSteps; ++step) {
            if (step != newest && TestStep(q, step)) {
                layout.AddText(GetStepText(q, step));
                stepPlaced = true;
            }
        }
        if (newest >= 0 && TestStep(q, newest)) {
            const int from = layout.Lines();
            layout.AddText(GetStepText(q, newest));
            layout.SetKind(from, kHighlightKind);
            stepPlaced = true;
        }
    }

    const int total = layout.Lines();
    if (mode == 255) {
        return !stepPlaced || total <= n ? 0 : total - n;
    }
    return total;
}
