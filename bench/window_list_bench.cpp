// A full window list on the null device: 32 listed windows, each with its
// frame, 8 text lines, a scroll bar and the hand cursor, stepped (the fade
// update of every window) and drawn into the 2D display list once a frame.
// Prints the game thread's time and the display-list bytes a frame, and the
// time's share of the 33 ms frame budget.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <deque>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/cyr6window.h"
#include "null_global_start.h"
#include "support/fake_frame_clock.h"
#include "support/font_file_writer.h"
#include "support/temp_root.h"
#include "support/window_sheet_writer.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kArenaSize = 96 * 1024 * 1024;
constexpr int kWindows = 32;
constexpr int kVisibleLines = 8;
constexpr int kLines = 12; // more than shown: the scroll bar draws
constexpr int kStride = 32;
constexpr int kFramesPerIteration = 100;
constexpr double kBudgetUs = 33000.0;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A list window that adds its scroll bar and cursor to the plain draw.
class ListedWindow : public CYr6Window {
public:
    void Draw() override
    {
        CYr6Window::Draw();
        DrawScroll();
        DrawCursorAt(-1.0f, -1.0f);
    }
    char m_lines[kLines * kStride] = {};
};

// The started global object on a null device that records nothing, its
// window sheets and font read from a data root of its own.
class NullGlobal {
public:
    bool Start()
    {
        if (!m_temp.Enter() || CPU::Init(kArenaSize) != 1) {
            return false;
        }
        m_temp.WriteFile("data/etc/c_waku3.itp", WriteFrameSheet());
        m_temp.WriteFile("data/etc/c_icon1.itp", WriteIconSheet());
        m_temp.WriteFile("data/system/pspfont.dat", WriteFontFile(MakeTestFont()));
        m_g = NewGlobal();
        if (StartOnNullDevice(*m_g, m_clock) != 1) {
            return false;
        }
        m_g->m_Window.SetDataRoot("./data/");
        CWindow::MainWindow().m_active = 1;
        m_g->m_nTexSFont = static_cast<int16_t>(
            m_g->m_TexMgr.CreateTexture("sfont", 256, 512, nullptr, nullptr, 0));
        if (m_g->m_Font.Load(&m_g->m_Window, "./data/system/pspfont.dat",
                             &m_g->m_nTexSFont) != 1) {
            return false;
        }
        m_g->m_Font.m_nSize = 16;
        m_g->m_Clock.Resume();
        m_started = true;
        return true;
    }
    ~NullGlobal()
    {
        if (m_g != nullptr) {
            m_g->RemoveAllWindows();
            if (m_started) {
                m_g->m_Font.Release();
            }
            m_g->m_Window.Release();
            DeleteGlobal();
        }
        CPU::End();
        m_temp.Leave();
    }

    // A window of the grid's cell n, its 12 lines in its own buffer,
    // listed and opened.
    bool AddWindow(ListedWindow& w, int n)
    {
        if (w.Init(&m_g->m_Window) != 1) {
            return false;
        }
        w.SetWindowByChars(n % 4 * 112, n / 4 % 2 * 136, 20, kVisibleLines);
        w.BindLineBuffer(w.m_lines, kLines, kStride);
        CYr6Window::SetText(&w, "Line one of %d\nTwo\nThree\nFour\nFive\nSix\nSeven\nEight\n"
                                "Nine\nTen\nEleven\nTwelve",
                            n);
        m_g->AddWindow(&w, 0, 0);
        w.Open(1);
        return m_g->IsWindowListed(&w) != 0;
    }

    // One frame: a clock step (every listed window's update), then the 2D
    // list with the window list drawn, replayed and presented. Answers the
    // list's bytes.
    int32_t Frame()
    {
        CWindow& window = m_g->m_Window;
        window.PumpMessages();
        m_g->m_Clock.Step();
        m_g->m_Clock.Advance();
        window.SetGuState(kGuOpenList1, 0, 0);
        m_g->DrawWindowList();
        const int32_t bytes =
            window.Cue().Count(1) * static_cast<int32_t>(sizeof(stCueCommand)) +
            window.Cue().DataBytes(1);
        window.SetGuState(kGuSubmitList1, 0, 0);
        window.SetGuState(kGuWaitList1, 0, 0);
        window.Present();
        return bytes;
    }

private:
    TempRoot m_temp;
    FakeFrameClock m_clock;
    CGlobal* m_g = nullptr;
    bool m_started = false;
};

void BM_ThirtyTwoWindowsAFrame(benchmark::State& state)
{
    // The windows outlive the global object, whose end empties the list.
    std::deque<ListedWindow> windows(kWindows);
    NullGlobal global;
    if (!global.Start()) {
        state.SkipWithError("the global object did not start");
        return;
    }
    for (int n = 0; n < kWindows; ++n) {
        if (!global.AddWindow(windows[static_cast<size_t>(n)], n)) {
            state.SkipWithError("a window was not listed");
            return;
        }
    }
    // The fade-in runs out before the measured frames.
    for (int i = 0; i < 8; ++i) {
        global.Frame();
    }

    double cpuSeconds = 0.0;
    int64_t frames = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        for (int frame = 0; frame < kFramesPerIteration; ++frame) {
            bytes += global.Frame();
        }
        cpuSeconds += ThreadCpuSeconds() - start;
        frames += kFramesPerIteration;
    }
    const double us = frames > 0 ? cpuSeconds * 1e6 / static_cast<double>(frames) : 0.0;
    const double listBytes = frames > 0 ? static_cast<double>(bytes) / static_cast<double>(frames)
                                        : 0.0;
    state.counters["us_per_frame"] = us;
    state.counters["list_bytes_per_frame"] = listBytes;
    std::printf("32 windows: %.1f us of game-thread time a frame, %.0f display-list bytes a "
                "frame, %.2f%% of the 33 ms budget\n",
                us, listBytes, 100.0 * us / kBudgetUs);
}

} // namespace

BENCHMARK(BM_ThirtyTwoWindowsAFrame)->Unit(benchmark::kMillisecond);
