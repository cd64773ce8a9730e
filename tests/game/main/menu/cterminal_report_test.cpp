/*
 * Checks the report to headquarters: finished quests are paid out, a card is shown for each, and a
 * message tells the salary at the end. Some tests call Report in the running shell while a script
 * presses decide and a watch looks at the cards on each logic step; others open a single card
 * outside the window list and call its Update or Skip directly. The fixture supplies item tables,
 * quest rows and a save with known money, points and rank, so the expected sums follow from the
 * rows. Quests must be set and marked done before the report starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/menu/cterminal.h"
#include "game/main/menu/cterminalreportwindow.h"
#include "key_script.h"
#include "keyed_shell_fixture.h"
#include "support/item_table_writers.h"
#include "support/quest_table_writers.h"
#include "support/recording_script_sound.h"
#include "support/temp_root.h"
#include "system/log_capture.h"

namespace {

constexpr uint16_t kRingGift = 76;    // rank 1's gift, an accessory
constexpr uint16_t kQuartzGift = 172; // rank 2's gift, a quartz
constexpr int kDecide = 'B';
constexpr int kDecideSlot = 8;

// A listed key script that also hands every logic step to `m_watch`.
class WatchingScript : public KeyScript {
public:
    using KeyScript::KeyScript;
    // The script's own step runs before the watch. The test for an empty m_watch is needed because
    // calling an empty std::function throws.
    void Update() override
    {
        KeyScript::Update();
        if (m_watch) {
            m_watch();
        }
    }
    std::function<void()> m_watch;
};

// Decide pressed every 20th step up to `last`: often enough to hurry every
// card, rarely enough for the waits that a skip restarts to end between.
std::map<int, int> DecideNow(int last)
{
    // A last step of 60, for example, gives presses at 20, 40 and 60; a last step below 20 gives
    // none.
    std::map<int, int> keys;
    for (int s = 20; s <= last; s += 20) {
        keys[s] = kDecide;
    }
    return keys;
}

// The report to headquarters in the started shell, over fixture quests and
// an item table holding the first two promotion gifts.
class TerminalReportTest : public KeyedShellTest {
protected:
    void SetUp() override
    {
        // The temporary root is entered before the shell starts, so that the relative ./data/
        // paths used below lead into it.
        ASSERT_TRUE(m_root.Enter());
        KeyedShellTest::SetUp();
        m_g->m_Window.SetDataRoot("./data/");
        m_g->m_Input.m_keyCodes[kDecideSlot] = kDecide;
        ItemTableWriter items(10, 0);
        ItemTextWriter texts(10, 0);
        ItemData ring{};
        ring.id = kRingGift;
        ring.type = 13;
        ring.stackLimit = 99;
        // Starts as a copy of the ring, so the stack limit of 99 carries over and just the id and
        // type change.
        ItemData quartz = ring;
        quartz.id = kQuartzGift;
        quartz.type = 18;
        items.Set(ring).Set(quartz);
        texts.Set(kRingGift, "Ring", "").Set(kQuartzGift, "Spark", "");
        // Both files have to be on disk before LoadTable reads them a few lines down.
        m_root.WriteFile("data/text/t_item._dt", items.Bytes());
        m_root.WriteFile("data/text/t_ittxt._dt", texts.Bytes());
        ASSERT_TRUE(m_g->m_ItemProc.LoadTable(0, "./data/text/t_item._dt"));
        ASSERT_TRUE(m_g->m_ItemProc.LoadTable(2, "./data/text/t_ittxt._dt"));
        CSSaveData& save = m_g->m_SaveData;
        // With the inventory empty, a count of 1 after a report can come from nothing but the
        // gift.
        std::fill(std::begin(save.m_Inventory), std::end(save.m_Inventory), stItemEntry{});
        // The tests work out their sums from these: 1000 in money, no points and rank 0, unless a
        // test sets its own.
        save.m_Money = 1000;
        save.m_RankPoints = 0;
        save.m_Rank = 0;
        m_terminal = &m_g->m_QuestLog.m_terminal;
    }
    void TearDown() override
    {
        // SetUp can stop at its first assertion, before the shell exists, and TearDown still runs;
        // m_terminal is then null as well.
        if (m_g != nullptr) {
            m_terminal->Destroy();
            m_g->m_pTQuest = nullptr;
            m_g->m_nTQuestBytes = 0;
        }
        KeyedShellTest::TearDown();
        m_root.Leave();
    }
    void SetQuests(const std::vector<QuestDefRow>& rows)
    {
        const std::string bytes = WriteQuestTable(rows);
        // The assignment may move the buffer, so pointer and size are handed over again after it.
        m_table.assign(bytes.begin(), bytes.end());
        m_g->m_pTQuest = m_table.data();
        m_g->m_nTQuestBytes = static_cast<int32_t>(m_table.size());
    }
    static QuestDefRow Quest(int q, uint16_t salary, uint8_t points, uint8_t kind = 1)
    {
        QuestDefRow row;
        row.number = static_cast<uint8_t>(q);
        row.kind = kind;
        row.salary = salary;
        row.points = points;
        row.title = "Quest " + std::to_string(q);
        row.client = "Client";
        return row;
    }
    // Accepted and done but not yet reported, the state in which the report picks a quest up.
    void Done(int q) { m_g->m_QuestLog.SetFlags(q, CQuestLog::kAccepted | CQuestLog::kDone); }
    // Runs the report of `mode` with `keys`; answers whether it timed out.
    bool RunReport(int mode, std::map<int, int> keys, int limit,
                   const std::function<void()>& watch = {})
    {
        WatchingScript script(m_input, std::move(keys), limit);
        script.m_watch = watch;
        // The script is run through the window list, so its Update is called on the logic steps of
        // the loops nested inside Report.
        m_g->AddWindow(&script, 0, 0);
        RunInFrame([&](CGlobal& g) {
            m_answer = m_terminal->Report(mode);
            // A script that gives up does so by asking the shell to quit. The request is withdrawn
            // once Report has returned, so that the outer frame can finish as usual.
            g.m_Window.m_quit = 0;
        });
        // The script is a local object, so it must be off the list before this function returns.
        m_g->RemoveWindow(&script);
        return script.m_timedOut;
    }
    // A card faded in and at `step`, outside the window list.
    CTerminalReportWindow& OpenCard(int step)
    {
        CTerminalReportWindow& card = m_terminal->m_report[0];
        // Starts from a fresh card, so that no counters, messages or timer from an earlier case
        // remain.
        card = CTerminalReportWindow{};
        card.m_pGlobal = m_g;
        card.SetWindowByChars(0, 0, 0, 0);
        // The qualified call runs the base window's Open and bypasses whatever the card class
        // declares under that name.
        card.CYr6Window::Open(0);
        card.m_->m_wFlags |= kWorkOpen;
        card.m_->m_fAlpha = 255.0f;
        card.m_nStep = step;
        return card;
    }
    int Count(const std::string& call) const
    {
        // Compares the whole recorded line, so a call with the same sound number but other
        // arguments is not counted.
        return static_cast<int>(std::count(m_sound.m_calls.begin(), m_sound.m_calls.end(), call));
    }

    TempRoot m_root;
    std::vector<uint8_t> m_table;
    CTerminal* m_terminal = nullptr;
    RecordingScriptSound m_sound;
    int m_answer = -99;
};

TEST_F(TerminalReportTest, CardStepsWithAndWithoutBonusesAndPromotion)
{
    // Steps seen after each update: 1 (faded in) and 12 (the rank check)
    // pass within an update and are not seen on their own.
    struct stCase {
        // The rows without a bonus or a promotion lack steps 4, 7, 8 and 13 to 15. In the last row
        // the card starts at rank 2, above what 10 points give, and this must pass without any
        // message.
        const char* name;
        int bonusDP, bonusSalary, goalDP, shownRank;
        std::vector<int> steps;
        uint32_t messages;
    };
    const stCase cases[] = {
        {"no bonus, same rank", 0, 0, 10, 0, {1, 2, 3, 5, 6, 9, 10, 11, 16, 17, 18, 19}, 0},
        {"bonuses and a promotion",
         2,
         10,
         16,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19},
         CTerminalReportWindow::kPromoted | CTerminalReportWindow::kGiftShown},
        {"lower rank", 0, 0, 10, 2, {1, 2, 3, 5, 6, 9, 10, 11, 16, 17, 18, 19}, 0},
    };
    // Update is called by hand in this test, so the clock's step is given by hand too; fades and
    // waits then advance evenly.
    m_g->m_Clock.m_wStep = 34;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_sound.m_calls.clear();
        // The save already holds the final total, as it does in a real report, where payment comes
        // before the card.
        m_g->m_SaveData.m_RankPoints = c.goalDP;
        CTerminalReportWindow& card = OpenCard(1);
        // Takes back what OpenCard prepared, so that the card has to pass through its fade-in from
        // step 1.
        card.m_->m_wFlags &= static_cast<uint16_t>(~kWorkOpen);
        card.m_->m_fAlpha = 0.0f;
        card.m_nBonusDP = c.bonusDP;
        card.m_nBonusSalary = c.bonusSalary;
        card.m_nTotalReward = c.bonusSalary;
        // Three below the goal, so the points have something to count up: from 7 to 10, or from 13
        // to 16.
        card.m_nShownDP = c.goalDP - 3;
        card.m_nGoalDP = c.goalDP;
        card.m_nShownRank = c.shownRank;
        std::vector<int> steps{card.m_nStep};
        // The bound of 1000 ends the loop if a card gets stuck; the comparison of the steps then
        // fails.
        for (int i = 0; i < 1000 && card.m_nStep != CTerminalReportWindow::kLastStep; ++i) {
            card.Update();
            // Records a step when it changes, so a step that lasts many updates appears once.
            if (card.m_nStep != steps.back()) {
                steps.push_back(card.m_nStep);
            }
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(card.m_dwMessages, c.messages);
        EXPECT_EQ(card.m_nShownDP, c.goalDP);
        EXPECT_EQ(card.m_->m_nX, 0) << "slid in from the right";
        const bool promoted = c.messages != 0;
        // The promotion sound must come exactly once, and not at all in the rows without a
        // promotion.
        EXPECT_EQ(Count("SoundEffectPlay 74 0 0 100 0 35 0"), promoted ? 1 : 0);
        // Whether the rank rose, stayed or fell, the card finishes on the rank held in the save.
        EXPECT_EQ(card.m_nShownRank, m_g->m_SaveData.m_Rank);
        card.Destroy();
    }
}

TEST_F(TerminalReportTest, RewardCountsUpByAThirtiethAndEndsExactly)
{
    // Each update adds a thirtieth of the total, rounded down but at least 1, and stops at the
    // total. 100 goes up by 3: 33 updates make 99 and the 34th ends at 100. 29 / 30 is 0, so 29
    // goes up by 1 and takes 29 sounds. A total of 0 moves on in silence.
    struct stCase {
        int total;
        int sounds;
    };
    for (const stCase c : {stCase{100, 34}, stCase{29, 29}, stCase{1, 1}, stCase{0, 0}}) {
        SCOPED_TRACE(c.total);
        m_sound.m_calls.clear();
        CTerminalReportWindow& card = OpenCard(9);
        card.m_nTotalReward = c.total;
        int updates = 0;
        while (card.m_nStep == 9 && updates < 200) {
            const size_t before = m_sound.m_calls.size();
            card.Update();
            ++updates;
            // Looks at updates that stay in step 9; the one that leaves it is covered by the total
            // count after the loop.
            if (card.m_nStep == 9) {
                EXPECT_EQ(m_sound.m_calls.size(), before + 1);
                EXPECT_EQ(m_sound.m_calls.back(), "SoundEffectPlay 98 0 0 100 0 35 0");
            }
        }
        EXPECT_EQ(card.m_nStep, 10);
        EXPECT_EQ(card.m_nShownReward, c.total);
        EXPECT_EQ(Count("SoundEffectPlay 98 0 0 100 0 35 0"), c.sounds);
        card.Destroy();
    }
}

TEST_F(TerminalReportTest, SkipRulesByStep)
{
    // Saved rank 2 against a shown rank of 1 leaves a promotion pending, which gives the skip at
    // step 15 something to settle.
    m_g->m_SaveData.m_RankPoints = 40;
    m_g->m_SaveData.m_Rank = 2;
    struct stCase {
        int step;
        bool next;
        int stepAfter;
        int timerAfter;
        uint32_t messages;
    };
    // The timer starts at 77, so 77 afterwards means that the skip left it alone. Steps 2 and 9
    // jump ahead to the rank check at 12, steps 12 to 14 cannot be skipped, 15 moves on to 16 with
    // its messages set, and 16 stays but has its timer put to 500. Only step 19 answers true,
    // which lets the next card come.
    const stCase cases[] = {
        {2, false, 12, 0, 0},    {9, false, 12, 0, 0},   {12, false, 12, 77, 0},
        {13, false, 13, 77, 0},  {14, false, 14, 77, 0}, {15, false, 16, 0, 3},
        {16, false, 16, 500, 0}, {17, false, 17, 0, 0},  {19, true, 19, 0, 0},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.step);
        CTerminalReportWindow& card = OpenCard(c.step);
        card.m_nTimer = 77;
        card.m_nShownRank = 1;
        card.m_nTotalReward = 250;
        EXPECT_EQ(card.Skip(), c.next);
        EXPECT_EQ(card.m_nStep, c.stepAfter);
        EXPECT_EQ(card.m_nTimer, c.timerAfter);
        EXPECT_EQ(card.m_dwMessages, c.messages);
        // Where the skip took hold, the counters must stand at their final values: the full reward
        // of 250 and the 40 points in the save.
        if (c.timerAfter != 77) {
            EXPECT_EQ(card.m_nShownReward, 250);
            EXPECT_EQ(card.m_nShownDP, 40);
        }
        card.Destroy();
    }
}

TEST_F(TerminalReportTest, ThreeQuestsArePaidBeforeTheirCardsAndCardsComeAndGo)
{
    // Quest 2 is listed but not marked done, so the three cards belong to quests 0, 1 and 3. With
    // its bonuses quest 1 is worth 50 + 20 = 70 in money and 5 + 3 = 8 points.
    SetQuests({Quest(0, 100, 10), Quest(1, 50, 5), Quest(2, 0, 0), Quest(3, 70, 7)});
    Done(0);
    Done(1);
    Done(3);
    m_g->m_QuestLog.AddBonusDP(1, 3);
    m_g->m_QuestLog.AddBonusSalary(1, 20);
    CSSaveData& save = m_g->m_SaveData;
    CTerminalReportWindow* cards = m_terminal->m_report;
    bool checkedFirst = false;
    bool checkedThird = false;
    bool cardsGoneForTheSalary = false;
    bool timedOut = false;
    const CapturedOutput out = Capture([&] {
        timedOut = RunReport(2, DecideNow(3000), 3000, [&] {
            // Overwritten on each step while the message is open, so the value left at the end
            // describes the last such step.
            if (m_g->IsReportOpen() != 0) {
                cardsGoneForTheSalary = cards[1].m_ == nullptr &&
                                        (cards[2].m_ == nullptr || cards[2].m_->m_fAlpha <= 0.0f);
            }
            // Checked once, at the first sight of the card; later steps add the other quests' pay
            // and would no longer match.
            if (!checkedFirst && cards[0].m_ != nullptr) {
                checkedFirst = true;
                // Quest 0 is fully applied while its card fades in.
                EXPECT_EQ(save.m_Money, 1100);
                EXPECT_EQ(save.m_RankPoints, 10);
                EXPECT_NE(m_g->m_QuestLog.TestFlags(0, CQuestLog::kReported), 0);
                EXPECT_EQ(m_g->m_QuestLog.TestFlags(1, CQuestLog::kReported), 0);
            }
            if (!checkedThird && cards[2].m_ != nullptr) {
                checkedThird = true;
                EXPECT_EQ(cards[0].m_, nullptr) << "card 0 goes when card 2 is set up";
                EXPECT_NE(cards[1].m_, nullptr) << "the previous card stays under the new one";
                // The third card carries quest 3, since cards follow the reported quests and not
                // the quest numbers.
                EXPECT_EQ(cards[2].m_nQuest, 3);
            }
        });
    });
    EXPECT_FALSE(timedOut);
    // One message for the whole report, once the last card has faded out.
    const std::string said = "ShowReport: #5C\x06Received 240 Dalen in salary.";
    // The sum is 100 + 70 + 70 = 240. If the text is missing, told is npos and told + 1 wraps to
    // 0, so the search for a second message then covers the whole log.
    const size_t told = out.log.find(said);
    EXPECT_NE(told, std::string::npos) << out.log;
    EXPECT_EQ(out.log.find("ShowReport:", told + 1), std::string::npos) << out.log;
    EXPECT_TRUE(cardsGoneForTheSalary);
    EXPECT_EQ(m_g->IsWindowListed(&m_g->m_ReportWindow), 0);
    EXPECT_TRUE(checkedFirst);
    EXPECT_TRUE(checkedThird);
    EXPECT_EQ(m_answer, 0);
    EXPECT_EQ(save.m_Money, 1000 + 100 + 70 + 70);
    // 10 + 8 + 7 = 25 points, enough for rank 1 and its ring but not for rank 2.
    EXPECT_EQ(save.m_RankPoints, 10 + 8 + 7);
    EXPECT_EQ(save.m_Rank, 1);
    EXPECT_EQ(m_g->m_ItemProc.GetItemNum(kRingGift, 0), 1);
    // With a null list the call just counts; 0 means that no finished quest is left over.
    EXPECT_EQ(m_g->m_QuestLog.ListReportable(nullptr, 0), 0);
    EXPECT_EQ(m_g->m_QuestLog.TestFlags(2, CQuestLog::kReported), 0) << "never done";
    for (const CTerminalReportWindow& card : m_terminal->m_report) {
        EXPECT_EQ(card.m_, nullptr);
    }
    EXPECT_EQ(m_terminal->m_nReportTex, -1);
    EXPECT_EQ(Count("SoundEffectPlay 18 0 0 100 0 35 0"), 3);
    EXPECT_EQ(Count("SoundEffectPlay 98 0 3 100 0 35 0"), 1) << "preloaded";
}

TEST_F(TerminalReportTest, AFallingTotalIsNoPromotionAndANegativeRewardIsNotPaid)
{
    SetQuests({Quest(0, 0, 0)});
    Done(0);
    // The bonuses take the quest below zero: 20 - 10 = 10 points, which drops the rank from 1 to
    // 0, and a reward of -50.
    m_g->m_QuestLog.AddBonusDP(0, -10);
    m_g->m_QuestLog.AddBonusSalary(0, -50);
    CSSaveData& save = m_g->m_SaveData;
    save.m_RankPoints = 20;
    save.m_Rank = 1;
    // Starts at 99 so that a card that is never seen fails the check for 0 below.
    uint32_t messages = 99;
    bool timedOut = false;
    const CapturedOutput out = Capture([&] {
        timedOut = RunReport(2, DecideNow(2000), 2000, [&] {
            // The messages are read while the card is up, because it has no work block left after
            // the report.
            if (m_terminal->m_report[0].m_ != nullptr) {
                messages = m_terminal->m_report[0].m_dwMessages;
            }
        });
    });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(messages, 0u) << "no promotion shown";
    EXPECT_EQ(save.m_Money, 1000);
    EXPECT_EQ(save.m_RankPoints, 10);
    EXPECT_EQ(save.m_Rank, 0);
    EXPECT_EQ(m_g->m_ItemProc.CountInventory(), 0);
    EXPECT_NE(out.log.find("quest 0's reward -50 is below 0, nothing paid"), std::string::npos)
        << out.log;
    EXPECT_EQ(out.log.find("Dalen in salary"), std::string::npos) << "nothing paid, nothing told";
}

TEST_F(TerminalReportTest, AJumpOfTwoRanksGivesOnlyTheNewRanksGift)
{
    // 41 points in one quest lift the rank from 0 straight to 2. Rank 1 is passed over, and its
    // ring is not given.
    SetQuests({Quest(0, 0, 41)});
    Done(0);
    EXPECT_FALSE(RunReport(2, DecideNow(2000), 2000));
    EXPECT_EQ(m_g->m_SaveData.m_Rank, 2);
    EXPECT_EQ(m_g->m_ItemProc.GetItemNum(kQuartzGift, 0), 1);
    EXPECT_EQ(m_g->m_ItemProc.GetItemNum(kRingGift, 0), 0);
}

TEST_F(TerminalReportTest, QuittingStillReportsTheFirst32AndLeavesTheRest)
{
    std::vector<QuestDefRow> rows;
    for (int q = 0; q < 40; ++q) {
        rows.push_back(Quest(q, 10, 1));
    }
    SetQuests(rows);
    for (int q = 0; q < 40; ++q) {
        Done(q);
    }
    bool timedOut = false;
    // No keys and a limit of 20: the script gives up while the first card is still showing, yet
    // the payments must be complete.
    const CapturedOutput out = Capture([&] { timedOut = RunReport(2, {}, 20); });
    EXPECT_TRUE(timedOut) << "the shell asks to quit during card 0";
    EXPECT_EQ(out.log.find("Dalen in salary"), std::string::npos) << "no message on the way out";
    // 32 of the 40 quests are paid, 32 * 10 = 320 in money and 32 points; the other 8 stay
    // reportable.
    EXPECT_EQ(m_g->m_SaveData.m_Money, 1000 + 32 * 10);
    EXPECT_EQ(m_g->m_SaveData.m_RankPoints, 32);
    uint16_t left[CQuestLog::kMaxReportable] = {};
    ASSERT_EQ(m_g->m_QuestLog.ListReportable(left, 0), 8);
    // The quests left over are the last ones in number order, 32 to 39, so nothing was skipped in
    // between.
    EXPECT_EQ(left[0], 32);
    EXPECT_EQ(left[7], 39);
    for (const CTerminalReportWindow& card : m_terminal->m_report) {
        EXPECT_EQ(card.m_, nullptr);
    }
}

TEST_F(TerminalReportTest, TimedOnlyModeWithOnlyNormalQuestsReportsNothing)
{
    // Quest 0 is done but of the ordinary kind, and quest 1, of kind 0x11, is not done. Mode 12
    // therefore finds nothing, and the decide at 10 closes the message that says so.
    SetQuests({Quest(0, 100, 10), Quest(1, 100, 10, 0x11)});
    Done(0);
    bool timedOut = false;
    const CapturedOutput out = Capture([&] { timedOut = RunReport(12, {{10, kDecide}}, 200); });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(m_answer, 0);
    EXPECT_NE(out.log.find("\x06No requests that can be reported."), std::string::npos) << out.log;
    EXPECT_EQ(m_g->IsWindowListed(&m_g->m_ReportWindow), 0);
    // The ordinary quest stays unreported and unpaid, so a later report in another mode can still
    // take it.
    EXPECT_EQ(m_g->m_QuestLog.TestFlags(0, CQuestLog::kReported), 0);
    EXPECT_EQ(m_g->m_SaveData.m_Money, 1000);
}

} // namespace

namespace {

TEST(RankRewardItem, GiftTableWithNoneForRank15AndTenOutside)
{
    // 16 is the last rank inside the table; -1 and 17 lie just beyond its two ends and both fall
    // back to 10. Ranks 0, 15 and 16 answer 0, meaning no gift.
    const std::pair<int, int32_t> cases[] = {{0, 0},    {1, 76}, {4, 145}, {12, 1615}, {13, 1515},
                                             {14, 176}, {15, 0}, {16, 0},  {17, 10},   {-1, 10}};
    for (const auto& [rank, item] : cases) {
        EXPECT_EQ(CQuestLog::GetRankRewardItem(rank), item) << rank;
    }
}

} // namespace
