#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/play_through_fixture.h"

using namespace battle_turn;

namespace {

constexpr int32_t kPhaseTurns = 4;
constexpr int32_t kPhaseResults = 6;
constexpr int32_t kArtTabs = 4;

class PlaySparkTest : public GlPlayThrough {};

// What one member's Spark did: the Arts tab it stood under, and whether an
// enemy's HP fell while it ran.
struct Cast {
    int32_t tab = -1;
    bool hit = false;
};

// The enemies' HP, by battle slot.
std::map<int, uint32_t> EnemyHp(const CBattle& battle)
{
    std::map<int, uint32_t> hp;
    for (int n = 0; n < CBattle::kActors; ++n) {
        const BtChrWork& unit = battle.m_aChrWork[n];
        if (!unit.IsEmptySlot() && (unit.m_wFlags & CBattle::kSideEnemyBit) != 0) {
            hp[n] = unit.m_Status.m_dwHP;
        }
    }
    return hp;
}

// The Arts list's line of the art, or -1.
int32_t SparkLine(const CBattleMagMenu& list)
{
    for (int32_t i = 0; i < list.m_->m_nLineCount; ++i) {
        if (list.m_->m_pdwValues[i] == sample_battle::kMemberArt) {
            return i;
        }
    }
    return -1;
}

// The red monster's battle after the villager's tonics: the first command
// uses a tonic, then each member's next command opens Arts and casts Spark
// on the enemy the cursor offers. Every member finds Spark under "Attack",
// and every cast takes HP off an enemy: the tonic's use leaves the art as it
// was.
TEST_F(PlaySparkTest, EveryMembersSparkIsAnAttackThatHitsAnEnemy)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WalkToVillager()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.TalkToVillager([] {})) << play.m_failure << LogTail();
    ASSERT_GT(Held(sample_camp::kTonic), 0);
    ASSERT_TRUE(play.WalkIntoMonster()) << play.m_failure << LogTail();

    bool tonicUsed = false;
    std::map<uint16_t, Cast> casts; // by character number
    int32_t casting = -1;           // the character whose Spark runs
    std::map<int, uint32_t> before;
    int tabPresses = 0;
    play.m_battleKeyFor = [&]() -> int {
        const CBattle& battle = *m_g->m_pBattle;
        if (battle.m_nTopPhase == kPhaseResults) {
            return play.DecideKey();
        }
        const int32_t actor = battle.m_nCurrentActor;
        if (battle.m_nTopPhase != kPhaseTurns || actor < 0 || actor >= 4) {
            return 0;
        }
        const uint16_t chr = battle.m_aChrWork[actor].m_wChrNo;
        switch (battle.m_nStep) {
        case kStepCommand: {
            casting = -1;
            tabPresses = 0;
            const int16_t want = !tonicUsed            ? CBattleMainMenu::kItem
                                 : casts.contains(chr) ? CBattleMainMenu::kAttack
                                                       : CBattleMainMenu::kArts;
            return battle.m_MainMenu.GetCursor() == want ? play.DecideKey() : play.Way(0);
        }
        case kStepList: {
            const CBattleMagMenu& list = battle.m_MagMenu;
            if (list.m_ == nullptr) {
                return 0;
            }
            if (battle.m_MainMenu.GetResult() == CBattleMainMenu::kItem) {
                if (list.m_->m_nLineCount == 0) {
                    return play.NextTabKey();
                }
                tonicUsed = true;
                return play.DecideKey();
            }
            // Spark's tab is the first that lists it; the cursor stands on
            // the list's first line.
            if (SparkLine(list) != 0 && tabPresses < kArtTabs) {
                ++tabPresses;
                return play.NextTabKey();
            }
            casts[chr].tab = list.m_->m_nTab;
            casting = chr;
            before = EnemyHp(battle);
            return play.DecideKey();
        }
        case kStepSelection:
        case kStepTarget:
        case kStepTutorial:
            return play.DecideKey();
        default:
            return 0;
        }
    };
    play.m_onBattleFrame = [&] {
        if (casting < 0) {
            return;
        }
        for (const auto& [slot, hp] : EnemyHp(*m_g->m_pBattle)) {
            casts[static_cast<uint16_t>(casting)].hit |= before.contains(slot) && hp < before[slot];
        }
    };
    ASSERT_TRUE(play.WinBattle(nullptr)) << play.m_failure << LogTail();
    play.m_battleKeyFor = nullptr;
    play.m_onBattleFrame = nullptr;

    EXPECT_TRUE(tonicUsed);
    for (uint16_t chr = 0; chr < sample_battle::kPartyMembers; ++chr) {
        ASSERT_TRUE(casts.contains(chr)) << "member " << chr << " cast no Spark";
        EXPECT_EQ(casts[chr].tab, 0) << "member " << chr << "'s Spark is not under \"Attack\"";
        EXPECT_TRUE(casts[chr].hit) << "member " << chr << "'s Spark hit no enemy";
    }
}

} // namespace
