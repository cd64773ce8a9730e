/*
 * Checks how scripts branch: cas_if with its condition kinds and comparison codes, the counter
 * byte, the target loop and the signals. SetUp fills the records with known values, which the
 * table of conditions then expects to read back. Jumps runs a single cas_if whose two ways out
 * give different signals. The instruction jumps when its condition does not hold, so the
 * expectations are the negation of the condition. The later tests change a field or two and ask
 * again.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

class ScriptBranch : public BattleScriptTest {
protected:
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        BtChrWork& self = *Actor(4);
        self.m_byStep = 3;
        self.m_byCastStarted = 1;
        for (int i = 0; i < 4; ++i) {
            // The four values become 11 to 14, which kinds 12 to 15 read in that order; differing
            // values show up a mixed-up index.
            self.m_anScriptValue[i] = 11 + i;
        }
        self.m_dwChrId = 0x30001234;
        self.m_nDecidedAlgo = 6;
        // 50 of 200 is the 25 % that kind 43 expects.
        self.m_Status.m_dwHP = 50;
        self.m_Status.m_dwMaxHP = 200;
        m_bodies[4].m_wBaseSlot = 5;
        m_bodies[4].m_wState = 3;
        SetTargets(4, {6});
        // These two belong to actor 6, the current target: kinds 4 and 38 look at the target and
        // not at the actor running the script.
        Actor(6)->m_wFlags2 = 0x30;
        Actor(6)->m_wChrNo = 9;
        self.m_abHitRolled[6] = 1; // actor 6 evaded this action
        self.m_abHitEvaded[6] = 1;
        m_battle->m_nTestValue = -5;
        m_battle->m_nBattleSetId = 77;
        m_battle->m_bFollowUp = 1;
        m_battle->m_nReplyVoices = 2;
        m_g->m_SaveData.SetFlag(100);
        m_g->m_SaveData.m_Mode2 = 0x40;
        m_g->m_SaveData.m_Chapter = 3;
    }

    // Runs cas_if on thread 0 of actor 4 (counter byte 7) and answers
    // whether it jumped.
    bool Jumps(int kind, int code, int32_t value, BtChrWork* self)
    {
        // Falling through gives signal 1 and the jump to fail gives signal 2, so one query for
        // signal 2 tells the two apart.
        const BattleScriptCode c =
            Load(4, {"cas_if " + std::to_string(kind) + " " + std::to_string(code) + " " +
                     std::to_string(value) +
                     " fail\ncas_signal 1\ncas_end\nfail:\ncas_signal 2\ncas_end"});
        // Set before the start, which must leave the byte alone: kind 5 reads this 7.
        Thread(4, 0)->m_byCounter = 7;
        StartAt(4, 0, c.labels.at("f0"), self);
        return m_battle->TestScriptThread(self, 4, 0, 2);
    }
};

} // namespace

TEST_F(ScriptBranch, EveryConditionKind)
{
    struct Case {
        int kind;
        int code;
        int32_t value;
        bool holds;
    };
    // A row with code 1, value 0 and false demands more than a reading of 0, since 0 would equal 0
    // and hold. Kind 9 takes its value as a save flag number: 100 is set in SetUp, 101 is not.
    // Kind 6 holds under code 3 as well as code 1, although code 3 fails on equal numbers for kind
    // 17.
    const Case cases[] = {
        {0, 1, 0, false},          {1, 1, 3, true},     {1, 1, 4, false},   {2, 2, 0x04, true},
        {3, 1, 0, false},          {4, 1, 0x30, true},  {5, 1, 7, true},    {5, 4, 8, false},
        {6, 3, 0, true},           {6, 3, 255, true},   {6, 1, 0, true},    {7, 1, 0, false},
        {8, 1, 1, true},           {9, 0, 100, true},   {9, 0, 101, false}, {10, 1, 5, true},
        {11, 1, 3, true},          {12, 1, 11, true},   {13, 1, 12, true},  {14, 1, 13, true},
        {15, 1, 14, true},         {16, 1, 0, true},    {17, 1, -5, true},  {17, 4, -6, true},
        {18, 1, 0, false},         {19, 1, 0, false},   {20, 4, 0, true},   {20, 4, 100, false},
        {21, 1, 0, false},         {22, 1, 1, true},    {23, 1, 0, true},   {23, 1, 22, false},
        {24, 1, 3, true},          {25, 1, 77, true},   {26, 1, 0, false},  {27, 1, 0, false},
        {28, 0, 0, true},          {29, 1, 0, false},   {30, 1, 0, false},  {31, 1, 255, true},
        {31, 1, 4, true},          {31, 1, 25, false},  {32, 1, 0, false},  {33, 1, 0, false},
        {34, 1, 0x30001234, true}, {35, 2, 0x40, true}, {36, 1, 0, false},  {37, 1, 2, true},
        {38, 1, 9, true},          {39, 1, 0, false},   {40, 0, 0, true},   {41, 1, 0, false},
        {42, 1, 1, true},          {43, 1, 25, true},   {44, 1, 0, false},
    };
    Capture([&] {
        for (const Case& c : cases) {
            EXPECT_EQ(Jumps(c.kind, c.code, c.value, Actor(4)), !c.holds)
                << "kind " << c.kind << " code " << c.code << " value " << c.value;
        }
    });
}

// Equal operands bring out the border cases. Code 4 means at least: it holds here for 6 against 6
// and in the table for -5 against -6, but not for 7 against 8.
TEST_F(ScriptBranch, ComparisonCodesZeroToFive)
{
    m_battle->m_nTestValue = 6;
    const bool holds[] = {false, true, true, false, true, false}; // against 6 with value 6
    for (int code = 0; code <= 5; ++code) {
        EXPECT_EQ(Jumps(17, code, 6, Actor(4)), !holds[code]) << code;
    }
}

TEST_F(ScriptBranch, EdgeValuesOfTheActorConditions)
{
    // Kind 6 value 255 is the last target; kind 31 counts 20 and above as 0.
    SetTargets(4, {6, 7});
    EXPECT_TRUE(Jumps(6, 1, 255, Actor(4)));
    Actor(4)->m_nTargetIndex = 1;
    EXPECT_FALSE(Jumps(6, 1, 255, Actor(4)));
    // 25 is taken as 0 and the script runs for actor 0, so the condition holds; in the table the
    // same value fails for actor 4.
    EXPECT_FALSE(Jumps(31, 1, 25, Actor(0)));
    // No maximum HP is 0 %.
    Actor(4)->m_Status.m_dwMaxHP = 0;
    EXPECT_FALSE(Jumps(43, 1, 0, Actor(4)));
    // Without a current target kinds 4 and 38 are false.
    Actor(4)->m_nTargetIndex = 2;
    // Index 2 is one past the two targets. Any reading of 0 or more would satisfy code 4 against
    // 0, so the jump shows that a missing target fails the condition outright.
    EXPECT_TRUE(Jumps(4, 4, 0, Actor(4)));
    EXPECT_TRUE(Jumps(38, 4, 0, Actor(4)));
}

TEST_F(ScriptBranch, ChainKindsReadTheMemberList)
{
    // Kind 24 is the chapter; kind 36 the gender of chain member 0; kind 16
    // value -1 stands for the last place of the list.
    EXPECT_TRUE(Jumps(24, 1, 2, Actor(4)));
    EXPECT_TRUE(Jumps(36, 1, 0, Actor(4))) << "no chain member: false";
    m_battle->AddChainMember(6, false);
    m_battle->AddChainMember(4, false);
    Actor(6)->m_byGender = 1;
    EXPECT_FALSE(Jumps(36, 1, 1, Actor(4)));
    EXPECT_TRUE(Jumps(36, 1, 0, Actor(4)));
    // The chain is 6, 4, so -1 means place 1, where actor 4 stands. Adding 7 below moves the last
    // place to 2, and actor 4 no longer matches.
    EXPECT_FALSE(Jumps(16, 1, -1, Actor(4))) << "actor 4 is the last of two";
    EXPECT_TRUE(Jumps(16, 1, -1, Actor(6)));
    m_battle->AddChainMember(7, false);
    EXPECT_TRUE(Jumps(16, 1, -1, Actor(4))) << "a third member is last now";
}

TEST_F(ScriptBranch, TheBattlesOwnRecordHasNoActorForActorKinds)
{
    const std::string log = Capture([&] {
                                // Without an actor, kinds 1 and 22 fail even against 0, so the gap
                                // is not read as a zero. Kind 17 reads the battle's own value and
                                // still works.
                                EXPECT_TRUE(Jumps(1, 1, 0, nullptr));
                                EXPECT_TRUE(Jumps(22, 1, 0, nullptr));
                                EXPECT_FALSE(Jumps(17, 1, -5, nullptr));
                            }).log;
    EXPECT_NE(log.find("has no actor"), std::string::npos) << log;
}

TEST_F(ScriptBranch, CounterByteFloorsAtZero)
{
    struct Case {
        int amount;
        uint8_t left;
    };
    // Starting from 7, taking 3 leaves 4 and taking 7 leaves 0. Taking 9 also leaves 0, where
    // plain byte arithmetic would wrap to 254.
    for (const Case c : {Case{3, 4}, Case{7, 0}, Case{9, 0}}) {
        const BattleScriptCode code =
            Load(4, {"cas_reg_set 7\ncas_reg_sub " + std::to_string(c.amount) + "\ncas_end"});
        StartAt(4, 0, code.labels.at("f0"), Actor(4));
        EXPECT_EQ(Thread(4, 0)->m_byCounter, c.left) << c.amount;
    }
}

TEST_F(ScriptBranch, TargetLoopWalksEveryTargetAndJumpsAtOnceWithoutOne)
{
    // With targets 6, 7 and 8 the body runs at index 0, 1 and 2, and cas_target_loop jumps to done
    // at index 3. Each round gives one signal 9; three rounds stay within the four signals a
    // thread keeps.
    const std::string text = "cas_reg_set 0\ncas_target_first\nloop:\ncas_target_loop done\n"
                             "cas_reg_sub 255\ncas_signal 9\ncas_target_next\ncas_jump loop\n"
                             "done:\ncas_end";
    for (const std::vector<uint16_t>& targets :
         {std::vector<uint16_t>{}, std::vector<uint16_t>{6, 7, 8}}) {
        SetTargets(4, targets);
        const BattleScriptCode code = Load(4, {text});
        StartAt(4, 0, code.labels.at("f0"), Actor(4));
        EXPECT_FALSE(Thread(4, 0)->IsRunning());
        EXPECT_EQ(Actor(4)->m_nTargetIndex, targets.size());
        for (size_t i = 0; i < targets.size(); ++i) {
            EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, 9));
        }
        // Each successful query uses up one signal, so this last one proves that the body ran no
        // more often than there are targets.
        EXPECT_FALSE(m_battle->TestScriptThread(Actor(4), 4, 0, 9));
    }
}

TEST_F(ScriptBranch, AFifthSignalKeepsTheFirstFour)
{
    const BattleScriptCode code =
        Load(4, {"cas_signal 1\ncas_signal 2\ncas_signal 3\ncas_signal 4\ncas_signal 5\ncas_end"});
    StartAt(4, 0, code.labels.at("f0"), Actor(4));
    // Asking from the newest to the oldest shows that a signal is found by its number, whatever
    // its place among those kept.
    for (int expected : {4, 3, 2, 1}) {
        EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, expected));
    }
    // 255 is a query of its own, not a signal number: it is answered with true though no script
    // here signals 255.
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, 255));
}
