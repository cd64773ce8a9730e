// Collision queries on a 20,000-triangle room (a ground floor of 4-unit
// squares with a little relief, in ten nodes), loaded from a generated ".it3" file with
// and without its "ATRE" box tree, listed and placed: QueryGround per query
// with the box tree and with collision parts only, MoveSphere (parts only),
// and a brute-force peer written here that runs the contact test alone over
// every triangle for the same queries. After the run it prints
// microseconds per query, both speed-ups over the brute force, and one
// frame's load (30 MoveSphere and one camera QuerySegment) as a share of
// the 33.3 ms budget.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "floor_room.h"
#include "graphics/cindexpacksp.h"
#include "graphics/cmodelnode.h"
#include "graphics/model_hit.h"
#include "ratio_reporter.h"

namespace {

constexpr int32_t kQueries = 512;
constexpr float kRadius = 1.0f;
constexpr uint32_t kMask = 0x4;
constexpr int32_t kMovesPerFrame = 30;
constexpr double kFrameBudget = 1.0 / 30.0;

class RoomFixture : public FloorRoom {
public:
    // Query points over the floor's middle, 0.3 to 0.9 above it.
    RoomFixture()
        : FloorRoom("varnel-collisionbench"), m_points(Scatter(kQueries, 12345, 0.3f, 0.6f))
    {
    }
    std::vector<CVector> m_points;
};

RoomFixture& Fixture()
{
    static RoomFixture fixture;
    return fixture;
}

bool Usable(benchmark::State& state)
{
    if (!Fixture().Loaded()) {
        state.SkipWithError("the room did not load");
        return false;
    }
    return true;
}

// The contact test alone, as a query without any box rejection would run
// it: the plane distance, then inside the triangle or within r of an edge.
bool Touches(const stCollisionTri& tri, const CVector& p, float r)
{
    const CVector n(tri.m_plane.x, tri.m_plane.y, tri.m_plane.z);
    const float length = n.Length();
    if (length == 0.0f || r <= std::fabs(VecDot(n, p) + tri.m_plane.w) / length) {
        return false;
    }
    return p.InTriangle(tri.m_v[0], tri.m_v[1], tri.m_v[2]) ||
           p.DistSqToSegment(tri.m_v[0], tri.m_v[1]) < r * r ||
           p.DistSqToSegment(tri.m_v[0], tri.m_v[2]) < r * r ||
           p.DistSqToSegment(tri.m_v[2], tri.m_v[1]) < r * r;
}

// Argument 1: the room with its box tree; 0: collision parts only.
void BM_QueryGround(benchmark::State& state)
{
    if (!Usable(state)) {
        return;
    }
    RoomFixture& f = Fixture();
    CModelNode* root = state.range(0) != 0 ? f.m_tree : f.m_parts;
    stModelHit hit;
    int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            root->QueryGround(kMask, f.m_points[i], kRadius, 0.5f, &hit, nullptr, 0));
        i = (i + 1) % kQueries;
    }
}
BENCHMARK(BM_QueryGround)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_MoveSphereParts(benchmark::State& state)
{
    if (!Usable(state)) {
        return;
    }
    RoomFixture& f = Fixture();
    const CVector step(0.7f, 0.4f, -0.2f);
    CVector out;
    int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.m_parts->MoveSphere(&out, f.m_points[i], step, kRadius, 0, 0,
                                                       0, 0, nullptr, nullptr, nullptr, 0, 0, 0));
        i = (i + 1) % kQueries;
    }
}
BENCHMARK(BM_MoveSphereParts)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BruteForceGround(benchmark::State& state)
{
    if (!Usable(state)) {
        return;
    }
    RoomFixture& f = Fixture();
    int32_t i = 0;
    for (auto _ : state) {
        int32_t touched = 0;
        for (int32_t n = 0; n < f.m_parts->m_numlist0; ++n) {
            const CModelNode* floor = f.m_parts->m_list0[n];
            const CVector p = f.m_points[i] - floor->m_world.GetTranslation();
            for (int32_t part = 0; part < floor->m_numvpacksp; ++part) {
                const CIndexPackSP& pack = floor->m_vpackindexsp[part];
                for (int32_t t = 0; t < pack.m_num; ++t) {
                    touched += Touches(pack.m_tri[t], p, kRadius) ? 1 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(touched);
        i = (i + 1) % kQueries;
    }
}
BENCHMARK(BM_BruteForceGround)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state)
{
    if (!Usable(state)) {
        return;
    }
    RoomFixture& f = Fixture();
    const CVector step(0.7f, 0.4f, -0.2f);
    const CVector camera(0.0f, -12.0f, 6.0f);
    CVector out;
    stModelHit hit;
    int32_t i = 0;
    for (auto _ : state) {
        for (int32_t k = 0; k < kMovesPerFrame; ++k) {
            benchmark::DoNotOptimize(f.m_tree->MoveSphere(&out, f.m_points[(i + k) % kQueries],
                                                          step, kRadius, 0, 0, 0, 0, nullptr,
                                                          nullptr, nullptr, 0, 0, 0));
        }
        const CVector& eye = f.m_points[i];
        benchmark::DoNotOptimize(
            f.m_tree->QuerySegment(kMask, eye + camera, eye, &hit, 0, 0));
        i = (i + kMovesPerFrame) % kQueries;
    }
}
BENCHMARK(BM_Frame)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    const char* const tree = "BM_QueryGround/1/real_time";
    const char* const parts = "BM_QueryGround/0/real_time";
    const char* const brute = "BM_BruteForceGround/real_time";
    std::printf("\nMicroseconds per query:\n");
    const std::pair<const char*, const char*> rows[] = {
        {"QueryGround, box tree", tree},
        {"QueryGround, collision parts", parts},
        {"MoveSphere, collision parts", "BM_MoveSphereParts/real_time"},
        {"brute force, every triangle", brute}};
    for (const auto& [label, name] : rows) {
        std::printf("%-48s %8.2f\n", label, reporter.Time(name) * 1e6);
    }
    std::printf("\nSpeed-up over the brute force (above 1 is faster):\n");
    reporter.PrintRatio("QueryGround, box tree", brute, tree);
    reporter.PrintRatio("QueryGround, collision parts", brute, parts);
    const double frame = reporter.Time("BM_Frame/real_time");
    if (frame > 0.0) {
        std::printf("\nOne frame (30 MoveSphere, 1 QuerySegment): %.3f%% of 33.3 ms\n",
                    frame / kFrameBudget * 100.0);
    }
    return 0;
}
