/*
 * Tests the trails that moving effect parts draw behind them. A trail is taken from a fixed block
 * of works, and Start then gives it the newest edge each frame while Update moves the older edges
 * down the history and fades them by age. Points are stored in pairs, newest first, so an edge
 * moves two places at every history step. DrawAll sends the strip to a recording sink, and the
 * tests compare the points, the polygons and the number of live memory blocks.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/effect/clocus2.h"
#include "game/main/effect/effect_fixture.h"
#include "game/main/effect/effpartwork.h"
#include "support/recording_eff_sink.h"
#include "system/vertex2d.h"

namespace {

// The red, green and blue bytes differ, so a mixed-up channel would show; the checks below look
// for the red 0xC0.
constexpr uint32_t kWhite = 0xFFC08040u;
constexpr float kLife = 300.0f;
const CVector kZero(0.0f, 0.0f, 0.0f, 0.0f);
const CVector kOne(1.0f, 1.0f, 1.0f, 0.0f);

// Trails of the effect manager's block, started by hand or by effect parts
// with the trail flag.
class TrailTest : public EffectTest {
protected:
    CLocus2* Take()
    {
        // The search gives nullptr once every work is running, so callers check the result before
        // using it. The 7 is the texture that shows up again in the drawn polygon.
        CLocus2* trail = CLocus2::FindFree();
        if (trail != nullptr) {
            trail->Init(7);
        }
        return trail;
    }
    // The part's call of one frame: the edge at height `x` (scene order).
    static void Edge(CLocus2* trail, float x, float life = kLife)
    {
        // The two ends of the edge differ only in z, 0 and 1. The first lands in the even points
        // and the second in the odd ones, which is why point 3 has z 1.
        trail->Start(7, CVector(x, 0.0f, 0.0f, 1.0f), CVector(x, 0.0f, 1.0f, 1.0f), 0.0f, 1.0f,
                     1.0f, 1.0f, kWhite, life);
    }

    RecordingEffSink m_sink;
};

TEST_F(TrailTest, AStartNeverContinuedShowsNothingAndEndsAfterItsLife)
{
    CLocus2* trail = Take();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->m_wState, CLocus2::kHidden) << "hidden until its first start";
    Edge(trail, 1.0f);
    EXPECT_EQ(trail->m_wState, CLocus2::kAdditive);
    EXPECT_EQ(trail->m_nPoints, 4);
    for (int i = 0; i < 4; ++i) {
        const stVertexUVCP& p = trail->m_pPoints[i];
        EXPECT_EQ(p.r + p.g + p.b, 0) << "point " << i << ": the fade colour is 0 at first";
    }
    float elapsed = 0.0f;
    // The second condition only keeps the loop from running for good if the trail should not end.
    while (trail->m_wState != CLocus2::kEnded && elapsed < 10 * kLife) {
        CLocus2::UpdateAll(50.0f);
        elapsed += 50.0f;
    }
    EXPECT_EQ(trail->m_wState, CLocus2::kEnded);
    EXPECT_GT(elapsed, kLife);
    // The end may come up to one history interval after the life is over, hence a range and not an
    // exact time.
    EXPECT_LE(elapsed, kLife + CLocus2::kInterval);
    EXPECT_EQ(trail->m_pPoints, nullptr);
    EXPECT_EQ(trail->m_pfTimes, nullptr);
    // The trail has already freed its arrays and cleared both pointers, so Release must leave the
    // block count unchanged.
    const int blocks = LiveBlocks();
    trail->Release();
    EXPECT_EQ(LiveBlocks(), blocks) << "a second release frees nothing";
}

TEST_F(TrailTest, HistoryStepsShiftTheEdgesAndTheStripIsDrawnFromSixPoints)
{
    CLocus2* trail = Take();
    ASSERT_NE(trail, nullptr);
    Edge(trail, 0.0f);
    // Four frames of 20 ms make 80 ms, short of a history step, so each Edge only overwrites
    // points 0 and 1 and the count stays at 4.
    for (int frame = 1; frame <= 4; ++frame) {
        CLocus2::UpdateAll(20.0f);
        Edge(trail, static_cast<float>(frame));
    }
    EXPECT_EQ(trail->m_nPoints, 4);
    EXPECT_EQ(trail->m_pPoints[2].x, 0.0f) << "points 2 and 3 hold the first edge";
    EXPECT_EQ(trail->m_pPoints[3].z, 1.0f);
    EXPECT_EQ(trail->m_pPoints[0].r, 0xC0) << "the fade colour is set once the trail grew";
    CLocus2::DrawAll();
    EXPECT_TRUE(m_sink.m_polygons.empty()) << "four points draw nothing";

    CLocus2::UpdateAll(20.0f); // 100 ms: the next history step
    Edge(trail, 5.0f);
    // The step moves edge 4, the front one of the last frame, to points 2 and 3 and the first edge
    // to 4 and 5, which frees points 0 and 1 for edge 5.
    EXPECT_EQ(trail->m_nPoints, 6);
    EXPECT_EQ(trail->m_pPoints[2].x, 4.0f) << "the edge of the previous frame";
    EXPECT_EQ(trail->m_pPoints[4].x, 0.0f);
    CLocus2::DrawAll();
    ASSERT_EQ(m_sink.m_polygons.size(), 1u);
    // Six points give a strip of four vertices, two fewer than are stored.
    EXPECT_EQ(m_sink.m_polygons[0].vertices.size(), 4u);
    EXPECT_EQ(m_sink.m_polygons[0].tex, 7);
    EXPECT_EQ(m_sink.m_polygons[0].kind, CParticleOne::kTriangleStrip);
    EXPECT_EQ(m_mngr->m_dwPrevRenderFlags, 0xFFFFFFFFu);

    m_sink.Clear();
    // kHidden is a bit added to the running state, so the trail keeps its points and is only left
    // out of drawing.
    trail->m_wState |= CLocus2::kHidden;
    CLocus2::DrawAll();
    EXPECT_TRUE(m_sink.m_polygons.empty()) << "hidden";
}

TEST_F(TrailTest, AfterSixtyThreeStepsTheOldestPairDrops)
{
    CLocus2* trail = Take();
    ASSERT_NE(trail, nullptr);
    // The huge life keeps the points from running out during the 64 steps, so only the size of the
    // array can drop them.
    Edge(trail, 0.0f, 1.0e6f); // count 4 after the first step
    // An edge that is n steps old lies at point 2n, so after 63 steps edge 0 is at point 126, the
    // last pair.
    for (int step = 1; step <= 63; ++step) {
        CLocus2::UpdateAll(CLocus2::kInterval);
        Edge(trail, static_cast<float>(step), 1.0e6f);
    }
    EXPECT_EQ(trail->m_nPoints, CLocus2::kPoints);
    EXPECT_EQ(trail->m_pPoints[126].x, 0.0f) << "the first edge is the last pair";
    // No Edge follows this update, so the shift alone pushes edge 0 out, moves edge 1 to point 126
    // and leaves a copy of edge 63 at point 2.
    CLocus2::UpdateAll(CLocus2::kInterval);
    EXPECT_EQ(trail->m_nPoints, CLocus2::kPoints);
    EXPECT_EQ(trail->m_pPoints[126].x, 1.0f) << "the first edge dropped off the end";
    EXPECT_EQ(trail->m_pPoints[2].x, 63.0f);
}

TEST_F(TrailTest, PointsPastTheirLifeAndLivesOfZeroGiveColourZero)
{
    CLocus2* trail = Take();
    ASSERT_NE(trail, nullptr);
    Edge(trail, 0.0f, 1.0e6f);
    // The life belongs to the points and not to the trail: this call gives 50 ms to the front pair
    // only, and the 60 ms update then takes it past its end.
    Edge(trail, 1.0f, 50.0f); // points 0 and 1 live 50 ms, 2 and 3 long
    trail->Update(60.0f);
    for (int i = 0; i < 2; ++i) {
        const stVertexUVCP& p = trail->m_pPoints[i];
        EXPECT_EQ(p.r | p.g | p.b | p.a, 0) << "point " << i;
    }
    EXPECT_EQ(trail->m_pPoints[2].a, 255);

    Edge(trail, 2.0f, 0.0f);
    EXPECT_EQ(trail->m_pPoints[0].r, 0) << "a life of 0 fades to 0, not 0/0";
    EXPECT_EQ(trail->m_pPoints[0].a, 255);
}

TEST_F(TrailTest, EightyOneTrailsOfPartsStartedOneAfterAnotherAllGetAWork)
{
    EffFileDesc desc;
    desc.tracks[0].flags = 0x40;
    desc.tracks[0].life = 50;
    desc.tracks[0].trailLife = 30;
    WriteEffect("trail.eff", desc);
    EffData* def = LoadPlain("trail.eff");
    ASSERT_NE(def, nullptr);
    // One more trail than there are works, so the last can only start if an ended trail gives its
    // work back.
    for (int n = 0; n < CLocus2::kWorks + 1; ++n) {
        CBattleEffect* handle = nullptr;
        CBattleEffect* work = m_mngr->PutEffect3(&handle, nullptr, &kZero, nullptr, nullptr, kZero,
                                                 kOne, nullptr, def, nullptr, 0, 0, 0, 0);
        ASSERT_NE(work, nullptr);
        ASSERT_NE(work->m_apPartBlock[0][0].m_pTrail, nullptr) << "trail " << n;
        // At most 20 frames of 20 ms, or 400 ms, which leaves ample room for the part's life of 50
        // and the trail's of 30. The handle going to nullptr shows that the work has ended.
        for (int frame = 0; frame < 20 && handle != nullptr; ++frame) {
            m_mngr->Calc(20.0f, 1);
        }
        EXPECT_EQ(handle, nullptr) << "the work ended with its part and trail";
        m_mngr->KillEffect(&handle);
    }
    int free = 0;
    for (int i = 0; i < CLocus2::kWorks; ++i) {
        free += CLocus2::Works()[i].m_wState == CLocus2::kFree ? 1 : 0;
    }
    EXPECT_EQ(free, CLocus2::kWorks);
}

TEST_F(TrailTest, EightyRunningTrailsRefuseTheNextAndReleaseAllFreesTheBlock)
{
    const int before = LiveBlocks();
    for (int n = 0; n < CLocus2::kWorks; ++n) {
        CLocus2* trail = Take();
        ASSERT_NE(trail, nullptr);
        Edge(trail, 0.0f);
    }
    // Each running trail owns two blocks, its points and its times.
    EXPECT_EQ(LiveBlocks(), before + 2 * CLocus2::kWorks);
    EXPECT_EQ(CLocus2::FindFree(), nullptr);
    CLocus2::ReleaseAll();
    EXPECT_EQ(CLocus2::Works(), nullptr);
    // One block fewer than at the start: the works' own block was already counted in before, and
    // ReleaseAll frees it along with all the arrays.
    EXPECT_EQ(LiveBlocks(), before - 1);
    // This must come after the check of Works(), because FindFree allocates the block again when
    // there is none.
    EXPECT_NE(CLocus2::FindFree(), nullptr) << "a fresh block";
}

} // namespace
