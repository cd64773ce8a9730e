/*
 * Runs the sample scene step by step and checks how the leader and the monster symbols move over
 * ground, platforms, walls and other characters, and how a touch becomes an encounter. Each test
 * loads its own monsters, places the leader and then calls Step. Where symbols are to wander, the
 * first Step places them and movement begins later. Touching is a separate call, CheckSymbolTouch,
 * which fills the encounter symbol and the touch list that RunEncountSequence and
 * GetEncountAdvantage work from.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "graphics/cmodelnode.h"
#include "symbol_scene_fixture.h"

namespace {

constexpr float kWallX = 20.0f; // the sample map's wall
constexpr uint32_t kOffScreen = 0x1000000;

TEST_F(FieldSymbolTest, TheLeaderWalksOntoTheLowPlatformAndIsCarriedButNotUpTheHighOne)
{
    LoadScene({});
    // The sample platform's top at 1.0 stops the leader at its edge.
    PlaceLeader(-5.0f, 0.0f, 0.0f, 270.0f, 0.03f);
    // Facing 270 walks towards -x, and 60 steps are more than enough to reach the platform, so the
    // x checked below shows a stop at its edge and not a walk cut short.
    for (int n = 0; n < 60; ++n) {
        Step();
    }
    EXPECT_GT(Chr(0).m_afPos[0], sample_field::kPlatformX + 2.0f);
    EXPECT_NEAR(Chr(0).m_afPos[2], 0.0f, 1e-4);

    // The low one's top at 0.4 is stepped up on.
    const ChrWork& leader = Chr(0);
    PlaceLeader(0.0f, -5.0f, 0.0f, 180.0f, 0.03f);
    for (int n = 0; n < 40; ++n) {
        Step();
    }
    // The height and the standing node mean something only if the leader has got onto the
    // platform, so the test ends here if it has not.
    ASSERT_LT(leader.m_afPos[1], sample_field::kLowPlatformY + 2.0f);
    EXPECT_NEAR(leader.m_afPos[2], sample_field::kLowPlatformTop, 1e-4);
    EXPECT_EQ(leader.m_pStandNode, Object(kLowPlatform).m_pModel->Find("top", 0));
    EXPECT_EQ(leader.m_nStandObject, kLowPlatform);

    // The platform slides 1.0 along x over 20 map updates and takes the
    // standing leader with it.
    const float x0 = leader.m_afPos[0];
    const float y0 = leader.m_afPos[1];
    // With no speed of its own, the leader can move only by being carried.
    Obj(0).m_fSpeed = 0.0f;
    m_g->m_pClock->m_wApplied = 33;
    for (int n = 0; n < 20; ++n) {
        // The platform moves first, the map model takes over the new position and the leader is
        // stepped last, so each of the 20 moves of 0.05 is passed on and makes up the 1.0 checked
        // below.
        Object(kLowPlatform).m_vPos.x += 0.05f;
        m_g->m_nStepsLeft = 1;
        m_g->UpdateMapModel(&Map());
        Step();
    }
    EXPECT_NEAR(leader.m_afPos[0], x0 + 1.0f, 1e-3);
    EXPECT_NEAR(leader.m_afPos[1], y0, 1e-4);
    EXPECT_NEAR(leader.m_afPos[2], sample_field::kLowPlatformTop, 1e-4);
}

TEST_F(FieldSymbolTest, ASymbolStepsAroundOthersAndObjectsButThroughTheParty)
{
    LoadScene({Monster(0.0f, 0.0f, 0), Monster(7.6f, 0.0f, 90)});
    Step(); // both placed
    ObjectWork& obj = Obj(Sym(0));
    ChrWork& chr = Chr(Sym(0));
    // Character 1 just ahead and to the right: in the way straight on and
    // 30 degrees right, not 30 degrees left.
    struct Case {
        const char* what;
        uint16_t flags;
        float facing;
    };
    for (const Case& c :
         {Case{"an NPC", 0, -30.0f}, Case{"a party member", ChrWork::kFlagPartySide, 0.0f}}) {
        // The symbol is put back at the origin facing its target at 0, 10, since the case before
        // has moved and turned it.
        chr.m_afPos[0] = chr.m_afPos[1] = 0.0f;
        chr.m_fFacing = 0.0f;
        obj.m_btSymbolState = kSymbolWander;
        obj.m_afTarget[0] = 0.0f;
        obj.m_afTarget[1] = 10.0f;
        obj.m_fSpeed = 0.04f;
        obj.m_nStuckCount = 0;
        Chr(1).m_wFlags = c.flags;
        Obj(1).m_wFlags = 0;
        // The neighbour stands about 0.69 away, some 30 degrees to the right of the way ahead. A
        // turn of 30 degrees right would run straight into it, so the symbol takes 30 degrees
        // left; a party member is no obstacle and the facing stays 0.
        Chr(1).m_afPos[0] = 0.35f;
        Chr(1).m_afPos[1] = 0.6f;
        EXPECT_EQ(m_g->MoveSymbol(&obj, &chr), 0) << c.what;
        EXPECT_EQ(chr.m_fFacing, c.facing) << c.what;
        EXPECT_GT(chr.m_afPos[1], 0.1f) << c.what;
    }

    // The door's leaf, marked off screen, reaches x 7.5 widened by the
    // radius: it stops the symbol on every candidate.
    Object(0).m_dwFlags |= kOffScreen;
    ObjectWork& nearDoor = Obj(Sym(1));
    nearDoor.m_btSymbolState = kSymbolWander;
    nearDoor.m_afTarget[0] = 20.0f;
    nearDoor.m_nStuckCount = 0;
    EXPECT_EQ(m_g->MoveSymbol(&nearDoor, &Chr(Sym(1))), 0);
    EXPECT_EQ(Chr(Sym(1)).m_afPos[0], 7.6f);
    // One call that finds no way adds 5 to the count and leaves the position untouched.
    EXPECT_EQ(nearDoor.m_nStuckCount, 5);
}

TEST_F(FieldSymbolTest, WanderingSymbolsFollowTheGround)
{
    ScnMonsterSpec low = Monster(5.0f, 5.0f, 0);
    low.pos[1] = 500; // 0.5 above the floor
    ScnMonsterSpec high = Monster(-5.0f, 5.0f, 0);
    // Heights in the monster data are in thousandths, so this one starts 3 units above the floor.
    high.pos[1] = 3000;
    LoadScene({low, high});
    PlaceLeader(0.0f, -3.0f, 0.0f, 0.0f);
    Step(); // placed
    Step(); // the first wander step
    EXPECT_NEAR(Chr(Sym(0)).m_afPos[2], 0.0f, 1e-4) << "a small drop is stepped down at once";
    EXPECT_GT(Chr(Sym(1)).m_afPos[2], 0.0f);
    EXPECT_NE(Obj(Sym(1)).m_wFlags & ObjectWork::kFlagInAir, 0) << "a high one falls";
    // Thirty more steps are enough for the fall to end, after which the landed flag must be set.
    for (int n = 0; n < 30; ++n) {
        Step();
    }
    EXPECT_NEAR(Chr(Sym(1)).m_afPos[2], 0.0f, 1e-4);
    EXPECT_NE(Obj(Sym(1)).m_wFlags & ObjectWork::kFlagLanded, 0);
}

TEST_F(FieldSymbolTest, BoxedInSymbolGivesUpWithShortPause)
{
    MonsterBehaviourSpec b;
    // With no angle of sight the symbol cannot notice the leader, so it goes on wandering instead
    // of giving chase.
    b.halfAngle = 0;
    LoadScene({Monster(0.0f, 0.0f, 0, b)});
    PlaceLeader(0.0f, 15.0f, 0.0f, 180.0f);
    Chr(Sym(0)).m_wFlags |= 0x8000; // never frozen by distance
    // Four walls stand 0.3 away on +y, +x, -y and -x, each turned to its own side. The factor
    // turns degrees into radians.
    for (float facing : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const float rad = facing * 0.017453292f;
        m_g->AddScriptWall(1, 1, 0.3f * std::sin(rad), 0.3f * std::cos(rad), 0.0f, 2.0f, 2.0f,
                           facing);
    }
    Step(); // placed
    Step(); // decides to wander
    ASSERT_EQ(Obj(Sym(0)).m_btSymbolState, kSymbolWander);
    int steps = 0;
    // The limit of 20 keeps the test finite if the symbol never gives up.
    while (Obj(Sym(0)).m_btSymbolState == kSymbolWander && steps < 20) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 2) << "every candidate blocked twice: stuck";
    EXPECT_EQ(Obj(Sym(0)).m_btSymbolState, kSymbolWait);
    // Giving up leads to a wait with the timer at 500 and marks the symbol for a short wander, and
    // it has not left its starting point.
    EXPECT_EQ(Obj(Sym(0)).m_dwTimer, 500u);
    EXPECT_NE(Obj(Sym(0)).m_wSymbolFlags & SymbolFlags::kShortWander, 0);
    EXPECT_FLOAT_EQ(Chr(Sym(0)).m_afPos[0], 0.0f);
    EXPECT_FLOAT_EQ(Chr(Sym(0)).m_afPos[1], 0.0f);
}

TEST_F(FieldSymbolTest, ChasersJoinTheChainUnlessBeyondEightOrBehindTheWall)
{
    const float y = 0.8f;
    // Distance counts from the touched symbol, not from the leader. The second stands 7.9 from the
    // first and joins although it is 8.7 from the leader; the last is 8.0 from the first and stays
    // out although the leader is only 7.2 away. The third is 4 away, but the wall at x 20 lies
    // between.
    LoadScene({Monster(18.0f, y, 0), Monster(18.0f, y + 7.9f, 0), Monster(kWallX + 2.0f, y, 0),
               Monster(18.0f, y - 8.0f, 0)});
    for (int i = 1; i < 4; ++i) {
        Obj(Sym(i)).m_wSymbolFlags = SymbolFlags::kChase;
    }
    PlaceLeader(18.0f, 0.0f, 0.0f, 0.0f);
    m_g->m_nFieldGraceTime = 2000;
    m_g->CheckSymbolTouch();
    ASSERT_EQ(m_g->m_wEncountSymbol, Sym(0));
    // The count includes the touched symbol itself, so the one chaser that joined comes second in
    // the list.
    EXPECT_EQ(m_g->m_byTouchCount, 2);
    EXPECT_EQ(m_g->m_wTouchList[1], Sym(1));
}

TEST_F(FieldSymbolTest, ARoamingSymbolNoticesChasesAndTouchesTheLeaderFromBehind)
{
    MonsterBehaviourSpec b;
    b.level = 10;      // never flees the level-10 leader
    b.halfAngle = 180; // doubled while the leader runs: sees all round
    LoadScene({Monster(0.0f, -3.0f, 0, b)});
    // Walking away at half the symbol's chase speed.
    PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f, 0.02f);
    m_g->m_nFieldGraceTime = 2000;
    bool noticed = false;
    bool chased = false;
    int steps = 0;
    // Noticing and chasing are gathered over all steps, because they may have passed by the time
    // of the touch. The touch is checked after each step, on the positions just reached, and the
    // loop gives up after 300.
    for (; steps < 300 && m_g->m_wEncountSymbol == CGlobal::kNoEncountSymbol; ++steps) {
        Step();
        noticed = noticed || (Obj(Sym(0)).m_wSymbolFlags & SymbolFlags::kNoticed) != 0;
        chased = chased || Obj(Sym(0)).m_btSymbolState == kSymbolChase;
        m_g->CheckSymbolTouch();
    }
    ASSERT_EQ(m_g->m_wEncountSymbol, Sym(0)) << "after " << steps << " steps";
    EXPECT_TRUE(noticed);
    EXPECT_TRUE(chased);
    EXPECT_NEAR(Chr(Sym(0)).m_afPos[2], 0.0f, 1e-4);

    int answer = CGlobal::kNoEncountSymbol;
    // The sequence takes several calls and answers with the no-encounter value until it is done,
    // so it is called up to ten times.
    for (int calls = 0; calls < 10 && answer == CGlobal::kNoEncountSymbol; ++calls) {
        answer = m_g->RunEncountSequence();
    }
    ASSERT_EQ(answer, Sym(0));
    EXPECT_NE(Obj(Sym(0)).m_wSymbolFlags & SymbolFlags::kEncounter, 0);
    // The leader faces +y and the symbol started 3 units behind on -y, which makes the answer 1.
    EXPECT_EQ(m_g->GetEncountAdvantage(static_cast<uint16_t>(answer)), 1)
        << "the leader's back to the symbol: the enemy strikes first";
}

} // namespace
