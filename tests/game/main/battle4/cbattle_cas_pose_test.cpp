/*
 * Checks script instructions that fade, rotate, orbit, show, hide and save bodies, and above all
 * when the script goes on after them. Start loads a text with a marker instruction appended and
 * runs it once, Step gives actor 4 one more sub-step, and Went reads the marker. An instruction
 * that waits keeps the marker at 0 over several steps. Fades are not moved on by Step, so the
 * tests drive the fade object by hand between steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/main/cglobal.h"
#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

// Actor 4 runs the scripts in sub-steps of 16.7 ms; `cas_keep_positions 1`
// after the op shows when the thread went on.
class ScriptPoseOps : public BattleScriptTest {
protected:
    // Bodies start fully opaque, so a fade-out has something to remove and an untouched body can
    // be recognised by an alpha of 255.
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        m_battle->m_fSubStepTime = kSubStep;
        for (BtChrObj& body : m_bodies) {
            body.m_dwColor = 0xFFFFFFFF;
            body.m_fFade = 255.0f;
        }
    }
    // The marker is cleared before the script starts, because a 1 left by an earlier Start in the
    // same test would make Went answer true too soon. The start already counts as the first
    // sub-step of the script.
    std::string Start(const std::string& text)
    {
        m_battle->m_wKeepPositions = 0;
        const BattleScriptCode code = Load(4, {text + "\ncas_keep_positions 1\ncas_end"});
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    }
    void Step()
    {
        Capture([&] { m_battle->RunChrScripts(Actor(4), 4); });
    }
    bool Went() const { return m_battle->m_wKeepPositions == 1; }
    // The alpha is the top byte of the colour word, so 0xFFFFFFFF gives 255.
    static uint32_t Alpha(const BtChrObj& body) { return body.m_dwColor >> 24; }
};

} // namespace

TEST_F(ScriptPoseOps, FadesAtOnceOverTimeAndOnEveryTarget)
{
    Start("cas_chr_fade_out 6 0\ncas_chr_fade_wait 6");
    EXPECT_TRUE(Went()) << "0 ms hides at once; the wait goes on";
    EXPECT_EQ(Alpha(m_bodies[6]), 0u);

    Start("cas_chr_fade_in 6 100\ncas_chr_fade_wait 6");
    EXPECT_FALSE(Went());
    EXPECT_LT(Alpha(m_bodies[6]), 255u);
    // Two manual steps of 50 and 60 ms pass the 100 ms of the fade. Each comes before a Step,
    // since the waiting instruction can only see the state the fade has reached by then.
    m_g->m_ChrFade.ChrFadeStep(&m_bodies[6], 50.0f);
    Step();
    EXPECT_FALSE(Went()) << "waits while the fade runs";
    m_g->m_ChrFade.ChrFadeStep(&m_bodies[6], 60.0f);
    Step();
    EXPECT_TRUE(Went());
    EXPECT_EQ(Alpha(m_bodies[6]), 255u);

    SetTargets(4, {8, 9});
    // Without skip mode 1000 ms would leave both targets partly visible after a single run. Body
    // 10 is not a target and shows that the selector does not reach further.
    m_battle->m_bEffectSkip = 1;
    Start("cas_chr_fade_out 252 1000");
    EXPECT_EQ(Alpha(m_bodies[8]), 0u) << "skip mode fades at once";
    EXPECT_EQ(Alpha(m_bodies[9]), 0u);
    EXPECT_EQ(Alpha(m_bodies[10]), 255u);
}

TEST_F(ScriptPoseOps, RotateSetsTheMaskedAnglesOverItsTime)
{
    BtChrObj& body = m_bodies[4];
    body.m_vRotate = CVector(0.0f, 20.0f, 0.0f);
    // Mask 5 is 1 + 4, so x and z take 90 and 30, while the 45 meant for y is ignored and y stays
    // at 20.
    Start("cas_chr_rotate 255 90 45 30 0 5");
    EXPECT_TRUE(Went()) << "0 ms sets them in one run";
    EXPECT_EQ(body.m_vRotate, CVector(90.0f, 20.0f, 30.0f)) << "mask 5: x and z";

    Start("cas_chr_rotate 255 0 0 0 50 0");
    // Counting begins at 1 because Start has already run one sub-step. Two sub-steps reach 33.4 ms
    // and the third 50.1 ms, which is the first to pass 50. The bound of 100 ends the loop if the
    // wait should hang.
    int steps = 1;
    while (!Went() && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 3) << "mask 0 waits out 50 ms";
    EXPECT_EQ(body.m_vRotate, CVector(90.0f, 20.0f, 30.0f));

    // Mask 2 turns y alone, from 20 towards -40, a change of -60. Start and two steps make 50.1 of
    // 100 ms, so y is about -10.06 on the way.
    Start("cas_chr_rotate 255 0 -40 0 100 2");
    for (int i = 0; i < 2; ++i) {
        Step();
    }
    EXPECT_NEAR(body.m_vRotate.y, 20.0f - 60.0f * 50.1f / 100.0f, 1e-3f);
    EXPECT_EQ(body.m_vRotate.x, 90.0f);
}

TEST_F(ScriptPoseOps, OrbitRunsToItsEndOrGoesOnWithoutAnActor)
{
    // Number 40 names no actor, so the instruction must go on at once and leave no phase bit
    // behind for the next one.
    Start("cas_orbit 40 253 0 0 0 90 1000");
    EXPECT_TRUE(Went()) << "an invalid actor goes on";
    EXPECT_EQ(Thread(4, 0)->m_byFlags & kThreadPhase2, 0);

    m_bodies[4].m_vPos = CVector(2.0f, 0.0f, 0.0f);
    m_bodies[6].m_vPos = CVector(1.0f, 0.0f, 0.0f);
    // The offset of -1000 moves the centre from body 6 at x = 1 to the origin, so self circles
    // with a radius of 2. At 16.7 ms a sub-step, 3000 ms takes about 180 steps, within the bound
    // of 200. The check on z takes either sign, so the sense of rotation is left open.
    Start("cas_orbit 255 6 -1000 0 0 90 3000");
    EXPECT_FALSE(Went());
    for (int i = 0; i < 200 && !Went(); ++i) {
        Step();
    }
    EXPECT_TRUE(Went());
    EXPECT_NEAR(m_bodies[4].m_vPos.x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(m_bodies[4].m_vPos.z), 2.0f, 1e-3f) << "a quarter round the origin";
}

TEST_F(ScriptPoseOps, SavePos247KeepsBodies18And19)
{
    for (int n = 0; n < 20; ++n) {
        m_bodies[n].m_vPos = CVector(static_cast<float>(n), 1.0f, 2.0f);
        // The saved position starts at a value no body stands on, so an entry that was left alone
        // can be told from one that was written.
        m_bodies[n].m_vSavedPos = CVector(-1.0f, -1.0f, -1.0f);
    }
    Start("cas_save_pos 247");
    EXPECT_EQ(m_bodies[0].m_vSavedPos, m_bodies[0].m_vPos);
    EXPECT_EQ(m_bodies[17].m_vSavedPos, m_bodies[17].m_vPos);
    EXPECT_EQ(m_bodies[18].m_vSavedPos, CVector(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(m_bodies[19].m_vSavedPos, CVector(-1.0f, -1.0f, -1.0f));
    Start("cas_save_pos 19");
    EXPECT_EQ(m_bodies[19].m_vSavedPos, m_bodies[19].m_vPos);
}

TEST_F(ScriptPoseOps, WaitPopupWaitsWhileAPopupRuns)
{
    // The running popup sits in slot 3, so the wait has to look beyond the first slot.
    m_battle->m_aPopup[3].m_wFlags |= CBtPopup::kRunning;
    Start("cas_wait_popup 0");
    Step();
    EXPECT_FALSE(Went());
    m_battle->m_aPopup[3].m_wFlags = 0;
    Step();
    EXPECT_TRUE(Went());
}

TEST_F(ScriptPoseOps, ShowAndHideResolveTheSelectorFirst)
{
    SetTargets(4, {9});
    struct Case {
        int selector;
        int hidden;
        int kept;
    };
    // The kept body is a near neighbour or lies on the other side, so a selector that reaches too
    // far is caught as well as one that misses.
    const Case cases[] = {
        {254, 9, 8},  // the current target
        {255, 4, 5},  // self
        {233, 12, 4}, // the enemies
        {245, 7, 8},  // the party
        {6, 6, 7},
    };
    // Showing the body again also prepares the next case: 4 is hidden under 255 but has to be
    // visible under 233.
    for (const Case& c : cases) {
        const std::string selector = std::to_string(c.selector);
        Start("cas_chr_hide " + selector);
        EXPECT_NE(m_bodies[c.hidden].m_wFlags & CBattle::kBodyHiddenFlag, 0) << selector;
        EXPECT_EQ(m_bodies[c.kept].m_wFlags & CBattle::kBodyHiddenFlag, 0) << selector;
        Start("cas_chr_show " + selector + " 0");
        EXPECT_EQ(m_bodies[c.hidden].m_wFlags & CBattle::kBodyHiddenFlag, 0) << selector;
    }
    Start("cas_chr_hide 30\ncas_chr_show 30 0");
    EXPECT_TRUE(Went()) << "numbers past the actors do nothing";
}

TEST_F(ScriptPoseOps, MotionEndMarksTheBody)
{
    Start("cas_chr_motion_end 7\ncas_chr_motion_end 40");
    EXPECT_TRUE(Went());
    EXPECT_NE(m_bodies[7].m_wFlags & 0x20, 0);
}

TEST_F(ScriptPoseOps, OnlyDecodingStepsOverEveryPoseOp)
{
    // The running popup, the rotation time and the orbit would each hold the thread in a normal
    // run. The marker is not set while decoding, so the test asks whether the thread has stopped
    // instead of calling Went.
    m_battle->m_bDecodeOnly = 1;
    m_battle->m_aPopup[0].m_wFlags |= CBtPopup::kRunning;
    Start("cas_chr_fade_out 6 0\ncas_chr_fade_in 6 0\ncas_chr_fade_wait 6\ncas_chr_show 6 0\n"
          "cas_chr_hide 6\ncas_restore_pos 1\ncas_chr_rotate 255 1 2 3 100 7\ncas_save_pos 6\n"
          "cas_wait_popup 0\ncas_orbit 255 253 0 0 0 90 1000\ncas_chr_motion_end 6");
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_EQ(Alpha(m_bodies[6]), 255u);
    EXPECT_EQ(m_bodies[6].m_wFlags, 0);
    EXPECT_EQ(Thread(4, 0)->m_byFlags & (kThreadPhase1 | kThreadPhase2), 0);
}
