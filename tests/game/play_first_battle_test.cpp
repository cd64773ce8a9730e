#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/play_through_fixture.h"
#include "support/sample_combo_craft.h"

using namespace battle_act;
using namespace battle_turn;

namespace {

// An action the battle started: its actor, kind and id.
struct Action {
    int32_t actor;
    uint16_t kind;
    uint16_t id;
};

// Whether `actions` hold one of `kind` with `id` (any, when negative) by
// `actor` (any, when negative).
bool Took(const std::vector<Action>& actions, uint16_t kind, int32_t id, int32_t actor = -1)
{
    for (const Action& action : actions) {
        if (action.kind == kind && (id < 0 || action.id == id) &&
            (actor < 0 || action.actor == actor)) {
            return true;
        }
    }
    return false;
}

// The README's first battle from a new game, the villager's tonics taken
// first: the combination craft's partners take "Twin Strike" (Craft,
// "Combine" tab), the other turns Attack, the craft "Slash" from the Craft
// list's first tab and a tonic from the Item list; then member 0's S-Break
// "Storm Edge" is called with A held, then B, and attacks beat the slimes.
// The party comes out of it at level 4. The members are given 100 CP at
// the battle's first command, and member 0 again for its S-Break, as the
// two slimes alone may not give them.
TEST_F(GlPlayThrough, TheFirstBattleTakesEachCommandTheReadmeNamesAndGainsALevel)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WalkToVillager()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.TalkToVillager([] {})) << play.m_failure << LogTail();
    ASSERT_EQ(Held(sample_camp::kTonic), 3);
    const CSSaveData& save = m_g->m_SaveData;
    std::vector<uint16_t> levels;
    for (int n = 0; n < CItemProc::GetPartyNum(); ++n) {
        levels.push_back(save.m_PartyParam[save.m_Party[n]].m_wLevel);
    }

    ASSERT_TRUE(play.WalkIntoMonster()) << play.m_failure << LogTail();
    play.m_plan = {CBattleMainMenu::kAttack, CBattleMainMenu::kCraft, CBattleMainMenu::kItem};
    play.m_callSBreak = true;
    std::vector<Action> actions;
    int32_t lastActor = -1;
    bool charged = false;
    bool recharged = false;
    // The actor and step at each change, with the actor's CP, for a
    // failure's message.
    std::string trace;
    std::string traced;
    play.m_onBattleFrame = [&] {
        CBattle& battle = *m_g->m_pBattle;
        const int32_t actor = battle.m_nCurrentActor;
        // The crafts' and the S-Break's CP: every member's at the first
        // command, member 0's again once the plan is done.
        const bool sBreakNext = play.m_plan.empty() && !play.m_sBreakCalled;
        if (battle.m_nStep == kStepCommand && (!charged || (sBreakNext && !recharged))) {
            for (int n = 0; n < (charged ? 1 : 4); ++n) {
                BtChrWork& member = battle.m_aChrWork[n];
                member.m_Status.m_wCP = 100;
                battle.UpdateSBreakButton(&member, 0);
            }
            recharged = charged && sBreakNext;
            charged = true;
        }
        if (battle.m_nStep == kStepWaitAction && actor != lastActor && actor >= 0 &&
            actor < CBattle::kActors) {
            const BtChrWork& work = battle.m_aChrWork[actor];
            actions.push_back({actor, work.m_wActKind, work.m_wActId});
        }
        lastActor = battle.m_nStep == kStepWaitAction ? actor : -1;
        const std::string now = std::to_string(actor) + ":" + std::to_string(battle.m_nStep);
        if (now != traced) {
            traced = now;
            trace += now + "(" +
                     std::to_string(actor >= 0 && actor < CBattle::kActors
                                        ? battle.m_aChrWork[actor].m_Status.m_wCP
                                        : 0) +
                     ") ";
        }
    };
    ASSERT_TRUE(play.WinBattle([] {})) << play.m_failure << trace;
    play.m_onBattleFrame = nullptr;

    EXPECT_TRUE(play.m_plan.empty()) << play.m_plan.size() << " planned commands were not taken";
    EXPECT_TRUE(Took(actions, kActAttack, -1)) << "Attack";
    EXPECT_TRUE(Took(actions, kActCraft, sample_battle::kMemberCraft)) << "Slash";
    EXPECT_TRUE(Took(actions, kActItem, sample_camp::kTonic)) << "a tonic";
    EXPECT_EQ(Held(sample_camp::kTonic), 2);
    EXPECT_TRUE(play.m_sBreakCalled);
    EXPECT_TRUE(Took(actions, kActSCraft, sample_battle::kMemberSCraft, 0)) << "Storm Edge";
    EXPECT_TRUE(play.m_craftUsed) << "Twin Strike";
    EXPECT_EQ(play.m_craftId, sample_combo_craft::kComboCraft);
    const auto standing = StandingMembers();
    for (const auto& [n, member] : standing) {
        EXPECT_EQ(levels[n], 3) << "member " << n << " starts at level 3";
        EXPECT_EQ(member->m_wLevel, 4) << "member " << n << " with " << member->m_nExp << " EXP";
    }
    EXPECT_FALSE(standing.empty());
}

} // namespace
