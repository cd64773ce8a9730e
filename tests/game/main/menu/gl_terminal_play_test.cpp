// End to end on the OpenGL device with the sample data: the leader walks to
// the quest terminal and examines it, sees the contact's face, reads the
// first request on the quest board and leaves; once the request is done the
// report to headquarters pays it, shows its card and the field walks on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/menu/gl_capture.h"
#include "support/fake_input_source.h"
#include "support/sample_quests.h"
#include "support/sample_sheets.h"

namespace {

constexpr uint16_t kTerminalTarget = 129; // look point 1

bool IsOpen(const CYr6Window& window)
{
    return window.m_ != nullptr && (window.m_->m_wFlags & kWorkOpen) &&
           !(window.m_->m_wFlags & kWorkClosing);
}

// Presses keys from inside the terminal's frames by what it shows: one
// press a frame at most, released in the next, each once its window has
// settled.
class TerminalDriver {
public:
    TerminalDriver(FakeInputSource& input, int decide, int cancel, int down)
        : m_input(input), m_decide(decide), m_cancel(cancel), m_down(down)
    {
    }

    void Frame()
    {
        CGlobal& g = *g_pGlobal;
        const uint32_t now = g.m_Clock.m_dwTime;
        if (now == m_lastTime) {
            return;
        }
        m_lastTime = now;
        ++m_frames;
        if (m_pressed) {
            m_input.ReleaseAll();
            m_pressed = false;
            return;
        }
        CTerminal& t = g.m_QuestLog.m_terminal;
        const CQuestLog& log = g.m_QuestLog;
        ++m_idle;
        if (g.IsReportOpen() != 0 && g.m_ReportWindow.m_->m_fAlpha >= 255.0f) {
            if (m_salary.empty()) {
                m_salary = gl_capture::Capture(g.m_Window);
            }
            if (m_idle > 20) {
                Press(m_decide, "S");
            }
            return;
        }
        if (t.m_report[0].m_ != nullptr) {
            CTerminalReportWindow& card = t.m_report[0];
            if (m_card.empty() && card.m_nStep >= 5 && card.m_ != nullptr && card.m_->m_nX == 0) {
                m_card = gl_capture::Capture(g.m_Window);
            }
            // The frame drawn after the stamp (step 17) came in.
            if (m_stamped.empty() && card.m_nStep >= 18 && card.m_ != nullptr) {
                m_stamped = gl_capture::Capture(g.m_Window);
            }
            if (m_idle > 20) {
                Press(m_decide, "C");
            }
            return;
        }
        if (IsOpen(t.m_details)) {
            if (m_details.empty() && m_idle > 8 && t.m_details.m_->m_fAlpha >= 255.0f) {
                m_details = gl_capture::Capture(g.m_Window);
                m_detailsY = t.m_details.m_->m_nY;
                m_detailsRight = t.m_details.m_->m_nX + t.m_details.m_->m_nOuterWidth;
            }
            Press(m_cancel, "D");
        } else if (IsOpen(t.m_questList)) {
            Press(log.TestFlags(sample_quests::kFirstRequest, CQuestLog::kAccepted) != 0 ? m_cancel
                                                                                         : m_decide,
                  "L");
        } else if (IsOpen(t.m_menu)) {
            const int line = t.m_menu.m_->m_nCursor;
            if (m_screen.empty() && m_idle > 8 && !IsOpen(t.m_questList) &&
                (t.m_menu.m_->m_wFlags & kWorkFocus) && (t.m_sprite[1].GetColour() >> 24) == 255) {
                m_screen = gl_capture::Capture(g.m_Window);
                m_menu = {t.m_menu.m_->m_nX, t.m_menu.m_->m_nY, t.m_menu.m_->m_nOuterWidth,
                          t.m_menu.m_->m_nOuterHeight};
            }
            const bool done = log.TestFlags(sample_quests::kFirstRequest, CQuestLog::kDone) != 0;
            if (!done && log.TestFlags(sample_quests::kFirstRequest, CQuestLog::kAccepted) != 0) {
                Press(m_cancel, "M"); // read: leave
            } else if (!done) {
                Press(m_decide, "M"); // "Check Requests"
            } else if (log.TestFlags(sample_quests::kFirstRequest, CQuestLog::kReported) != 0) {
                Press(m_cancel, "M");
            } else if (line == 0) {
                Press(m_down, "M");
            } else {
                Press(m_decide, "M"); // "Report to HQ"
            }
        }
    }

    int m_frames = 0;
    std::vector<uint16_t> m_screen; // the main menu, with focus, over the faded-in face
    struct {
        int x, y, width, height;
    } m_menu = {}; // the main menu's window then
    std::vector<uint16_t> m_card;
    std::vector<uint16_t> m_stamped; // the card once stamped
    std::vector<uint16_t> m_salary;  // the salary's message after the card
    std::vector<uint16_t> m_details; // the first request's details, settled
    int m_detailsY = 0;
    int m_detailsRight = 0;
    std::string m_trail; // what was pressed in which window

private:
    void Press(int key, const char* where)
    {
        if (m_idle <= 8) {
            return;
        }
        m_trail += where + std::to_string(key) + " ";
        m_input.PressVirtualKey(key);
        m_pressed = true;
        m_idle = 0;
    }

    FakeInputSource& m_input;
    const int m_decide;
    const int m_cancel;
    const int m_down;
    bool m_pressed = false;
    uint32_t m_lastTime = 0;
    int m_idle = 0;
};

class GlTerminalPlay : public GlPlayOrToolDataTest {
protected:
    ChrWork& Leader() { return m_g->m_SaveData.m_ChrWork[0]; }
    // Examines the terminal with the driver pressing keys; false when it
    // was stuck.
    bool UseTerminal(TerminalDriver& driver, int decide)
    {
        constexpr int kFrameLimit = 3000;
        m_clock.onSleep = [&] {
            driver.Frame();
            if (driver.m_frames > kFrameLimit) {
                m_g->m_Window.m_quit = 1; // a stuck terminal ends the test, not the run
            }
        };
        Tap(decide);
        m_clock.onSleep = nullptr;
        m_input.ReleaseAll();
        // The field takes input again only after a short pause.
        Frames(30);
        return driver.m_frames <= kFrameLimit;
    }
};

TEST_P(GlTerminalPlay, TheFirstRequestIsReadThenReportedAtTheTerminal)
{
    constexpr int kDownSlot = 7;
    m_g->m_Input.m_keyCodes[kDownSlot] = 'X';
    const int down = Key(kPadDown);
    const int up = Key(kPadUp);
    const int right = Key(kPadRight);
    const int decide = Key(field_pad::kDecide);
    const int cancel = CancelKey();
    EnterField();
    ASSERT_EQ(m_g->m_Script.GetLookPointCount(), 2);
    // The requests' summaries hold letters and their line breaks (1) only.
    for (int q : {0, sample_quests::kFirstRequest}) {
        const char* summary = m_g->m_QuestLog.GetQuestSummary(q);
        ASSERT_NE(summary, nullptr) << q;
        const std::string text = summary;
        EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                                [](unsigned char c) { return c == 0x01 || c >= 0x20; }))
            << q << ": " << text;
    }
    EXPECT_NE(std::string(m_g->m_QuestLog.GetQuestSummary(sample_quests::kFirstRequest))
                  .find("villager\x01"
                        "up the field"),
              std::string::npos);
    ASSERT_TRUE(WalkUntil(right, [&] { return Leader().m_afPos[0] >= sample_quests::kTerminalX; }))
        << Leader().m_afPos[0];
    ASSERT_TRUE(WalkUntil(up, [&] { return m_g->m_wTalkTarget == kTerminalTarget; }))
        << Leader().m_afPos[0] << ", " << Leader().m_afPos[1];

    // First visit: check the requests, read the first one, leave.
    CQuestLog& log = m_g->m_QuestLog;
    TerminalDriver reader(m_input, decide, cancel, down);
    ASSERT_TRUE(UseTerminal(reader, decide)) << reader.m_trail;
    EXPECT_NE(log.TestFlags(sample_quests::kFirstRequest, CQuestLog::kAccepted), 0);
    EXPECT_EQ(log.m_terminal.m_, nullptr) << "the screen closed";
    // The contact's face shows its own colours: its disc round (408, 80),
    // between the scan lines and the grid's bright rows.
    ASSERT_FALSE(reader.m_screen.empty());
    const gl_capture::Lit face =
        gl_capture::PixelsWhere(2 * 388, 2 * 60, 2 * 428, 2 * 100, [&](size_t at) {
            return NearColour(reader.m_screen[at], sample_quests::kFaceRgb);
        });
    EXPECT_GT(face.count, 40 * 40 * 4 / 2);
    // The menu's bottom row is one band of the highlight fill from the left edge to
    // the right column, round the window's last line.
    const auto& menu = reader.m_menu;
    const int bandY = 2 * (menu.y + menu.height) - 2;
    const int bandX0 = 2 * (menu.x + 4);
    const int bandX1 = 2 * (menu.x + menu.width - 16);
    EXPECT_EQ(gl_capture::PixelsWhere(bandX0, bandY, bandX1, bandY + 1,
                                      [&](size_t at) {
                                          return NearColour(reader.m_screen[at],
                                                            sample_sheets::kLightFillRgb);
                                      })
                  .count,
              bandX1 - bandX0);

    // The menu's pointer, in the panel's dark edge colour, stands on its pale
    // body between the edge (with its shade, 2 to 5 pixels in) and the text
    // (16 in): none of it on the shade's columns.
    const auto edgeColoured = [&](int x0, int x1) {
        return gl_capture::PixelsWhere(
            2 * x0, 2 * (menu.y + 16), 2 * x1, 2 * (menu.y + menu.height - 16), [&](size_t at) {
                return NearColour(reader.m_screen[at], sample_sheets::kLightEdgeRgb);
            });
    };
    const gl_capture::Lit pointer = edgeColoured(menu.x + 5, menu.x + 16);
    EXPECT_GT(pointer.count, 16) << "the pointer on the panel's body";
    EXPECT_EQ(edgeColoured(menu.x + 4, menu.x + 5).count, 0) << "the pointer on the panel's edge";

    // The details' status word ("Active", dark letters on the title bar
    // from y + 16 to y + 40) ends left of the panel's dark right edge, which
    // runs down the window's last columns below the bar.
    ASSERT_FALSE(reader.m_details.empty());
    const int detailsRight = 2 * reader.m_detailsRight;
    const int barTop = 2 * (reader.m_detailsY + 16);
    const int barBottom = 2 * (reader.m_detailsY + 40);
    const int bodyY = 2 * (reader.m_detailsY + 100);
    const gl_capture::Lit edge = gl_capture::PixelsWhere(
        detailsRight - 2 * 16, bodyY, detailsRight, bodyY + 2,
        [&](size_t at) { return NearColour(reader.m_details[at], sample_sheets::kTrackRgb); });
    ASSERT_GT(edge.count, 0);
    const gl_capture::Lit word = gl_capture::PixelsWhere(
        detailsRight - 2 * 60, barTop, detailsRight, barBottom, [&](size_t at) {
            const uint16_t p = reader.m_details[at];
            return (p >> 11) < 6 && ((p >> 5) & 0x3F) < 12 && (p & 0x1F) < 6;
        });
    ASSERT_GT(word.count, 0);
    EXPECT_LT(word.x1, edge.x0) << "the status word runs onto the frame";
    EXPECT_LT(word.x1, detailsRight - 2 * 10) << "the status word ends 10 px inside the window";
    // The panel is opaque, the quest list under it hidden, and its body runs
    // on into the right column up to the dark edge.
    const gl_capture::Lit body = gl_capture::PixelsWhere(
        detailsRight - 2 * 24, bodyY, edge.x0 - 1, bodyY + 1, [&](size_t at) {
            return reader.m_details[at] == gl_capture::Packed565(sample_sheets::kLightBodyRgb);
        });
    EXPECT_EQ(body.count, edge.x0 - 1 - (detailsRight - 2 * 24));

    // The villager's talk finishes the request; here its script's line
    // runs directly.
    log.SetFlags(sample_quests::kFirstRequest, CQuestLog::kDone);
    const int32_t money = m_g->m_SaveData.m_Money;
    const int32_t points = m_g->m_SaveData.m_RankPoints;
    ASSERT_EQ(m_g->m_wTalkTarget, kTerminalTarget);
    TerminalDriver reporter(m_input, decide, cancel, down);
    // The look point's event ends (event_end) only at the next decide press;
    // the press after it examines the terminal again.
    Tap(decide);
    Frames(30);
    const size_t logAt = m_log.size();
    ASSERT_TRUE(UseTerminal(reporter, decide)) << reporter.m_trail;
    EXPECT_NE(m_log.find("EventStart", logAt), std::string::npos);
    EXPECT_NE(log.TestFlags(sample_quests::kFirstRequest, CQuestLog::kReported), 0)
        << reader.m_trail << "/ " << reporter.m_trail << " " << reporter.m_frames;
    EXPECT_EQ(m_g->m_SaveData.m_Money, money + sample_quests::kFirstRequestSalary);
    EXPECT_EQ(m_g->m_SaveData.m_RankPoints, points + sample_quests::kFirstRequestPoints);
    EXPECT_EQ(log.ListReportable(nullptr, 0), 0);
    EXPECT_EQ(log.m_terminal.m_, nullptr);

    // The card covered the screen: its frame along the top edge.
    ASSERT_FALSE(reporter.m_card.empty());
    int frame = 0;
    for (int x = 0; x < gl_capture::kWidth; ++x) {
        frame += NearColour(reporter.m_card[static_cast<size_t>(4) * gl_capture::kSide + x],
                            sample_quests::kCardFrameRgb)
                     ? 1
                     : 0;
    }
    EXPECT_GT(frame, gl_capture::kWidth * 3 / 4);
    // The stamp comes only at the card's end, a round one (48 x 48 from
    // (400, 220)) on the card's body.
    const auto red = [](const std::vector<uint16_t>& shot) {
        return gl_capture::PixelsWhere(2 * 380, 2 * 200, 2 * 480, 2 * 272, [&](size_t at) {
            return NearColour(shot[at], sample_quests::kStampRgb);
        });
    };
    EXPECT_EQ(red(reporter.m_card).count, 0) << "the card shows a stamp before it is stamped";
    ASSERT_FALSE(reporter.m_stamped.empty());
    const gl_capture::Lit stamp = red(reporter.m_stamped);
    EXPECT_GT(stamp.count, 0);
    EXPECT_GE(stamp.x0, 2 * 400);
    EXPECT_LE(stamp.y1, 2 * 268);
    EXPECT_NEAR(stamp.Width(), stamp.Height(), 4) << "a squashed stamp";
    EXPECT_EQ(gl_capture::PixelsWhere(2 * 400, 2 * 220, 2 * 448, 2 * 268,
                                      [&](size_t at) {
                                          return NearColour(reporter.m_stamped[at],
                                                            sample_quests::kCardFrameRgb);
                                      })
                  .count,
              0)
        << "the stamp runs off the card";

    // Once the card has gone, a message says what was paid.
    EXPECT_NE(m_log.find("Received " + std::to_string(sample_quests::kFirstRequestSalary) +
                             " Dalen in salary.",
                         logAt),
              std::string::npos);
    ASSERT_FALSE(reporter.m_salary.empty());
    // Its letters are the report's green, in the screen's middle.
    const auto green = [](const std::vector<uint16_t>& shot) {
        return gl_capture::PixelsWhere(2 * 100, 2 * 100, 2 * 380, 2 * 140, [&](size_t at) {
            const uint16_t p = shot[at];
            return (p >> 11) < 24 && ((p >> 5) & 0x3F) > 48 && (p & 0x1F) < 26;
        });
    };
    EXPECT_EQ(green(reporter.m_stamped).count, 0);
    EXPECT_GT(green(reporter.m_salary).count, 2 * 100) << "no message in the screen's middle";

    // The field walks on.
    const float y = Leader().m_afPos[1];
    ASSERT_TRUE(WalkUntil(
        down, [&] { return Leader().m_afPos[1] < y - 1.0f; }, 120));
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlTerminalPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
