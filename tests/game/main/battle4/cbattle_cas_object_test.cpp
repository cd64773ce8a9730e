/*
 * Checks the script instructions that act on effect objects, on effects attached to an actor, on
 * the draw switches and on frame attachments. Start runs a script through its first sub-step, Step
 * continues it, and the marker at the end shows when the thread got past the instruction under
 * test. The fixture's own effect sits in attached slot 3 of actor 4, and the effect objects are
 * model works in the global object, set up afresh for every test. Timed changes are checked by
 * counting sub-steps, instant ones by reading the result right after the start.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/xfilework.h"
#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

// Actor 4 runs the scripts in sub-steps of 16.7 ms; each function ends with
// `cas_keep_positions 1`, which shows when the instruction after the op has
// run. Attached slot 3 of actor 4 holds a bare effect work.
class ScriptObjectOps : public BattleScriptTest {
protected:
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        m_battle->m_fSubStepTime = kSubStep;
        m_effect.m_vScale = CVector(1.0f, 1.0f, 1.0f);
        Actor(4)->m_apAttached[3] = &m_effect;
        for (XFileWork& work : m_g->m_aXFileWork) {
            work.Init();
        }
    }
    void TearDown() override
    {
        // The attached effect is a member of this fixture and the last effect may be a local of a
        // test that has ended. Both pointers are dropped before the base class tears down the
        // battle that holds them.
        Actor(4)->m_apAttached[3] = nullptr;
        m_battle->m_pLastEffect = nullptr;
        BattleScriptTest::TearDown();
    }
    std::string Start(const std::string& text)
    {
        m_battle->m_wKeepPositions = 0;
        const BattleScriptCode code = Load(4, {text + "\ncas_keep_positions 1\ncas_end"});
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    }
    std::string Step()
    {
        return Capture([&] { m_battle->RunChrScripts(Actor(4), 4); }).log;
    }
    // Sub-steps until the marker runs (the start's sub-step counts as one).
    int StepsToFinish()
    {
        // The count includes the sub-step that has already run. Called in the middle of a script,
        // that is the one in which the previous instruction ended and the next began.
        int steps = 1;
        while (!Went() && steps < 1000) {
            Step();
            ++steps;
        }
        return steps;
    }
    bool Went() const { return m_battle->m_wKeepPositions == 1; }

    CBattleEffect m_effect{};
};

} // namespace

TEST_F(ScriptObjectOps, EffectObjectSubOpsActOnTheirSlot)
{
    XFileWork& w0 = m_g->m_aXFileWork[0];
    XFileWork& w1 = m_g->m_aXFileWork[1];
    Start("cas_effect_object 12 5 7 0 0 0");
    EXPECT_TRUE(Went());
    EXPECT_EQ(w0.m_fAnimeRate, 7.0f) << "slot byte 5 acts on slot 0";
    EXPECT_EQ(w1.m_fAnimeRate, 30.0f);

    // The three values are thousandths and land on the diagonal of the scale matrix, so 2000, 500,
    // 1500 become 2, 0.5 and 1.5.
    Start("cas_effect_object 11 1 2000 500 1500 0");
    EXPECT_EQ(w1.m_mScale.m[0][0], 2.0f);
    EXPECT_EQ(w1.m_mScale.m[1][1], 0.5f);
    EXPECT_EQ(w1.m_mScale.m[2][2], 1.5f);

    m_bodies[6].m_vPos = CVector(3.0f, 0.0f, 4.0f);
    // The offset (1, 2, -1) is added to actor 6 at (3, 0, 4), which gives (4, 2, 3).
    Start("cas_effect_object 5 0 6 1000 2000 -1000");
    EXPECT_EQ(w0.m_vPos, CVector(4.0f, 2.0f, 3.0f)) << "the point moves with actor 6";

    // Sub-op 13 reads a fifth value: the marker after it still runs.
    Start("cas_effect_object 13 0 253 1000 0 0 500");
    EXPECT_TRUE(Went());
    EXPECT_EQ(w0.m_vPosTarget, CVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(w0.m_fMoveDuration, 500.0f);
}

TEST_F(ScriptObjectOps, EffectObjectWaitsForItsAnimationOnlyWithTwo)
{
    XFileWork& work = m_g->m_aXFileWork[0];
    // The object counts as animating while its time, 3, is short of its target, 10. The test moves
    // the time by hand to end the animation.
    work.m_fAnimeTime = 3.0f;
    work.m_fAnimeTarget = 10.0f;
    Start("cas_effect_object 9 0 0 0 0 0");
    EXPECT_TRUE(Went()) << "a = 0 goes on while the object animates";

    Start("cas_effect_object 9 0 2 0 0 0");
    Step();
    EXPECT_FALSE(Went());
    work.m_fAnimeTime = 10.0f;
    Step();
    EXPECT_TRUE(Went());
}

TEST_F(ScriptObjectOps, EffectObjectLoadRefusesAMissingModelAndCutsLongNames)
{
    // The folder is dropped, the name put into lower case and the ending replaced, so the log
    // names effect/object/spear.it3. As no such model can be loaded, the slot stays without one
    // and the script goes on.
    std::string log = Start("cas_effect_object 1 0 \"c:\\obj\\Spear.X\"");
    EXPECT_TRUE(Went());
    EXPECT_NE(log.find("effect/object/spear.it3"), std::string::npos) << log;
    EXPECT_EQ(m_g->m_aXFileWork[0].GetModel(), nullptr);

    log = Start("cas_effect_object 1 1 \"" + std::string(40, 'a') + "\"");
    EXPECT_TRUE(Went()) << "the whole text is stepped over";
    EXPECT_NE(log.find("cut to 31"), std::string::npos) << log;
}

TEST_F(ScriptObjectOps, PartScaleAtOnceOrOverItsWholeTime)
{
    Start("cas_part_scale 255 3 2000 0 0");
    EXPECT_TRUE(Went()) << "0 ms goes on in its sub-step";
    EXPECT_EQ(m_effect.m_vScale, CVector(2.0f, 2.0f, 2.0f));

    // Two timed scales in a row: 100 ms and 50 ms at 16.7 ms a sub-step.
    Start("cas_part_scale 255 3 1000 100 0\ncas_part_scale 255 3 3000 50 0");
    // The sub-step that starts a scale adds no time. 100 ms then take six more (6 * 16.7 = 100.2),
    // so 7 with the start; 50 ms take three more (50.1), so 4. The second scale starts in the
    // sub-step that ends the first, and would finish early if it inherited the first one's elapsed
    // time.
    int steps = 1;
    while (m_effect.m_vScale.x != 1.0f && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 7) << "the first runs its 100 ms";
    const int second = StepsToFinish();
    EXPECT_EQ(m_effect.m_vScale, CVector(3.0f, 3.0f, 3.0f));
    EXPECT_EQ(second, 4) << "the second runs its 50 ms too";
    EXPECT_EQ(Thread(4, 0)->m_byFlags & kThreadPhase2, 0);

    Actor(4)->m_apAttached[3] = nullptr;
    Start("cas_part_scale 255 3 5000 100 0");
    EXPECT_TRUE(Went()) << "no attached effect: goes on";
    Actor(4)->m_apAttached[3] = &m_effect;
}

TEST_F(ScriptObjectOps, SelfOnlyOpsGivenAnotherActorGoOnLoggedOnce)
{
    // Actor 6 is not the one running the script, so all three are passed over and the effect keeps
    // its scale. The repeated scale adds no second message, which leaves two for three
    // instructions.
    const std::string first = Start("cas_part_scale 6 3 2000 100 0\n"
                                    "cas_part_move_rand 6 3 253 0 0 0 1000 1000 1000 100\n"
                                    "cas_part_scale 6 3 2000 100 0");
    EXPECT_TRUE(Went()) << first;
    EXPECT_EQ(m_effect.m_vScale, CVector(1.0f, 1.0f, 1.0f));
    size_t count = 0;
    for (size_t at = first.find("is not self"); at != std::string::npos;
         at = first.find("is not self", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u) << "once per op: " << first;
}

TEST_F(ScriptObjectOps, PartMoveRandPlacesInTheBoxAtOnceOrMovesTheOrigin)
{
    // The two triples are opposite corners of the box and not a corner and a size: z runs from 2
    // to 4. A time of 0 places the effect at once.
    Start("cas_part_move_rand 255 3 253 -1000 0 2000 1000 500 4000 0");
    EXPECT_TRUE(Went());
    EXPECT_GE(m_effect.m_vPos.x, -1.0f);
    EXPECT_LE(m_effect.m_vPos.x, 1.0f);
    EXPECT_GE(m_effect.m_vPos.y, 0.0f);
    EXPECT_LE(m_effect.m_vPos.y, 0.5f);
    EXPECT_GE(m_effect.m_vPos.z, 2.0f);
    EXPECT_LE(m_effect.m_vPos.z, 4.0f);

    m_effect.m_vPos = CVector();
    m_bodies[4].m_vPos = CVector(10.0f, 0.0f, 0.0f);
    // Equal corners leave the random choice a single point, (1, 1, 1), which makes the result
    // predictable. With 255 as origin it is added to the actor's own position, giving (11, 1, 1).
    Start("cas_part_move_rand 255 3 255 1000 1000 1000 1000 1000 1000 50");
    EXPECT_FALSE(Went());
    StepsToFinish();
    EXPECT_EQ(m_effect.m_vOffset, CVector(11.0f, 1.0f, 1.0f)) << "a timed move ends on the origin";
}

TEST_F(ScriptObjectOps, PartColourSplitsTheColourIntoFloats)
{
    struct Case {
        const char* text;
        CBattleEffect* effect;
        float rgba[4];
    };
    CBattleEffect last{};
    m_battle->m_pLastEffect = &last;
    // The script's number holds alpha in its top byte, then red, green and blue, while the effect
    // stores red first and alpha last. 0x80FF0000 thus becomes 1, 0, 0, 128/255. Slot byte 0x81
    // picks the last effect, and then even the invalid actor 30 does not matter.
    const Case cases[] = {
        {"cas_part_colour 255 3 0x80FF0000", &m_effect, {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
        {"cas_part_colour 4 3 0xFF00FF40", &m_effect, {0.0f, 1.0f, 64.0f / 255.0f, 1.0f}},
        {"cas_part_colour 30 0x81 0x00000080", &last, {0.0f, 0.0f, 128.0f / 255.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Start(c.text);
        EXPECT_TRUE(Went()) << c.text;
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(c.effect->m_afColor[i], c.rgba[i]) << c.text << " " << i;
        }
    }
    Start("cas_part_colour 30 3 0xFFFFFFFF");
    EXPECT_TRUE(Went()) << "an invalid actor does nothing";
    // Red is still 0 from the second case, so the white given with the invalid actor did not reach
    // this effect.
    EXPECT_EQ(m_effect.m_afColor[0], 0.0f);
}

TEST_F(ScriptObjectOps, ZSortSetsTheTwoSwitches)
{
    struct Case {
        const char* text;
        int32_t zsort;
        int32_t calc;
    };
    // The rows run in order on one battle, so each builds on the switches left by the row before.
    // Kind 1 turns the sort on with 0 and off with 1, kind 2 stores its value as the calculation
    // cut, and kind 0 does both at once. The last row therefore has to repeat the state of the one
    // above it.
    const Case cases[] = {
        {"cas_zsort 1 0", 1, 0},                          // depth sort on
        {"cas_zsort 1 1", 0, 0}, {"cas_zsort 2 3", 0, 3}, // character calculation cut
        {"cas_zsort 0 0", 1, 0}, {"cas_zsort 0 1", 0, 1},
        {"cas_zsort 3 0", 0, 1}, // other kinds do nothing
    };
    for (const Case& c : cases) {
        Start(c.text);
        EXPECT_EQ(m_battle->m_nEffectZSort, c.zsort) << c.text;
        EXPECT_EQ(m_battle->m_nChrCalcCut, c.calc) << c.text;
    }
}

TEST_F(ScriptObjectOps, CondEffectWithoutTheConditionYieldsAndStartsNothing)
{
    // The actor does not have the condition, so no effect may be attached to it. The instruction
    // still costs the sub-step, and the marker comes in the next one.
    Start("cas_cond_effect 255 0x100 256 \"unused\"");
    EXPECT_FALSE(Went()) << "it yields";
    EXPECT_EQ(Actor(4)->m_aCondition[0].m_pEffect, nullptr);
    Step();
    EXPECT_TRUE(Went());
}

TEST_F(ScriptObjectOps, AttachFrameResolvesItsSource)
{
    // Effect object 0 is model work 0; without a model nothing follows.
    Start("cas_attach_frame 255 239 \"hand\"");
    EXPECT_EQ(m_battle->m_aFrameAttach[4].source, CBattle::kFrameSourceWorks);
    EXPECT_FALSE(m_battle->IsFollowingFrame(4));
    Start("cas_attach_frame 255 253 \"hand\"");
    EXPECT_EQ(m_battle->m_aFrameAttach[4].source, -1) << "253 detaches";
    // The state is copied so that the script naming body 40 can be shown to leave the attachment
    // of actor 4 alone.
    const CBattle::FrameAttachment before = m_battle->m_aFrameAttach[4];
    Start("cas_attach_frame 40 6 \"hand\"");
    EXPECT_TRUE(Went());
    EXPECT_EQ(m_battle->m_aFrameAttach[4].source, before.source) << "no body 40";
}
