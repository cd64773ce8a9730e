// The save icon from a 480 x 272 capture: the whole MakeSaveIcon (shrink,
// a 128 x 64 tiled logo loaded and laid on, PNG), its shrink and logo steps
// alone, and libpng encoding the same 288 x 160 picture as the peer of its
// PNG step. Prints milliseconds per call against the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_icon.h"
#include "icon_capture.h"
#include "libpng_peer.h"
#include "null_global.h"
#include "ratio_reporter.h"
#include "system/file_path_guard.h"

namespace {

constexpr double kFrameMs = 33.3;

// The started global object with a screen-like picture in capture slot 1
// and the logo file in the data root.
class IconGlobal {
public:
    bool Start()
    {
        if (!m_global.Start()) {
            return false;
        }
        g_pGlobal->m_Window.SetDataRoot("./data");
        return m_capture.Start(*g_pGlobal);
    }
    ~IconGlobal() { SetDataRootFolder(nullptr); }

    const IconCapture& Capture() const { return m_capture; }

private:
    NullGlobal m_global;
    IconCapture m_capture;
};

IconGlobal* g_icon = nullptr;

void BM_MakeSaveIcon(benchmark::State& state)
{
    std::vector<uint8_t> png(kIconBufferBytes);
    for (auto _ : state) {
        const uint32_t length = g_pGlobal->m_SaveData.MakeSaveIcon(png.data(), kIconBufferBytes);
        if (length == 0) {
            state.SkipWithError("no icon made");
            break;
        }
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_MakeSaveIcon)->Unit(benchmark::kMillisecond);

// The picture steps without the texture load and the PNG.
void BM_ShrinkAndLogo(benchmark::State& state)
{
    const IconCapture& capture = g_icon->Capture();
    const TexturePicture logo = IconCapture::Logo();
    std::vector<uint8_t> rgb(static_cast<size_t>(kIconRowBytes) * kIconHeight);
    for (auto _ : state) {
        ShrinkCapture(capture.Pixels(), CWindow::kVirtualWidth, CWindow::kVirtualHeight,
                      capture.Side(), rgb.data());
        BlendLogo(rgb.data(), logo.indices.data(), logo.palette.data(), IconCapture::kLogoWidth,
                  IconCapture::kLogoHeight, false);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_ShrinkAndLogo)->Unit(benchmark::kMillisecond);

// libpng on the icon's own 288 x 160 picture.
void BM_LibpngIcon(benchmark::State& state)
{
    const std::vector<uint8_t> rgb = g_icon->Capture().Shrunk();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        EncodeWithLibpng(rgb.data(), kIconWidth, kIconHeight, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LibpngIcon)->Unit(benchmark::kMillisecond);

void PrintShare(const RatioReporter& reporter, const char* label, const char* name)
{
    const double ms = reporter.Time(name) * 1e3;
    if (ms > 0.0) {
        std::printf("%-44s %8.3f ms, %5.2f %% of the 33.3 ms frame\n", label, ms,
                    100.0 * ms / kFrameMs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    IconGlobal global;
    if (!global.Start()) {
        std::fprintf(stderr, "save_icon_bench: the global object or the capture did not start\n");
        return 1;
    }
    g_icon = &global;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe save icon from a 480 x 272 capture:\n");
    PrintShare(reporter, "MakeSaveIcon", "BM_MakeSaveIcon");
    PrintShare(reporter, "shrink and logo", "BM_ShrinkAndLogo");
    PrintShare(reporter, "libpng, the same 288 x 160 picture", "BM_LibpngIcon");
    reporter.PrintDifferenceRatio("logo load and PNG step / libpng (time)", "BM_MakeSaveIcon",
                                  "BM_ShrinkAndLogo", "BM_LibpngIcon");
    g_icon = nullptr;
    benchmark::Shutdown();
    return 0;
}
