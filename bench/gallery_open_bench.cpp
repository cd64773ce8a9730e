// Opening the extra mode's character gallery: 70 thumbnails (64 x 32
// ".itp") read from a CCLm pack held in memory into textures on the null
// device, with the list's window, counts and pop-in timers. Beside it, the
// floor: the same 70 textures loaded straight through CTexMgr_Y::Load with
// no list. Both sides do the same work each time: the fixture warms the
// device and the pack with one direct load before either runs, every open
// releases its textures again (so every load is real) and ends like a
// frame with the deferred requests run. Prints milliseconds per open, the
// first open's milliseconds apart, and the frames a 30 fps game would drop
// while one runs (a frame is 33.3 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/extra/cexvisualmenu.h"
#include "game/main/extra/ex_table_records.h"
#include "null_global.h"
#include "support/cclm_builder.h"
#include "support/ex_table_writer.h"
#include "support/texture_writer.h"
#include "system/cclm_image.h"
#include "system/csafefile.h"

namespace {

constexpr int kThumbnails = kExMaxItems;
constexpr int kPackSlot = 31;
constexpr double kFrameMs = 1000.0 / 30.0;

// The started global object with the thumbnails' pack mounted and a
// character table of 70 base pictures.
struct GalleryFixture {
    GalleryFixture()
    {
        if (!m_global.Start()) {
            return;
        }
        const std::string itp = WriteItp(1004, MakeTexturePicture(64, 32, 16, true));
        CCLmBuilder pack;
        std::vector<ExCharRow> rows(kThumbnails);
        for (int i = 0; i < kThumbnails; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "th_chr%02d.itp", i);
            pack.Raw(name, itp);
            rows[i].name = "extra/c" + std::to_string(i);
        }
        // The temp root is the working directory once started.
        std::ofstream("data/extra.bcc", std::ios::binary) << pack.Build();
        m_pack = CSafeFile::LoadCCLm("data/extra.bcc", 0, nullptr);
        CSafeFile::SetCCLm(m_pack, kPackSlot);
        m_table = WriteExCharTable(rows);
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_table.data());
        m_ready = m_pack != nullptr &&
                  CheckExTable(ExTableKind::Char, bytes, static_cast<int32_t>(m_table.size()));
        if (m_ready) {
            LoadThumbnails();
        }
    }

    // The floor's work: the 70 thumbnails loaded and released.
    static void LoadThumbnails()
    {
        CGlobal& g = *g_pGlobal;
        int32_t slots[kThumbnails];
        for (int i = 0; i < kThumbnails; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "extra/th_chr%02d.itp", i);
            slots[i] = g.m_TexMgr.Load(g.m_Window.MakeDataPath(name), 0, 0, 0, 0, 0);
        }
        for (int32_t slot : slots) {
            if (slot >= 0) {
                g.m_TexMgr.Release(slot, 0);
            }
        }
    }

    NullGlobal m_global;
    CCLmImage* m_pack = nullptr;
    std::string m_table;
    bool m_ready = false;
};

GalleryFixture& Fixture()
{
    static GalleryFixture fixture;
    return fixture;
}

// Times each iteration of `open` in wall time (the texture loads wait for
// the render thread), ending it as a frame ends, and reports milliseconds
// per open, the first open's apart, and frames dropped.
template <typename Open> void Measure(benchmark::State& state, Open open)
{
    if (!Fixture().m_ready) {
        state.SkipWithError("the fixture did not start");
        return;
    }
    double total = 0.0;
    double first = -1.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        open();
        g_pGlobal->RunDeferredRequests();
        const auto end = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        if (first < 0.0) {
            first = ms;
        }
        total += ms;
    }
    const double ms = total / static_cast<double>(state.iterations());
    state.counters["ms_per_open"] = ms;
    state.counters["frames_dropped"] = std::floor(ms / kFrameMs);
    state.counters["first_open_ms"] = first;
    state.counters["first_frames_dropped"] = std::floor(first / kFrameMs);
}

void BM_OpenCharacterGallery(benchmark::State& state)
{
    Measure(state, [] {
        CExCharMenu list;
        list.Open(Fixture().m_table.data());
        benchmark::DoNotOptimize(list.m_anThumb);
        list.ReleaseThumbnails();
        list.Destroy();
    });
}
BENCHMARK(BM_OpenCharacterGallery)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadThumbnailsDirectly(benchmark::State& state)
{
    Measure(state, &GalleryFixture::LoadThumbnails);
}
BENCHMARK(BM_LoadThumbnailsDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
