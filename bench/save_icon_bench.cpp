// The save icon from a 480 x 272 capture: the whole MakeSaveIcon (shrink,
// a 128 x 64 tiled logo loaded and laid on, PNG), its shrink and logo steps
// alone, and libpng encoding the same 288 x 160 picture as the peer of its
// PNG step. Prints milliseconds per call against the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_icon.h"
#include "libpng_peer.h"
#include "null_global.h"
#include "ratio_reporter.h"
#include "support/picture_source.h"
#include "support/texture_writer.h"
#include "system/cpu.h"
#include "system/file_path_guard.h"

namespace {

constexpr double kFrameMs = 33.3;
constexpr int32_t kLogoWidth = 128;
constexpr int32_t kLogoHeight = 64;

// The started global object with a screen-like picture in capture slot 1
// and the logo file in the data root.
class IconGlobal {
public:
    bool Start()
    {
        if (!m_global.Start()) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetDataRoot("./data");
        const int32_t side = g.m_Window.GetOffscreenSize();
        m_block = CPU::New(side * side * 2 + 64, "benchcap");
        if (m_block == nullptr || side < CWindow::kVirtualWidth) {
            return false;
        }
        const std::vector<uint8_t> rgb =
            GradientPicture(CWindow::kVirtualWidth, CWindow::kVirtualHeight, 5);
        uint16_t* pixels = CScreenCapture::AlignedPixels(m_block);
        for (int32_t y = 0; y < CWindow::kVirtualHeight; ++y) {
            for (int32_t x = 0; x < CWindow::kVirtualWidth; ++x) {
                const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * CWindow::kVirtualWidth + x)];
                pixels[static_cast<size_t>(y) * side + x] =
                    static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
            }
        }
        g.m_Capture.m_apBuffer[1] = m_block;
        std::error_code error;
        std::filesystem::create_directories("data/savefile", error);
        FILE* file = std::fopen("data/savefile/iconlogo.itp", "wb");
        if (file == nullptr) {
            return false;
        }
        const std::string logo =
            WriteItp(1004, MakeTexturePicture(kLogoWidth, kLogoHeight, 16, true));
        const bool written = std::fwrite(logo.data(), 1, logo.size(), file) == logo.size();
        std::fclose(file);
        return written;
    }
    ~IconGlobal()
    {
        if (g_pGlobal != nullptr && m_block != nullptr) {
            g_pGlobal->m_Capture.m_apBuffer[1] = nullptr;
            CPU::Del(m_block);
        }
        SetDataRootFolder(nullptr);
    }

private:
    NullGlobal m_global;
    void* m_block = nullptr;
};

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
    const int32_t side = g_pGlobal->m_Window.GetOffscreenSize();
    const uint16_t* pixels = CScreenCapture::AlignedPixels(g_pGlobal->m_Capture.m_apBuffer[1]);
    const TexturePicture logo = MakeTexturePicture(kLogoWidth, kLogoHeight, 16, true);
    std::vector<uint8_t> rgb(static_cast<size_t>(kIconRowBytes) * kIconHeight);
    for (auto _ : state) {
        ShrinkCapture(pixels, CWindow::kVirtualWidth, CWindow::kVirtualHeight, side, rgb.data());
        BlendLogo(rgb.data(), logo.indices.data(), logo.palette.data(), kLogoWidth, kLogoHeight,
                  false);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_ShrinkAndLogo)->Unit(benchmark::kMillisecond);

// libpng on the icon's own 288 x 160 picture.
void BM_LibpngIcon(benchmark::State& state)
{
    const int32_t side = g_pGlobal->m_Window.GetOffscreenSize();
    const uint16_t* pixels = CScreenCapture::AlignedPixels(g_pGlobal->m_Capture.m_apBuffer[1]);
    std::vector<uint8_t> rgb(static_cast<size_t>(kIconRowBytes) * kIconHeight);
    ShrinkCapture(pixels, CWindow::kVirtualWidth, CWindow::kVirtualHeight, side, rgb.data());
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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe save icon from a 480 x 272 capture:\n");
    PrintShare(reporter, "MakeSaveIcon", "BM_MakeSaveIcon");
    PrintShare(reporter, "shrink and logo", "BM_ShrinkAndLogo");
    PrintShare(reporter, "libpng, the same 288 x 160 picture", "BM_LibpngIcon");
    reporter.PrintDifferenceRatio("logo load and PNG step / libpng (time)", "BM_MakeSaveIcon",
                                  "BM_ShrinkAndLogo", "BM_LibpngIcon");
    benchmark::Shutdown();
    return 0;
}
