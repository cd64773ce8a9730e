/*
 * Drives the battle's turn loop one frame at a time and checks which step it stops at. A test sets
 * m_nStep and m_nSubStep by hand, calls Frame, which runs TurnLoop once and returns its log, and
 * then looks at the step, the current actor and the side effects. The path covered starts with the
 * announcement (step 18), goes through the advance of the AT bar (19) to the AT bonus (9) and on
 * to step 30, with a detour to step 59 when a tutorial page opens. The bar has to be at rest
 * before the advance can finish, which is what Settle is for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "support/at_bar_fixture.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

// Side bits in m_wFlags. SetUp ORs them in, so whatever Use has already set there is kept.
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;

// A battle in the turn loop: party actor 0 and enemies 8 and 9 on the AT
// bar, actor 0 at its head.
class Turns : public AtBarTest {
protected:
    void SetUp() override
    {
        AtBarTest::SetUp();
        Use(0, 0)->m_wFlags |= kPartySide;
        Use(8, 40)->m_wFlags |= kEnemySide;
        Use(9, 70)->m_wFlags |= kEnemySide;
        // The actors are put to use before the bar is initialized, and the bar then comes to rest,
        // so that a test's first frame does not begin in the middle of an icon movement.
        Bar().Initialize();
        Settle();
        m_battle->m_nTopPhase = 4;
        m_battle->m_nCurrentActor = -1;
        m_battle->m_fFrameTime = 33.3f;
    }
    std::string Frame()
    {
        return Capture([&] { m_battle->TurnLoop(); }).log;
    }
    // The AT bonus of the head position.
    void ActiveBonus(uint8_t kind)
    {
        // Position 0 is the head of the bar, so the bonus belongs to the actor whose turn it is.
        // The slot must be active and not leaving to count.
        stAtBonusSlot& slot = Bonus().m_aSlot[0];
        slot.m_bActive = 1;
        slot.m_bLeaving = 0;
        slot.m_byPosition = 0;
        slot.m_byKind = kind;
    }
    // Runs the AT-bonus step for actor n until it hands over to step 30.
    std::string AwardTo(int n)
    {
        m_battle->m_nCurrentActor = n;
        // The award takes two frames: the first stays in step 9, the second hands over to step 30.
        // Both logs are joined for the caller.
        m_battle->m_nStep = 9;
        m_battle->m_nSubStep = 0;
        std::string log = Frame();
        EXPECT_EQ(m_battle->m_nStep, 9);
        log += Frame();
        EXPECT_EQ(m_battle->m_nStep, 30);
        return log;
    }

    // Collects the sound calls as text. It keeps them for the whole test, so a test that counts
    // calls per case clears the list first.
    RecordingScriptSound m_sound;
};

TEST_F(Turns, AnnouncementAndAdvanceRunInOneFrame)
{
    // A count past the first turn avoids the opening cross-fade, which would end this frame at
    // sub-step 1. The fields set below are leftovers of an earlier turn that the new turn has to
    // reset.
    m_battle->m_nTurnCount = 2;
    m_battle->m_nStep = 18;
    m_battle->m_aChrWork[8].m_byDone = 1;
    m_battle->m_aChrWork[9].m_wLastAttacker = 3;
    m_battle->m_MagMenu.m_nMemKind = CBattleMagMenu::kArts;
    m_battle->AddChainMember(8, false);
    std::string log = Frame();
    EXPECT_NE(log.find("▼ [0] actor 0の出番"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_nStep, 19);
    EXPECT_EQ(m_battle->m_nSubStep, 2);
    EXPECT_EQ(m_battle->m_nCurrentActor, 0) << "the head after the advance";
    EXPECT_EQ(m_battle->m_anBattleWord[CBattle::kWordTurnStarted], 1);
    EXPECT_EQ(m_battle->m_aChrWork[8].m_byDone, 0);
    EXPECT_EQ(m_battle->m_aChrWork[9].m_wLastAttacker, 255);
    EXPECT_EQ(m_battle->m_byLastHit, 255);
    EXPECT_EQ(m_battle->m_MagMenu.m_nMemKind, 0) << "the list forgets its place";
    EXPECT_EQ(m_battle->m_wChainMembers, 0);
    EXPECT_EQ(m_battle->m_nLastPreset, 6) << "the turn's camera preset";

    // Once the bar rests the turn moves on to the AT bonus.
    Settle();
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 9);

    // Actor 0 acted: the next turn is the enemy's.
    Actor(0)->m_nAT = 100;
    // The actor and the bar each hold the AT, so both are changed. At 100, actor 0 falls behind
    // the enemies that began at 40 and 70, and actor 8 comes to the head.
    Bar().SetChrAT(Actor(0), 100);
    m_battle->m_nStep = 18;
    m_battle->m_nSubStep = 0;
    log = Frame();
    EXPECT_NE(log.find("▼ [8] actor 8の出番"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_nCurrentActor, 8);
    EXPECT_EQ(m_battle->m_nPrevActor, 0);
    EXPECT_EQ(m_battle->m_nLastPartyActor, -1) << "an enemy's turn";
}

TEST_F(Turns, TheFirstTurnCrossFadesAndMovesTheCameraAtOnce)
{
    m_battle->m_nStep = 18;
    Frame();
    EXPECT_EQ(m_battle->m_nSubStep, 1) << "the frame ends after the cross-fade starts";
    EXPECT_TRUE(m_g->m_Capture.IsFading());
    EXPECT_EQ(m_battle->m_nLastPreset, 0) << "no camera preset before the cross-fade";
    // Hidden between the two frames, so the check below shows that it is the second frame that
    // makes the body visible.
    m_bodies[8].m_wFlags |= CBattle::kBodyHiddenFlag;
    Frame();
    EXPECT_EQ(m_battle->m_nLastPreset, 6);
    EXPECT_EQ(m_bodies[8].m_wFlags & CBattle::kBodyHiddenFlag, 0) << "every actor is shown";
}

TEST_F(Turns, ABarWithoutANextIconStillAnnounces)
{
    // With both enemies taken off the bar and their slots emptied, actor 0 is the last one left
    // and nobody follows it. The log then shows 255 for the missing actor, and the turn must start
    // all the same.
    for (int n : {8, 9}) {
        Bar().HideChrIcons(Actor(n));
        Actor(n)->m_wFlags |= BtChrWork::kEmptySlot;
    }
    Bar().Rearrange(0);
    m_battle->m_nStep = 18;
    m_battle->m_nTurnCount = 1;
    const std::string log = Frame();
    EXPECT_NE(log.find("▼ [255] の出番"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_anBattleWord[CBattle::kWordTurnStarted], 1);
    EXPECT_EQ(m_battle->m_nStep, 19);
}

TEST_F(Turns, ATBonusAwards)
{
    struct Case {
        const char* name;
        int actor;
        uint8_t kind;
        uint32_t maxHP;
        uint32_t condition;
        uint32_t hpAfter; // from 1 HP
        uint16_t cpAfter; // from 0 CP
    };
    // Kind 1 gives a tenth of the max HP but at least 1: with 100 it is 10, so 1 HP becomes 11,
    // while with 5 the tenth is below one point and still gives 1. Kind 2 gives half, so 1 becomes
    // 51. STEALTH blocks the award for the enemy but not for the party member.
    const Case cases[] = {
        {"kind 1 at 5 max HP gives 1 HP", 0, 1, 5, 0, 2, 0},
        {"kind 2 gives half the max HP", 0, 2, 100, 0, 51, 0},
        {"kind 5 gives 10 CP", 0, 5, 100, 0, 1, 10},
        {"a STEALTH enemy gets nothing", 8, 1, 100, kCondStealth, 1, 0},
        {"a STEALTH party member gets it", 0, 1, 100, kCondStealth, 11, 0},
        {"kind 8 acts elsewhere", 0, 8, 100, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BtChrWork* actor = Actor(c.actor);
        actor->m_Status.m_dwMaxHP = c.maxHP;
        actor->m_Status.m_dwHP = 1;
        actor->m_Status.m_wCP = 0;
        actor->m_Status.m_nMaxCP = 200;
        // Actor 0 is used by several cases, so its STEALTH from one case must not reach the next.
        m_battle->ClearConditions(actor);
        if (c.condition != 0) {
            m_battle->SetCondition(actor, nullptr, c.condition, 3, 0);
        }
        ActiveBonus(c.kind);
        m_sound.m_calls.clear();
        AwardTo(c.actor);
        EXPECT_EQ(actor->m_Status.m_dwHP, c.hpAfter);
        EXPECT_EQ(actor->m_Status.m_wCP, c.cpAfter);
        const bool awarded = c.hpAfter != 1 || c.cpAfter != 0;
        // The chime is quieter under the actor's turn voice.
        const auto chimes = std::count_if(m_sound.m_calls.begin(), m_sound.m_calls.end(),
                                          [](const std::string& call) {
                                              return call == "SoundEffectPlay 568 1 0 100 0 35 0" ||
                                                     call == "SoundEffectPlay 568 1 0 40 0 35 0";
                                          });
        // Exactly one chime goes with an award and none with a case that changes nothing, so a
        // chime played twice fails too.
        EXPECT_EQ(chimes, awarded ? 1 : 0);
    }
}

TEST_F(Turns, AKindTwoBattleTeachesTheBarFirstAndTheBonusOnlyWithABonusAtTheHead)
{
    m_battle->m_nTutorialKind = 2;
    m_battle->SetTutorialPages();
    m_g->m_SaveData.m_TutorialSteps = 0;
    m_battle->m_nStep = 19;
    m_battle->m_nSubStep = 2;
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 59);
    EXPECT_EQ(m_battle->m_wTutorialPage, 0x1);
    EXPECT_EQ(m_battle->m_nTutorialStep, 19) << "the advance comes back after the page";
    EXPECT_EQ(m_battle->m_nTutorialSubStep, 2);

    // A later turn without an AT bonus at the head goes on to the bonus step.
    m_battle->CloseTutorial();
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 9);

    m_battle->m_nStep = 19;
    m_battle->m_nSubStep = 2;
    ActiveBonus(1);
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 59);
    EXPECT_EQ(m_battle->m_wTutorialPage, 0x4);
    EXPECT_EQ(m_g->m_SaveData.m_TutorialSteps, 0x1 | 0x4);
}

TEST_F(Turns, UnhandledStepsEndTheAction)
{
    // Numbers without a handler, both inside the range in use and far beyond it. The loop must log
    // the step and end the action rather than stay there, and it gets as far as step 61 within the
    // same frame.
    for (int step : {11, 20, 22, 24, 99}) {
        SCOPED_TRACE(step);
        m_battle->m_nStep = step;
        m_battle->m_nSubStep = 3;
        const std::string log = Frame();
        EXPECT_EQ(m_battle->m_nStep, 61) << "the end check ran";
        const std::string line = "step " + std::to_string(step) + " has no handler";
        const size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "logged once";
    }
}

TEST_F(Turns, StepTwentyEightIsSeenAsTwentyNine)
{
    m_battle->m_nStep = 28;
    // A sub-step other than 0 shows that the change to step 29 also starts that step from its
    // beginning.
    m_battle->m_nSubStep = 2;
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 29);
    EXPECT_EQ(m_battle->m_nSubStep, 0);
}

} // namespace
