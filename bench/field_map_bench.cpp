// One field step's map work on a generated 20,000-triangle map (a floor of
// 4-unit squares with a little relief, in ten ground nodes), loaded from an
// ".it3" file with and without its "ATRE" box trees: 30 characters each ask
// a ground query (CGlobal::QueryMeshes from below their feet to above them)
// and nine wall capsules (CGlobal::QueryCapsuleMeshes, a step in each of
// eight directions and one in place), as character movement does. A
// brute-force peer written here answers the same queries by testing every
// triangle. A whole step's map work runs on the same map loaded as the
// field's map of a started global object on the null device, with 127
// placed objects and a full character texture table: two UpdateMapModel
// (the second evaluating), the queries above, DrawMap and 30 GetChrTex hits
// among the 3,840 entries. After the run it prints microseconds per step,
// the speed-up over the brute force and the step's share of the 33.3 ms
// frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "floor_room.h"
#include "full_chr_table.h"
#include "game/main/cglobal.h"
#include "graphics/cindexpacksp.h"
#include "graphics/cmodelnode.h"
#include "null_global.h"
#include "ratio_reporter.h"
#include "support/op2_writer.h"
#include "support/room_writer.h"
#include "support/sample_field.h"
#include "system/cplane.h"

namespace {

constexpr int32_t kCharacters = 30;
constexpr int32_t kWallTests = 9;
constexpr int32_t kSteps = 64;
constexpr float kRadius = 0.6f;
constexpr float kStride = 0.5f;
constexpr uint32_t kMask = 0x4;
constexpr double kFrameBudget = 1.0 / 30.0;
constexpr int32_t kObjects = 127;
constexpr int32_t kSprites = 30;

// One character's queries of a step.
struct stStepQueries {
    CVector groundFrom;
    CVector groundTo;
    CVector wallFrom;
    CVector wallTo[kWallTests];
};

// The steps' queries of characters over the floor's middle, standing on
// it, in a map placed at `place`.
std::vector<stStepQueries> StepQueries(const CVector& place)
{
    std::vector<stStepQueries> queries;
    const float lift = kRadius + 0.76f;
    for (CVector c : FloorRoom::Scatter(kSteps * kCharacters, 2024, 0.0f, 0.05f)) {
        c = c - FloorRoom::kPlace + place;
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
        queries.push_back(q);
    }
    return queries;
}

class MapFixture : public FloorRoom {
public:
    // The map's boxes trimmed as a map load trims its hit meshes.
    MapFixture() : FloorRoom("varnel-fieldmapbench"), m_queries(StepQueries(kPlace))
    {
        for (CModelNode* root : {m_tree, m_parts}) {
            CGlobal::TrimCollisionBounds(root, nullptr);
        }
    }
    std::vector<stStepQueries> m_queries;
};

// The collision benchmarks' fixture; the whole step's global object starts
// only after it has ended (each sets up the arena and the device).
std::unique_ptr<MapFixture>& FixtureSlot()
{
    static std::unique_ptr<MapFixture> fixture;
    return fixture;
}

MapFixture& Fixture()
{
    std::unique_ptr<MapFixture>& fixture = FixtureSlot();
    if (fixture == nullptr) {
        fixture = std::make_unique<MapFixture>();
    }
    return *fixture;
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
int32_t CollisionStep(CModelNode* map, const std::vector<stStepQueries>& queries, int32_t step)
{
    CModelNode* list[] = {map};
    int32_t answers = 0;
    CVector ground;
    for (int32_t c = 0; c < kCharacters; ++c) {
        const stStepQueries& q = queries[step * kCharacters + c];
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
        benchmark::DoNotOptimize(CollisionStep(map, Fixture().m_queries, step));
        step = (step + 1) % kSteps;
    }
}
BENCHMARK(BM_CollisionStep)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One step's queries answered by the brute force.
int32_t BruteForceStep(const BruteForce& brute, const std::vector<stStepQueries>& queries,
                       int32_t step)
{
    int32_t answers = 0;
    float z = 0.0f;
    for (int32_t c = 0; c < kCharacters; ++c) {
        const stStepQueries& q = queries[step * kCharacters + c];
        answers += brute.Ground(q.groundFrom, q.groundTo, &z);
        for (const CVector& to : q.wallTo) {
            answers += brute.Capsule(q.wallFrom, to, kRadius);
        }
    }
    return answers;
}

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

// Counted once, by the brute force's benchmark, while the fixture lives.
int32_t g_disagreements = -1;

void BM_BruteForceStep(benchmark::State& state)
{
    if (!Usable(state)) {
        return;
    }
    MapFixture& f = Fixture();
    const BruteForce brute(*f.m_parts);
    int32_t step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BruteForceStep(brute, f.m_queries, step));
        step = (step + 1) % kSteps;
    }
    if (g_disagreements < 0) {
        g_disagreements = Disagreements();
    }
}
BENCHMARK(BM_BruteForceStep)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The field's map work of a step: the generated floor (with box trees)
// loaded as the field's map, 127 objects placed over it (doors and
// platforms by turns), the full character texture table, the camera above
// the floor looking at its middle.
class FieldStep {
public:
    bool Start()
    {
        if (!m_null.Start()) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        if (!full_chr_table::Load(g)) {
            return false;
        }
        g.m_Window.SetDataRoot("./data/");
        g.m_Window.SetModelDir(".");
        stRoomOptions options;
        options.boxTree = true;
        WriteData(kMapName, room::Write(room::GridFloor(FloorRoom::kTriangles, FloorRoom::kCell),
                                        options)
                                .Bytes());
        const auto files = sample_field::Files();
        for (size_t i = 2; i < files.size(); ++i) {
            WriteData(files[i].first, files[i].second);
        }
        WriteData("ops/bench.op2", PlacementBytes());
        std::vector<char> name(kMapName, kMapName + std::strlen(kMapName) + 1);
        if (g.LoadMap(&g.m_Map, name.data()) != 0 ||
            g.LoadOPS2(&g.m_Map.m_OPS, g.m_Window.MakeDataPath("ops/bench.op2")) != 0 ||
            g.m_Map.m_OPS.m_nObject != kObjects) {
            return false;
        }
        g.m_SaveData.InitPartyWork();
        g.m_Camera.m_vEye.Set3(0.0f, -60.0f, 40.0f);
        g.m_Camera.m_vLookAt.Set3(0.0f, 0.0f, 0.0f);
        g.m_Camera.m_mView =
            MakeLookAtMatrix(g.m_Camera.m_vEye, g.m_Camera.m_vLookAt, CVector(0, 1, 0), 0.0f);
        g.m_Camera.m_mProjection = MakePerspectiveMatrix(1.0f, 400.0f, 0.8f);
        g.m_pClock->m_wApplied = 33;
        for (int i = 0; i < kSprites; ++i) {
            if (g.GetChrTex(full_chr_table::SpriteId(i, kSprites), 0, i % 8, i / 8,
                            &m_hints[i]) < 0) {
                return false;
            }
        }
        m_queries = StepQueries(CVector(0, 0, 0));
        return true;
    }
    ~FieldStep()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->ReleaseChrTex(0);
            g_pGlobal->ReleaseMap(&g_pGlobal->m_Map);
        }
    }

    // Seconds spent in each part of the steps run.
    struct stTimes {
        double update = 0.0;
        double queries = 0.0;
        double draw = 0.0;
        double chrTex = 0.0;
        double Step() const { return update + queries + draw + chrTex; }
    };

    // One step; its parts' times added to `times`.
    void Run(int32_t step, stTimes& times)
    {
        CGlobal& g = *g_pGlobal;
        CWindow& window = g.m_Window;
        using Clock = std::chrono::steady_clock;
        auto since = [](Clock::time_point start) {
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        Clock::time_point start = Clock::now();
        g.m_nStepsLeft = 2;
        g.UpdateMapModel(&g.m_Map);
        g.m_nStepsLeft = 1;
        g.UpdateMapModel(&g.m_Map);
        times.update += since(start);

        start = Clock::now();
        benchmark::DoNotOptimize(CollisionStep(&g.m_Map, m_queries, step));
        times.queries += since(start);

        window.BeginFrame();
        window.SetGuState(17, 0, 0); // list 0 open
        start = Clock::now();
        g.DrawMap(&g.m_Map, 0);
        times.draw += since(start);
        window.SetGuState(23, 0, 0); // submitted
        window.SetGuState(21, 0, 0); // replayed
        window.EndFrame();

        start = Clock::now();
        for (int i = 0; i < kSprites; ++i) {
            benchmark::DoNotOptimize(g.GetChrTex(full_chr_table::SpriteId(i, kSprites), 0, i % 8,
                                                 i / 8, &m_hints[i]));
        }
        times.chrTex += since(start);
    }

    std::vector<stStepQueries> m_queries;

private:
    static constexpr const char* kMapName = "map/bench/bench.it3";

    static void WriteData(const std::string& relative, const std::string& bytes)
    {
        const std::filesystem::path path = "data/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static void WriteData(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        WriteData(relative, std::string(bytes.begin(), bytes.end()));
    }
    // Objects on a 16 x 8 grid 20 apart over the floor's middle.
    static std::string PlacementBytes()
    {
        Op2Desc desc;
        for (int32_t i = 0; i < kObjects; ++i) {
            Op2ObjectDesc object;
            const bool door = i % 2 == 0;
            object.name = door ? "door.it3" : "platform.it3";
            object.flags = door ? sample_field::kDoorFlags : sample_field::kPlatformFlags;
            object.endFrame = door ? 30 : 60;
            object.pos[0] = static_cast<float>(i % 16 - 8) * 20.0f;
            object.pos[1] = static_cast<float>(i / 16 - 4) * 20.0f;
            desc.objects.push_back(object);
        }
        desc.lights = {MakeLight(0, 0, 5, 255, 128, 64, 1.0f, 50.0f)};
        desc.mode = 0x10;
        desc.fogColor = 0xFF808080u;
        desc.fogStart = 20.0f;
        desc.fogEnd = 120.0f;
        return WriteOp2(desc);
    }

    NullGlobal m_null;
    uint8_t m_hints[kSprites] = {};
};

FieldStep::stTimes g_stepTimes;
double g_stepBruteForce = 0.0;

void BM_FieldMapStep(benchmark::State& state)
{
    FixtureSlot().reset();
    FieldStep field;
    if (!field.Start()) {
        state.SkipWithError("the field's global object, map or table did not start");
        return;
    }
    FieldStep::stTimes times;
    int64_t steps = 0;
    int32_t step = 0;
    for (auto _ : state) {
        field.Run(step, times);
        step = (step + 1) % kSteps;
        ++steps;
    }
    // The same queries answered by the brute force, once over the steps.
    const BruteForce brute(*g_pGlobal->m_Map.m_pRoot);
    const auto start = std::chrono::steady_clock::now();
    for (int32_t s = 0; s < kSteps; ++s) {
        benchmark::DoNotOptimize(BruteForceStep(brute, field.m_queries, s));
    }
    g_stepBruteForce =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kSteps;
    if (steps > 0) {
        const auto n = static_cast<double>(steps);
        g_stepTimes = {times.update / n, times.queries / n, times.draw / n, times.chrTex / n};
    }
}
BENCHMARK(BM_FieldMapStep)->UseRealTime()->Unit(benchmark::kMicrosecond);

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
    const FieldStep::stTimes& t = g_stepTimes;
    if (t.Step() > 0.0) {
        std::printf("\nThe field's map work of a step (%d objects, %d GetChrTex among %d):\n",
                    kObjects, kSprites, full_chr_table::kCharacters * ChrTexTable::kFrames);
        const std::pair<const char*, double> parts[] = {
            {"two UpdateMapModel (one evaluating)", t.update},
            {"collision queries, box trees", t.queries},
            {"DrawMap on the null device", t.draw},
            {"GetChrTex hits", t.chrTex},
            {"whole step", t.Step()}};
        for (const auto& [label, seconds] : parts) {
            std::printf("%-48s %8.2f us %7.3f%% of 33.3 ms\n", label, seconds * 1e6,
                        seconds / kFrameBudget * 100.0);
        }
        if (g_stepBruteForce > 0.0 && t.queries > 0.0) {
            const double bruteStep = t.Step() - t.queries + g_stepBruteForce;
            std::printf("Speed-up over the brute force: queries %.1f, whole step %.1f\n",
                        g_stepBruteForce / t.queries, bruteStep / t.Step());
        }
    }
    if (g_disagreements >= 0) {
        std::printf("\nQueries answered unlike the brute force: %d\n", g_disagreements);
    }
    return 0;
}
