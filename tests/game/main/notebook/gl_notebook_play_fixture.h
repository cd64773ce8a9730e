#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/notebook/note_hint_line.h"
#include "host/input/virtual_keys.h"
#include "support/sample_sheets.h"

// A listed window that runs a script of its own each step, in the field
// and inside the notebooks' and maps' modal loops alike.
struct NotebookStepScript : CRedraw {
    NotebookStepScript(CGlobal& g, std::function<void()> step) : g(g), step(std::move(step))
    {
        m_ = &work;
    }
    void Update() override
    {
        ++steps;
        step();
        if (steps > kMostSteps) {
            g.m_Window.m_quit = 1;
        }
    }
    static constexpr int kMostSteps = 1000;
    CGlobal& g;
    std::function<void()> step;
    int steps = 0;
    CWindowWork work{};
};

// The field's notebooks on the play command's data and on the sample-data
// tool's output: a new game's field entered, the ring and the cancel key at
// hand, scripts run each step inside the notebooks' modal loops.
class GlNotebookPlayTest : public GlPlayOrToolDataTest {
protected:
    // The default keyboard's cancel key.
    static constexpr int kCancel = kVkControl;
    void SetUp() override
    {
        GlPlayOrToolDataTest::SetUp();
        m_up = Key(kPadUp);
        m_right = Key(kPadRight);
        m_shortcut = Key(field_pad::kShortcut);
        m_decide = Key(field_pad::kDecide);
        m_map = Key(field_pad::kMap);
        EnterField();
        Frames(10);
    }
    // Runs frames with `script` listed until it answers true or the frames
    // run out; true when it answered true.
    bool RunScript(const std::function<bool()>& script, int frames = 400)
    {
        bool done = false;
        NotebookStepScript runner(*m_g, [&] { done = done || script(); });
        m_g->AddWindow(&runner, 0, 0);
        for (int i = 0; i < frames && !done && m_g->m_Window.m_quit == 0; ++i) {
            Frames(1);
        }
        m_g->RemoveWindow(&runner);
        Release();
        return done;
    }
    void PressCancel() { m_input.PressVirtualKey(kCancel); }
    void Release() { m_input.ReleaseAll(); }
    // Holds the shortcut, then the stick direction `key` with it, until a
    // notebook opens; then runs `inside` each step of it until it closes.
    bool ThroughTheRing(int key, const std::function<void(int step)>& inside)
    {
        int held = 0;
        int step = 0;
        bool opened = false;
        return RunScript([&] {
            if (!opened) {
                m_input.PressVirtualKey(m_shortcut);
                if (++held > 2) {
                    m_input.PressVirtualKey(key);
                }
                opened = m_g->m_bScreenOpen != 0;
                if (!opened) {
                    return false;
                }
            }
            Release();
            if (m_g->m_bScreenOpen == 0) {
                return true;
            }
            inside(++step);
            return false;
        });
    }
    // Pixels of the frame near `rgb`.
    static int Count(const std::vector<uint16_t>& frame, uint32_t rgb)
    {
        int n = 0;
        for (int y = 0; y < gl_capture::kHeight; ++y) {
            for (int x = 0; x < gl_capture::kWidth; ++x) {
                n += NearColour(frame[static_cast<size_t>(y) * gl_capture::kSide + x], rgb) ? 1 : 0;
            }
        }
        return n;
    }
    static bool HintWhite(uint16_t p)
    {
        return (p >> 11) > 26 && ((p >> 5) & 0x3F) > 52 && (p & 0x1F) > 26;
    }
    // White letter pixels of the help line in the 4 pixels before the
    // button at `button`: a word that runs to the button.
    static int32_t LettersBefore(const std::vector<uint16_t>& frame, int32_t button)
    {
        return gl_capture::PixelsWhere(2 * (button - 4), 2 * (kNoteHintY + 2), 2 * button,
                                       2 * (kNoteHintY + 16),
                                       [&](size_t at) { return HintWhite(frame[at]); })
            .count;
    }
    // Pixels near `rgb` in the help line's button cell at `x`.
    static int32_t ButtonAt(const std::vector<uint16_t>& frame, int32_t x, uint32_t rgb)
    {
        return gl_capture::PixelsWhere(2 * x, 2 * (kNoteHintY + 1), 2 * (x + 16),
                                       2 * (kNoteHintY + 17),
                                       [&](size_t at) { return NearColour(frame[at], rgb); })
            .count;
    }
    // White letters or button caps of a help line over the right page's
    // foot and the book's lower frame (y 244 down), where the page counter
    // stands.
    static int32_t HintInkOnTheBookFoot(const std::vector<uint16_t>& frame)
    {
        return gl_capture::PixelsWhere(2 * 240, 2 * 244, gl_capture::kWidth, gl_capture::kHeight,
                                       [&](size_t at) {
                                           const uint16_t p = frame[at];
                                           return HintWhite(p) ||
                                                  NearColour(p, sample_sheets::kDecideButtonRgb) ||
                                                  NearColour(p, sample_sheets::kCancelButtonRgb) ||
                                                  NearColour(p, sample_sheets::kOtherButtonRgb);
                                       })
            .count;
    }
    static uint16_t At(const std::vector<uint16_t>& frame, int x, int y)
    {
        return frame[static_cast<size_t>(2 * y) * gl_capture::kSide + 2 * x];
    }
    std::string LogTail() const
    {
        return m_log.substr(m_log.size() > 4000 ? m_log.size() - 4000 : 0);
    }

    int m_up = 0;
    int m_right = 0;
    int m_shortcut = 0;
    int m_decide = 0;
    int m_map = 0;
};
