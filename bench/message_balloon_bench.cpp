// Eight pooled speech balloons of three lines each, one with a face, on the
// null device: every frame runs the logic step (fades, input), then the
// text tick and the redraw of all eight into the 2D list. The texts reveal a
// character a frame and end in a held wait, so the run covers revealing
// balloons and waiting ones. Prints microseconds per frame and its share of
// the 33 ms frame budget.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "null_global_start.h"
#include "support/fake_frame_clock.h"
#include "support/font_file_writer.h"
#include "support/message_text_builder.h"
#include "support/temp_root.h"
#include "support/texture_writer.h"
#include "system/cpu.h"

namespace {

// Sets up a temporary game folder with generated textures and a font, starts the game global on
// it, and times whole frames of eight popup messages through Google Benchmark. The benchmark body
// owns the setup and teardown, and both stay outside the timed loop. BudgetReporter then turns
// each finished run into a budget line after the normal console output.
constexpr int32_t kArenaSize = 96 * 1024 * 1024;
constexpr int kBalloons = 8;
constexpr double kFrameBudgetUs = 33000.0;

std::string BalloonText(int n)
{
    MessageText text;
    // Only balloon 0 carries the 'F' code; its 12 goes with the face picture ka00012.itp that the
    // benchmark writes.
    if (n == 0) {
        text.Code('F', 12);
    }
    text.Code('W', 33).Text("Speaker line one ").Wide(6).NewLine();
    text.Colour(3).Text("the second line").Code('C', 0).Ruby(4, "ru").NewLine();
    text.Text("and a third one.").Code('K', 1).Wait();
    return text.Build();
}

void BM_EightBalloonsAFrame(benchmark::State& state)
{
    TempRoot root;
    // The short circuit matters: the arena is set up only once the temporary folder has been
    // entered.
    if (!root.Enter() || CPU::Init(kArenaSize) != 1) {
        state.SkipWithError("no folder or arena");
        return;
    }
    root.WriteFile("data/etc/c_waku3.itp", WriteItp(1000, MakeTexturePicture(256, 256, 2, false)));
    root.WriteFile("data/etc/c_icon1.itp", WriteItp(1000, MakeTexturePicture(256, 256, 2, false)));
    root.WriteFile("data/face/ka00012.itp", WriteItp(1000, MakeTexturePicture(128, 128, 4, false)));
    root.WriteFile("data/system/pspfont.dat", WriteFontFile(MakeTestFont()));
    FakeFrameClock clock;
    CGlobal* g = NewGlobal();
    if (StartOnNullDevice(*g, clock) != 1) {
        state.SkipWithError("no device");
        DeleteGlobal();
        CPU::End();
        root.Leave();
        return;
    }
    g->m_Window.ShowMainWindow();
    g->m_Window.SetDataRoot("./data");
    g->m_Font.Load(&g->m_Window, "./data/system/pspfont.dat", &g->m_nTexSFont);
    g->m_Font.m_nSize = 16;
    g->m_Clock.m_bPaused = 0;

    std::array<ChrWork, kBalloons> speakers{};
    // Speakers and texts are declared outside the loop because showAll passes their addresses
    // again at every reopening.
    std::array<std::string, kBalloons> texts;
    for (int i = 0; i < kBalloons; ++i) {
        // Spreads the speakers from x = -0.8 to 0.6 in steps of 0.2, alternating y between -0.5
        // and 0.5.
        speakers[i].m_afPos[0] = -0.8f + 0.2f * static_cast<float>(i);
        speakers[i].m_afPos[1] = (i % 2) != 0 ? 0.5f : -0.5f;
        texts[i] = BalloonText(i);
    }
    auto showAll = [&] {
        for (int i = 0; i < kBalloons; ++i) {
            g->m_Script.OpenPopupMessage(&speakers[i], "Name", texts[i].c_str());
        }
    };
    showAll();

    int64_t frames = 0;
    for (auto _ : state) {
        // Reopens all eight at frames 0, 120, 240 and so on, so long runs keep including reveals
        // and not just held waits.
        if (frames % 120 == 0) {
            showAll();
        }
        g->m_Clock.Step();
        g->m_Clock.Advance();
        g->m_Window.PumpMessages();
        // List 1 has to be open before the windows draw into it, and it is submitted and waited
        // for before Present.
        g->m_Window.SetGuState(kGuOpenList1, 0, 0);
        g->RedrawAllWindows();
        g->m_Window.SetGuState(kGuSubmitList1, 0, 0);
        g->m_Window.SetGuState(kGuWaitList1, 0, 0);
        g->m_Window.Present();
        g->RunDeferredRequests();
        ++frames;
    }
    // Windows go first, then the deferred requests run once more; font and window are released
    // while the global still exists, and the arena ends after it.
    g->RemoveAllWindows();
    g->RunDeferredRequests();
    g->m_Font.Release();
    g->m_Window.Release();
    DeleteGlobal();
    CPU::End();
    root.Leave();
}

class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A skipped run has no usable time, so it gets no budget line.
            if (run.error_occurred) {
                continue;
            }
            // The adjusted time is in the run's own unit; dividing by the unit's multiplier gives
            // seconds, and 1e6 makes microseconds. A result of 330 us prints as 1.00% of the
            // budget.
            const double us =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
            std::printf("%s: %.1f us a frame, %.2f%% of the 33 ms budget\n",
                        run.benchmark_name().c_str(), us, 100.0 * us / kFrameBudgetUs);
        }
    }
};

} // namespace

BENCHMARK(BM_EightBalloonsAFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
