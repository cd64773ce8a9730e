#include <gtest/gtest.h>

#include <vector>

#include "game/play_through_fixture.h"
#include "support/sample_records.h"

namespace {

// The chain past the door, met from a new game as the README sends the
// player (left past the door, up into the chain), and won with attacks and
// the combination craft: its three battles run one after the other, the
// accolade "Chain Fighter" is earned, and the five slimes, their EXP
// doubled by the chain's two bonuses, take every member still standing
// from level 3 to level 7.
TEST_F(GlPlayThrough, TheChainOfThreeEarnsChainFighterAndTakesThePartyToLevelSeven)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    const CSSaveData& save = m_g->m_SaveData;
    ASSERT_EQ(m_g->IsRecordUnlocked(sample_records::kChainFighter), 0);
    // Round the door (its block reaches about two units from its middle),
    // then up at the chain's first symbol from behind it.
    ASSERT_TRUE(play.WalkIntoBattle({{12.0f, -3.2f},
                                     {sample_scene::kChainX + 0.5f, -3.2f},
                                     {sample_scene::kChainX + 0.5f, sample_scene::kChainY}}))
        << play.m_failure << LogTail();
    ASSERT_EQ(m_g->m_byTouchCount & 0x0F, sample_scene::kChainRows) << "the chain's three listed";
    const uint16_t victories = save.m_InheritBlock[CSSaveData::kCounterVictories];
    ASSERT_TRUE(play.WinBattle([] {})) << play.m_failure << LogTail();

    EXPECT_EQ(save.m_InheritBlock[CSSaveData::kCounterVictories], victories + 1);
    EXPECT_NE(m_g->IsRecordUnlocked(sample_records::kChainFighter), 0) << "Chain Fighter";
    for (const int chr : {sample_scene::ChainChr(), sample_scene::ChainCompanionChr(0),
                          sample_scene::ChainCompanionChr(1)}) {
        EXPECT_NE(save.m_ObjectWork[chr].m_wFlags & ObjectWork::kFlagNotInUse, 0)
            << "chain symbol " << chr << " is gone";
    }
    const auto standing = StandingMembers();
    for (const auto& [n, member] : standing) {
        EXPECT_EQ(member->m_wLevel, 7) << "member " << n << " with " << member->m_nExp << " EXP";
    }
    EXPECT_FALSE(standing.empty());
}

} // namespace
