// Effect parts on the OpenGL device, headless: 8 field works of one written
// definition keep about 200 parts alive (a root quad that starts 8 grid
// quads of 8 x 8 cells, 4 ring bands, 2 spheres, 4 beams from the root and a
// timed emitter whose quads live 333 ms, one every other frame). Frames of
// `CEffectMngr::Calc` with a 33.3 ms step, and of `CEffectMngr::Draw` with
// the display layers drawn into list 1, replayed by the render thread and
// presented. The counters give game-thread microseconds for each,
// render-thread milliseconds to replay, parts, vertices and commands a
// frame, and the times as shares of the 33.3 ms frame; the effect skip's 12
// calls of a twelfth step are timed the same way.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/cparticleone.h"
#include "game/main/gu_state.h"
#include "gl_global.h"
#include "support/eff_writer.h"
#include "support/temp_root.h"
#include "support/texture_writer.h"
#include "support/top_view.h"

namespace {

constexpr float kStepMs = 33.3f;
constexpr double kFrameSeconds = kStepMs / 1000.0;
constexpr int kWorks = 8;
constexpr int kSkipCalls = 12;
constexpr int kWarmUpFrames = 40;

// Counts the vertices the part draw sends on to the texture manager.
class CountingSink : public EffDrawSink {
public:
    CountingSink() : m_next(CParticleOne::Sink()) { CParticleOne::sm_pSink = this; }
    ~CountingSink() override { CParticleOne::sm_pSink = nullptr; }
    CountingSink(const CountingSink&) = delete;
    CountingSink& operator=(const CountingSink&) = delete;

    void Polygons(int32_t tex, const CMatrix& world, const stVertexUVCP* vertices, int32_t count,
                  int32_t kind, const CVector* modulate, const CVector* second) override
    {
        m_vertices += count;
        m_next.Polygons(tex, world, vertices, count, kind, modulate, second);
    }
    void Sprites(int32_t tex, const stVertexUVCS* vertices, int32_t count) override
    {
        m_vertices += 2 * count;
        m_next.Sprites(tex, vertices, count);
    }
    void Quad2D(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1,
                float angle, uint32_t colour, uint32_t colour2) override
    {
        m_vertices += 4;
        m_next.Quad2D(tex, x0, y0, x1, y1, u0, v0, u1, v1, angle, colour, colour2);
    }
    void RenderState(uint32_t flags, uint32_t previous) override
    {
        m_next.RenderState(flags, previous);
    }

    int64_t m_vertices = 0;

private:
    EffDrawSink& m_next;
};

EffVecKeyDesc Box(std::array<float, 3> min, std::array<float, 3> max)
{
    EffVecKeyDesc key;
    key.min = min;
    key.max = max;
    return key;
}

// A part of unit scale somewhere in a 4 x 4 box around its emitter, drawn
// additively without culling, endless unless `life` is given.
EffTrackDesc Part(uint8_t polyType, float life = 0.0f)
{
    EffTrackDesc t;
    t.polyType = polyType;
    t.life = life;
    t.renderFlags = 0x800 | 0x4;
    t.vecKeys[0][0] = Box({-2, 0, -2}, {2, 1, 2});
    t.vecKeys[2][0] = Box({1, 1, 1}, {1, 1, 1});
    t.keyCounts = {1, 0, 1, 0, 1, 0};
    return t;
}

EffEmitterDesc Emit(uint8_t track, uint8_t count, uint8_t limit = 1, float interval = 0.0f)
{
    EffEmitterDesc e;
    e.target = track;
    e.count = count;
    e.limit = limit;
    e.interval = interval;
    return e;
}

std::string MixedDefinition()
{
    EffFileDesc desc;
    desc.textures[0] = "spark";
    EffTrackDesc root = Part(0);
    root.vecKeys[0][0] = Box({0, 0, 0}, {0, 0, 0});
    root.emitters = {Emit(1, 8), Emit(2, 4), Emit(3, 2), Emit(4, 4), Emit(5, 1)};
    desc.tracks[0] = root;
    EffTrackDesc grid = Part(0);
    grid.flags = 0x10000000;
    grid.grid = 8;
    desc.tracks[1] = grid;
    EffTrackDesc ring = Part(1);
    ring.cornerA = {1.0f, 0.0f, 0.0f};
    ring.cornerB = {1.5f, 0.5f, 0.0f};
    desc.tracks[2] = ring;
    desc.tracks[3] = Part(3);
    EffTrackDesc beam = Part(15);
    beam.cornerA = {-0.1f, 0.0f, 0.2f}; // jitter 0.2
    beam.cornerB = {0.1f, 0.0f, 0.0f};
    desc.tracks[4] = beam;
    EffTrackDesc emitter = Part(0);
    emitter.emitters = {Emit(6, 1, 255, 66.0f)};
    desc.tracks[5] = emitter;
    desc.tracks[6] = Part(0, 333.0f);
    return WriteEff(desc);
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The global object on the OpenGL device in a temp root holding the
// definition and its texture, the 8 works started and run for a while, the
// camera looking straight down on them.
class EffectPartsFixture {
public:
    EffectPartsFixture()
    {
        if (!m_temp.Enter() || !m_global->Start()) {
            return;
        }
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetDataRoot("./data/");
        m_temp.WriteFile("data/effect/eff/mix.eff", MixedDefinition());
        m_temp.WriteFile("data/effect/texture/spark.itp",
                         WriteItp(1004, MakeTexturePicture(64, 64, 4, false)));
        CEffectMngr& mngr = g.m_EffectMngr;
        mngr.ReleaseAll();
        mngr.Init();
        if (mngr.LoadFromEffectDir(&m_def, "eff/mix.eff", 0, 0, 1) != 1 || m_def == nullptr) {
            return;
        }
        const CVector one(1.0f, 1.0f, 1.0f, 0.0f);
        const CVector zero(0.0f, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < kWorks; ++i) {
            const CVector at(static_cast<float>(i % 4) * 10.0f - 15.0f, 0.0f,
                             static_cast<float>(i / 4) * 12.0f - 6.0f, 0.0f);
            if (mngr.PutEffect3(&m_works[i], nullptr, &at, nullptr, nullptr, zero, one, nullptr,
                                m_def, nullptr, 0, 0, 0, 0) == nullptr) {
                return;
            }
        }
        SetTopView(g.m_Camera, 20.0f);
        for (int i = 0; i < kWarmUpFrames; ++i) {
            mngr.Calc(kStepMs, 0);
        }
        m_ready = true;
    }
    ~EffectPartsFixture()
    {
        if (g_pGlobal != nullptr) {
            CEffectMngr& mngr = g_pGlobal->m_EffectMngr;
            for (CBattleEffect*& work : m_works) {
                mngr.KillEffect(&work);
            }
            mngr.ReleaseEffect(&m_def, 1, 0);
            mngr.ReleaseAll();
            mngr.RunDeferredRelease();
        }
        m_global.reset();
        m_temp.Leave();
    }
    bool Ready() const { return m_ready; }

private:
    TempRoot m_temp;
    std::unique_ptr<GlGlobal> m_global = std::make_unique<GlGlobal>();
    EffData* m_def = nullptr;
    CBattleEffect* m_works[kWorks] = {};
    bool m_ready = false;
};

void ReportShare(benchmark::State& state, const char* name, double seconds, double frames)
{
    state.counters[std::string(name) + " us"] = seconds / frames * 1e6;
    state.counters[std::string(name) + " % frame"] = seconds / frames / kFrameSeconds * 100.0;
}

template <class Step> void TimeCalc(benchmark::State& state, const char* name, Step step)
{
    EffectPartsFixture fixture;
    if (!fixture.Ready()) {
        state.SkipWithError("no OpenGL device, definition or work");
        return;
    }
    const CEffectMngr& mngr = g_pGlobal->m_EffectMngr;
    double seconds = 0.0;
    double parts = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        seconds += Since(start);
        parts += mngr.m_dwPartsLastFrame;
    }
    const auto frames = static_cast<double>(state.iterations());
    ReportShare(state, name, seconds, frames);
    state.counters["parts updated"] = parts / frames;
}

void BM_EffectCalc(benchmark::State& state)
{
    TimeCalc(state, "calc", [] { g_pGlobal->m_EffectMngr.Calc(kStepMs, 0); });
}

// The effect skip: 12 calls of a twelfth of the step in one frame.
void BM_EffectSkipCalc(benchmark::State& state)
{
    TimeCalc(state, "skip", [] {
        for (int i = 0; i < kSkipCalls; ++i) {
            g_pGlobal->m_EffectMngr.Calc(kStepMs / kSkipCalls, 0);
        }
    });
}

void BM_EffectDraw(benchmark::State& state)
{
    EffectPartsFixture fixture;
    if (!fixture.Ready()) {
        state.SkipWithError("no OpenGL device, definition or work");
        return;
    }
    CWindow& window = g_pGlobal->m_Window;
    CEffectMngr& mngr = g_pGlobal->m_EffectMngr;
    CountingSink sink;
    double record = 0.0;
    double replay = 0.0;
    double commands = 0.0;
    double parts = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        mngr.Calc(kStepMs, 0);
        state.ResumeTiming();
        window.PumpMessages();
        window.SetGuState(kGuOpenList1, 0, 0);
        window.SetGuState(kGuClear, 0x000000, 0);
        const auto recording = std::chrono::steady_clock::now();
        mngr.Draw(0);
        for (CDispObjList& layer : mngr.m_aDispList) {
            layer.Draw();
            layer.m_nCount = 0;
        }
        record += Since(recording);
        parts += mngr.m_dwPartsDrawn;
        commands += window.Cue().Count(1);
        const auto replaying = std::chrono::steady_clock::now();
        window.SetGuState(kGuSubmitList1, 0, 0);
        window.SetGuState(kGuWaitList1, 0, 0);
        replay += Since(replaying);
        window.Present();
    }
    const auto frames = static_cast<double>(state.iterations());
    ReportShare(state, "draw", record, frames);
    state.counters["replay ms"] = replay / frames * 1e3;
    state.counters["replay % frame"] = replay / frames / kFrameSeconds * 100.0;
    state.counters["parts drawn"] = parts / frames;
    state.counters["vertices"] = static_cast<double>(sink.m_vertices) / frames;
    state.counters["commands"] = commands / frames;
}

} // namespace

BENCHMARK(BM_EffectCalc)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_EffectSkipCalc)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_EffectDraw)->Unit(benchmark::kMillisecond)->Iterations(120);
