/*
 * Steps the loaded sample field and checks its objects' timers, fades, animations and door return,
 * then what DrawMap sends to the window and how render types are remapped. UpdateMapModel advances
 * the timers on each call but places the objects only on the last step of a frame, when
 * m_nStepsLeft is 1. The fixture leaves it at 1, so each Step is a full update unless a test
 * changes it. Expected step counts follow from 33 ms a step.
 */
#include <gtest/gtest.h>

#include "graphics/cmeshpart.h"
#include "map_fixture.h"
#include "support/fake_mesh_part.h"

namespace {

// The sample field with both objects at the origin, the camera's matrices
// the identity, so an object is on screen while its position is within
// about 1.2 of the origin. Each step is 33 ms.
class MapUpdateTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // The party works are set up before any update, since the door test reads the leader's
        // position from them.
        m_g->m_SaveData.InitPartyWork();
        LoadSampleField();
        m_g->m_Camera.m_mView.SetIdentity();
        m_g->m_Camera.m_mProjection.SetIdentity();
        for (int i = 0; i < 2; ++i) {
            Object(i).m_vPos = CVector(0, 0, -1.5f);
        }
        m_g->m_pClock->m_wApplied = 33;
        m_g->m_nStepsLeft = 1;
    }
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            m_g->UpdateMapModel(&Map());
        }
    }
};

TEST_F(MapUpdateTest, TwoStepsAdvanceTimersTwiceAndEvaluateOnce)
{
    stObject& door = Object(0);
    m_g->PlayMapObjAnime(&Map(), 0, 30);
    door.m_vPos.y = 0.5f;
    // Two steps left means another follows in the same frame: the timer moves to 33 but the world
    // matrix keeps its old height until the next call.
    m_g->m_nStepsLeft = 2;
    Step();
    EXPECT_EQ(door.m_dwElapsed, 33u);
    EXPECT_NE(door.m_mWorld.m[3][1], 0.5f); // not evaluated
    m_g->m_nStepsLeft = 1;
    Step();
    EXPECT_EQ(door.m_dwElapsed, 66u);
    EXPECT_FLOAT_EQ(door.m_mWorld.m[3][1], 0.5f);
    // The map clock counts 1.0 for each 33 ms step, including the one that was not evaluated.
    EXPECT_FLOAT_EQ(Map().m_fMapClock, 2.0f);
    EXPECT_EQ(m_g->m_nMapObjUpdated, 2);
}

TEST_F(MapUpdateTest, OffScreenObjectsFadeOutAndBackIn)
{
    stObject& door = Object(0);
    stObject& platform = Object(1);
    // The platform goes off screen together with the door, so only this flag can explain why its
    // alpha stays at 1.
    platform.m_dwFlags |= stObject::kNeverFade;
    door.m_vPos.x = platform.m_vPos.x = 5.0f;
    Step(); // leaves the screen
    EXPECT_NE(door.m_dwFlags & stObject::kOffScreen, 0u);
    // After the leaving step, 15 steps are 495 ms and 16 are 528, so the fade-out ends between
    // them. The way back is shorter: 6 steps are 198 ms and 7 are 231.
    Step(15);
    EXPECT_GT(door.m_fAlpha, 0.0f);
    Step();
    EXPECT_EQ(door.m_fAlpha, 0.0f);
    EXPECT_EQ(platform.m_fAlpha, 1.0f);
    // The fully faded door is skipped, leaving the platform as the only object updated.
    EXPECT_EQ(m_g->m_nMapObjUpdated, 1);

    door.m_vPos.x = 0.0f;
    Step(); // comes back
    Step(6);
    EXPECT_LT(door.m_fAlpha, 1.0f);
    Step();
    EXPECT_EQ(door.m_fAlpha, 1.0f);
    EXPECT_EQ(door.m_nFadeDuration, 0);
}

TEST_F(MapUpdateTest, AnimationsEndOnTheirFrameOrLoop)
{
    stObject& door = Object(0);
    m_g->PlayMapObjAnime(&Map(), 0, 30);
    // 15 steps are 495 ms, about halfway to frame 30. The 16 that follow make 1023 ms, past the
    // end, where the frame has to stop at exactly 30.
    Step(15);
    EXPECT_GT(door.m_fFrame, 0.0f);
    EXPECT_LT(door.m_fFrame, 30.0f);
    EXPECT_EQ(door.m_wFrame, static_cast<uint16_t>(door.m_fFrame));
    Step(16);
    EXPECT_EQ(door.m_dwFlags & stObject::kPlaying, 0u);
    EXPECT_EQ(door.m_wFrame, 30);
    EXPECT_EQ(door.m_fFrame, 30.0f);

    stObject& platform = Object(1);
    m_g->ApplyOPSAnime(&Map());
    EXPECT_EQ(platform.m_dwDuration, 2000u);
    // 61 steps are 2013 ms, just over the duration of 2000, so the loop has wrapped and the
    // elapsed time is small again.
    Step(61);
    EXPECT_NE(platform.m_dwFlags & stObject::kPlaying, 0u);
    EXPECT_LT(platform.m_dwElapsed, 100u);
    EXPECT_EQ(platform.m_wStart, 0);
}

TEST_F(MapUpdateTest, DoorReturnsOnlyWhenIdleAndTheLeaderIsAway)
{
    stObject& door = Object(0);
    ChrWork& leader = m_g->m_SaveData.m_ChrWork[0];
    // The leader stands 1.5 from the door, near enough to hold it open once it has played.
    leader.m_afPos[0] = leader.m_afPos[1] = leader.m_afPos[2] = 0.0f;
    m_g->PlayMapObjForward(0);
    Step(31);
    ASSERT_EQ(door.m_wFrame, 30);
    EXPECT_EQ(m_g->m_abMapObjPending[0], 0); // cleared at the end
    Step();
    EXPECT_EQ(door.m_dwFlags & stObject::kPlaying, 0u); // the leader is near
    // Now 13.5 away along z, so the idle door plays back towards frame 0.
    leader.m_afPos[2] = 12.0f;
    Step();
    EXPECT_NE(door.m_dwFlags & stObject::kPlayedBack, 0u);
    EXPECT_EQ(door.m_wEnd, 0);
}

TEST_F(MapUpdateTest, MapAlphaZeroDrawsNothingButFogFollowsTheModeBit)
{
    CWindow& window = m_g->m_Window;
    window.ShowMainWindow();
    // Draws are counted only inside a frame with an open list, so both are opened before the first
    // DrawMap and closed again at the end.
    ASSERT_EQ(window.BeginFrame(), 1);
    window.SetGuState(17, 0, 0); // list 0 open
    window.m_statDraws = 0;
    m_g->DrawMap(&Map(), 0);
    EXPECT_GT(window.m_statDraws, 0);
    EXPECT_EQ(window.m_fogOn, 1);

    // The last argument is the alpha. At 0 no mesh is drawn, yet DrawMap still sets the fog switch
    // from mode bit 0x10, as the next two calls show.
    m_g->SetMapColor(&Map(), 0, 1, 1, 1, 0);
    m_g->m_SaveData.ClearMode(0x10);
    window.m_statDraws = 0;
    m_g->DrawMap(&Map(), 0);
    EXPECT_EQ(window.m_statDraws, 0);
    EXPECT_EQ(window.m_fogOn, 0);
    m_g->m_SaveData.SetMode(0x10);
    m_g->DrawMap(&Map(), 0);
    EXPECT_EQ(window.m_statDraws, 0);
    EXPECT_EQ(window.m_fogOn, 1);
    window.SetGuState(23, 0, 0); // submitted
    window.SetGuState(21, 0, 0); // replayed
    ASSERT_EQ(window.EndFrame(), 1);
}

TEST_F(MapTest, RemapsRenderTypesOnlyWithMaterialFlag2)
{
    struct Case {
        uint8_t type;
        int32_t flags;
        uint8_t expected;
    };
    // With flag 2 set, 30, 54, 52 and 56 are replaced while 31 stays. The last case repeats 30
    // without the flag and must keep it.
    for (const Case& c : {Case{30, 2, 8}, Case{54, 2, 0}, Case{52, 2, 51}, Case{56, 2, 55},
                          Case{31, 2, 31}, Case{30, 1, 30}}) {
        FakePart fake(1);
        fake.flags[0] = c.flags;
        CModelNode node;
        node.Init();
        node.m_meshpart = &fake.part;
        node.m_rendertype = c.type;
        // The node is the only entry of its own list, so the remapping finds it when it walks the
        // list of the root it is given.
        CModelNode* list[] = {&node};
        node.m_list1 = list;
        node.m_numlist1 = 1;
        m_g->RemapMeshBlendModes(&node);
        EXPECT_EQ(node.m_rendertype, c.expected) << int(c.type) << " " << c.flags;
        // The part and the list are borrowed from this scope, so they are detached before the
        // node's destructor runs.
        node.m_meshpart = nullptr;
        node.m_list1 = nullptr;
        node.m_numlist1 = 0;
    }
}

} // namespace
