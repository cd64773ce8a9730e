// Loading a 256 x 256 8-bit picture by name from a pack held in memory, as
// ".itp" version 1004 (swizzled, packed indices) and version 1006 (a CCPI
// version-7 blob), into a texture on the null device; beside it libpng
// decoding the same picture as an 8-bit palette PNG to 32-bit pixels.
// Prints megapixels per second and each load's speed against libpng, both
// in wall time: a load waits for the render thread to make its texture.
#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ctexmgr.h"
#include "platform/cwindow.h"
#include "device_root.h"
#include "ratio_reporter.h"
#include "support/cclm_builder.h"
#include "support/texture_writer.h"
#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"

namespace {

constexpr int32_t kSide = 256;
constexpr int32_t kColours = 48;

const TexturePicture& Picture()
{
    static const TexturePicture picture = MakeTexturePicture(kSide, kSide, kColours, true);
    return picture;
}

// The picture as an 8-bit palette PNG.
std::vector<uint8_t> PalettePng()
{
    const TexturePicture& picture = Picture();
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = kColours;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, picture.indices.data(), 0,
                              picture.palette.data());
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, picture.indices.data(), 0,
                              picture.palette.data());
    out.resize(size);
    return out;
}

// The two pictures in a pack mounted in memory.
class LoadFixture : public DeviceRoot {
public:
    LoadFixture() : DeviceRoot("varnel-texbench", 96 * 1024 * 1024)
    {
        if (Window() == nullptr) {
            return;
        }
        Window()->SetTexDir("data/tex");
        CCLmBuilder pack;
        pack.Raw("p1004.itp", WriteItp(1004, Picture()));
        pack.Raw("p1006.itp", WriteItp(1006, Picture(), "", 7));
        MountPack("tex.bcc", pack.Build());
    }
};

LoadFixture& Fixture()
{
    static LoadFixture fixture;
    return fixture;
}

void CountPixels(benchmark::State& state)
{
    state.counters["Mpix/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

void LoadByName(benchmark::State& state, const char* name)
{
    LoadFixture& fixture = Fixture();
    if (!fixture.Ready()) {
        state.SkipWithError("no texture manager");
        return;
    }
    CTexMgr& texMgr = fixture.TexMgr();
    for (auto _ : state) {
        const int32_t slot = texMgr.Load(name, 0, 0, 0, 0, 0);
        if (slot < 0) {
            state.SkipWithError("the picture did not load");
            return;
        }
        texMgr.Release(slot, 1);
    }
    CountPixels(state);
}

void BM_LoadItp1004(benchmark::State& state)
{
    LoadByName(state, "p1004.itp");
}
BENCHMARK(BM_LoadItp1004)->UseRealTime();

void BM_LoadItp1006Ccpi7(benchmark::State& state)
{
    LoadByName(state, "p1006.itp");
}
BENCHMARK(BM_LoadItp1006Ccpi7)->UseRealTime();

void BM_LibpngPalette8(benchmark::State& state)
{
    const std::vector<uint8_t> file = PalettePng();
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
            state.SkipWithError("libpng refused the picture");
            return;
        }
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    CountPixels(state);
}
BENCHMARK(BM_LibpngPalette8)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nLoads of 256 x 256 8-bit against libpng's decoding (above 1 is faster):\n");
    reporter.PrintRatio(".itp 1004 vs libpng", "BM_LibpngPalette8/real_time",
                        "BM_LoadItp1004/real_time");
    reporter.PrintRatio(".itp 1006 (CCPI 7) vs libpng", "BM_LibpngPalette8/real_time",
                        "BM_LoadItp1006Ccpi7/real_time");
    benchmark::Shutdown();
    return 0;
}
