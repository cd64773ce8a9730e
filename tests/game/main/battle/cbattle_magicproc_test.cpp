/*
 * Checks two kinds of battle process that advance frame by frame: the one that moves an action's
 * targets about, and the throwing back of attacks, along with the automatic revival. MoveProcess
 * fills m_MoveProc by hand and ticks it until its type falls to 0, which means that it has ended.
 * Reflection drives StepReflect together with the units' algos and notes when things happen. Time
 * is the sum of m_fFrameTime over the steps, so the tests do not depend on a clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "support/battle_ai_fixture.h"

namespace {

constexpr int kActing = 8;

// The acting unit 8 aims at targets standing around cell (8, 8).
class MoveProcess : public BattleAiTest {
protected:
    void SetUp() override
    {
        BattleAiTest::SetUp();
        // Six cells away from the target cell, so the acting unit does not stand in the way of the
        // targets.
        Place(kActing, 8.0f, 14.0f);
        Actor(kActing)->m_anTargetCell[0] = 8;
        Actor(kActing)->m_anTargetCell[1] = 8;
        Own(kActing, 0, 0x10, 1, 20);
        Actor(kActing)->m_wActKind = 2; // an art: no evasion roll
        Actor(kActing)->m_wActId = 1000;
    }

    void Targets(std::initializer_list<int> list)
    {
        BtChrWork* a = Actor(kActing);
        // Only the count is reset. Older entries behind it stay in the array, and an empty list
        // leaves the action without targets.
        a->m_nTargetCount = 0;
        for (int n : list) {
            a->m_awTarget[a->m_nTargetCount++] = static_cast<uint16_t>(n);
        }
    }

    void Start(int16_t type, int32_t p1, int32_t p2, int32_t p3)
    {
        // State 0 makes the process begin at its first step, even if an earlier one was still
        // under way.
        m_battle->m_MoveProc.m_nState = 0;
        m_battle->m_MoveProc.m_nType = type;
        m_battle->m_MoveProc.m_anParam[0] = p1;
        m_battle->m_MoveProc.m_anParam[1] = p2;
        m_battle->m_MoveProc.m_anParam[2] = p3;
    }

    // Steps the process until it ends or `limit` ms pass; the ms it ran.
    float Run(float limit)
    {
        // The limit is tested before each tick, so the result can pass it by up to one frame.
        // m_fFrameTime must be above zero, or a process that does not end would loop forever.
        float ms = 0.0f;
        while (m_battle->m_MoveProc.m_nType != 0 && ms < limit) {
            m_battle->TickMagicProc(Actor(kActing));
            ms += m_battle->m_fFrameTime;
        }
        return ms;
    }
};

TEST_F(MoveProcess, DragWithoutSpeedJumpsToItsEndInTheFirstStep)
{
    struct Case {
        const char* name;
        int16_t type;
        float height;
    };
    const Case cases[] = {{"type 1 draws into the centre", 1, 0.0f},
                          {"type 2 lifts by two units", 2, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three units to the left of the centre (8, 8). Type 1 has to bring that distance to 0;
        // type 2 must keep the 3 and change only the height.
        Place(0, 5.0f, 8.0f);
        Targets({0});
        // The first parameter, the speed, is zero, which makes a single tick enough. The sign of
        // the third one differs between drawing in and lifting.
        Start(c.type, 0, 0, c.type == 1 ? 1000 : -1000);
        m_battle->TickMagicProc(Actor(kActing));
        const CVector& p = Pos(0);
        EXPECT_FLOAT_EQ(p.y, c.height);
        // Leaves the height out, so that the lift does not count as distance.
        const float planar = std::hypot(p.x - 8.0f, p.z - 8.0f);
        EXPECT_NEAR(planar, c.type == 1 ? 0.0f : 3.0f, 1e-4f) << "rotated, not moved away";
        EXPECT_EQ(m_battle->m_MoveProc.m_nType, 0) << "every target is done: the process ends";
    }
}

TEST_F(MoveProcess, GatherFindsSeparateCellsAndLeavesATargetWithoutOne)
{
    LoadRows({
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        "..0...........1..",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
    });
    // The rows contain no 8, so the acting unit is placed after them.
    Place(kActing, 8.0f, 14.0f);
    Targets({0, 1});
    Start(3, 4000, 0, 0);
    // The five seconds are only a guard; the type checked next shows that the process ended by
    // itself.
    Run(5000.0f);
    EXPECT_EQ(m_battle->m_MoveProc.m_nType, 0);
    const CVector a = Pos(0);
    const CVector b = Pos(1);
    // Both targets start 6 columns from the centre, at x 2 and x 14, so anything below 6 means
    // that they moved inwards.
    EXPECT_LT(std::abs(a.x - 8.0f), 6.0f) << "target 0 was pulled in";
    EXPECT_LT(std::abs(b.x - 8.0f), 6.0f) << "target 1 was pulled in";
    EXPECT_FALSE(a.x == b.x && a.z == b.z) << "two targets never share a cell";

    // Boxed in by walls, the target has no cell to go to and stays.
    LoadRows({
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".#.#.............",
        ".#0#.............",
        ".###.............",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
    });
    Place(kActing, 8.0f, 14.0f);
    // Closes everything outside the 3 x 3 block around (2, 8). Inside the block, the rows above
    // have already closed all but the target's own cell and (2, 7).
    for (int x = 0; x < 17; ++x) {
        for (int z = 0; z < 17; ++z) {
            const bool nearTarget = std::abs(x - 2) <= 1 && std::abs(z - 8) <= 1;
            if (!nearTarget) {
                m_battle->m_abGridFile[4 + 17 * z + x] = 1;
            }
        }
    }
    // Closes (2, 7), the last way out: byte 4 + 119 + 2 = 125.
    m_battle->m_abGridFile[4 + 17 * 7 + 2] = 1;
    Targets({0});
    Start(3, 4000, 0, 0);
    Run(5000.0f);
    // Compared exactly, since even a small shift would mean that the target had been moved.
    EXPECT_EQ(Pos(0).x, 2.0f);
    EXPECT_EQ(Pos(0).z, 8.0f);
}

TEST_F(MoveProcess, VortexWithoutSpeedStillShrinksForItsTime)
{
    Place(0, 5.0f, 8.0f);
    Targets({0});
    Start(4, 0, 90000, 0);
    // Run returns 1500 or more only if the limit stopped it, so the vortex cannot have ended early
    // although its speed is zero.
    EXPECT_GE(Run(1500.0f), 1500.0f);
    EXPECT_NE(m_battle->m_MoveProc.m_nType, 0) << "still running after 1,500 ms";
    // Carries on with the same process, because Start was not called again.
    Run(5000.0f);
    EXPECT_EQ(m_battle->m_MoveProc.m_nType, 0);
    EXPECT_NE(m_bodies[0].m_wFlags & CBattle::kBodyHiddenFlag, 0) << "swirled away and hidden";
}

TEST_F(MoveProcess, HoldStaysAndAnUnknownTypeEndsAtOnce)
{
    // With no targets at all, the hold must still not take itself for finished.
    Targets({});
    Start(5, 0, 0, 0);
    Run(1000.0f);
    EXPECT_EQ(m_battle->m_MoveProc.m_nType, 5) << "busy until another process starts";
    // Starts over the hold that is still running; a single tick must clear the unknown type.
    Start(7, 0, 0, 0);
    const std::string log = LogOf([&] { m_battle->TickMagicProc(Actor(kActing)); });
    EXPECT_EQ(m_battle->m_MoveProc.m_nType, 0);
    EXPECT_NE(log.find("unknown"), std::string::npos) << log;
}

// Reflection: party actors 0 and 1 act on enemies 8 and 9.
class Reflection : public BattleAiTest {
protected:
    void SetUp() override
    {
        BattleAiTest::SetUp();
        // The units stand at x 2, 3, 10 and 11 on row 8, one to a cell.
        for (int n : {0, 1, 8, 9}) {
            Place(n, static_cast<float>(2 + n), 8.0f);
            Actor(n)->m_wActKind = 2;
        }
        for (int n : {0, 1}) {
            BtMagicData& m = Own(n, 0, 0x10, 1, 20);
            m.m_byByte6 = 3; // arts damage
            Actor(n)->m_wActId = 1000;
        }
    }

    void Charges(int n, uint32_t charges)
    {
        Give(n, kCondArtsReflect);
        BtCondition* slot = CBattle::FindCondition(Actor(n), kCondArtsReflect, 0);
        // Turns the condition into one that is counted in uses, so m_dwTurns now holds the charges
        // and not a number of turns.
        slot->m_byKind = kCondKindUses;
        slot->m_dwTurns = charges;
    }

    uint32_t ChargesLeft(int n)
    {
        const BtCondition* slot = CBattle::FindCondition(Actor(n), kCondArtsReflect, 0);
        // A spent condition may have lost its slot; this counts as 0 charges as well.
        return slot != nullptr ? slot->m_dwTurns : 0;
    }

    // Frames of 20 ms of the reflection step and the algos; the ms at
    // which each throw and each reflection started.
    void Play(BtChrWork* acting, std::vector<float>* throws, std::vector<float>* starts)
    {
        // Times are measured in steps of 20 ms; the expected gaps of 200 and 600 ms are whole
        // multiples of that.
        m_battle->m_fFrameTime = 20.0f;
        int lastThrow = 0;
        int lastStart = 0;
        for (float ms = 0.0f; ms < 4000.0f; ms += 20.0f) {
            const int32_t running = m_battle->StepReflect(acting);
            // A change of the step counter marks the moment at which a reflector begins.
            if (m_battle->m_nStepCounter != lastStart && starts != nullptr) {
                starts->push_back(ms);
                lastStart = m_battle->m_nStepCounter;
            }
            for (int n : {8, 9}) {
                // Only units in algo 16, which plays the reflection, are run, and after
                // StepReflect, so one that was just started moves in the same frame.
                if (Actor(n)->m_wAlgo == 16) {
                    m_battle->RunAlgo(Actor(n));
                }
            }
            if (m_battle->m_nThrowIndex > lastThrow && throws != nullptr) {
                throws->push_back(ms);
            }
            // Follows the index down as well as up, so that throws are still noticed after it has
            // been reset.
            lastThrow = m_battle->m_nThrowIndex;
            // Left only after the frame's events were recorded, so the last frame is not lost.
            if (running == 0) {
                return;
            }
        }
        ADD_FAILURE() << "the reflection never ended";
    }
};

TEST_F(Reflection, ChainMembersAreThrownBack200MsApartWithoutACharge)
{
    BtChrWork* acting = Actor(0);
    // Kind 10 is a chain craft; the attackers to throw back then come from the member list, here
    // units 0 and 1.
    acting->m_wActKind = 10;
    m_battle->m_wChainMembers = 2;
    m_battle->m_awChainMember[0] = 0;
    m_battle->m_awChainMember[1] = 1;
    acting->m_awTarget[0] = 8;
    acting->m_nTargetCount = 1;
    Charges(8, 2);
    std::vector<float> throws;
    Play(acting, &throws, nullptr);
    // Stops here on a wrong count, since the next line reads both entries.
    ASSERT_EQ(throws.size(), 2u);
    EXPECT_FLOAT_EQ(throws[1] - throws[0], 200.0f);
    EXPECT_EQ(ChargesLeft(8), 2u) << "a chain craft's reflection spends no charge";
    EXPECT_EQ(Actor(8)->m_wReflectAct, CBattle::kReflectPhysical);
    EXPECT_EQ(acting->m_byReflected, 1);
    EXPECT_EQ(m_battle->m_anBattleWord[CBattle::kWordReflecting], 0) << "over";
}

TEST_F(Reflection, ReflectorsStart600MsApartAndSpendACharge)
{
    BtChrWork* acting = Actor(0);
    acting->m_awTarget[0] = 8;
    acting->m_awTarget[1] = 9;
    acting->m_nTargetCount = 2;
    // Different amounts show that each reflector pays from its own charges: 2 becomes 1 and 1
    // becomes 0.
    Charges(8, 2);
    Charges(9, 1);
    std::vector<float> starts;
    Play(acting, nullptr, &starts);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_FLOAT_EQ(starts[1] - starts[0], 600.0f);
    EXPECT_EQ(ChargesLeft(8), 1u);
    EXPECT_EQ(ChargesLeft(9), 0u);
    EXPECT_EQ(Actor(9)->m_wReflectAct, CBattle::kReflectArts);
}

TEST_F(Reflection, TheReviveAccessoryRaisesAFallenActorOnce)
{
    BtChrWork* a = Actor(0);
    // Copied before the HP are set to 0, so m_FileStatus keeps the values of the standing actor.
    a->m_FileStatus = a->m_Status;
    a->m_awEquip[3] = CBattle::kReviveItem;
    a->m_Status.m_dwHP = 0;
    Give(0, kCondKO);
    Give(0, kCondVanish);
    EXPECT_EQ(m_battle->TryAutoRevive(a), 0) << "VANISH keeps it down";
    // Removes only VANISH; the KO stays, so there is still something to revive from.
    m_battle->ClearConditionSlot(a, kCondVanish);
    // An extra condition, to see that the revival clears everything and not just the KO.
    Give(0, kCondPoison);
    ASSERT_EQ(m_battle->TryAutoRevive(a), 1);
    // Already gone when the call returns, before the revival has played.
    EXPECT_EQ(a->m_awEquip[3], 0) << "the accessory is used up";
    m_battle->m_fFrameTime = 20.0f;
    // At most 200 frames of 20 ms, or four seconds. The check after the loop tells a finished
    // revival from one that ran into this limit.
    for (int i = 0; i < 200 && a->m_wAlgo == 16; ++i) {
        m_battle->RunAlgo(a);
    }
    EXPECT_NE(a->m_wAlgo, 16);
    EXPECT_EQ(a->m_Status.m_dwHP, a->m_Status.m_dwMaxHP);
    EXPECT_EQ(a->Conditions(), 0u);
    EXPECT_EQ(m_battle->TryAutoRevive(a), 0) << "no accessory left";
}

} // namespace
