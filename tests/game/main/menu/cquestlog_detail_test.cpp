#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"
#include "support/item_rules_script_fixture.h"
#include "support/quest_table_writers.h"
#include "system/le_bytes.h"

namespace {

constexpr uint8_t kTimed = 0x10;
constexpr uint8_t kUrgent = 0x20;
constexpr size_t kRecord = 28;

// The detail text and status word of a small table: quest 0 a normal quest
// with a client, pay and points; quest 1 timed with no client, no pay and
// time flags 10, 11, 12; quest 2 normal with no client and a 20-line
// summary; quest 3 timed and urgent with a 7-line summary.
class QuestDetailTest : public ItemRulesScriptTest {
protected:
    void SetUp() override
    {
        ItemRulesScriptTest::SetUp();
        std::vector<QuestDefRow> rows(4);
        for (int q = 0; q < 4; ++q) {
            rows[q].number = static_cast<uint8_t>(q);
            rows[q].kind = 1;
            rows[q].title = "Quest " + std::to_string(q);
            rows[q].summary = "Summary " + std::to_string(q);
        }
        rows[0].client = "Mayor";
        rows[0].summary = "Find the cat.\x01It ran away.";
        rows[0].steps = {"Ask around.",
                         "Search the harbour.\x01"
                         "Found fur.",
                         "Found it."};
        rows[1].kind = 1 | kTimed;
        rows[1].steps = {"Step A.", "Step B.", "Step C."};
        rows[2].summary = Lines(20);
        rows[2].steps = {"S."};
        rows[3].kind = 1 | kTimed | kUrgent;
        rows[3].summary = Lines(7);
        rows[3].steps = {"S."};
        const std::string bytes = WriteQuestTable(rows);
        m_table.assign(bytes.begin(), bytes.end());
        // Quest 0's salary and points; quest 1's three time flags.
        WriteLE16(m_table.data() + kRecord * 0 + 2, 300);
        m_table[kRecord * 0 + 4] = 5;
        for (int k = 0; k < 3; ++k) {
            WriteLE16(m_table.data() + kRecord * 1 + 6 + k * 2, static_cast<uint16_t>(10 + k));
        }
        m_g->m_pTQuest = m_table.data();
        m_g->m_nTQuestBytes = static_cast<int32_t>(m_table.size());
        m_log = &m_g->m_QuestLog;
    }
    void TearDown() override
    {
        m_g->m_pTQuest = nullptr;
        m_g->m_nTQuestBytes = 0;
        ItemRulesScriptTest::TearDown();
    }
    static std::string Lines(int n)
    {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += (i > 0 ? "\x01L" : "L") + std::to_string(i);
        }
        return text;
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> lines;
        for (const auto& line : m_log->m_detailText) {
            lines.emplace_back(line);
        }
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        return lines;
    }
    std::string Status(int q) const
    {
        char out[CQuestLog::kStatusBytes];
        m_log->GetStatusText(out, q);
        return out;
    }

    std::vector<uint8_t> m_table;
    CQuestLog* m_log = nullptr;
};

const std::string kSeparator = "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40"
                               "\x81\x45 \x81\x45 \x81\x45";

TEST_F(QuestDetailTest, HeaderLinesFollowClientPayAndPoints)
{
    EXPECT_EQ(m_log->BuildDetailLines(0, 0, 9, 0), 6);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"[Client] Mayor", "[Salary] 300 dalen", "[Gained DP] ??",
                                        "", "Find the cat.", "It ran away."}));

    m_log->SetFlags(0, CQuestLog::kReported);
    m_log->AddBonusDP(0, 2);
    m_log->BuildDetailLines(0, 0, 9, 0);
    EXPECT_STREQ(m_log->m_detailText[2], "[Gained DP] 5 (+2)");
    m_log->AddBonusDP(0, -2);
    m_log->BuildDetailLines(0, 0, 9, 0);
    EXPECT_STREQ(m_log->m_detailText[2], "[Gained DP] 5");

    // A timed quest with no client, pay or points starts with its summary;
    // a normal one without a client names the officer.
    EXPECT_EQ(m_log->BuildDetailLines(1, 0, 9, 0), 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Summary 1"}));
    m_log->BuildDetailLines(2, 0, 9, 0);
    EXPECT_EQ(std::string(m_log->m_detailText[0]).rfind("[Officer] ", 0), 0u);
    EXPECT_STREQ(m_log->m_detailText[1], "");
    EXPECT_STREQ(m_log->m_detailText[2], "L0");
}

TEST_F(QuestDetailTest, NewestStepOfATimedQuestComesLastHighlighted)
{
    m_log->SetFlags(1, CQuestLog::kAccepted);
    m_log->SetStep(1, 2);
    m_log->SetStep(1, 0);
    m_log->SetStep(1, 1); // the newest: step byte 2
    m_log->BuildDetailLines(1, 0, 9, 1);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"Summary 1", kSeparator, "Step A.", "Step C.", "Step B."}));
    for (int i = 0; i < CQuestLog::kDetailLines; ++i) {
        EXPECT_EQ(m_log->m_detailKind[i], i == 4 ? 2 : 15) << "line " << i;
    }

    // A normal quest without the latest mark lists its steps in order, a
    // step's 0x01 splitting it; mode 0 leaves the steps out.
    m_log->SetStep(0, 1);
    m_log->SetStep(0, 0);
    m_log->ClearFlags(0, CQuestLog::kLatest);
    m_log->BuildDetailLines(0, 4, 9, 1);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"Find the cat.", "It ran away.", kSeparator, "Ask around.",
                                        "Search the harbour.", "Found fur."}));
    EXPECT_EQ(std::count(std::begin(m_log->m_detailKind), std::end(m_log->m_detailKind), 2), 0);
    EXPECT_EQ(m_log->BuildDetailLines(0, 0, 9, 0), 7);
}

TEST_F(QuestDetailTest, ScrollPositionAndLineLimits)
{
    // Quest 2: officer, blank, 20 lines; 255 gives the top line that shows
    // the end, but only once a step text was placed.
    EXPECT_EQ(m_log->BuildDetailLines(2, 0, 9, 255), 0);
    m_log->SetStep(2, 0);
    EXPECT_EQ(m_log->BuildDetailLines(2, 0, 9, 255), 22 + 1 + 1 - 9);
    m_log->SetStep(3, 0);
    EXPECT_EQ(m_log->BuildDetailLines(3, 0, 9, 255), 0)
        << "summary, separator and step fit 9 lines";
    EXPECT_EQ(m_log->BuildDetailLines(3, 0, 11, 255), 0);

    // A scrolled window shows lines from its top; a long line keeps 47 bytes.
    m_log->BuildDetailLines(2, 12, 9, 0);
    EXPECT_STREQ(m_log->m_detailText[0], "L10");
    EXPECT_STREQ(m_log->m_detailText[8], "L18");
    EXPECT_STREQ(m_log->m_detailText[9], "");

    std::vector<QuestDefRow> rows(1);
    rows[0].title = "Long";
    rows[0].client = std::string(80, 'c');
    const std::string bytes = WriteQuestTable(rows);
    m_table.assign(bytes.begin(), bytes.end());
    m_g->m_nTQuestBytes = static_cast<int32_t>(m_table.size());
    m_g->m_pTQuest = m_table.data();
    m_log->BuildDetailLines(0, 0, 9, 0);
    EXPECT_EQ(std::strlen(m_log->m_detailText[0]), 47u);
    const std::string log = LogOf([&] { EXPECT_EQ(m_log->BuildDetailLines(250, 0, 9, 0), 0); });
    EXPECT_NE(log.find("no quest 250"), std::string::npos) << log;
}

TEST_F(QuestDetailTest, StatusWords)
{
    EXPECT_EQ(Status(0), "NEW");
    EXPECT_EQ(Status(3), "Urgent");
    m_log->SetFlags(0, CQuestLog::kAccepted);
    EXPECT_EQ(Status(0), "Active");
    m_log->SetFlags(1, CQuestLog::kAccepted);
    const struct {
        std::vector<uint16_t> set;
        const char* word;
    } cases[] = {{{}, "Long"}, {{10}, "Medium"}, {{10, 12}, "Short"}, {{11}, "---"}};
    for (const auto& c : cases) {
        for (const uint16_t flag : c.set) {
            m_save->SetFlag(flag);
        }
        EXPECT_EQ(Status(1), c.word);
    }
    m_log->SetFlags(1, CQuestLog::kExpired);
    EXPECT_EQ(Status(1), "Exp.");
    m_log->SetFlags(1, CQuestLog::kDone);
    EXPECT_EQ(Status(1), "Done");
    m_log->SetFlags(1, CQuestLog::kReported);
    EXPECT_EQ(Status(1), "Reported");
}

} // namespace
