// Loading 64 effect definitions of 16 tracks and 8 emitters each (no
// textures, models or sub-effects) from a pack mounted in memory, the cache
// emptied after every run. Beside it the floor: plain CSafeFile reads of the
// same 64 files. After the run: microseconds per definition of each, and
// the load's time over the floor's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "null_global.h"
#include "ratio_reporter.h"
#include "support/cclm_builder.h"
#include "support/eff_writer.h"
#include "system/cclm_image.h"
#include "system/csafefile.h"

namespace {

// Divides the measured times in main, whose printed heading spells out 64 separately; change the
// two together.
constexpr int kDefinitions = 64;
constexpr int kTracks = 16;
constexpr int kEmitters = 8;

// Pads to two digits, so 7 gives "b07.eff". The pack entries and both benchmarks' paths are built
// from this, which keeps them matching.
std::string FileName(int n)
{
    char name[16];
    std::snprintf(name, sizeof(name), "b%02d.eff", n);
    return name;
}

// The loader's name of definition n, under the effect folder.
std::string LoadName(int n)
{
    return "eff/" + FileName(n);
}

// The life differs by file and track: n = 3, track 2 gives 500 + 30 + 2 = 532. Emitter targets
// wrap at kTracks, so emitter 5 of track 12 targets (12 + 5) % 16 = 1 and stays within the tracks
// written here.
std::string MakeDefinition(int n)
{
    EffFileDesc desc;
    for (int track = 0; track < kTracks; ++track) {
        EffTrackDesc& t = desc.tracks[track];
        t.life = static_cast<float>(500 + 10 * n + track);
        t.keyCounts = {4, 4, 4, 4, 4, 4};
        for (int e = 0; e < kEmitters; ++e) {
            EffEmitterDesc emitter;
            emitter.target = static_cast<uint8_t>((track + e) % kTracks);
            emitter.interval = 16.0f * static_cast<float>(e + 1);
            t.emitters.push_back(emitter);
        }
    }
    return WriteEff(desc);
}

// The started global object with the 64 files in a pack mounted in memory.
class EffectLoadFixture {
public:
    // Any step that fails returns early and leaves m_ready false, which the benchmarks must test
    // before they use g_pGlobal or the pack.
    EffectLoadFixture()
    {
        if (!m_global.Start()) {
            return;
        }
        g_pGlobal->m_Window.SetDataRoot("./data/");
        CCLmBuilder pack;
        for (int n = 0; n < kDefinitions; ++n) {
            const std::string bytes = MakeDefinition(n);
            // The sum over all files is at least as large as the biggest one, so a buffer of this
            // size holds whichever file is read into it.
            m_bytes += bytes.size();
            pack.Raw(FileName(n), bytes);
        }
        const std::string image = pack.Build();
        std::FILE* file = std::fopen("data/eff.bcc", "wb");
        if (file == nullptr) {
            return;
        }
        const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
        std::fclose(file);
        if (!written) {
            return;
        }
        m_pack = CSafeFile::LoadCCLm("data/eff.bcc", 0, nullptr);
        if (m_pack != nullptr && CSafeFile::SetCCLm(m_pack, 0) == 1) {
            m_ready = true;
        }
    }
    // The effects go first, while the global object still exists: m_global, being a member, is
    // destroyed only after this body. The pack is taken out of slot 0 before it is deleted, so the
    // slot is not left pointing at a deleted image.
    ~EffectLoadFixture()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_EffectMngr.ReleaseAll();
            g_pGlobal->m_EffectMngr.RunDeferredRelease();
        }
        CSafeFile::SetCCLm(nullptr, 0);
        CSafeFile::DeleteCCLm(m_pack);
    }
    bool Ready() const { return m_ready; }
    size_t Bytes() const { return m_bytes; }

private:
    NullGlobal m_global;
    CCLmImage* m_pack = nullptr;
    size_t m_bytes = 0;
    bool m_ready = false;
};

// Built on the first call and then shared by both benchmarks, so repeated entries by the library
// do not write and mount the pack again. Each benchmark calls it before its loop, which keeps the
// setup out of the times.
EffectLoadFixture& Fixture()
{
    static EffectLoadFixture fixture;
    return fixture;
}

void BM_LoadEffectDefinitions(benchmark::State& state)
{
    if (!Fixture().Ready()) {
        state.SkipWithError("no global object or pack");
        return;
    }
    CEffectMngr& mngr = g_pGlobal->m_EffectMngr;
    std::vector<EffData*> handles(kDefinitions, nullptr);
    std::vector<std::string> names;
    for (int n = 0; n < kDefinitions; ++n) {
        names.push_back(LoadName(n));
    }
    for (auto _ : state) {
        for (int n = 0; n < kDefinitions; ++n) {
            // The return value is tested first, so the handle is dereferenced only after a load
            // that returned 1.
            if (mngr.LoadFromEffectDir(&handles[n], names[n].c_str(), 0, 0, 0) != 1 ||
                handles[n]->m_wState != EffData::kLoaded) {
                state.SkipWithError("a definition did not load");
                break;
            }
        }
        // Emptying is left out of the time. Releasing the handles is not enough by itself: the
        // deferred releases must run too, before the next iteration loads the same names.
        state.PauseTiming();
        for (EffData*& handle : handles) {
            if (handle != nullptr) {
                mngr.ReleaseEffect(&handle, 1, 0);
            }
        }
        mngr.RunDeferredRelease();
        state.ResumeTiming();
    }
}
// UseRealTime makes the library append "/real_time" to the reported name, and main looks the
// result up by that full name.
BENCHMARK(BM_LoadEffectDefinitions)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ReadEffectFilesFloor(benchmark::State& state)
{
    if (!Fixture().Ready()) {
        state.SkipWithError("no global object or pack");
        return;
    }
    std::vector<std::string> paths;
    for (int n = 0; n < kDefinitions; ++n) {
        // Paths are joined before the loop so that string building does not count towards the
        // floor.
        paths.push_back(g_pGlobal->m_Window.MakeDataPath("effect/") + LoadName(n));
    }
    std::vector<uint8_t> buffer(Fixture().Bytes());
    for (auto _ : state) {
        for (const std::string& path : paths) {
            CSafeFile file;
            if (file.Open(path.c_str(), "rb") == 0) {
                state.SkipWithError("a file did not open");
                break;
            }
            const int32_t size = file.GetSize();
            // With an element size of 1 the returned count is in bytes, so a short read shows as a
            // mismatch. Each file overwrites the buffer from its start.
            if (file.Read(buffer.data(), 1, size) != size) {
                state.SkipWithError("a file did not read");
                break;
            }
            file.Close();
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_ReadEffectFilesFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    const char* const load = "BM_LoadEffectDefinitions/real_time";
    const char* const floor = "BM_ReadEffectFilesFloor/real_time";
    std::printf("\nMicroseconds per definition:\n");
    for (const char* name : {load, floor}) {
        // A benchmark without a positive time gets no row. One iteration covers all 64
        // definitions, so 0.0064 s prints as 6400 / 64 = 100.00 microseconds.
        const double seconds = reporter.Time(name);
        if (seconds > 0.0) {
            std::printf("%-48s %8.2f\n", name, seconds * 1e6 / kDefinitions);
        }
    }
    std::printf("Loading 64 effect definitions against reading their files (times the floor):\n");
    reporter.PrintRatio("load vs floor", load, floor);
    return 0;
}
