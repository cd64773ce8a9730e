// Round trips to the real sound process: one request, the stop of every
// effect at the end of a battle, and a typical frame's sound work.
#include "host/sound/sound_link.h"
#include "platform/cbgmmgr.h"
#include "platform/csemgr.h"
#include "platform/csoundarc.h"
#include "system/cpu.h"
#include "system/file_system.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A scratch folder as the working and user folder, with an effect table of
// 500 entries a block, and a started sound process.
class SoundSession {
public:
    SoundSession()
    {
        char pattern[] = "/tmp/varnel-bench-XXXXXX";
        m_root = ::mkdtemp(pattern);
        std::filesystem::create_directories(m_root + "/data/text");
        ::setenv("VARNEL_USER_DIR", m_root.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::filesystem::current_path(m_root);
        WriteEffectTable(m_root + "/data/text/t_se._dt");
        if (CPU::Init(kArenaSize) != 1) {
            return;
        }
        FileSystemInit();
        m_ok = m_arc.Init(HostSoundGameId(), VARNEL_SOUNDARC_DIR) == 1;
        m_se.Init(&m_arc, &m_words, "./data", "se/", 6);
        m_bgm.Init(&m_arc, &m_words, "./data");
    }
    ~SoundSession()
    {
        m_se.Release();
        FileBuffersRelease();
        CPU::End();
        m_arc.Exit();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // False when the core did not start or the sound process did not answer.
    bool ok() const { return m_ok; }

    CSoundArc m_arc;
    CSeMgr m_se;
    CBgmMgr m_bgm;
    stSoundShellWords m_words;

private:
    static constexpr int32_t kArenaSize = 16 * 1024 * 1024;

    static void WriteEffectTable(const std::string& path)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        for (int block = 0; block < 6; ++block) {
            uint16_t offset = static_cast<uint16_t>(12 + block * 500 * 8);
            std::fwrite(&offset, 2, 1, file);
        }
        for (int n = 0; n < 3000; ++n) {
            uint16_t entry[4] = {static_cast<uint16_t>(n), 4, 0, 0};
            std::fwrite(entry, 2, 4, file);
        }
        std::fclose(file);
    }

    std::string m_root;
    bool m_ok = false;
};

void RequestsPerSecond(benchmark::State& state, int64_t perIteration)
{
    state.counters["requests/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * perIteration), benchmark::Counter::kIsRate);
}

void BM_OneRequest(benchmark::State& state)
{
    SoundSession session;
    if (!session.ok()) {
        state.SkipWithError("no sound process");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.m_arc.IsSePlaying(1));
    }
    RequestsPerSecond(state, 1);
}
BENCHMARK(BM_OneRequest);

void BM_StopAllEffects(benchmark::State& state)
{
    SoundSession session;
    if (!session.ok()) {
        state.SkipWithError("no sound process");
        return;
    }
    for (auto _ : state) {
        session.m_se.StopAllEffects();
    }
    // 1000 stops by name, the positional stop and the six loop stops at most.
    RequestsPerSecond(state, 1000);
}
BENCHMARK(BM_StopAllEffects)->Unit(benchmark::kMillisecond);

// Three effects, the music step and the positional sound's step.
void BM_FrameSoundWork(benchmark::State& state)
{
    SoundSession session;
    if (!session.ok()) {
        state.SkipWithError("no sound process");
        return;
    }
    session.m_se.SetPositional(0, 0, 0, 0, 1, 100, 7);
    int n = 0;
    for (auto _ : state) {
        session.m_words.clockElapsed += 33;
        for (int i = 0; i < 3; ++i) {
            session.m_se.SoundEffectPlay(n++ % 1000, 1, 0, 100, 0, 35, 0);
        }
        session.m_bgm.Update();
        session.m_se.UpdatePositional(true, {0, -10, 5}, {1, 2, 0});
    }
}
BENCHMARK(BM_FrameSoundWork)->Unit(benchmark::kMicrosecond);

} // namespace
