/*
 * Walks a leader with three followers over the sample field and compares each follower with a
 * record of the leader's own path. The test drives each step itself: it sets the clock, moves the
 * leader, pushes it into the train and copies the train's output into the followers. The expected
 * place is then read from the record at an earlier train time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chr_move_fixture.h"

namespace {

// The leader's position at a train time, on the straight lines between the
// positions it had after each step.
struct stTrack {
    std::vector<uint32_t> time;
    std::vector<float> x;
    std::vector<float> y;

    // Finds the last sample not later than t and blends towards the next one. With samples at 2733
    // and 2766, t = 2760 gives f = 27 / 33, about 0.82 of the way. From the last sample on, its
    // position is returned as it is. The track must hold at least one sample.
    void At(uint32_t t, float* px, float* py) const
    {
        size_t i = 0;
        while (i + 1 < time.size() && time[i + 1] <= t) {
            ++i;
        }
        if (i + 1 == time.size()) {
            *px = x[i];
            *py = y[i];
            return;
        }
        const float f = static_cast<float>(t - time[i]) / static_cast<float>(time[i + 1] - time[i]);
        *px = x[i] + (x[i + 1] - x[i]) * f;
        *py = y[i] + (y[i + 1] - y[i]) * f;
    }
};

TEST_F(ChrMoveTest, OnTheSampleMapFollowersTrailTheLeadersMovementByTheirDelay)
{
    LoadSampleField();
    ChrWork& leader = Place(0, 0, 0, 0, ChrWork::kFlagPartySide);
    for (int n = 1; n <= 3; ++n) {
        Place(n, 5, 5, 0, ChrWork::kFlagPartySide | ChrWork::kFlagNoCollision);
    }
    CPartyTrain& train = m_g->m_PartyTrain;
    train.GatherParty(&Obj(0));
    ASSERT_EQ(Chr(3).m_afPos[0], 0.0f);

    stTrack track;
    track.time.push_back(0);
    track.x.push_back(leader.m_afPos[0]);
    track.y.push_back(leader.m_afPos[1]);
    // Three steps make 100 ms, so the 90 walking steps end at exactly 3000.
    const uint16_t steps[] = {33, 33, 34};
    const auto step = [&](int k, bool moving) {
        m_g->m_Clock.m_wApplied = steps[k % 3];
        m_g->m_Clock.m_fStep = steps[k % 3];
        if (moving) {
            m_g->MoveChrForward(&Obj(0), 0);
            m_g->UpdateChrGround(&leader, 0, 0);
            train.Push(&Obj(0), 0, 1);
            // Sampled after the move, the ground update and the push, so that the time and the
            // position belong to the same step.
            track.time.push_back(m_g->m_Clock.m_dwTrainTime);
            track.x.push_back(leader.m_afPos[0]);
            track.y.push_back(leader.m_afPos[1]);
        }
        train.CheckJump();
        for (int n = 1; n <= 3; ++n) {
            const CPartyTrain::Entry& e = train.GetFollowerPos(n);
            for (int a = 0; a < 3; ++a) {
                Chr(n).m_afPos[a] = e.m_afOut[a];
            }
        }
    };
    Obj(0).m_fSpeed = 0.03f;
    for (int k = 0; k < 90; ++k) {
        Obj(0).m_fMoveYaw = k < 45 ? 0.0f : 90.0f; // a turn half-way
        Obj(0).m_fTargetYaw = Obj(0).m_fMoveYaw;
        step(k, true);
    }
    const uint32_t now = m_g->m_Clock.m_dwTrainTime;
    ASSERT_EQ(now, 3000u);
    ASSERT_GT(leader.m_afPos[1], 4.0f) << "the leader walked";
    for (int n = 1; n <= 3; ++n) {
        float x = 0;
        float y = 0;
        // Follower n lags by 240 ms times n: at 3000 the three are compared with the leader at
        // 2760, 2520 and 2280, all later than the turn at 1500.
        track.At(now - 240 * n, &x, &y);
        EXPECT_NEAR(Chr(n).m_afPos[0], x, 1e-4) << n;
        EXPECT_NEAR(Chr(n).m_afPos[1], y, 1e-4) << n;
    }

    // Standing still the followers stay where they are, however long.
    const float kept = Chr(3).m_afPos[1];
    for (int k = 0; k < 60; ++k) {
        step(k, false);
    }
    EXPECT_EQ(Chr(3).m_afPos[1], kept);
}

} // namespace
