// Local matrices of 2,000 key-track controllers (60-key linear position,
// rotation and scale tracks) from CNodeAnime::CalcLocalMatrix, against a
// naive evaluator doing the same work (linear key scan, slerp, a matrix
// built every call), timed in the same loop. Argument 0 advances the time
// by half a frame a call, argument 1 asks random times. The counters give
// nanoseconds per matrix for both and their ratio (naive over ours; above 1
// is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "graphics/cnodeanime.h"
#include "graphics/key_tcb.h"
#include "system/cmatrix.h"
#include "system/cpu.h"
#include "system/cquat.h"

namespace {

constexpr int32_t kControllers = 2000;
constexpr int32_t kKeys = 60;
constexpr int32_t kKeyStep = 2; // frames between keys
// With 60 keys spaced 2 frames apart, the last key sits at 59 * 2 = 118.
constexpr float kLastTime = static_cast<float>((kKeys - 1) * kKeyStep);

// One controller's keys as the naive evaluator keeps them.
struct NaiveTracks {
    float time[kKeys];
    CVector pos[kKeys];
    CQuat rot[kKeys];
    CVector scale[kKeys];
};

// The fixed start value makes each run of the program draw the same sequence, so the generated
// tracks repeat from run to run.
uint32_t g_seed = 12345;
float Random01()
{
    // The unsigned product wraps modulo 2^32. Dropping the low 8 bits leaves 24, which a float
    // holds exactly, so the quotient stays in [0, 1) and never rounds up to 1.
    g_seed = g_seed * 1664525u + 1013904223u;
    return static_cast<float>(g_seed >> 8) / 16777216.0f;
}

float Lerp(float a, float b, float s)
{
    return a + (b - a) * s;
}

CMatrix NaiveMatrix(const NaiveTracks& tracks, float t)
{
    // Starting at 1 and stopping at the last key keeps both i - 1 and i inside the arrays for any
    // time. For t = 31.25 the scan stops at i = 16 (time 32), and s = (31.25 - 30) / 2 = 0.625.
    int32_t i = 1;
    while (i < kKeys - 1 && tracks.time[i] < t) {
        ++i;
    }
    // The clamp holds the first or last key's value when t lies outside the track.
    const float s = std::fmin(std::fmax((t - tracks.time[i - 1]) /
                                            (tracks.time[i] - tracks.time[i - 1]),
                                        0.0f),
                              1.0f);
    const CVector& p0 = tracks.pos[i - 1];
    const CVector& p1 = tracks.pos[i];
    const CVector& s0 = tracks.scale[i - 1];
    const CVector& s1 = tracks.scale[i];
    CMatrix m = QuatToMatrix(QuatSlerp(tracks.rot[i - 1], tracks.rot[i], s));
    m.ScaleRows(Lerp(s0.x, s1.x, s), Lerp(s0.y, s1.y, s), Lerp(s0.z, s1.z, s));
    m.SetTranslation(CVector(Lerp(p0.x, p1.x, s), Lerp(p0.y, p1.y, s), Lerp(p0.z, p1.z, s)));
    return m;
}

// The controllers and their naive copies, made once.
struct Scene {
    std::vector<CNodeAnime> anime;
    std::vector<NaiveTracks> naive;
    bool ready = false;
};

// Builds the scene on the first call and returns the same one afterwards, so both arguments
// measure identical tracks. Entry c of both vectors holds the same keys, which is what makes the
// results comparable.
Scene& GetScene()
{
    static Scene scene;
    if (scene.ready) {
        return scene;
    }
    scene.anime.resize(kControllers);
    scene.naive.resize(kControllers);
    for (int32_t c = 0; c < kControllers; ++c) {
        CNodeAnime& anime = scene.anime[c];
        NaiveTracks& naive = scene.naive[c];
        anime.Init();
        for (CKeyAnime2s* track : {&anime.m_pos, &anime.m_rot, &anime.m_scale}) {
            track->Kakuho(kKeys, nullptr, 0);
        }
        CVector axis(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f);
        // Scaled to unit length, as an axis-angle rotation needs.
        axis = axis * (1.0f / std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z));
        float angle = Random01();
        for (int32_t k = 0; k < kKeys; ++k) {
            const int32_t time = k * kKeyStep;
            naive.time[k] = static_cast<float>(time);
            naive.pos[k] = CVector(Random01() * 10.0f, Random01() * 10.0f, Random01(), 1.0f);
            naive.scale[k] = CVector(1.0f + Random01(), 1.0f + Random01(), 2.0f, 1.0f);
            // One axis per controller and steps below 0.2 keep neighbouring rotations close, so
            // both evaluators should take the same arc between them.
            angle += 0.2f * Random01(); // neighbours stay on one side
            naive.rot[k] = QuatFromAxisAngle(axis, angle);
            const CQuat& q = naive.rot[k];
            anime.m_pos.PushKey(time, naive.pos[k], 0, kKeyLinear);
            // The rotation track takes its quaternion packed as x, y, z, w in a vector.
            anime.m_rot.PushKey(time, CVector(q.x, q.y, q.z, q.w), 0, kKeyLinear);
            anime.m_scale.PushKey(time, naive.scale[k], 0, kKeyLinear);
        }
    }
    scene.ready = true;
    return scene;
}

float MaxDifference(const CMatrix& a, const CMatrix& b)
{
    float worst = 0.0f;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            worst = std::fmax(worst, std::fabs(a.m[r][c] - b.m[r][c]));
        }
    }
    return worst;
}

void BM_LocalMatrices(benchmark::State& state)
{
    // The library may enter this function several times, so the core is started only if it is not
    // already up.
    if (CPU::sm_init == 0 && CPU::Init(64 << 20) != 1) {
        state.SkipWithError("the core did not start");
        return;
    }
    Scene& scene = GetScene();
    const bool random = state.range(0) != 0;
    // Times are prepared up front so that generating them is not timed. The advancing sequence
    // runs 0, 0.5, up to 117.5 and then restarts at 0, staying below the last key.
    std::vector<float> times(4096);
    float next = 0.0f;
    for (float& t : times) {
        t = random ? Random01() * kLastTime : next;
        next = next + 0.5f >= kLastTime ? 0.0f : next + 0.5f;
    }
    // Checks one controller before timing, at the first key, between keys 15 and 16, and inside
    // the last interval; a ratio between evaluators giving different matrices would mean nothing.
    for (float t : {0.0f, 31.25f, 117.5f}) {
        if (MaxDifference(scene.anime[7].CalcLocalMatrix(t), NaiveMatrix(scene.naive[7], t)) >
            1e-3f) {
            state.SkipWithError("the two evaluators disagree");
            return;
        }
    }

    using Clock = std::chrono::steady_clock;
    double ours = 0.0;
    double naive = 0.0;
    size_t call = 0;
    for (auto _ : state) {
        // Every controller gets the same time within an iteration, and the table is reused from
        // its start after 4096 iterations.
        const float t = times[call++ % times.size()];
        auto t0 = Clock::now();
        for (CNodeAnime& anime : scene.anime) {
            CMatrix m = anime.CalcLocalMatrix(t);
            benchmark::DoNotOptimize(m);
        }
        // This reading ends one span and starts the other. The benchmark's own reported time
        // covers both loops; only the counters separate them.
        auto t1 = Clock::now();
        for (const NaiveTracks& tracks : scene.naive) {
            CMatrix m = NaiveMatrix(tracks, t);
            benchmark::DoNotOptimize(m);
        }
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        naive += std::chrono::duration<double>(t2 - t1).count();
    }
    // Each iteration builds 2,000 matrices per evaluator, so dividing by this gives the cost of
    // one.
    const double matrices = static_cast<double>(state.iterations()) * kControllers;
    state.SetLabel(random ? "random times" : "advancing 0.5 frame");
    state.counters["ours_ns"] = ours / matrices * 1e9;
    state.counters["naive_ns"] = naive / matrices * 1e9;
    state.counters["naive_over_ours"] = ours > 0.0 ? naive / ours : 0.0;
}
BENCHMARK(BM_LocalMatrices)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
