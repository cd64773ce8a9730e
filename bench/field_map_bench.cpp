// One field step's map work on a generated 20,000-triangle map (a floor of
// 4-unit squares with a little relief, in ten ground nodes), loaded from an
// ".it3" file with and without its "ATRE" box trees: 30 characters each ask
// a ground query (CGlobal::QueryMeshes from below their feet to above them)
// and nine wall capsules (CGlobal::QueryCapsuleMeshes, a step in each of
// eight directions and one in place), as character movement does. A
// brute-force peer written here answers the same queries by testing every
// triangle. After the run it prints microseconds per step, the speed-up
// over the brute force and the step's share of the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "floor_room.h"
#include "game/main/cglobal.h"
#include "graphics/cindexpacksp.h"
#include "graphics/cmodelnode.h"
#include "ratio_reporter.h"
#include "system/cplane.h"

namespace {

constexpr int32_t kCharacters = 30;
constexpr int32_t kWallTests = 9;
constexpr int32_t kSteps = 64;
constexpr float kRadius = 0.6f;
constexpr float kStride = 0.5f;
constexpr uint32_t kMask = 0x4;
constexpr double kFrameBudget = 1.0 / 30.0;

// One character's queries of a step.
struct stStepQueries {
    CVector groundFrom;
    CVector groundTo;
    CVector wallFrom;
    CVector wallTo[kWallTests];
};

class MapFixture : public FloorRoom {
public:
    // The map's boxes trimmed as a map load trims its hit meshes; the
    // characters over the floor's middle, standing on it.
    MapFixture() : FloorRoom("varnel-fieldmapbench")
    {
        for (CModelNode* root : {m_tree, m_parts}) {
            CGlobal::TrimCollisionBounds(root, nullptr);
        }
        const float lift = kRadius + 0.76f;
        for (const CVector& c : Scatter(kSteps * kCharacters, 2024, 0.0f, 0.05f)) {
            stStepQueries q;
            q.groundFrom.Set3(c.x, c.y, c.z - kRadius - 20.0f);
            q.groundTo.Set3(c.x, c.y, c.z + kRadius + 1.0f);
            q.wallFrom.Set3(c.x, c.y, c.z + lift);
            for (int32_t k = 0; k < kWallTests; ++k) {
                const float turn = static_cast<float>(k) * 0.785398f;
                const float stride = k + 1 == kWallTests ? 0.0f : kStride;
                q.wallTo[k].Set3(c.x + std::cos(turn) * stride, c.y + std::sin(turn) * stride,
                                 c.z + lift);
            }
            m_queries.push_back(q);
        }
    }
    std::vector<stStepQueries> m_queries;
};

MapFixture& Fixture()
{
    static MapFixture fixture;
    return fixture;
}

// The brute-force peer: every triangle of every node of the map, without
// any box.
class BruteForce {
public:
    explicit BruteForce(CModelNode& root) : m_root(root) {}

    // The crossing nearest the segment's end: 1 and its z, else 0.
    int Ground(const CVector& start, const CVector& end, float* z) const
    {
        float best = 1e8f;
        int found = 0;
        ForEach([&](const CVector& t, const stCollisionTri& tri, const CPlane& plane) {
            const CVector s = start - t;
            const CVector e = end - t;
            CVector p = s;
            if (plane.IntersectSegment(p, s, e - s) == 0 ||
                !p.InTriangle(tri.m_v[0], tri.m_v[1], tri.m_v[2])) {
                return;
            }
            const float dist2 = p.DistanceSq(e);
            if (dist2 < best) {
                best = dist2;
                *z = p.z + t.z;
                found = 1;
            }
        });
        return found;
    }

    // Whether a triangle comes within r of the segment.
    int Capsule(const CVector& start, const CVector& end, float r) const
    {
        int hit = 0;
        ForEach([&](const CVector& t, const stCollisionTri& tri, const CPlane& plane) {
            const CVector s = start - t;
            const CVector e = end - t;
            const float pe = CGlobal::PlaneDistance(plane, e);
            if (hit != 0 || Near(tri, e, r, pe)) {
                hit = 1;
                return;
            }
            CVector x = s;
            if (CGlobal::PlaneDistance(plane, s) * pe <= 0.0f &&
                plane.IntersectLine(x, s, e - s) != 0 && Near(tri, x, r, 0.0f)) {
                hit = 1;
            }
        });
        return hit;
    }

private:
    static bool Near(const stCollisionTri& tri, const CVector& p, float r, float distance)
    {
        return std::fabs(distance) < r &&
               (p.InTriangle(tri.m_v[0], tri.m_v[1], tri.m_v[2]) ||
                p.DistSqToSegment(tri.m_v[0], tri.m_v[1]) < r * r ||
                p.DistSqToSegment(tri.m_v[0], tri.m_v[2]) < r * r ||
                p.DistSqToSegment(tri.m_v[2], tri.m_v[1]) < r * r);
    }

    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (int32_t n = 0; n < m_root.m_numlist0; ++n) {
            const CModelNode* node = m_root.m_list0[n];
            const CVector t = node->m_world.GetTranslation();
            for (int32_t part = 0; part < node->m_numvpacksp; ++part) {
                const CIndexPackSP& pack = node->m_vpackindexsp[part];
                for (int32_t i = 0; i < pack.m_num; ++i) {
                    const stCollisionTri& tri = pack.m_tri[i];
                    const CPlane plane(tri.m_plane.x, tri.m_plane.y, tri.m_plane.z,
                                       tri.m_plane.w);
                    visit(t, tri, plane);
                }
            }
        }
    }

    CModelNode& m_root;
};

bool Usable(benchmark::State& state)
{
    if (!Fixture().Loaded()) {
        state.SkipWithError("the map did not load");
        return false;
    }
    return true;
}

// One step's collision queries against the map's mesh list.
int32_t CollisionStep(CModelNode* map, int32_t step)
{
    MapFixture& f = Fixture();
    CModelNode* list[] = {map};
    int32_t answers = 0;
    CVector ground;
    for (int32_t c = 0; c < kCharacters; ++c) {
        const stStepQueries& q = f.m_queries[step * kCharacters + c];
        answers += CGlobal::QueryMeshes(list, 1, kMask, q.groundFrom, q.groundTo, &ground, 0,
                                        nullptr);
        for (const CVector& to : q.wallTo) {
            answers += CGlobal::QueryCapsuleMeshes(list, 1, q.wallFrom, to, kRadius);
        }
    }
    return answers;
}

// Argument 1: the map with its box trees; 0: collision parts only.
void BM_CollisionStep(benchmark::State& state)
{
    if (!Usable(state)) {
        return;
    }
    CModelNode* map = state.range(0) != 0 ? Fixture().m_tree : Fixture().m_parts;
    int32_t step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CollisionStep(map, step));
        step = (step + 1) % kSteps;
    }
}
BENCHMARK(BM_CollisionStep)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BruteForceStep(benchmark::State& state)
{
    if (!Usable(state)) {
        return;
    }
    MapFixture& f = Fixture();
    const BruteForce brute(*f.m_parts);
    int32_t step = 0;
    for (auto _ : state) {
        int32_t answers = 0;
        float z = 0.0f;
        for (int32_t c = 0; c < kCharacters; ++c) {
            const stStepQueries& q = f.m_queries[step * kCharacters + c];
            answers += brute.Ground(q.groundFrom, q.groundTo, &z);
            for (const CVector& to : q.wallTo) {
                answers += brute.Capsule(q.wallFrom, to, kRadius);
            }
        }
        benchmark::DoNotOptimize(answers);
        step = (step + 1) % kSteps;
    }
}
BENCHMARK(BM_BruteForceStep)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The queries and the brute force disagree on how many queries of the
// steps answer 1, or on a ground height.
int32_t Disagreements()
{
    MapFixture& f = Fixture();
    const BruteForce brute(*f.m_parts);
    int32_t differ = 0;
    for (CModelNode* map : {f.m_tree, f.m_parts}) {
        CModelNode* list[] = {map};
        for (const stStepQueries& q : f.m_queries) {
            CVector ground;
            float z = 0.0f;
            const int mine =
                CGlobal::QueryMeshes(list, 1, kMask, q.groundFrom, q.groundTo, &ground, 0, nullptr);
            if (mine != brute.Ground(q.groundFrom, q.groundTo, &z) ||
                (mine != 0 && std::fabs(ground.z - z) > 1e-4f)) {
                ++differ;
            }
            for (const CVector& to : q.wallTo) {
                differ += CGlobal::QueryCapsuleMeshes(list, 1, q.wallFrom, to, kRadius) !=
                                  brute.Capsule(q.wallFrom, to, kRadius)
                              ? 1
                              : 0;
            }
        }
    }
    return differ;
}

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    const char* const tree = "BM_CollisionStep/1/real_time";
    const char* const parts = "BM_CollisionStep/0/real_time";
    const char* const brute = "BM_BruteForceStep/real_time";
    std::printf("\nOne step: %d x (1 ground QueryMeshes, %d QueryCapsuleMeshes)\n", kCharacters,
                kWallTests);
    std::printf("Microseconds per step:\n");
    const std::pair<const char*, const char*> rows[] = {
        {"collision queries, box trees", tree},
        {"collision queries, collision parts", parts},
        {"brute force, every triangle", brute}};
    for (const auto& [label, name] : rows) {
        std::printf("%-48s %8.2f\n", label, reporter.Time(name) * 1e6);
    }
    std::printf("\nSpeed-up over the brute force (above 1 is faster):\n");
    reporter.PrintRatio("box trees", brute, tree);
    reporter.PrintRatio("collision parts", brute, parts);
    std::printf("\nShare of the 33.3 ms frame:\n");
    for (const auto& [label, name] : rows) {
        const double seconds = reporter.Time(name);
        if (seconds > 0.0) {
            std::printf("%-48s %7.3f%%\n", label, seconds / kFrameBudget * 100.0);
        }
    }
    if (Fixture().Loaded()) {
        std::printf("\nQueries answered unlike the brute force: %d\n", Disagreements());
    }
    return 0;
}
