/*
 * Checks how monster symbols on the field are placed, notice the leader, chase or flee, wander,
 * turn, fade and recover after a battle. The tests load a small scene, put the leader somewhere
 * and set a symbol's state, flags and timers by hand, then either run whole steps or call a single
 * update function. A step lasts 33 ms, and many expected numbers follow from that. Character work
 * and object work share an index, with the party first and the symbols after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "game/scenario/monster_def.h"
#include "symbol_scene_fixture.h"

namespace {

class MonsterSymbolsTest : public SymbolSceneTest {
protected:
    // One roaming symbol at the origin facing `yaw`, placed (state 8), with
    // the leader 3 units away at the heading `leaderHeading` from it.
    void OneSymbol(uint16_t yaw, float leaderHeading, const MonsterBehaviourSpec& b)
    {
        LoadScene({Monster(0.0f, 0.0f, yaw, b)});
        // One step places the symbol before the leader is moved into position.
        Steps(1);
        const float rad = leaderHeading * 0.017453292f;
        // Heading 0 points along +y and 90 along +x, so x takes the sine and y the cosine.
        PlaceLeader(3.0f * std::sin(rad), 3.0f * std::cos(rad), 0.0f, 0.0f);
    }
    MonsterDef Def(int i) { return ReadMonsterDef(m_g->m_Script.GetMonsterDef(i)); }
    bool Notice(int sym)
    {
        // Monster definitions are numbered from 0 without the party, so the party's share is taken
        // off the index.
        return m_g->NoticeLeader(&Obj(sym), &Chr(sym), Def(sym - kParty));
    }
    void GiveLeaderQuartz(uint16_t id) { m_g->m_SaveData.m_Quartz[0][0].m_wId = id; }
};

TEST_F(MonsterSymbolsTest, NewSymbolIsPlacedAtItsSpawnPoint)
{
    LoadScene({Monster(2.5f, -1.0f, 90)});
    PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f);
    // The symbol is moved off its spawn point first, so that the 2.5 below can only come from the
    // placement.
    Chr(Sym(0)).m_afPos[0] = 7.0f;
    Steps(1);
    const ObjectWork& obj = Obj(Sym(0));
    EXPECT_EQ(obj.m_btSymbolState, kSymbolDecide);
    EXPECT_FLOAT_EQ(Chr(Sym(0)).m_afPos[0], 2.5f);
    EXPECT_FLOAT_EQ(obj.m_afHome[1], -1.0f);
    EXPECT_FLOAT_EQ(obj.m_afHome[3], 4.0f); // the wander radius
    EXPECT_EQ(obj.m_dwNoticeInterval, 500u);
}

TEST_F(MonsterSymbolsTest, SightAngleAcrossNorth)
{
    struct Case {
        uint8_t half;
        bool sees;
    };
    // Yaw 350 and heading 10 are 20 degrees apart across north, not 340. A half angle of 20 still
    // sees the leader, 19 does not.
    for (const Case c : {Case{20, true}, Case{19, false}}) {
        MonsterBehaviourSpec b;
        b.halfAngle = c.half;
        OneSymbol(350, 10.0f, b);
        // This pace lies between the standing and running cases, so the half angle applies
        // unchanged.
        m_objectWork[0].m_fSpeed = 0.03f;
        m_chrWork[0].m_wAnime = 0;
        Obj(Sym(0)).m_dwNoticeTime = 1000;
        EXPECT_EQ(Notice(Sym(0)), c.sees) << int(c.half);
    }
}

TEST_F(MonsterSymbolsTest, LeaderPaceSetsIntervalAndAngle)
{
    MonsterBehaviourSpec b;
    b.halfAngle = 40;
    // Standing: checked every 2,000 ms at 20 degrees.
    OneSymbol(0, 30.0f, b);
    m_objectWork[0].m_fSpeed = 0.0f;
    // At 1999 the check is not yet due and the call only adds 33 ms. The next call finds 2032,
    // does the check and sets the time back to 0, whether or not it noticed anything.
    Obj(Sym(0)).m_dwNoticeTime = 1999;
    EXPECT_FALSE(Notice(Sym(0)));
    EXPECT_EQ(Obj(Sym(0)).m_dwNoticeTime, 1999u + 33u);
    EXPECT_FALSE(Notice(Sym(0))) << "30 degrees is outside half of 40";
    EXPECT_EQ(Obj(Sym(0)).m_dwNoticeTime, 0u);
    // Running: every 500 ms at 80 degrees.
    m_objectWork[0].m_fSpeed = 0.05f;
    m_chrWork[0].m_wAnime = 1;
    // 70 degrees is outside the plain 40 but inside the doubled 80.
    PlaceLeader(3.0f * std::sin(70.0f * 0.017453292f), 3.0f * std::cos(70.0f * 0.017453292f),
                0.0f, 0.0f);
    Obj(Sym(0)).m_dwNoticeTime = 500;
    EXPECT_TRUE(Notice(Sym(0)));
    EXPECT_NE(Obj(Sym(0)).m_wSymbolFlags & SymbolFlags::kNoticed, 0);
}

TEST_F(MonsterSymbolsTest, FarSightQuartzSeesAllRoundEveryStep)
{
    MonsterBehaviourSpec b;
    b.halfAngle = 10;
    b.wanderRadius = 20;
    // The leader stands directly behind a symbol with a half angle of only 10, and no notice time
    // is set up, so neither the angle nor the standing interval may hold the quartz back.
    OneSymbol(0, 180.0f, b);
    GiveLeaderQuartz(160);
    m_objectWork[0].m_fSpeed = 0.0f;
    PlaceLeader(0.0f, -9.9f, 0.0f, 0.0f);
    EXPECT_TRUE(Notice(Sym(0)));
    // The flag from the first sighting is cleared so that it cannot decide the second.
    Obj(Sym(0)).m_wSymbolFlags = 0;
    PlaceLeader(0.0f, -10.0f, 0.0f, 0.0f);
    EXPECT_FALSE(Notice(Sym(0))) << "range 10 is exclusive";
}

TEST_F(MonsterSymbolsTest, LevelGapOfTenAlwaysFlees)
{
    struct Case {
        uint8_t level;
        bool quartz;
        uint16_t leaderLevel;
    };
    // The last case is a saved leader level far past the cap: (gap x 10)^2
    // would not fit an integer.
    for (const Case c : {Case{0, false, 10}, Case{5, true, 10}, Case{0, false, 65535}}) {
        // The outcome involves chance below the limit, so repeated runs would expose a chance that
        // falls short of certain.
        for (int run = 0; run < 20; ++run) {
            MonsterBehaviourSpec b;
            b.level = c.level;
            b.halfAngle = 180;
            OneSymbol(0, 0.0f, b);
            GiveLeaderQuartz(c.quartz ? 159 : 0);
            m_g->m_SaveData.m_PartyParam[0].m_wLevel = c.leaderLevel;
            Obj(Sym(0)).m_wSymbolFlags = SymbolFlags::kForcedNotice;
            Obj(Sym(0)).m_btSymbolState = kSymbolWait;
            // A timer of 1000 is set so that the 500 expected below shows the reaction wrote it.
            Obj(Sym(0)).m_dwTimer = 1000;
            m_g->UpdateSymbolState(&Obj(Sym(0)), Def(0));
            // Fleeing is marked on top of the chase, so both bits must be set.
            EXPECT_EQ(Obj(Sym(0)).m_wSymbolFlags & (SymbolFlags::kChase | SymbolFlags::kFlee),
                      SymbolFlags::kChase | SymbolFlags::kFlee);
            EXPECT_EQ(Obj(Sym(0)).m_btSymbolState, kSymbolWait);
            EXPECT_EQ(Obj(Sym(0)).m_dwTimer, 500u);
        }
    }
}

TEST_F(MonsterSymbolsTest, FarAwaySymbolGoesHomeUnlessLeaderStandsThere)
{
    LoadScene({Monster(0.0f, 0.0f, 0)});
    PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f);
    Steps(1);
    ObjectWork& obj = Obj(Sym(0));
    ChrWork& chr = Chr(Sym(0));
    struct Case {
        float leaderY;
        uint8_t state;
        bool home;
    };
    for (const Case c : {Case{50.0f, kSymbolWander, true}, Case{50.0f, kSymbolDecide, false},
                         Case{3.1f, kSymbolWander, false}}) {
        // The symbol is always 42 units from the leader. With the leader at 50 it stands at 8 and
        // may go home to 0, but only while wandering; with the leader at 3.1 it is just as far
        // off, yet he is too near its home.
        chr.m_afPos[1] = c.leaderY - 42.0f;
        PlaceLeader(0.0f, c.leaderY, 0.0f, 0.0f);
        obj.m_btSymbolState = c.state;
        EXPECT_TRUE(m_g->UpdateSymbolVisibility(&obj, Def(0)));
        EXPECT_EQ(chr.m_afPos[1] == 0.0f, c.home) << c.leaderY << " " << int(c.state);
    }
}

TEST_F(MonsterSymbolsTest, FadingByDistance)
{
    LoadScene({Monster(0.0f, 0.0f, 0)});
    PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f);
    ObjectWork& obj = Obj(Sym(0));
    struct Case {
        float y;
        uint16_t flags;
        uint32_t alpha;
        bool skipped;
    };
    // At 17 units the symbol is fully transparent but still updated, and a chasing one stays
    // opaque there. At 22 the function returns true and the symbol is skipped.
    for (const Case c : {Case{0.9f, 0, 255, false}, Case{8.5f, 0, 130, false},
                         Case{17.0f, 0, 0, false}, Case{17.0f, SymbolFlags::kChase, 255, false},
                         Case{22.0f, 0, 0, true}}) {
        Chr(Sym(0)).m_afPos[1] = c.y;
        obj.m_wSymbolFlags = c.flags;
        EXPECT_EQ(m_g->UpdateSymbolVisibility(&obj, Def(0)), c.skipped) << c.y;
        EXPECT_EQ(Chr(Sym(0)).m_dwColor >> 24, c.alpha) << c.y;
    }
}

TEST_F(MonsterSymbolsTest, FifthBlockedStepEndsTheWander)
{
    LoadScene({Monster(0.0f, 0.0f, 0)});
    PlaceLeader(0.0f, 15.0f, 0.0f, 180.0f);
    ObjectWork& obj = Obj(Sym(0));
    for (const int blocked : {4, 5}) {
        Steps(1);
        // The step before may have changed the symbol, so its state is set afresh. The target lies
        // 10 units off, so arriving cannot be what ends the wander.
        obj.m_btSymbolState = kSymbolWander;
        obj.m_wSymbolFlags = 0;
        obj.m_dwTimer = 0;
        obj.m_nBlockedSteps = blocked;
        obj.m_afTarget[0] = 0.0f;
        obj.m_afTarget[1] = 10.0f;
        m_g->UpdateSymbolState(&obj, Def(0));
        EXPECT_EQ(obj.m_btSymbolState, blocked == 5 ? kSymbolWait : kSymbolWander);
        if (blocked == 5) {
            EXPECT_EQ(obj.m_dwTimer, 500u);
            EXPECT_NE(obj.m_wSymbolFlags & SymbolFlags::kShortWander, 0);
        }
    }
}

TEST_F(MonsterSymbolsTest, TurnTakesTheShorterWay)
{
    LoadScene({Monster(0.0f, 0.0f, 0)});
    ObjectWork& obj = Obj(Sym(0));
    obj.m_fTurnRate = 0.4f;
    struct Case {
        float from, to, after;
    };
    // One step turns at most 0.4 x 33 = 13.2 degrees. From 10 to 20 that is enough to land on the
    // target; 10 - 13.2 wraps to 356.8 and 350 + 13.2 to 3.2. At exactly 180 degrees apart the
    // turn goes downwards, to 346.8.
    for (const Case c : {Case{10.0f, 20.0f, 20.0f}, Case{10.0f, 350.0f, 356.8f},
                         Case{350.0f, 10.0f, 3.2f}, Case{0.0f, 180.0f, 346.8f}}) {
        Chr(Sym(0)).m_fFacing = c.from;
        obj.m_fTargetYaw = c.to;
        EXPECT_FALSE(m_g->TurnSymbol(&obj, Def(0)));
        EXPECT_NEAR(Chr(Sym(0)).m_fFacing, c.after, 1e-3) << c.from << " to " << c.to;
    }
}

TEST_F(MonsterSymbolsTest, AFacingThatIsHugeOrNotFiniteEndsTheTurnInRange)
{
    LoadScene({Monster(0.0f, 0.0f, 0)});
    ObjectWork& obj = Obj(Sym(0));
    obj.m_fTurnRate = 0.4f;
    obj.m_fTargetYaw = 10.0f;
    // Near 1e30 taking off 360 does not change a float, so a loop that subtracts full turns would
    // not end. NaN fails both comparisons below, so it has to be replaced by a real angle.
    for (const float from : {1e30f, -1e30f, INFINITY, NAN}) {
        Chr(Sym(0)).m_fFacing = from;
        EXPECT_FALSE(m_g->TurnSymbol(&obj, Def(0)));
        const float after = Chr(Sym(0)).m_fFacing;
        EXPECT_GE(after, 0.0f) << from;
        EXPECT_LT(after, 360.0f) << from;
    }
}

TEST_F(MonsterSymbolsTest, BattleOutcomeResolvesTouchedSymbols)
{
    ScnMonsterSpec a = Monster(0.0f, 0.0f, 0);
    a.defeatFlag = 300;
    ScnMonsterSpec b = Monster(1.0f, 0.0f, 0);
    b.defeatFlag = 301;
    ScnMonsterSpec c = Monster(2.0f, 0.0f, 0);
    c.defeatFlag = 302;
    struct Case {
        uint8_t endKind;
        uint8_t lastFought;
        bool gone[3];
    };
    for (const Case k : {Case{2, 2, {false, false, false}}, Case{1, 1, {true, true, false}}}) {
        LoadScene({a, b, c});
        for (int i = 0; i < 3; ++i) {
            // The flags live in the save data, so they are cleared to keep one case from deciding
            // the next.
            m_g->m_SaveData.ClearFlag(static_cast<uint16_t>(300 + i));
            m_g->m_wTouchList[i] = static_cast<uint16_t>(Sym(i));
            Obj(Sym(i)).m_wSymbolFlags = SymbolFlags::kEncounter;
        }
        // The low four bits hold the number of touched symbols and the high four the last one
        // fought: 3 and 1 make 0x13. With result 1, list entries 0 and 1 are then removed and
        // entry 2 recovers.
        m_g->m_byTouchCount = static_cast<uint8_t>(3 | k.lastFought << 4);
        m_g->m_byBattleResult = k.endKind;
        m_g->ApplyBattleResultToSymbols();
        for (int i = 0; i < 3; ++i) {
            const ObjectWork& obj = Obj(Sym(i));
            const bool gone = (obj.m_wFlags & ObjectWork::kFlagNotInUse) != 0;
            EXPECT_EQ(gone, k.gone[i]) << int(k.endKind) << " " << i;
            // A removed symbol has its defeat flag set, and one that stays must not.
            EXPECT_EQ(m_g->m_SaveData.TestFlag(static_cast<uint16_t>(300 + i)) != 0, gone);
            if (!gone) {
                EXPECT_EQ(obj.m_btSymbolState, kSymbolRecover);
                EXPECT_EQ(obj.m_dwTimer, 500u);
                EXPECT_EQ(obj.m_wBlinkTime, 3000);
            }
            EXPECT_EQ(obj.m_wSymbolFlags & SymbolFlags::kEncounter, 0);
        }
        EXPECT_EQ(m_g->m_byTouchCount, 0);
    }
}

TEST_F(MonsterSymbolsTest, TouchCountPastTheListReadsOnlyThreeEntries)
{
    LoadScene({Monster(0.0f, 0.0f, 0)});
    m_g->m_wTouchList[0] = static_cast<uint16_t>(Sym(0));
    // The low four bits claim 15 entries, far more than the list has.
    m_g->m_byTouchCount = 0x0F; // a corrupt count
    m_g->m_byBattleResult = 2;
    m_g->ApplyBattleResultToSymbols();
    EXPECT_EQ(Obj(Sym(0)).m_btSymbolState, kSymbolRecover);
    EXPECT_EQ(m_g->m_byTouchCount, 0);
}

TEST_F(MonsterSymbolsTest, OperationsWithoutMonstersDoNothing)
{
    LoadScene({});
    m_g->ResetSymbols(2);
    m_g->HideAllSymbols();
    EXPECT_EQ(m_g->UpdateMonsterSymbols(), 0);
    // The leader's character must keep its party flag and gain no other when there are no symbols
    // to work on.
    EXPECT_EQ(Chr(0).m_wFlags, ChrWork::kFlagPartySide);
}

TEST_F(MonsterSymbolsTest, StunHoldsUntilTimerRunsOut)
{
    LoadScene({Monster(0.0f, 0.0f, 0)});
    PlaceLeader(0.0f, 5.0f, 0.0f, 0.0f);
    Steps(1);
    Obj(Sym(0)).m_wSymbolFlags = SymbolFlags::kChase;
    m_g->StunSymbol(Sym(0), 1);
    // The first step leaves 60 - 33 = 27 ms, so the stun holds; the second uses them up, and the
    // symbol waits with its chase forgotten.
    Obj(Sym(0)).m_dwTimer = 60;
    Steps(1);
    EXPECT_EQ(Obj(Sym(0)).m_btSymbolState, kSymbolStunned);
    Steps(1);
    EXPECT_EQ(Obj(Sym(0)).m_btSymbolState, kSymbolWait);
    EXPECT_EQ(Obj(Sym(0)).m_wSymbolFlags & SymbolFlags::kChase, 0);
}

} // namespace
