/*
 * Drives the turn hand-over of a battle in which two party members face two enemies, first through
 * ActivateAction and then through the multi-frame TeamRush offer. The fixture puts the battle at
 * step 30, gives it a small item table and lets a test force one actor's turn; the outcome is read
 * back from the step numbers, the actor's algo and its first target. The offer tests start one
 * step later, at 31, and walk its sub steps by calling TeamRush once per frame. A last test checks
 * which target words are accepted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "game/main/menu/cwindowwork.h"
#include "support/battle_cursor_fixture.h"
#include "support/item_table_writers.h"
#include "support/recording_script_sound.h"
#include "support/shown_text.h"
#include "system/log_capture.h"

namespace {

// Party members 0 and 1 face enemies 8 and 9 on an open grid; the item
// rules know the team rush (142) as an action on the other side.
class Activation : public BattleCursorTest {
protected:
    // The table is indexed by id, so 142 blank rows go in first to make the rush land on row 142,
    // and the row count must be 143 for that id to be in range.
    void SetUp() override
    {
        BattleCursorTest::SetUp();
        Place(0, 4.0f, 4.0f);
        Place(1, 6.0f, 4.0f);
        Place(8, 4.0f, 9.0f);
        Place(9, 7.0f, 9.0f);
        Actor(0)->m_wAiMode = 255;
        Actor(1)->m_wAiMode = 255;
        MagicData rush{};
        rush.flags = CBattle::kTargetOtherSide;
        rush.battle4[1] = 1;
        const int16_t reach = 30;
        // The field is raw bytes, so the 16-bit reach is copied in rather than assigned.
        std::memcpy(rush.battle8, &reach, sizeof(reach));
        MagicTableWriter table;
        for (int id = 0; id < 142; ++id) {
            table.Add(MagicData{}, "None", "");
        }
        m_magic = table.Add(rush, "Team Rush", "").Bytes();
        // The item rules only point into m_magic. The string has to stay alive and unchanged while
        // the pointer is set, which is why TearDown clears the pointer and the count before the
        // fixture goes away.
        m_g->m_ItemProc.m_apTable[kMagicTable] = reinterpret_cast<uint8_t*>(m_magic.data());
        m_g->m_ItemProc.m_aShape[kMagicTable].count = 143;
        m_battle->m_nStep = 30;
    }
    void TearDown() override
    {
        m_g->m_ItemProc.m_apTable[kMagicTable] = nullptr;
        m_g->m_ItemProc.m_aShape[kMagicTable].count = 0;
        BattleCursorTest::TearDown();
    }
    // Actor n casts (algo 6) its own art at `target`: area kind `area`,
    // EP cost `cost`, target flags `flags`.
    void Casting(int n, int target, uint8_t area, uint16_t cost, uint16_t flags = 0)
    {
        BtMagicData& art = Own(n, 2, area, 1, 30, flags | CBattle::kTargetOtherSide);
        art.m_awWord[4] = cost;
        Actor(n)->m_wAlgo = 6;
        Actor(n)->m_awTarget[0] = static_cast<uint16_t>(target);
        Actor(n)->m_nTargetCount = 1;
    }
    // The automatic battle hands the turn to actor n.
    void Force(int n)
    {
        m_battle->m_dwFlags |= 0x20;
        m_battle->m_anAutoWord[1] = n;
    }
    // The algo the actor runs or the one held back for its resources.
    uint16_t AlgoOf(int n)
    {
        // An action that needs its resources loaded is parked in the wait fields and has not
        // reached the actor yet, so the parked algo counts as the actor's when the wait is for
        // this actor.
        if (m_battle->m_nWaitState != 0 && m_battle->m_pWaitActor == Actor(n)) {
            return static_cast<uint16_t>(m_battle->m_nWaitAlgo);
        }
        return Actor(n)->m_wAlgo;
    }
    // Sound effects played with number n.
    int Played(int n) const
    {
        // The trailing space closes the number: 564 must not match a call that plays 5640.
        const std::string head = "SoundEffectPlay " + std::to_string(n) + " ";
        int count = 0;
        for (const std::string& call : m_sound.m_calls) {
            // Searching backwards from position 0 can match only at the start of the call, so this
            // is a starts-with test.
            count += call.rfind(head, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    std::string Activate()
    {
        return Capture([&] { m_battle->ActivateAction(); }).log;
    }

    RecordingScriptSound m_sound;

private:
    std::string m_magic;
};

TEST_F(Activation, CastsAndChargesOfEarlierTurns)
{
    struct Case {
        const char* name;
        int actor;
        uint8_t area;
        uint16_t cost;
        uint16_t flags;
        bool targetDown;
        int32_t step;    // after the activation
        uint16_t algo;   // of the actor
        uint16_t target; // its first target
    };
    // Algo 6 is the cast and 7 the action that follows it. With a cost of 500 the enemy still goes
    // on to 7, while the party member stays at 6 with its target 8. When target 8 has fallen, an
    // art of area kind 1 moves on to 9, unless its flags accept fallen units or its area kind is
    // 12.
    const Case cases[] = {
        {"an enemy always has the EP", 8, 1, 500, 0, false, 10, 7, 0},
        {"a party member short of EP asks again", 0, 1, 500, 0, false, 10, 6, 8},
        {"a fallen single target is replaced", 0, 1, 10, 0, true, 10, 7, 9},
        {"an art for fallen units keeps it", 0, 1, 10, CBattle::kTargetFallen, true, 10, 7, 8},
        {"an area art skips the check", 0, 12, 10, 0, true, 10, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the step at 10 and perhaps a parked action, so both are put back
        // before the next hand-over.
        m_battle->m_nStep = 30;
        m_battle->m_nWaitState = 0;
        m_battle->m_pWaitActor = nullptr;
        // Assigned rather than or-ed, so a knock-out from the case before does not linger.
        Actor(8)->Conditions() = c.targetDown ? kCondKO : 0;
        const int target = c.actor == 8 ? 0 : 8;
        Casting(c.actor, target, c.area, c.cost, c.flags);
        Force(c.actor);
        const std::string log = Activate();
        EXPECT_EQ(m_battle->m_nStep, c.step) << log;
        EXPECT_EQ(AlgoOf(c.actor), c.algo) << log;
        EXPECT_EQ(Actor(c.actor)->m_awTarget[0], c.target) << log;
        EXPECT_EQ(m_battle->m_anAutoWord[1], kTgtNone) << "the forced actor is taken";
    }
}

TEST_F(Activation, AnAutomaticBattleWithoutAForcedActorWaits)
{
    m_battle->m_dwFlags |= 0x20;
    m_battle->m_anAutoWord[1] = kTgtNone;
    Activate();
    EXPECT_EQ(m_battle->m_nStep, 30);

    // A held step must also leave the forced actor in its word. Actor 0 is still there afterwards,
    // ready to be taken once the hold ends.
    m_battle->m_wStepHold = 1;
    Force(0);
    Activate();
    EXPECT_EQ(m_battle->m_nStep, 30) << "the script holds the step";
    EXPECT_EQ(m_battle->m_anAutoWord[1], 0);
}

TEST_F(Activation, ADisabledActorIdles)
{
    // The hand-over still happens for a petrified actor and the step goes to 10 as usual; only the
    // kind of action changes.
    Actor(8)->Conditions() |= kCondPetrify;
    Force(8);
    Activate();
    EXPECT_EQ(m_battle->m_nStep, 10);
    EXPECT_EQ(Actor(8)->m_wActKind, 8) << "the idle action";
}

class TeamRushOffer : public Activation {
protected:
    void SetUp() override
    {
        // The base sets step 30, so it has to run before the step is moved on to 31.
        Activation::SetUp();
        m_battle->m_nCurrentActor = 0;
        m_battle->m_nStep = 31;
        m_battle->m_nSubStep = 0;
    }
    void Frame()
    {
        Capture([&] { m_battle->TeamRush(); });
    }
};

TEST_F(TeamRushOffer, TwoAbleMembersChooseATarget)
{
    Frame();
    ASSERT_EQ(m_battle->m_nStep, 31);
    EXPECT_EQ(m_battle->m_nSubStep, 1);
    EXPECT_EQ(m_battle->m_wChainMembers, 2);
    EXPECT_EQ(Actor(0)->m_wActKind, 9);
    EXPECT_EQ(Actor(0)->m_wActId, 142);
    // Bounded, so a sequence that gets stuck fails the assertion below instead of hanging the run.
    for (int i = 0; i < 40 && m_battle->m_nSubStep != 7; ++i) {
        Frame();
    }
    ASSERT_EQ(m_battle->m_nSubStep, 7) << "icons, banner and the cursor";
    EXPECT_EQ(Played(564), 2) << "an icon chime per member";

    Release();
    Press(kDecide);
    m_battle->m_anTarget[0] = 9;
    m_battle->m_anTarget[1] = 9;
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 32);
    EXPECT_EQ(m_battle->m_nSubStep, 0);
    // Either living enemy is accepted here, although the cursor was put on 9.
    EXPECT_TRUE(m_battle->m_anTarget[0] == 8 || m_battle->m_anTarget[0] == 9);
}

TEST_F(TeamRushOffer, OneAbleMemberGoesBackToTheMenu)
{
    Actor(1)->m_wFlags |= BtChrWork::kEmptySlot;
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 12);
    EXPECT_EQ(m_battle->m_nSubStep, 0);
}

TEST_F(TeamRushOffer, TheStopPromptsYesStopsAndNoGoesOn)
{
    struct Case {
        const char* line;
        int cursor;
        int32_t step;
        int32_t subStep;
    };
    // Yes ends the offer at step 12, sub step 0. No stays in step 31 and returns to sub step 6,
    // the one before the target choice at 7.
    for (const Case& c : {Case{"Yes", 0, 12, 0}, Case{"No", 1, 31, 6}}) {
        SCOPED_TRACE(c.line);
        m_battle->m_nStep = 31;
        m_battle->m_nSubStep = 7;
        Release();
        Press(kCancel);
        std::string log = Capture([&] { m_battle->TeamRush(); }).log;
        ASSERT_EQ(m_battle->m_nSubStep, 8) << log;
        // The Japanese text asks whether to stop the all-out attack.
        EXPECT_EQ(shown_text::Utf8(m_battle->m_szPrompt),
                  "#5C\x06\u4e00\u6589\u653b\u6483\u3092\u3084\u3081\u307e\u3059\u304b"
                  "\uff1f\u3000");
        EXPECT_EQ(shown_text::Missing(m_battle->m_szPrompt), "");
        ASSERT_NE(m_battle->m_YesNo.m_, nullptr);
        EXPECT_STREQ(m_battle->m_YesNo.GetItemText(c.cursor), c.line);
        CWindowWork& menu = *m_battle->m_YesNo.m_;
        // Marks the window open and past its fade, so the next call can take the decision without
        // window frames in between.
        menu.m_wFlags = static_cast<uint16_t>((menu.m_wFlags | kWorkOpen) & ~kWorkFadingIn);
        menu.m_nCursor = c.cursor;
        m_g->m_Pad.m_dwMenuWord = kMenuDecide;
        log = Capture([&] { m_battle->TeamRush(); }).log;
        // Cleared so that the decision does not carry over into the next case.
        m_g->m_Pad.m_dwMenuWord = 0;
        EXPECT_EQ(m_battle->m_nStep, c.step) << log;
        EXPECT_EQ(m_battle->m_nSubStep, c.subStep) << log;
    }
}

TEST(TargetWord, OnlyTheKnownCodesPass)
{
    // Actor numbers pass up to 22; the next loop starts with 23, the first one past the end.
    for (int32_t word : {kTgtNone, kTgtCell, kTgtInvalid, kTgtAreaCell, 0, 22}) {
        EXPECT_EQ(CBattle::CheckTargetWord(word), word);
    }
    for (int32_t word : {23, 255, -2, -13, 0x7FFFFFFF}) {
        const auto run = Capture([&] { EXPECT_EQ(CBattle::CheckTargetWord(word), kTgtInvalid); });
        EXPECT_NE(run.log.find("taken as nothing"), std::string::npos) << word;
    }
}

} // namespace
