#include <gtest/gtest.h>

#include <array>

#include "game/main/cgameclock.h"
#include "game/main/field/cpartytrain.h"
#include "game/main/savedata/chrwork.h"

namespace {

// A train bound to its own clock and eight object works with characters;
// the leader stands at (1, 2, 3).
class PartyTrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_clock.Init();
        for (int i = 0; i < kWorks; ++i) {
            m_obj[i].m_pChrWork = &m_chr[i];
        }
        MoveLeader(1.0f, 2.0f, 3.0f);
        m_train.Attach(&m_clock, &m_first, &m_count);
    }
    void MoveLeader(float x, float y, float z)
    {
        m_chr[0].m_afPos[0] = x;
        m_chr[0].m_afPos[1] = y;
        m_chr[0].m_afPos[2] = z;
    }
    // One logic step of `ms` in which the leader moves to x and pushes.
    void StepTo(float x, uint16_t ms)
    {
        m_clock.m_wApplied = ms;
        MoveLeader(x, 0.0f, 0.0f);
        m_train.Push(&m_obj[0], 0, 1);
    }

    static constexpr int kWorks = 8;
    CGameClock m_clock{};
    std::array<ChrWork, kWorks> m_chr{};
    std::array<ObjectWork, kWorks> m_obj{};
    ObjectWork* m_first = m_obj.data();
    int32_t m_count = kWorks;
    CPartyTrain m_train{};
};

TEST_F(PartyTrainTest, AfterAResetEveryFollowerStandsOnTheLeaderAtTheNewestEntry)
{
    m_obj[0].m_fTargetYaw = 45.0f;
    m_obj[0].m_fSpeed = 0.03f;
    m_train.Reset();
    ASSERT_TRUE(m_train.HasHistory());
    for (int i = 0; i < CPartyTrain::kCounters; ++i) {
        EXPECT_EQ(m_train.GetCounter(i), (7 - i) * 32) << i;
    }
    for (int n = 1; n <= 7; ++n) {
        const CPartyTrain::Entry& e = m_train.GetFollowerPos(n);
        EXPECT_EQ(&e, &m_train.GetEntry(223)) << n;
        EXPECT_EQ(m_train.GetCounter(n), 223);
        EXPECT_EQ(e.m_afOut[0], 1.0f);
        EXPECT_EQ(e.m_afOut[1], 2.0f);
        EXPECT_EQ(e.m_afOut[2], 3.0f);
        EXPECT_EQ(e.m_fYaw, 45.0f);
        EXPECT_EQ(e.m_fSpeed, 0.03f);
    }
}

TEST_F(PartyTrainTest, AFollowerStaysGatheredUntilTheLeaderHasMovedItsDelaySinceTheReset)
{
    EXPECT_FALSE(m_train.IsFollowerGathered(1)) << "no history yet";
    m_clock.m_dwTrainTime = 5000; // the train ran before the reset
    m_train.Reset();
    for (int n = 1; n <= 7; ++n) {
        EXPECT_TRUE(m_train.IsFollowerGathered(n)) << n;
    }
    EXPECT_FALSE(m_train.IsFollowerGathered(0));
    EXPECT_FALSE(m_train.IsFollowerGathered(8));
    // Seven steps of 40 ms: 280 ms moved, follower 1 (240 ms) has left.
    for (int k = 1; k <= 7; ++k) {
        StepTo(static_cast<float>(k), 40);
    }
    EXPECT_FALSE(m_train.IsFollowerGathered(1));
    EXPECT_TRUE(m_train.IsFollowerGathered(2));
    // A cleared clock counts from zero.
    m_clock.m_dwTrainTime = 480;
    EXPECT_FALSE(m_train.IsFollowerGathered(2));
    EXPECT_TRUE(m_train.IsFollowerGathered(3));
}

TEST_F(PartyTrainTest, FollowersRetraceThePathTheirDelayBehindBlendedBetweenEntries)
{
    m_train.Reset();
    // Ten steps of 50 ms, one unit of x each: entry 224 + k holds x = k + 1
    // at time 50 (k + 1).
    for (int k = 1; k <= 10; ++k) {
        StepTo(static_cast<float>(k), 50);
    }
    ASSERT_EQ(m_clock.m_dwTrainTime, 500u);
    // Follower 1 wants t = 260: between x 5 (250 ms) and x 6 (300 ms).
    const CPartyTrain::Entry& one = m_train.GetFollowerPos(1);
    EXPECT_EQ(m_train.GetCounter(1), 228);
    EXPECT_FLOAT_EQ(one.m_afOut[0], 5.2f);
    // Follower 3 (720 ms) is before every movement: t = 0, the reset entry.
    const CPartyTrain::Entry& three = m_train.GetFollowerPos(3);
    EXPECT_EQ(m_train.GetCounter(3), 223);
    EXPECT_EQ(three.m_afOut[0], 1.0f);
    EXPECT_EQ(three.m_afOut[1], 2.0f);

    // Standing still (no pushes) keeps the followers where they are.
    m_clock.m_wApplied = 33;
    EXPECT_FLOAT_EQ(m_train.GetFollowerPos(1).m_afOut[0], 5.2f);
}

TEST_F(PartyTrainTest, PushesAdvanceTheTimeEachEvenWithoutACharacterAndWrapTheRing)
{
    m_train.Reset();
    m_clock.m_wApplied = 33;
    m_train.Push(&m_obj[0], 0, 1);
    m_train.Push(&m_obj[0], 0, 1); // a moving object under the leader in the same step
    EXPECT_EQ(m_clock.m_dwTrainTime, 66u);
    EXPECT_EQ(m_train.GetCounter(0), 226);
    EXPECT_EQ(m_train.GetEntry(225).m_dwTime, 66u);

    ObjectWork alone{};
    m_train.Push(&alone, 0, 1);
    EXPECT_EQ(m_clock.m_dwTrainTime, 99u);
    EXPECT_EQ(m_train.GetCounter(0), 226) << "nothing recorded";

    for (int i = 0; i < 30; ++i) {
        m_train.Push(&m_obj[0], 0, 0);
    }
    EXPECT_EQ(m_train.GetCounter(0), 0);
    EXPECT_EQ(m_train.GetEntry(255).m_wMark, 0);
}

TEST_F(PartyTrainTest, WithoutHistoryAPushOrAFollowerQueryFirstResetsFromTheLeader)
{
    ASSERT_FALSE(m_train.HasHistory());
    EXPECT_EQ(m_train.GetFollowerPos(2).m_afOut[2], 3.0f);
    EXPECT_EQ(m_train.GetCounter(0), 224);

    CPartyTrain pushed{};
    pushed.Attach(&m_clock, &m_first, &m_count);
    m_obj[0].m_wFlags = ObjectWork::kFlagNotInUse; // Reset would refuse this leader
    m_clock.m_wApplied = 33;
    MoveLeader(4.0f, 0.0f, 0.0f);
    pushed.Push(&m_obj[0], 0, 1);
    EXPECT_TRUE(pushed.HasHistory());
    EXPECT_EQ(pushed.GetCounter(0), 225);
    EXPECT_EQ(pushed.GetEntry(0).m_afPos[0], 4.0f);

    // Not even a scene: the history starts at the origin.
    CPartyTrain unbound{};
    EXPECT_EQ(unbound.GetFollowerPos(1).m_afOut[0], 0.0f);
}

TEST_F(PartyTrainTest, AStepLongerThanSixIsAJumpThatResetsTheTrain)
{
    struct Case {
        float x;
        bool resets;
    };
    for (const Case c : {Case{6.5f, true}, Case{6.0f, false}, Case{-6.5f, true}}) {
        MoveLeader(0.0f, 0.0f, 0.0f);
        m_train.Reset();
        StepTo(c.x, 33);
        m_train.CheckJump();
        EXPECT_EQ(m_train.GetCounter(0), c.resets ? 224 : 225) << c.x;
        EXPECT_EQ(m_train.GetEntry(0).m_afPos[0], c.resets ? c.x : 0.0f) << c.x;
    }
}

TEST_F(PartyTrainTest, GatherPutsThePartyOnTheLeaderUpToTheFirstWorkWithoutACharacter)
{
    m_obj[0].m_fTargetYaw = 90.0f;
    for (int i = 1; i < kWorks; ++i) {
        m_chr[i].m_afPos[0] = 50.0f;
    }
    m_obj[5].m_pChrWork = nullptr;
    m_train.GatherParty(&m_obj[0]);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(m_chr[i].m_afPos[0], 1.0f) << i;
        EXPECT_EQ(m_obj[i].m_fTargetYaw, 90.0f) << i;
    }
    EXPECT_EQ(m_chr[6].m_afPos[0], 50.0f);
    EXPECT_TRUE(m_train.HasHistory());
    EXPECT_EQ(m_train.GetEntry(0).m_fYaw, 90.0f);
}

} // namespace
