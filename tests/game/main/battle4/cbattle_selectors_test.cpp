/*
 * Checks how one-byte selectors in battle scripts resolve to actors and points, how effect slot
 * numbers map to slots, and how bad actor numbers and target counters are reported. The tests
 * arrange actors, targets and bodies by hand and call the battle's resolvers directly, without
 * running a script. Faults show up in two places: the boxes in s_boxes and the log text that
 * Capture returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

using ScriptSelectors = BattleScriptTest;

bool BoxNamed(const std::string& function)
{
    for (const std::string& box : NullGlobalTest::s_boxes) {
        if (box.find(function) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(ScriptSelectors, ActorBytesStandForSelfTargetsAndChainMembers)
{
    SetTargets(4, {6, 9});
    // Index 1 picks the second target, so 248 and 254 must answer 9; a 6 would mean the index was
    // ignored.
    Actor(4)->m_nTargetIndex = 1;
    struct Case {
        uint8_t selector;
        uint8_t actor;
    };
    // Without a chain craft the chain members stand for self.
    const Case cases[] = {{249, 4}, {255, 4}, {248, 9}, {254, 9},   {226, 4},
                          {227, 4}, {234, 4}, {12, 12}, {100, 100}, {253, 253}};
    Capture([&] {
        for (const Case& c : cases) {
            // 12, 100 and 253 come back unchanged: the lookup does not check the range itself, so
            // even 100 raises no box.
            EXPECT_EQ(m_battle->GetScriptActor(Actor(4), Thread(4, 0), c.selector), c.actor)
                << int(c.selector);
        }
    });
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(ScriptSelectors, ABrokenTargetCounterRaisesTheBoxAndMakesSelfTheTarget)
{
    // In the first case counter 1 points past a list of one target. In the second the counter is
    // in range, but the entry it picks is 255, which is no actor number.
    struct Case {
        std::vector<uint16_t> targets;
        uint8_t counter;
    };
    // The box comes with the battle's first broken counter; a later one is
    // mended the same way and logged.
    const Case cases[] = {{{7}, 1}, {{255, 3}, 0}};
    for (const Case& c : cases) {
        s_boxes.clear();
        SetTargets(4, c.targets);
        Actor(4)->m_nTargetIndex = c.counter;
        const std::string log =
            Capture([&] { EXPECT_EQ(m_battle->DBG_CHECK_TARGETCOUNTER(Actor(4)), 4); }).log;
        EXPECT_EQ(BoxNamed("CBattle::DBG_CHECK_TARGETCOUNTER"), &c == &cases[0]) << log;
        EXPECT_NE(log.find("\"actor 4\"[4]"), std::string::npos) << log;
        EXPECT_EQ(Actor(4)->m_nTargetIndex, 0);
        // The repair rewrites the list as well as the counter: entry 0 becomes the actor itself.
        EXPECT_EQ(Actor(4)->m_awTarget[0], 4);
    }
}

TEST_F(ScriptSelectors, ABrokenActorNumberInALoopRaisesOneBoxABattleAndOneLogLine)
{
    const std::string log = Capture([&] {
                                for (int i = 0; i < 1000; ++i) {
                                    // The numbers run from 23 to 222, so no call gets a valid one,
                                    // and the 200 different values show that the limit holds per
                                    // battle, not per number.
                                    EXPECT_FALSE(m_battle->__BT_CHR_NO_OK_AL(23 + i % 200));
                                }
                            }).log;
    EXPECT_EQ(s_boxes.size(), 1u);
    size_t lines = 0;
    for (size_t at = log.find("fails again"); at != std::string::npos;
         at = log.find("fails again", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log.substr(0, 2000);
}

TEST_F(ScriptSelectors, TheActorNumberCheckPassesZeroToTwentyTwoAndEmptySlots)
{
    // 22 is the highest valid number; emptying its slot shows that the check ignores whether the
    // slot is in use.
    Actor(22)->m_wFlags = BtChrWork::kEmptySlot;
    EXPECT_TRUE(m_battle->__BT_CHR_NO_OK_AL(0));
    EXPECT_TRUE(m_battle->__BT_CHR_NO_OK_AL(22));
    EXPECT_TRUE(s_boxes.empty());
    Capture([&] { EXPECT_FALSE(m_battle->__BT_CHR_NO_OK_AL(23)); });
    EXPECT_TRUE(BoxNamed("CBattle::__BT_CHR_NO_OK_AL"));
}

TEST_F(ScriptSelectors, PositionBytesAddTheirBasePoint)
{
    m_bodies[4].m_vPos = CVector(1.0f, 2.0f, 3.0f);
    m_bodies[4].m_vCentre = CVector(0.0f, 0.5f, 0.0f);
    m_bodies[4].m_vHome = CVector(5.0f, 0.0f, 5.0f);
    m_bodies[6].m_vPos = CVector(4.0f, 2.0f, 4.0f);
    m_bodies[9].m_vPos = CVector(6.0f, 0.0f, 8.0f);
    Actor(4)->m_anCell[0] = 3;
    Actor(4)->m_anCell[1] = 11;
    SetTargets(4, {6, 9});
    for (int n = 0; n < 16; ++n) {
        Actor(n)->Conditions() = 0x80000000u; // nobody left to choose at random
    }
    for (int n = 0; n < 8; ++n) {
        Actor(n)->m_wFlags = BtChrWork::kEmptySlot;
    }
    // The point starts as the offset and the base is added in place, so row 243 has base (9 - 1,
    // 0, 7 + 1) = (8, 0, 8). Rows 242 and 244 average targets 6 and 9: x = (4 + 6) / 2 = 5 and z =
    // (4 + 8) / 2 = 6; 242 leaves y at 0, while 244 averages it to (2 + 0) / 2 = 1.
    struct Case {
        uint8_t selector;
        CVector offset;
        CVector expected;
    };
    const Case cases[] = {
        {243, {1.0f, 0.0f, -1.0f}, {9.0f, 0.0f, 7.0f}},
        {253, {2.5f, 1.0f, 3.0f}, {2.5f, 1.0f, 3.0f}},
        {255, {1.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 3.0f}},
        {249, {}, {1.0f, 2.5f, 3.0f}},
        {254, {}, {4.0f, 2.0f, 4.0f}},
        {6, {}, {4.0f, 2.0f, 4.0f}},
        {230, {}, {3.0f, 0.0f, 11.0f}},
        {240, {}, {5.0f, 0.0f, 5.0f}},
        {242, {}, {5.0f, 0.0f, 6.0f}},
        {244, {}, {5.0f, 1.0f, 6.0f}},
        {226, {}, {1.0f, 2.0f, 3.0f}},                 // no chain member: self
        {236, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, // nobody: the offset
        {237, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {241, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, // no move target
    };
    Capture([&] {
        for (const Case& c : cases) {
            CVector p = c.offset;
            m_battle->AddScriptPoint(Actor(4), Actor(4), c.selector, &p);
            EXPECT_FLOAT_EQ(p.x, c.expected.x) << int(c.selector);
            EXPECT_FLOAT_EQ(p.y, c.expected.y) << int(c.selector);
            EXPECT_FLOAT_EQ(p.z, c.expected.z) << int(c.selector);
        }
    });
    EXPECT_TRUE(s_boxes.empty());
    CVector p(1.0f, 1.0f, 1.0f);
    // Unlike 236 and 237, which leave the offset alone silently, 239 fails the actor number check,
    // so it also raises a box.
    Capture([&] { m_battle->AddScriptPoint(Actor(4), Actor(4), 239, &p); });
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_TRUE(BoxNamed("CBattle::__BT_CHR_NO_OK_AL"));
}

TEST_F(ScriptSelectors, EffectSlotsNameTheSystemSlotsAndSelfsOwn)
{
    // Both ranges are probed at their edges: 0 to 48 are the manager's slots, and 256 to 271 are
    // the actor's own at number - 256, so 271 is entry 15. 49, 255 and 272 lie just outside and
    // give null.
    EXPECT_EQ(m_battle->GetEffectDefSlot(0, Actor(3)), &m_g->m_EffectMngr.m_apSystem[0]);
    EXPECT_EQ(m_battle->GetEffectDefSlot(48, Actor(3)), &m_g->m_EffectMngr.m_apSystem[48]);
    EXPECT_EQ(m_battle->GetEffectDefSlot(256, Actor(3)), &Actor(3)->m_apEffect[0]);
    EXPECT_EQ(m_battle->GetEffectDefSlot(271, Actor(3)), &Actor(3)->m_apEffect[15]);
    EXPECT_EQ(m_battle->GetEffectDefSlot(49, Actor(3)), nullptr);
    EXPECT_EQ(m_battle->GetEffectDefSlot(255, Actor(3)), nullptr);
    EXPECT_EQ(m_battle->GetEffectDefSlot(272, Actor(3)), nullptr);
    EXPECT_EQ(m_battle->GetEffectDefSlot(256, nullptr), nullptr);
    EXPECT_EQ(m_battle->GetAttachedEffect(Actor(3), 15), &Actor(3)->m_apAttached[15]);
    EXPECT_EQ(m_battle->GetAttachedEffect(Actor(3), 16), nullptr);
}
