// The quest terminal up and to the right of the start: its menu, the
// request list and the first request's sheet on the first visit, and the
// report card and its salary's message once the first request is done.
#include "screen_tour.h"

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/menu/cwindowwork.h"
#include "support/camp_key_script.h"
#include "support/sample_quests.h"

namespace {

// The terminal's look point (the scene's second), as the leader's target.
constexpr int kTerminalTarget = 128 + 1;
// Frames a window of the terminal stands before it is taken and given a
// key; a report card waits longer, as it counts its salary up.
constexpr int kSettle = 30;
constexpr int kCardSettle = 180;
constexpr int kTerminalFrames = 3000;
// Right of the game table's host, on the way up from the pond.
constexpr float kPastTheHostX = 16.5f;
constexpr float kPastTheHostY = -1.0f;

bool Standing(const CYr6Window& window)
{
    return window.m_ != nullptr && (window.m_->m_wFlags & kWorkOpen) != 0 &&
           (window.m_->m_wFlags & kWorkClosing) == 0 && window.m_->m_fAlpha >= 255.0f;
}

// What of the terminal stands.
ScreenTour::TerminalWindow Shows(const CGlobal& g)
{
    const CTerminal& t = g.m_QuestLog.m_terminal;
    if (Standing(g.m_ReportWindow)) {
        return ScreenTour::kTerminalSalary;
    }
    if (g.IsWindowListed(&t.m_report[0]) != 0 || g.IsWindowListed(&t.m_report[1]) != 0) {
        return ScreenTour::kTerminalCard;
    }
    if (Standing(t.m_details)) {
        return ScreenTour::kTerminalDetails;
    }
    if (Standing(t.m_questList)) {
        return ScreenTour::kTerminalList;
    }
    return Standing(t.m_menu) ? ScreenTour::kTerminalMenu : ScreenTour::kTerminalNothing;
}

bool Accepted(const CGlobal& g, int quest)
{
    return g.m_QuestLog.TestFlags(quest, CQuestLog::kAccepted) != 0;
}

bool Reported(const CGlobal& g, int quest)
{
    return g.m_QuestLog.TestFlags(quest, CQuestLog::kReported) != 0;
}

} // namespace

bool ScreenTour::UseTerminal(const std::function<int(TerminalWindow)>& keyFor,
                             const std::vector<std::pair<float, float>>& via)
{
    if (!Talk(kTerminalTarget, sample_quests::kTerminalX, sample_quests::kTerminalY - 0.5f, via)) {
        return false;
    }
    TerminalWindow shown = kTerminalNothing;
    int frames = 0;
    int calls = 0;
    const auto key = [&]() -> int {
        // The terminal runs its menus in frame loops of its own: one that
        // does not end is ended by quitting.
        if (++calls > kTerminalFrames || Stopped() || m_writeFailed) {
            m_g.m_Window.m_quit = 1;
            return 0;
        }
        const TerminalWindow now = Shows(m_g);
        if (now != shown) {
            shown = now;
            frames = 0;
        }
        if (now == kTerminalNothing || ++frames < (now == kTerminalCard ? kCardSettle : kSettle)) {
            return 0;
        }
        frames = 0;
        return keyFor(now);
    };
    const ScriptThread& scene = m_g.m_SaveData.m_SceneThread;
    if (!m_play.TapUntil(
            key,
            [&] {
                return m_g.m_QuestLog.m_terminal.m_ == nullptr &&
                       scene.m_bActive == ScriptThread::kStateIdle;
            },
            kTerminalFrames, "the terminal did not give the field back")) {
        m_failure = m_play.m_failure;
        return false;
    }
    return !m_writeFailed && !Stopped();
}

bool ScreenTour::Terminal()
{
    // Check Requests, the first request's sheet (reading it takes it on),
    // then back out and Leave; each window taken the first time it stands.
    bool menu = false;
    bool list = false;
    const auto read = [&](TerminalWindow shown) {
        if (shown == kTerminalMenu && !menu) {
            menu = Shoot("terminal");
        } else if (shown == kTerminalList && !list) {
            list = Shoot("terminal_requests");
        } else if (shown == kTerminalDetails) {
            Shoot("terminal_request");
        }
        if (shown == kTerminalDetails ||
            (Accepted(m_g, sample_quests::kFirstRequest) && shown != kTerminalCard)) {
            return camp_keys::kCancel;
        }
        return m_play.DecideKey();
    };
    return UseTerminal(read, {});
}

bool ScreenTour::TerminalReport()
{
    // From the pond up past the game table's host: Report to HQ (the
    // menu's second line, down from the first) once the first request is
    // done, its card and the salary's message, then Leave.
    bool card = false;
    bool salary = false;
    const auto report = [&](TerminalWindow shown) {
        if (shown == kTerminalCard || shown == kTerminalSalary) {
            if (shown == kTerminalCard && !card) {
                card = Shoot("terminal_report");
            } else if (shown == kTerminalSalary && !salary) {
                salary = Shoot("terminal_salary");
            }
            return m_play.DecideKey();
        }
        if (shown != kTerminalMenu || Reported(m_g, sample_quests::kFirstRequest)) {
            return camp_keys::kCancel;
        }
        return m_g.m_QuestLog.m_terminal.m_menu.m_->m_nCursor == CTerminal::kReportToHQ
                   ? m_play.DecideKey()
                   : m_play.Way(2);
    };
    return UseTerminal(report, {{kPastTheHostX, kPastTheHostY}});
}
