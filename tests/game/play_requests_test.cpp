#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/main/menu/cquestlog.h"
#include "game/main/menu/cwindowwork.h"
#include "game/play_through_fixture.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_quests.h"

namespace {

// The terminal's look point (the scene's second), as the leader's target.
constexpr int kTerminalTarget = 128 + 1;
// Frames a window of the terminal stands before it takes a key; a report
// card waits longer, as a key there also holds its count-up back.
constexpr int kSettleFrames = 10;
constexpr int kCardFrames = 30;
constexpr int kTerminalFrames = 3000;

bool Standing(const CYr6Window& window)
{
    return window.m_ != nullptr && (window.m_->m_wFlags & kWorkOpen) != 0 &&
           (window.m_->m_wFlags & kWorkClosing) == 0 && window.m_->m_fAlpha >= 255.0f;
}

bool Has(const std::vector<std::string>& messages, const char* text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

class PlayRequests : public GlPlayThrough {
protected:
    // What of the terminal stands: a report card, the quest details, the
    // quest list or the main menu.
    enum Shown { kNothing, kCard, kDetails, kList, kMenu };

    Shown TerminalShows() const
    {
        const CTerminal& t = m_g->m_QuestLog.m_terminal;
        if (m_g->IsWindowListed(&t.m_report[0]) != 0 || m_g->IsWindowListed(&t.m_report[1]) != 0) {
            return kCard;
        }
        if (Standing(t.m_details)) {
            return kDetails;
        }
        if (Standing(t.m_questList)) {
            return kList;
        }
        return Standing(t.m_menu) ? kMenu : kNothing;
    }

    // Walks by `via` to the terminal, examines it and answers what it shows
    // with `keyFor` (a key or 0), each window once it
    // has stood a while, until the terminal has closed and the field is
    // back.
    bool UseTerminal(PlayThrough& play, const std::function<int(Shown)>& keyFor,
                     const std::vector<std::pair<float, float>>& via = {})
    {
        if (!play.StartTalk(kTerminalTarget, sample_quests::kTerminalX,
                            sample_quests::kTerminalY - 0.5f, via)) {
            return false;
        }
        Shown shown = kNothing;
        int frames = 0;
        int calls = 0;
        const auto key = [&]() -> int {
            // The terminal runs its menus in frame loops of its own: a
            // stuck one ends the test, not the run.
            if (++calls > kTerminalFrames) {
                m_g->m_Window.m_quit = 1;
                return 0;
            }
            const Shown now = TerminalShows();
            if (now != shown) {
                shown = now;
                frames = 0;
            }
            if (now == kNothing || ++frames < (now == kCard ? kCardFrames : kSettleFrames)) {
                return 0;
            }
            frames = 0;
            const int pressed = keyFor(now);
            m_trail += "MLDC"[kMenu - now] + std::to_string(pressed) + " ";
            return pressed;
        };
        const ScriptThread& scene = m_g->m_SaveData.m_SceneThread;
        return play.TapUntil(
            key,
            [&] {
                return m_g->m_QuestLog.m_terminal.m_ == nullptr &&
                       scene.m_bActive == ScriptThread::kStateIdle;
            },
            kTerminalFrames, "the terminal did not give the field back");
    }

    // What each terminal window stood for and the key it was given.
    std::string m_trail;

    bool Flag(int quest, uint8_t flag) const
    {
        return m_g->m_QuestLog.TestFlags(quest, flag) != 0;
    }
};

// A newcomer takes both requests as the README tells: the first one read
// at the terminal, the villager spoken to, the lost cat found past the
// door, and both reported to headquarters, which pays their salaries.
TEST_F(PlayRequests, BothRequestsAreDoneAndPaidAtTheTerminal)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    using sample_quests::kFirstRequest;
    using sample_quests::kLostCat;
    const int cancel = AssignCancelKey(*m_g, m_input);
    ASSERT_NE(cancel, 0);

    // The terminal: Check Requests, the first request's details (which
    // accepts it), then back out and Leave.
    const auto read = [&](Shown shown) {
        const bool accepted = Flag(kFirstRequest, CQuestLog::kAccepted);
        if (shown == kDetails || (accepted && shown != kCard)) {
            return cancel;
        }
        return play.DecideKey();
    };
    ASSERT_TRUE(UseTerminal(play, read)) << play.m_failure << m_trail << LogTail();
    EXPECT_TRUE(Flag(kFirstRequest, CQuestLog::kAccepted));

    // The villager's talk finishes the first request and says so.
    ASSERT_TRUE(play.WalkToVillager()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.TalkToVillager([] {})) << play.m_failure << LogTail();
    EXPECT_TRUE(Flag(kFirstRequest, CQuestLog::kDone));
    EXPECT_TRUE(Has(play.m_messages, sample_quests::kFirstRequestDone));

    // The lost cat, past the door left of the start, round the game table.
    play.m_messages.clear();
    const int cat = sample_scene::CatChr();
    const std::vector<std::pair<float, float>> roundTheTable = {
        {13.0f, 3.0f}, {16.0f, -1.0f}, {16.0f, -8.0f}};
    ASSERT_TRUE(
        play.StartTalk(cat, sample_quests::kCatX, sample_quests::kCatY, roundTheTable))
        << play.m_failure << LogTail();
    ASSERT_TRUE(play.ReadTalk()) << play.m_failure << LogTail();
    EXPECT_TRUE(Flag(kLostCat, CQuestLog::kDone));
    EXPECT_TRUE(Has(play.m_messages, sample_quests::kCatFound));
    EXPECT_TRUE(Has(play.m_messages, sample_quests::kCatGoesHome));
    Frames(30);
    EXPECT_NE(m_g->m_SaveData.m_ChrWork[cat].m_wFlags & ChrWork::kFlagOff, 0) << "it ran home";
    EXPECT_NE(m_g->m_wTalkTarget, cat);

    // Back at the terminal: Report to HQ pays both, then Leave.
    const int32_t money = m_g->m_SaveData.m_Money;
    const int32_t points = m_g->m_SaveData.m_RankPoints;
    const size_t logAt = m_log.size();
    const auto report = [&](Shown shown) {
        const bool reported = Flag(kFirstRequest, CQuestLog::kReported);
        if (shown == kCard) {
            return play.DecideKey();
        }
        if (shown != kMenu || reported) {
            return cancel;
        }
        return m_g->m_QuestLog.m_terminal.m_menu.m_->m_nCursor == 1 ? play.DecideKey()
                                                                    : play.Way(2);
    };
    ASSERT_TRUE(UseTerminal(play, report, {{16.0f, -8.0f}, {16.0f, -1.0f}}))
        << play.m_failure << m_trail << LogTail();
    EXPECT_TRUE(Flag(kFirstRequest, CQuestLog::kReported));
    EXPECT_TRUE(Flag(kLostCat, CQuestLog::kReported));
    EXPECT_EQ(m_g->m_SaveData.m_Money,
              money + sample_quests::kFirstRequestSalary + sample_quests::kLostCatSalary);
    EXPECT_EQ(m_g->m_SaveData.m_RankPoints,
              points + sample_quests::kFirstRequestPoints + sample_quests::kLostCatPoints);
    // One message for both, once the cards are done.
    const std::string paid =
        "Received " +
        std::to_string(sample_quests::kFirstRequestSalary + sample_quests::kLostCatSalary) +
        " Dalen in salary.";
    EXPECT_NE(m_log.find(paid, logAt), std::string::npos) << LogTail();
}

} // namespace
