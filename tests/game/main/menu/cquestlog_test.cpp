/*
 * Checks the quest log against a small quest table built in memory and the quest records in the
 * save data. Setters change a quest's flags, step byte and step bits, either directly or through
 * script commands, and the tests read those bytes back from the save. The text getters and the
 * load check are given damaged tables, where they must return fallback or empty text and log a
 * fault once. The global object only points at the table's bytes, so the fixture owns them and
 * must set the pointer again whenever they change.
 */
#include "game/main/menu/cquestlog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/quest/cquestdef.h"
#include "game/main/quest/quest_table.h"
#include "support/item_rules_script_fixture.h"
#include "support/quest_table_writers.h"
#include "system/le_bytes.h"

namespace {

// Bit of a record's kind byte; quest 2 gets 1 | 0x10 = 0x11.
constexpr uint8_t kTimed = 0x10;

// Quests 0-3 of chapter 1 with quest 2 timed, quest 4 an undefined record
// (number 255), then the table's end: record 0 carries every text kind.
class QuestLogTest : public ItemRulesScriptTest {
protected:
    void SetUp() override
    {
        ItemRulesScriptTest::SetUp();
        std::vector<QuestDefRow> rows(5);
        for (int q = 0; q < 4; ++q) {
            rows[q].number = static_cast<uint8_t>(q);
            rows[q].kind = static_cast<uint8_t>(1 | (q == 2 ? kTimed : 0));
            rows[q].title = "Quest " + std::to_string(q);
            rows[q].client = "Client " + std::to_string(q);
        }
        rows[0].summary = "Find the cat.\x01It ran away.";
        rows[0].steps = {"Ask around.", "Search the harbour."};
        rows[4].number = 255;
        rows[4].title = "Never shown";
        SetTable(WriteQuestTable(rows));
        m_log = &m_g->m_QuestLog;
    }
    void TearDown() override
    {
        // The pointer leads into m_table, which this fixture owns, so it is cleared before the
        // base class tears down.
        m_g->m_pTQuest = nullptr;
        m_g->m_nTQuestBytes = 0;
        ItemRulesScriptTest::TearDown();
    }
    void SetTable(const std::string& bytes)
    {
        // Assigning may move the vector's buffer, so the pointer and the size are both set again
        // afterwards.
        m_table.assign(bytes.begin(), bytes.end());
        m_g->m_pTQuest = m_table.data();
        m_g->m_nTQuestBytes = static_cast<int32_t>(m_table.size());
    }
    uint8_t Flags(int q) const { return m_save->m_Quest[q][2]; }
    // Holds the newest step plus one, so 0 means no step: step 3 is stored as 4.
    uint8_t Step(int q) const { return m_save->m_Quest[q][3]; }
    // Bit n stands for step n, which limits a quest to steps 0 to 31.
    uint32_t StepBits(int q) const { return ReadLE32(m_save->m_Quest[q] + 8); }

    std::vector<uint8_t> m_table;
    CQuestLog* m_log = nullptr;
};

TEST_F(QuestLogTest, StepsAndFlagsFollowTheOpenAndClosedRules)
{
    m_log->SetStep(1, 3);
    EXPECT_EQ(Step(1), 4);
    EXPECT_EQ(StepBits(1), 0x8u);
    EXPECT_EQ(m_log->TestStep(1, 3), 1);
    EXPECT_EQ(m_log->TestStep(1, 2), 0);
    EXPECT_EQ(m_save->m_QuestScrollMark[1], 255) << "the notebook opens at the newest step";

    for (const uint8_t closing : {CQuestLog::kDone, CQuestLog::kReported, CQuestLog::kExpired}) {
        // Clears the quest's flags, step byte and step bits, so that one closing flag does not
        // affect the next round.
        std::memset(m_save->m_Quest[3], 0, 12);
        m_log->SetFlags(3, closing);
        m_log->SetStep(3, 5);
        EXPECT_EQ(Step(3), 0) << int(closing);
        // A closed quest still records the step's bit, 1 << 5 = 0x20, but its step byte stays 0.
        EXPECT_EQ(StepBits(3), 0x20u) << int(closing);
    }

    m_log->SetStep(0, 1);
    ASSERT_EQ(Step(0), 2);
    m_log->SetFlags(0, 0x01 | CQuestLog::kDone);
    EXPECT_EQ(Step(0), 0) << "done closes the quest whatever else the mask holds";
    EXPECT_EQ(Flags(0) & 0x11, 0x11);
    // The quest is already done, so this call leaves the step byte at 0, and clearing the flags
    // below does not bring a step back.
    m_log->SetStep(0, 1);
    m_log->SetFlags(0, 0x04);
    m_log->ClearFlags(0, 0xFF);
    EXPECT_EQ(Flags(0), 0);
    EXPECT_EQ(Step(0), 0);
    m_log->ClearStep(1, 3);
    EXPECT_EQ(StepBits(1), 0u);
    EXPECT_EQ(Step(1), 4) << "clearing a step bit leaves the step";

    // A copy of the whole save shows that calls with a bad quest or step number change nothing
    // anywhere, not just in the record they name.
    const CSSaveData before = *m_save;
    const std::string log = LogOf([&] {
        m_log->SetStep(1, 40);
        m_log->SetStep(250, 1);
        m_log->SetFlags(250, 0x10);
        m_log->AddBonusDP(200, 5);
        EXPECT_EQ(m_log->TestStep(1, 32), 0);
    });
    EXPECT_EQ(std::memcmp(&before, m_save, sizeof(before)), 0);
    EXPECT_NE(log.find("quest 1 has no step 40"), std::string::npos) << log;
    EXPECT_NE(log.find("no quest 250"), std::string::npos) << log;
}

TEST_F(QuestLogTest, OnlyTheLastNormalQuestCarriesTheLatestMark)
{
    // Written straight into the save because SetStep does not move the mark for a timed quest. It
    // shows that moving the mark from quest 1 to quest 3 passes over quest 2.
    m_save->m_Quest[2][2] = CQuestLog::kLatest; // a timed quest keeps what it has
    m_log->SetStep(1, 0);
    m_log->SetStep(3, 0);
    EXPECT_EQ(Flags(1) & CQuestLog::kLatest, 0);
    EXPECT_EQ(Flags(3) & CQuestLog::kLatest, CQuestLog::kLatest);
    EXPECT_EQ(Flags(2) & CQuestLog::kLatest, CQuestLog::kLatest);
    m_log->SetStep(2, 0);
    EXPECT_EQ(Flags(3) & CQuestLog::kLatest, CQuestLog::kLatest) << "a timed step moves no mark";
    EXPECT_EQ(Flags(0) & CQuestLog::kLatest, 0);
}

TEST_F(QuestLogTest, TheSetStepCommandStoresTheLatestQuestOnlyWhenAccepted)
{
    // 7 is a marker that differs from quest 3, so a store that should not happen would show.
    m_save->m_LatestQuest = 7;
    Run("quest_set_step 3 1");
    EXPECT_EQ(StepBits(3), 0x2u);
    EXPECT_EQ(m_save->m_LatestQuest, 7);
    Run("quest_set_flags 3 2\nquest_set_step 3 2");
    EXPECT_EQ(m_save->m_LatestQuest, 3);
    EXPECT_EQ(Run("quest_test_step 3 2"), 1);
    // The command returns the matching flag bits, here 2, and not just 1 for true.
    EXPECT_EQ(Run("quest_test_flags 3 2"), 2);
    Run("quest_add_bp 3 -5\nquest_add_bp2 3 7");
    // The two bonus values are signed 16-bit little-endian numbers at bytes 4 and 6 of the record,
    // so the cast is needed to read 0xFFFB as -5.
    EXPECT_EQ(static_cast<int16_t>(ReadLE16(m_save->m_Quest[3] + 4)), -5);
    EXPECT_EQ(static_cast<int16_t>(ReadLE16(m_save->m_Quest[3] + 6)), 7);
}

TEST_F(QuestLogTest, RanksAndTheirTitles)
{
    // The pairs sit on both sides of a rank's limit: 15 and 16, 375 and 376, 999 and 1000.
    // Negative points count as rank 0.
    const std::pair<int32_t, int> cases[] = {{-5, 0},   {0, 0},    {15, 0},   {16, 1},
                                             {375, 13}, {376, 14}, {999, 14}, {1000, 15}};
    for (const auto& [points, rank] : cases) {
        EXPECT_EQ(CQuestLog::CalcRank(points), rank) << points;
    }
    // The level in the title runs against the rank, as 15 minus the rank: rank 14 gives level 1.
    EXPECT_STREQ(CQuestLog::GetRankTitle(0), "Detective Lvl 15");
    EXPECT_STREQ(CQuestLog::GetRankTitle(14), "Detective Lvl 1");
    EXPECT_STREQ(CQuestLog::GetRankTitle(15), "Detective Lvl 0");
}

TEST_F(QuestLogTest, TextsFallBackToRecordZeroAndStayInsideTheTable)
{
    EXPECT_STREQ(m_log->GetQuestTitle(1), "Quest 1") << "the title ends where the client begins";
    EXPECT_STREQ(m_log->GetQuestClient(1), "Client 1");
    // Quest 4's record has number 255, so its texts come from record 0 and "Never shown" must not
    // appear.
    EXPECT_STREQ(m_log->GetQuestTitle(4), "Quest 0");
    EXPECT_STREQ(m_log->GetQuestClient(4), "Client 0");
    EXPECT_STREQ(m_log->GetQuestSummary(4), "Find the cat.\x01It ran away.");
    EXPECT_STREQ(m_log->GetStepText(4, 1), "Search the harbour.");

    std::vector<QuestDefRow> rows(1);
    rows[0].title = std::string(60, 'T');
    rows[0].client = "C";
    SetTable(WriteQuestTable(rows));
    // The 60-character title is cut to 47.
    EXPECT_EQ(std::strlen(m_log->GetQuestTitle(0)), 47u);
    // The step table's offset points past the table; the client text loses
    // its terminator. The load check logs the client text; a step's text is
    // logged at its first read, as the table does not say which steps a
    // quest has.
    WriteLE32(m_table.data() + 24, static_cast<uint32_t>(m_table.size()));
    m_table.back() = 'x';
    const std::string log = LogOf([&] {
        // The second read would log the step's fault again if the log did not remember it.
        for (int read = 0; read < 2; ++read) {
            EXPECT_STREQ(m_log->GetStepText(0, 0), "");
            EXPECT_STREQ(m_log->GetQuestClient(0), "");
            EXPECT_STREQ(m_log->GetQuestSummary(7), "");
        }
    });
    const std::string step = "quest 0's step 0 lies outside t_quest";
    EXPECT_NE(log.find(step), std::string::npos) << log;
    // The first and the last match are at the same place only if the text occurs once.
    EXPECT_EQ(log.find(step), log.rfind(step)) << "logged once";
    EXPECT_EQ(log.find("client"), std::string::npos) << log;
    EXPECT_EQ(log.find("quest 7"), std::string::npos) << "no definition is no fault" << log;
}

TEST_F(QuestLogTest, TheLoadCheckRefusesOnlyATableWithoutRecordZero)
{
    const std::string good(m_table.begin(), m_table.end());
    std::string farTitle = good;
    // Overwrites the title offset, at byte 12 of the 28-byte record 1, with 0xFFF0 = 65520 in
    // little-endian order. The length 4 must be given, because the literal holds zero bytes and
    // would otherwise end after two.
    farTitle.replace(28 + 12, 4, "\xF0\xFF\x00\x00", 4);
    struct Case {
        const char* name;
        std::string bytes;
        bool kept;
        std::string logged; // "" for nothing
    };
    const Case cases[] = {
        {"empty", "", false, "t_quest._dt: 0 bytes hold no quest record; table refused"},
        {"short", good.substr(0, 27), false, "27 bytes hold no quest record"},
        {"good", good, true, ""},
        {"far title", farTitle, true,
         "t_quest._dt: quest 1's title at 65520 lies outside the " + std::to_string(good.size()) +
             "-byte file"},
    };
    for (const Case& c : cases) {
        bool kept = false;
        const std::string log = LogOf([&] {
            kept = CheckQuestTable(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                   static_cast<int32_t>(c.bytes.size()));
        });
        EXPECT_EQ(kept, c.kept) << c.name;
        // An empty string is found in any log, so a case that expects silence compares the whole
        // log instead.
        if (c.logged.empty()) {
            EXPECT_EQ(log, "") << c.name;
        } else {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << "\n" << log;
        }
    }
}

TEST_F(QuestLogTest, AMissingMemoTextIsLoggedOnceThoughTheNotebookDrawsItEveryFrame)
{
    std::vector<uint8_t> memo;
    const std::string bytes = WriteMemoTable({"Chapter 1", "Chapter 2"});
    memo.assign(bytes.begin(), bytes.end());
    memo[2] = 0xF0; // text 1 lies past the table
    m_g->m_pTMemo = memo.data();
    m_g->m_nTMemoBytes = static_cast<int32_t>(memo.size());
    const std::string log = LogOf([&] {
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_STREQ(m_log->GetMemoText(0), "Chapter 1");
            EXPECT_STREQ(m_log->GetMemoText(1), "");
            EXPECT_STREQ(m_log->GetMemoText(80), "");
        }
    });
    // The memo bytes belong to this test and TearDown clears only the quest table, so the pointer
    // must be dropped here before the vector is freed.
    m_g->m_pTMemo = nullptr;
    m_g->m_nTMemoBytes = 0;
    for (const std::string fault : {"text 1 runs outside t_memo", "no text 80 in t_memo"}) {
        EXPECT_NE(log.find(fault), std::string::npos) << log;
        EXPECT_EQ(log.find(fault), log.rfind(fault)) << fault;
    }
}

TEST_F(QuestLogTest, DefinitionsEndAtTheEndingRecord)
{
    // Makes sure that indexes 5 and 6 lie inside the table's bytes. A check against the size alone
    // would accept them, so only the ending record can be what stops the lookup.
    ASSERT_GT(m_table.size(), 7 * sizeof(CQuestDef)) << "texts follow the records";
    EXPECT_NE(m_log->GetQuestDef(3), nullptr);
    EXPECT_NE(m_log->GetQuestDef(4), nullptr) << "the ending record (its texts are record 0's)";
    EXPECT_EQ(m_log->GetQuestDef(5), nullptr) << "past the ending record";
    EXPECT_EQ(m_log->GetQuestDef(6), nullptr) << "text bytes are no definition";
    EXPECT_STREQ(m_log->GetQuestSummary(6), "");
}

TEST_F(QuestLogTest, TheReportableListHoldsAtMostThirtyTwoQuests)
{
    std::vector<QuestDefRow> rows(40);
    for (int q = 0; q < 40; ++q) {
        rows[q].number = static_cast<uint8_t>(q);
        rows[q].kind = q % 2 == 0 ? kTimed : 0;
        m_save->m_Quest[q][2] = CQuestLog::kDone;
    }
    SetTable(WriteQuestTable(rows));
    // One of the 40 finished quests is already reported, which leaves 39 to report.
    m_save->m_Quest[0][2] |= CQuestLog::kReported;
    uint16_t list[CQuestLog::kMaxReportable] = {};
    // Without a list the call only counts, and the count is not held to 32.
    EXPECT_EQ(m_log->ListReportable(nullptr, 0), 39);
    EXPECT_EQ(m_log->ListReportable(list, 0), 32);
    EXPECT_EQ(list[0], 1);
    // Quests 1 to 32 fill the 32 places in order, and 33 to 39 are left out.
    EXPECT_EQ(list[31], 32);
    EXPECT_EQ(m_log->ListReportable(list, 1), 19) << "timed quests 2, 4, ... 38";
    EXPECT_EQ(list[0], 2);
}

} // namespace
