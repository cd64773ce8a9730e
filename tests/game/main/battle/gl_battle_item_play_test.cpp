#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle_play_watch.h"
#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "support/sample_camp.h"
#include "support/sample_fishing.h"
#include "support/sample_shops.h"

using namespace battle_act;
using namespace battle_turn;

namespace {

constexpr int kMostFrames = 3000;
constexpr int32_t kTonics = 9;
constexpr uint32_t kShort = 150;

// Plays the first party turn of the sample battle as a player holding what
// the villager, the shop and the new game give (tonics, a herb, the meal,
// the fishing rod) would: each member is put 150 HP short at the first
// command ring; the ring turns to Item; the list's tabs are looked through
// with the next-tab key and back, then Decide takes the first line of the
// first tab and Decide again the member under the target cursor. At the
// party's next command ring the battle is decided as won.
struct ItemWatch : BattlePlayWatch {
    ItemWatch(CGlobal& g, FakeInputSource& input, int decide, int turn, int nextTab, int prevTab)
        : BattlePlayWatch(g, input, kMostFrames), decide(decide), turn(turn), nextTab(nextTab),
          prevTab(prevTab)
    {
    }
    void Play(CBattle& battle) override
    {
        if (battle.m_nTopPhase != 4) {
            return;
        }
        const int32_t step = battle.m_nStep;
        const int32_t actor = battle.m_nCurrentActor;
        const bool party = actor >= 0 && actor < 4;
        if (step == kStepTutorial) {
            Tap(decide);
            return;
        }
        if (party && step == kStepCommand && !lowered) {
            // Each member 150 HP short of its maximum: a tonic's 100 HP all
            // count.
            for (int n = 0; n < 4; ++n) {
                PartyParameter& status = battle.m_aChrWork[n].m_Status;
                if (!battle.m_aChrWork[n].IsEmptySlot() && status.m_dwMaxHP > kShort) {
                    status.m_dwHP = status.m_dwMaxHP - kShort;
                }
            }
            lowered = true;
        }
        if (chosen && target < 4) {
            // The first rise of the target's HP is the tonic's.
            const uint32_t hp = battle.m_aChrWork[target].m_Status.m_dwHP;
            if (healed < 0 && hp > lastHp) {
                healed = static_cast<int64_t>(hp) - lastHp;
            }
            if (hp != lastHp) {
                changes += std::to_string(static_cast<int64_t>(hp) - lastHp) + " (step " +
                           std::to_string(step) + ", actor " + std::to_string(actor) + ") ";
            }
            lastHp = hp;
        }
        if (party && step == kStepCommand && chosen) {
            battle.m_byEndKind = 0;
            battle.m_nTopPhase = 11;
            battle.m_nSubStep = 0;
            done = true;
            return;
        }
        if (!party || chosen) {
            Tap(0);
            return;
        }
        if (step == kStepCommand) {
            Tap(battle.m_MainMenu.GetCursor() == CBattleMainMenu::kItem ? decide : turn);
        } else if (step == kStepList) {
            Browse(battle);
        } else if (step == kStepSelection || step == kStepTarget) {
            Tap(decide);
        } else if (step == kStepWaitAction) {
            const BtChrWork& work = battle.m_aChrWork[actor];
            kind = work.m_wActKind;
            id = work.m_wActId;
            target = work.m_wMainTarget;
            if (target < 4) {
                lastHp = battle.m_aChrWork[target].m_Status.m_dwHP;
            }
            chosen = true;
        } else {
            Tap(0);
        }
    }
    // Notes the lines of each tab once, going right through all of them
    // and back to the first, then decides there.
    void Browse(CBattle& battle)
    {
        if (pressed) {
            Tap(0);
            return;
        }
        const CBattleMagMenu& list = battle.m_MagMenu;
        if (list.m_ == nullptr) {
            return;
        }
        const int32_t tab = list.m_->m_nTab;
        if (tabs.count(tab) == 0) {
            std::vector<std::string>& lines = tabs[tab];
            for (int i = 0; i < list.m_->m_nLineCount; ++i) {
                lines.emplace_back(list.GetItemText(i));
            }
        }
        if (static_cast<int32_t>(tabs.size()) < list.m_->m_nTabCount) {
            Tap(nextTab);
        } else if (tab != 0) {
            Tap(prevTab);
        } else {
            Tap(decide);
        }
    }

    int decide;
    int turn;
    int nextTab;
    int prevTab;
    bool chosen = false;
    std::map<int32_t, std::vector<std::string>> tabs;
    uint16_t kind = 0xFFFF;
    uint16_t id = 0;
    uint16_t target = 0xFFFF;
    bool lowered = false;
    uint32_t lastHp = 0;
    int64_t healed = -1;
    std::string changes; // the target's HP changes from the choice on
};

// A new game walked into the sample battle, on the play command's data and
// on the sample-data tool's output.
using GlBattleItemPlay = GlPlayOrToolDataTest;

TEST_P(GlBattleItemPlay, ATonicFromTheItemListHealsTheMemberChosen)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    const int nextTab = Key(0x20);
    const int prevTab = Key(0x10);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    // What the villager, the goods shop and the new game hand over.
    m_g->m_ItemProc.AddItem(sample_camp::kTonic, kTonics);
    m_g->m_ItemProc.AddItem(sample_shops::kHerb, 1);
    m_g->m_ItemProc.AddItem(sample_camp::kMeal, 1);
    ASSERT_GE(m_g->m_ItemProc.GetItemNum(sample_fishing::kRod, 0), 1) << "the new game's rod";
    ItemWatch watch(*m_g, m_input, decide, up, nextTab, prevTab);
    const std::string log = RunBattle();

    // "Items" lists what may be used in battle, "Heal" the meal; the rod,
    // which does nothing in battle, is under no tab.
    using Lines = std::vector<std::string>;
    EXPECT_EQ(watch.tabs[0], (Lines{"Tonic", "Herb"}));
    EXPECT_EQ(watch.tabs[1], (Lines{"Meal"}));
    EXPECT_EQ(watch.tabs.count(2) != 0 ? watch.tabs[2] : Lines{}, Lines{});
    ASSERT_TRUE(watch.done) << log.substr(0, 4000);

    // The tonic goes to the member under the cursor and heals it.
    EXPECT_EQ(watch.kind, kActItem);
    EXPECT_EQ(watch.id, sample_camp::kTonic);
    ASSERT_LT(watch.target, 4);
    EXPECT_EQ(watch.healed, sample_camp::kTonicHeal) << watch.changes;
    EXPECT_EQ(m_g->m_ItemProc.GetItemNum(sample_camp::kTonic, 0), kTonics - 1);
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleItemPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
