// The field camera's work in one logic step: the move channels
// (UpdateMoves) and the eye, view and projections (Update) while the camera
// follows the walking leader with a shake running, and the same step during
// an event with every channel moving, both without a camera region. Then
// the same field step over a loaded map whose camera region is a
// 2,000-triangle mesh, the leader walking back and forth across its border
// (the clamp's segment queries), the same over the region with walls on its
// edges (the slide along the border), and one FixTargetOnCameraMesh with the
// leader and the look-at 15 units outside the region, which blocks a scene
// entry. Also a battle step framing eight look targets (move kind 16: the
// look point and a distance fit, one camera update per fitting distance
// tried), with the battle's range 1-3 and with 10-60. After the run it
// prints microseconds per step and the share of the 33.3 ms frame, and the
// milliseconds of the fix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "null_global.h"
#include "ratio_reporter.h"
#include "support/room_writer.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kArenaSize = 96 * 1024 * 1024;
constexpr double kFrameBudget = 1.0 / 30.0;
constexpr uint32_t kLongMove = 1000000; // ms: the moves outlast the run

class CameraFixture {
public:
    CameraFixture()
    {
        if (CPU::Init(kArenaSize) != 1 || NewGlobal() == nullptr) {
            return;
        }
        CGlobal& g = *g_pGlobal;
        m_chr.assign(4, ChrWork{});
        g.m_SaveData.m_ChrWork = m_chr.data();
        g.m_SaveData.m_ChrWorkNum = static_cast<int32_t>(m_chr.size());
        g.m_Camera.Init(&g.m_SaveData.m_Camera);
        g.m_Camera.SetNearClip(10.0f);
        g.m_Camera.SetFarClip(400.0f);
        g.m_Camera.SetFollowChr(0);
        g.m_Clock.m_bPaused = 0;
        g.m_Clock.m_fStep = 33.0f;
        m_ready = true;
    }
    ~CameraFixture()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_SaveData.m_ChrWork = nullptr;
            g_pGlobal->m_SaveData.m_ChrWorkNum = 0;
            DeleteGlobal();
        }
        CPU::End();
    }
    bool Ready() const { return m_ready; }

    // One step: the clock and the leader move on, then the camera's work.
    void Step()
    {
        CGlobal& g = *g_pGlobal;
        g.m_Clock.m_dwTime += 33;
        m_chr[0].m_afPos[0] += 0.1f;
        m_chr[0].m_afPos[1] += 0.05f;
        g.m_Camera.UpdateMoves();
        g.m_Camera.Update(0, 0);
    }

private:
    std::vector<ChrWork> m_chr;
    bool m_ready = false;
};

// Times the fixture's steps, keeping the camera's matrices alive.
template <class Fixture> void RunSteps(benchmark::State& state, Fixture& f)
{
    for (auto _ : state) {
        f.Step();
        benchmark::DoNotOptimize(g_pGlobal->m_Camera.m_mViewProj);
    }
}

void BM_FieldStep(benchmark::State& state)
{
    CameraFixture f;
    if (!f.Ready()) {
        state.SkipWithError("no global object");
        return;
    }
    g_pGlobal->m_Camera.StartShake(0.3f, 0.3f, 100.0f, kLongMove, CCamera::kShakeChannel);
    RunSteps(state, f);
}
BENCHMARK(BM_FieldStep)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EventStep(benchmark::State& state)
{
    CameraFixture f;
    if (!f.Ready()) {
        state.SkipWithError("no global object");
        return;
    }
    g_pGlobal->m_SaveData.SetMode(CCamera::kModeEvent);
    CCamera& camera = g_pGlobal->m_Camera;
    camera.MoveLookChr(1, kLongMove, 0);
    camera.MoveYaw(170.0f, kLongMove, 1);
    camera.MoveDistance(40.0f, kLongMove, 2, 0, 0);
    camera.MovePitch(60.0f, kLongMove, 3);
    camera.MoveFov(0.5f, kLongMove, 4);
    camera.MoveEyeOffset(CVector(0.5f, -1.0f, 0.2f), kLongMove, 5);
    camera.MoveRoll(10.0f, kLongMove, 6);
    camera.StartShake(0.3f, 0.3f, 100.0f, kLongMove, CCamera::kShakeChannel);
    RunSteps(state, f);
}
BENCHMARK(BM_EventStep)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Eight battle actors in a ring of radius 6 around the look-at, each a look
// target with a box of half-size 0.5, framed on channel 2 over the
// benchmark's distance range.
void BM_LookTargetsFitStep(benchmark::State& state)
{
    CameraFixture f;
    if (!f.Ready()) {
        state.SkipWithError("no global object");
        return;
    }
    constexpr int kTargets = 8;
    CGlobal& g = *g_pGlobal;
    CBattle battle;
    std::vector<BtChrObj> bodies(kTargets);
    battle.m_pGlobal = &g;
    g.m_pBattle = &battle;
    g.m_SaveData.SetMode(CCamera::kModeEvent);
    CCamera& camera = g.m_Camera;
    camera.ClearFollowChr();
    for (int i = 0; i < kTargets; ++i) {
        BtChrObj& body = bodies[static_cast<size_t>(i)];
        const float a = static_cast<float>(i) * 0.785398f;
        body.m_vPos = CVector(6.0f * std::cos(a), 0.0f, 6.0f * std::sin(a), 0.0f);
        body.m_avScreenBox[0] = CVector(-0.5f, 0.5f, 0.0f, 0.0f);
        body.m_avScreenBox[1] = CVector(0.5f, -0.5f, 0.0f, 0.0f);
        const int32_t x = 200 + 10 * i;
        const int32_t rect[4] = {x, 100, x + 20, 140};
        std::memcpy(body.m_anScreenRect, rect, sizeof(rect));
        battle.m_aChrWork[i].m_pBody = &body;
        camera.LookingTgt_Add(static_cast<uint16_t>(i), "", 0.0f);
    }
    camera.StartLookTargetsFit(kLongMove, 1.0f, static_cast<float>(state.range(0)), 2);
    RunSteps(state, f);
    g.m_pBattle = nullptr;
}
BENCHMARK(BM_LookTargetsFitStep)->Arg(3)->Arg(60)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The field's map holding only a camera region: 2,000 triangles of 4-unit
// squares, x and y from -64 to about 60, with the leader followed over it;
// with walls, four more quads stand on its edges (z -10 to 10, facing in),
// so that the look-at slides along the border it reaches.
class RegionFixture {
public:
    static constexpr int32_t kTriangles = 2000;
    static constexpr float kCell = 4.0f;
    static constexpr float kBorderX = 64.0f;

    bool Start(bool walls = false)
    {
        if (!m_null.Start()) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetDataRoot("./data/");
        g.m_Window.SetModelDir(".");
        std::vector<room::stNode> nodes = room::GridFloor(kTriangles, kCell);
        nodes.resize(1);
        nodes[0].name = "CSregion";
        nodes[0].flags = CModelNode::kFlagSpecial;
        if (walls) {
            AddWalls(nodes[0].corners);
        }
        const std::vector<uint8_t> bytes = room::Write(nodes, stRoomOptions{}).Bytes();
        const std::filesystem::path path = std::string("data/") + kMapName;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::vector<char> name(kMapName, kMapName + std::strlen(kMapName) + 1);
        if (g.LoadMap(&g.m_Map, name.data()) != 0 || !g.m_Camera.HasCameraMeshes()) {
            return false;
        }
        m_chr.assign(4, ChrWork{});
        g.m_SaveData.m_ChrWork = m_chr.data();
        g.m_SaveData.m_ChrWorkNum = static_cast<int32_t>(m_chr.size());
        g.m_SaveData.SetMode(CSSaveData::kModeFollowChr);
        g.m_Camera.Init(&g.m_SaveData.m_Camera);
        g.m_Camera.SetNearClip(10.0f);
        g.m_Camera.SetFarClip(400.0f);
        g.m_Camera.SetFollowChr(0);
        g.m_Clock.m_bPaused = 0;
        g.m_Clock.m_fStep = 33.0f;
        return true;
    }
    ~RegionFixture()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_SaveData.m_ChrWork = nullptr;
            g_pGlobal->m_SaveData.m_ChrWorkNum = 0;
            g_pGlobal->ReleaseMap(&g_pGlobal->m_Map);
        }
    }

    // One step: the leader walks 0.1 along x between 10 inside and 10
    // outside the border, then the camera's work.
    void Step()
    {
        CGlobal& g = *g_pGlobal;
        g.m_Clock.m_dwTime += 33;
        m_walk = (m_walk + 1) % 400;
        const int32_t leg = m_walk < 200 ? m_walk : 400 - m_walk;
        m_chr[0].m_afPos[0] = kBorderX - 10.0f + static_cast<float>(leg) * 0.1f;
        g.m_Camera.UpdateMoves();
        g.m_Camera.Update(0, 0);
    }
    void PlaceLeader(float x, float y)
    {
        m_chr[0].m_afPos[0] = x;
        m_chr[0].m_afPos[1] = y;
    }

private:
    static constexpr const char* kMapName = "map/bench/region.it3";
    static void AddWalls(std::vector<CVector>& corners)
    {
        constexpr float h = kBorderX;
        constexpr float lo = -10.0f;
        constexpr float hi = 10.0f;
        room::AddQuad(corners, {h, -h, lo}, {h, h, lo}, {h, h, hi}, {h, -h, hi}, {-1, 0, 0});
        room::AddQuad(corners, {-h, -h, lo}, {-h, h, lo}, {-h, h, hi}, {-h, -h, hi}, {1, 0, 0});
        room::AddQuad(corners, {-h, h, lo}, {h, h, lo}, {h, h, hi}, {-h, h, hi}, {0, -1, 0});
        room::AddQuad(corners, {-h, -h, lo}, {h, -h, lo}, {h, -h, hi}, {-h, -h, hi}, {0, 1, 0});
    }
    NullGlobal m_null;
    std::vector<ChrWork> m_chr;
    int32_t m_walk = 0;
};

// The field step over the region map, its border walled or not.
void RunRegionSteps(benchmark::State& state, bool walls)
{
    RegionFixture f;
    if (!f.Start(walls)) {
        state.SkipWithError("the region map did not load");
        return;
    }
    g_pGlobal->m_Camera.SetTargetVec(CVector(RegionFixture::kBorderX - 10.0f, 0.0f, 0.0f));
    RunSteps(state, f);
}

void BM_FieldStepInRegion(benchmark::State& state)
{
    RunRegionSteps(state, false);
}
BENCHMARK(BM_FieldStepInRegion)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FieldStepInWalledRegion(benchmark::State& state)
{
    RunRegionSteps(state, true);
}
BENCHMARK(BM_FieldStepInWalledRegion)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FixTargetOutside(benchmark::State& state)
{
    RegionFixture f;
    if (!f.Start()) {
        state.SkipWithError("the region map did not load");
        return;
    }
    constexpr float kOutside = RegionFixture::kBorderX + 15.0f;
    f.PlaceLeader(kOutside, 0.0f);
    CCamera& camera = g_pGlobal->m_Camera;
    for (auto _ : state) {
        camera.SetTargetVec(CVector(kOutside, 0.0f, 0.0f));
        camera.FixTargetOnCameraMesh();
        benchmark::DoNotOptimize(camera.m_pParam->m_afTarget);
    }
}
BENCHMARK(BM_FixTargetOutside)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nOne step of camera work (UpdateMoves and Update):\n");
    const std::pair<const char*, const char*> rows[] = {
        {"field: following the leader, shake", "BM_FieldStep/real_time"},
        {"event: eight channels moving", "BM_EventStep/real_time"},
        {"field: region clamp, 2,000 triangles", "BM_FieldStepInRegion/real_time"},
        {"battle: 8 look targets, fit 1-3", "BM_LookTargetsFitStep/3/real_time"},
        {"battle: 8 look targets, fit 1-60", "BM_LookTargetsFitStep/60/real_time"},
        {"field: walled region, sliding", "BM_FieldStepInWalledRegion/real_time"}};
    for (const auto& [label, name] : rows) {
        const double seconds = reporter.Time(name);
        if (seconds > 0.0) {
            std::printf("%-40s %8.2f us  %7.4f%% of 33.3 ms\n", label, seconds * 1e6,
                        seconds / kFrameBudget * 100.0);
        }
    }
    const double fix = reporter.Time("BM_FixTargetOutside/real_time");
    if (fix > 0.0) {
        std::printf("%-40s %8.3f ms  %7.4f%% of 33.3 ms\n",
                    "FixTargetOnCameraMesh, 15 units outside", fix * 1e3,
                    fix / kFrameBudget * 100.0);
    }
    return 0;
}
