#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/main/minigame/cfishinggame.h"
#include "game/main/minigame/minigame_table.h"
#include "game/play_through_fixture.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_fishing.h"
#include "support/sample_landmarks.h"

namespace {

// The fishing spot's look point (the scene's first), as the leader's target.
constexpr uint16_t kSpotTarget = 128;
// Right of the start, down past the game table's host to the middle of the
// pond's left edge.
const std::vector<std::pair<float, float>> kToThePondsLeft = {{16.5f, -1.0f}, {16.5f, -8.0f}};
constexpr int kRight = 1;
constexpr int kUp = 0;
// Key presses and frames the fishing may take before the test gives up.
constexpr int kStuckCalls = 20000;
constexpr int kSettleFrames = 8;
// A person's strike: a reaction's time after the bite.
constexpr int32_t kStrikeFromMs = 350;
constexpr int32_t kStrikeToMs = 400;
// How long past the strike window a player who misses the bite waits.
constexpr int32_t kPatientMs = 10000;

// Fishes as the README tells, one key at a time: Space on the field once,
// then on the prompts, the rod and the bait; nothing while the line is out;
// at the bite Space a person's reaction after it, or, when `miss`, only
// once kPatientMs have gone by past the strike window; Space on what the
// catch shows. After the first cast it cancels the bait choice and the rod
// choice, which ends the game.
class Angler {
public:
    Angler(PlayThrough& play, CGlobal& g, int cancel, bool miss)
        : m_play(play), m_g(g), m_cancel(cancel), m_miss(miss)
    {
    }

    int Key()
    {
        if (++m_calls > kStuckCalls) {
            m_g.m_Window.m_quit = 1; // a stuck game ends the test, not the run
            return 0;
        }
        auto* game = static_cast<CFishingGame*>(RunningMiniGame());
        if (game == nullptr) {
            if (m_fieldPresses == 0 && m_g.m_wTalkTarget == kSpotTarget) {
                ++m_fieldPresses;
                return m_play.DecideKey();
            }
            return 0;
        }
        m_started = true;
        if (game->m_nState != m_state) {
            m_state = game->m_nState;
            m_states += std::to_string(m_state) + " ";
            m_idle = 0;
        }
        ++m_idle;
        const uint32_t now = m_g.m_Clock.m_dwTime;
        switch (game->m_nState) {
        case 51: {
            const auto sinceBite = static_cast<int32_t>(now - game->m_nTimer);
            const int32_t window =
                CFishingGame::kStrikeMs + game->IsHooked(game->m_nFish, game->m_nRod - 50);
            const bool strike = m_miss ? sinceBite > window + kPatientMs
                                       : sinceBite >= kStrikeFromMs && sinceBite <= kStrikeToMs;
            if (strike && !m_struck) {
                m_struck = true;
                m_waitedMs = sinceBite;
                return m_play.DecideKey();
            }
            return 0;
        }
        case 10:
        case 30:
            return Settled(m_struck ? m_cancel : m_play.DecideKey());
        case 73:
            m_landedFish = game->m_nFish;
            m_landedSize = game->m_nSize;
            return 0;
        case 199:
            if (m_report.empty() && m_g.m_ReportWindow.GetWork() != nullptr) {
                m_report = m_g.m_ReportWindow.GetWork()->m_szText;
            }
            return Settled(m_play.DecideKey());
        case 2:
        case 21:
        case 201:
        case 254:
            return Settled(m_play.DecideKey());
        default:
            return 0;
        }
    }
    bool Done() const
    {
        return m_started && RunningMiniGame() == nullptr &&
               m_g.m_SaveData.m_SceneThread.m_bActive == ScriptThread::kStateIdle;
    }

    int m_fieldPresses = 0;
    bool m_started = false;
    bool m_struck = false;
    int32_t m_waitedMs = -1; // from the bite to the strike
    int m_landedFish = -1;
    int m_landedSize = -1;
    std::string m_report; // the report window's text once the cast has ended
    std::string m_states;

private:
    int Settled(int key)
    {
        if (m_idle <= kSettleFrames) {
            return 0;
        }
        m_idle = 0;
        return key;
    }

    PlayThrough& m_play;
    CGlobal& m_g;
    const int m_cancel;
    const bool m_miss;
    int m_calls = 0;
    int m_state = -1;
    int m_idle = 0;
};

class PlayFishingTest : public GlPlayThrough {
protected:
    // The pond's water, where no member of the party may stand.
    bool InWater(const ChrWork& chr) const
    {
        const sample_field::stFence water = sample_landmarks::PondFence();
        return chr.m_afPos[0] > water.x0 && chr.m_afPos[0] < water.x1 &&
               chr.m_afPos[1] > water.y0 && chr.m_afPos[1] < water.y1;
    }
    // New Game, and the README's way to the spot: down past the game
    // table's host to the middle of the pond's left edge, then right until
    // the rim stops the party.
    bool NewGameAtTheSpot(PlayThrough& play)
    {
        return play.ToTopMenu() && play.NewGame() && play.WalkVia(kToThePondsLeft) &&
               play.WalkUntilStopped(kRight);
    }
    // Fishes once from where the leader stands; false when the game did not
    // start or end.
    bool Fish(PlayThrough& play, Angler& angler)
    {
        return play.TapUntil([&] { return angler.Key(); }, [&] { return angler.Done(); }, 3000,
                             "the fishing did not start or end");
    }
};

// A newcomer walks to the pond as the README tells, is stopped at its rim,
// presses Space there, takes the rod and the worm, waits and strikes a
// person's reaction after the bite: the fish is landed into the inventory and
// the records the fishing notebook shows.
TEST_F(PlayFishingTest, TheREADMEsSpotLandsAFishStruckAReactionAfterTheBite)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(NewGameAtTheSpot(play)) << play.m_failure << LogTail();
    const int cancel = AssignCancelKey(*m_g, m_input);
    ASSERT_NE(cancel, 0);
    const sample_field::stFence water = sample_landmarks::PondFence();
    EXPECT_LT(water.x0 - Leader().m_afPos[0], 0.6f) << "stopped at the rim";
    EXPECT_EQ(m_g->m_wTalkTarget, kSpotTarget) << Leader().m_afPos[0] << ", "
                                               << Leader().m_afPos[1];

    int caught = 0;
    for (int fish = 0; fish < 2; ++fish) {
        caught += m_g->m_SaveData.m_Fish[fish].GetTotal();
    }
    Angler angler(play, *m_g, cancel, false);
    ASSERT_TRUE(Fish(play, angler)) << play.m_failure << angler.m_states << LogTail();
    EXPECT_EQ(angler.m_fieldPresses, 1) << "one Space starts it";
    EXPECT_GE(angler.m_waitedMs, kStrikeFromMs);
    EXPECT_LE(angler.m_waitedMs, kStrikeToMs);
    ASSERT_TRUE(angler.m_landedFish == 0 || angler.m_landedFish == 1) << angler.m_states;
    EXPECT_EQ(Held(angler.m_landedFish == 0 ? sample_fishing::kCarp : sample_fishing::kTrout), 1);
    const CPlayStats& record = m_g->m_SaveData.m_Fish[angler.m_landedFish];
    EXPECT_EQ(record.m_awCount[sample_fishing::kSpot], 1);
    EXPECT_EQ(record.m_wLargest, angler.m_landedSize);
    int after = 0;
    for (int fish = 0; fish < 2; ++fish) {
        after += m_g->m_SaveData.m_Fish[fish].GetTotal();
    }
    EXPECT_EQ(after, caught + 1);
}

// A bite that is not struck in time keeps the line out, however long the
// player waits; the README's press then reels in: "It got away.", and the
// bait is spent.
TEST_F(PlayFishingTest, AMissedBiteWaitsForThePressThatSaysItGotAway)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(NewGameAtTheSpot(play)) << play.m_failure << LogTail();
    const int cancel = AssignCancelKey(*m_g, m_input);
    ASSERT_NE(cancel, 0);

    Angler angler(play, *m_g, cancel, true);
    ASSERT_TRUE(Fish(play, angler)) << play.m_failure << angler.m_states << LogTail();
    EXPECT_GT(angler.m_waitedMs, kPatientMs) << "the line was still out";
    EXPECT_NE(angler.m_states.find(" 51 199 "), std::string::npos) << angler.m_states;
    EXPECT_EQ(angler.m_report, "It got away.");
    EXPECT_EQ(angler.m_landedFish, -1);
    EXPECT_EQ(Held(sample_fishing::kBait), sample_fishing::kBaits - 1);
}

// The party walks into the pond from its left and from below: the water's
// fence stops the leader at the rim, and no member stands in the water.
TEST_F(PlayFishingTest, ThePartyStopsAtThePondsRim)
{
    struct Approach {
        const char* name;
        std::vector<std::pair<float, float>> via;
        int way;
    };
    const Approach approaches[] = {
        {"from the left", kToThePondsLeft, kRight},
        {"from below", {{16.5f, -12.5f}, {19.2f, -12.5f}}, kUp},
    };
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    const sample_field::stFence water = sample_landmarks::PondFence();
    for (const Approach& approach : approaches) {
        ASSERT_TRUE(play.WalkVia(approach.via)) << approach.name << play.m_failure << LogTail();
        ASSERT_TRUE(play.WalkUntilStopped(approach.way))
            << approach.name << play.m_failure << LogTail();
        // The followers catch up with the leader.
        Frames(60);
        const float gap = approach.way == kRight ? water.x0 - Leader().m_afPos[0]
                                                 : water.y0 - Leader().m_afPos[1];
        EXPECT_GT(gap, 0.0f) << approach.name;
        EXPECT_LT(gap, 0.6f) << approach.name << ": stopped at the rim";
        for (int member = 0; member < sample_scene::kPartyMembers; ++member) {
            const ChrWork& chr = m_g->m_SaveData.m_ChrWork[member];
            EXPECT_FALSE(InWater(chr)) << approach.name << ", member " << member << " at "
                                       << chr.m_afPos[0] << ", " << chr.m_afPos[1];
        }
        // Back out on the way the leader came.
        play.WalkVia({approach.via.back()});
    }
}

} // namespace
