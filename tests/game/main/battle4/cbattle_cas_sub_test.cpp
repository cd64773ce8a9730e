/*
 * Checks the many small operations behind cas_sub, where the first number picks the operation and
 * four further numbers are its operands. Sub builds one such line and Run executes the joined
 * lines on actor 4. Results come back through m_nTestValue, through fields of actors and bodies or
 * through the log. Tests that read m_nTestValue set it to 7 where they must tell an untouched
 * value from an answer of 0 or 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

class ScriptSubOps : public BattleScriptTest {
protected:
    // The icon list is emptied first, so IconsShown counts from zero and the first icon a script
    // adds takes entry 0.
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        m_battle->m_Emotion.Clear();
    }

    // Runs `text` on thread 0 of actor 4; answers the log.
    std::string Run(const std::string& text)
    {
        const BattleScriptCode code = Load(4, {text});
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    }
    // One cas_sub line.
    static std::string Sub(int sub, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0)
    {
        return "cas_sub " + std::to_string(sub) + " " + std::to_string(a) + " " +
               std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d) + "\n";
    }
    int IconsShown() const
    {
        int count = 0;
        for (const stEmotionIcon& icon : m_battle->m_Emotion.m_aIcon) {
            count += icon.m_btPhase != stEmotionIcon::kFree ? 1 : 0;
        }
        return count;
    }
};

} // namespace

TEST_F(ScriptSubOps, ReachTestSetsTheTestValue)
{
    m_bodies[4].m_vPos = CVector(0.0f, 0.0f, 0.0f);
    Actor(4)->m_fRadius = 0.5f;
    m_bodies[9].m_vPos = CVector(3.0f, 0.0f, 0.0f);
    Actor(9)->m_fRadius = 0.5f;
    SetTargets(4, {9});
    struct Case {
        int32_t reach;
        int32_t actor;
        uint16_t algo;
        int32_t expected; // from 7
    };
    // The reach counts in thousandths and 0 means the actor's own radius. The other radius is
    // added and the sum squared is compared with the squared distance of 9. Equality counts as
    // reached, so 2500 gives 1, while 2499 gives 2.999 squared, about 8.994, and fails.
    const Case cases[] = {
        {0, 9, 0, 0},                        // own size: (0.5 + 0.5)^2 < 9
        {2500, 9, 0, 1},                     // (2.5 + 0.5)^2 = 9
        {2499, 9, 0, 0},   {10000, 9, 3, 0}, // algo 3: never in reach
        {2500, 254, 0, 1},                   // the current target
        {2500, 30, 0, 7},                    // no actor: unchanged
    };
    for (const Case& c : cases) {
        // Set again for each case, since the last row expects an unknown actor to leave the 7 in
        // place.
        m_battle->m_nTestValue = 7;
        Actor(9)->m_wAlgo = c.algo;
        Run(Sub(16, c.reach, c.actor) + "cas_end");
        EXPECT_EQ(m_battle->m_nTestValue, c.expected) << c.reach << " " << c.actor;
    }
}

TEST_F(ScriptSubOps, FormationAtAPointPutsTheTenthAndLaterOnThePoint)
{
    SetTargets(4, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    Run(Sub(15, 4000, 500, 6000) + "cas_end");
    // The point is (4, 0.5, 6). The first target stands on it, four stand one cell off on both
    // axes, and four stand two cells off along one axis. That makes nine places, so the tenth and
    // eleventh fall back on the point itself.
    const float expected[11][2] = {{4, 6}, {5, 7}, {3, 7}, {5, 5}, {3, 5}, {4, 8},
                                   {4, 4}, {6, 6}, {2, 6}, {4, 6}, {4, 6}};
    for (int k = 0; k < 11; ++k) {
        const CVector& pos = m_bodies[5 + k].m_vPos;
        EXPECT_FLOAT_EQ(pos.x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(pos.y, 0.5f) << k;
        EXPECT_FLOAT_EQ(pos.z, expected[k][1]) << k;
    }
}

TEST_F(ScriptSubOps, RetreatIsAllowedOnlyWithoutTheForbiddingFlag)
{
    m_battle->m_byEscapeChance = 35;
    // With bit 0x4 set the answer is 0 and the chance of 35 stays. Once it is cleared, the same
    // operation answers 1 and raises the chance to 100.
    m_battle->m_dwFlags = 0x4;
    Run(Sub(48) + "cas_end");
    EXPECT_EQ(m_battle->m_nTestValue, 0);
    EXPECT_EQ(m_battle->m_byEscapeChance, 35);
    m_battle->m_dwFlags = 0;
    Run(Sub(48) + "cas_end");
    EXPECT_EQ(m_battle->m_nTestValue, 1);
    EXPECT_EQ(m_battle->m_byEscapeChance, 100);
}

TEST_F(ScriptSubOps, TheArtProcessWaitHoldsWhileARequestRuns)
{
    Run(Sub(10) + "cas_signal 1\ncas_end");
    EXPECT_FALSE(Thread(4, 0)->IsRunning()) << "no request: on at once";
    // Operation 9 files a request of type 3 and operation 10 waits for it. The signal after them
    // can only be given once the wait is over, which the last check uses as proof.
    Run(Sub(9, 3, 10, 20, 30) + Sub(10) + "cas_signal 2\ncas_end");
    EXPECT_EQ(m_battle->m_MoveProc.m_nType, 3);
    EXPECT_EQ(m_battle->m_MoveProc.m_nState, 0);
    EXPECT_EQ(m_battle->m_MoveProc.m_anParam[2], 30);
    EXPECT_TRUE(Thread(4, 0)->IsRunning());
    m_battle->RunChrScripts(Actor(4), 4);
    EXPECT_TRUE(Thread(4, 0)->IsRunning());
    // Type 0 stands for no request. The test sets it by hand, and the thread then goes on in its
    // next run.
    m_battle->m_MoveProc.m_nType = 0;
    m_battle->RunChrScripts(Actor(4), 4);
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, 2));
}

TEST_F(ScriptSubOps, EmotionIconsByKind)
{
    // These two operand choices must add no icon. Running them first also keeps entry 0 free for
    // the icon examined below.
    Run(Sub(72, 3, 4) + Sub(2, 3, 0) + "cas_end");
    EXPECT_EQ(IconsShown(), 0);
    Run(Sub(72, 3, 0) + "cas_end");
    ASSERT_EQ(IconsShown(), 1);
    const stEmotionIcon& icon = m_battle->m_Emotion.m_aIcon[0];
    EXPECT_EQ(icon.m_wOwner, 3);
    EXPECT_EQ(icon.m_btFirst, 38);
    EXPECT_EQ(icon.m_btLast, 39);
    EXPECT_EQ(icon.m_btPassLimit, 2);
}

TEST_F(ScriptSubOps, ValueTestsAndActorNumbersOutsideTheBattle)
{
    Actor(6)->m_Status.m_dwHP = 120;
    m_bodies[6].m_wBaseSlot = 3;
    struct Case {
        std::string text;
        int32_t expected; // from 7
    };
    // The third number picks what is compared, 0 for the hit points and 1 for the base slot. An
    // unknown choice of 2 leaves the 7 alone, while an actor outside the battle gives 0.
    const Case cases[] = {
        {Sub(99, 6, 0, 120), 1}, {Sub(99, 6, 0, 121), 0}, {Sub(99, 6, 1, 3), 1},
        {Sub(99, 6, 2, 3), 7},   {Sub(99, 40, 0, 0), 0},
    };
    for (const Case& c : cases) {
        m_battle->m_nTestValue = 7;
        Run(c.text + "cas_end");
        EXPECT_EQ(m_battle->m_nTestValue, c.expected) << c.text;
    }
    // 23 is the first number past the last actor, so it tests the edge of the range, and 40 lies
    // well outside it.
    const std::string log = Run(Sub(71, 23, 5) + Sub(73, 40) + "cas_end");
    EXPECT_NE(log.find("cas_sub 71: actor 23 is not one of 0-22"), std::string::npos) << log;
    EXPECT_NE(log.find("cas_sub 73: actor 40 is not one of 0-22"), std::string::npos) << log;
}

TEST_F(ScriptSubOps, UnitsOfTheTargetListOrOneActor)
{
    // Number 30 names no actor and stands between two valid ones, so the list must be carried on
    // after it: 6 is scaled just like 5.
    SetTargets(4, {5, 30, 6});
    Run(Sub(7, 252, 1500, 2000) + Sub(52, 7) + "cas_end");
    for (int n : {5, 6}) {
        EXPECT_FLOAT_EQ(m_bodies[n].m_vScale.x, 1.5f) << n;
        EXPECT_FLOAT_EQ(m_bodies[n].m_vScale.y, 2.0f) << n;
    }
    EXPECT_FLOAT_EQ(m_bodies[7].m_vScale.x, 0.0f) << "not a target";
    EXPECT_NE(Actor(7)->Conditions() & 0x00008000u, 0u) << "vanished";
}

TEST_F(ScriptSubOps, EnemySideDefeatAndActorFlags)
{
    for (int n = 0; n < 16; ++n) {
        Actor(n)->m_wFlags = n < 8 ? 0x4000 : 0x1000;
        Actor(n)->m_Status.m_dwHP = 100;
    }
    // Actor 12 has the same bit as its side plus 0x8000, and that extra bit spares it. The others
    // from 8 to 15 drop to 0 hit points.
    Actor(12)->m_wFlags = 0x8000 | 0x1000;
    Actor(4)->m_anScriptValue[0] = 2;
    m_bodies[4].m_wFlags = 0x1;
    // The last operation looks for a character number, not an actor number, and places the match
    // at x = 1 and z = 2 with a yaw of 90. Body 1 is checked afterwards to show that the search
    // stops at the first match.
    Run(Sub(54) + Sub(57) + Sub(59) + Sub(70, 0, 1000, 2000, 90) + "cas_end");
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(Actor(n)->m_Status.m_dwHP, n < 8 || n == 12 ? 100u : 0u) << n;
    }
    EXPECT_EQ(m_battle->m_byDeathsPending, 1);
    EXPECT_EQ(Actor(4)->m_anScriptValue[0], 1);
    EXPECT_EQ(m_bodies[4].m_wFlags, 0x2);
    // Character number 0: the first of actors 0-15 that has it.
    EXPECT_FLOAT_EQ(m_bodies[0].m_vPos.x, 1.0f);
    EXPECT_FLOAT_EQ(m_bodies[0].m_vPos.z, 2.0f);
    EXPECT_FLOAT_EQ(m_bodies[0].m_fYaw, 90.0f);
    EXPECT_FLOAT_EQ(m_bodies[1].m_vPos.x, 0.0f);
}

TEST_F(ScriptSubOps, DecodeOnlyStepsOverTheEighteenBytes)
{
    m_battle->m_bDecodeOnly = 1;
    m_battle->m_nTestValue = 7;
    // Operation 48 would overwrite the 7 in a normal run. The thread must still reach cas_end,
    // which it can only do if each cas_sub is stepped over by its full length.
    Run(Sub(48) + Sub(10) + Sub(74) + "cas_end");
    EXPECT_EQ(m_battle->m_nTestValue, 7);
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
}
