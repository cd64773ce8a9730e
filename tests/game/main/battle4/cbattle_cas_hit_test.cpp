/*
 * Runs short battle scripts on actor 4 and checks what the hit, damage reaction, texture and
 * motion instructions leave behind. Run loads the text, starts it on thread 0 and hands back the
 * log, and the tests then read the battle's words, the damage cue queue or the body's fields. Hit
 * tests must fix the rolls and the target list before the script starts, and they set the effect
 * skip so that results land in the cue queue. A script that waits on a motion is resumed by
 * calling RunChrScripts after the test has set the frame by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/cmodelnode.h"
#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

constexpr int kSelf = 4;

class ScriptHitOps : public BattleScriptTest {
protected:
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        // Cues are compared with plain actor indexes, so each actor's own number is made equal to
        // its index first.
        for (int n = 0; n < CBattle::kActors; ++n) {
            Actor(n)->m_wNo = static_cast<uint16_t>(n);
        }
    }
    // Runs `text` on thread 0 of the actor from its start; answers the log.
    std::string Run(const std::string& text)
    {
        const BattleScriptCode code = Load(kSelf, {text});
        return Capture([&] { StartAt(kSelf, 0, code.labels.at("f0"), Actor(kSelf)); }).log;
    }
    // The hit roll of self against `target` is made: evaded or hit.
    void Rolled(int target, bool evaded)
    {
        Actor(kSelf)->m_abHitRolled[target] = 1;
        Actor(kSelf)->m_abHitEvaded[target] = evaded ? 1 : 0;
    }
    // The targets of the damage cues of `kind` queued by the run, in order;
    // the queue is emptied.
    std::vector<int> Cues(const std::string&, int kind)
    {
        // The unnamed string parameter lets a caller nest Run inside the call: the argument is
        // evaluated before this body, so the script has already filled the queue when it is read.
        std::vector<int> targets;
        for (int i = 0; i < m_battle->m_nDamageCues; ++i) {
            const CBattle::BtDamageCue& cue = m_battle->m_aDamageCue[i];
            if (cue.m_byKind == kind) {
                targets.push_back(cue.m_byFirst);
            }
        }
        // Resetting the count is enough to empty the queue, and it drops the cues of other kinds
        // as well. Without it a second run would report the targets of the first one again.
        m_battle->m_nDamageCues = 0;
        return targets;
    }
    BtChrObj& Body(int n) { return m_bodies[n]; }
};

} // namespace

TEST_F(ScriptHitOps, HitSetsTheRatioAndAppliesTheActionToEachValidTarget)
{
    m_battle->m_bEffectSkip = 1; // each application is queued as a damage cue
    for (const int t : {8, 9, 10}) {
        Rolled(t, true);
    }
    // Number 30 names no actor. It is logged and passed over while the rest of the list is still
    // handled, so the cues are 8, 9, 10 in list order.
    SetTargets(kSelf, {8, 30, 9, 10});
    std::string log = Run("cas_hit 252 40\ncas_end");
    EXPECT_EQ(m_battle->m_anBattleWord[CBattle::kWordDamageRate], 40);
    EXPECT_EQ(Cues(log, 0), (std::vector<int>{8, 9, 10}));
    EXPECT_NE(log.find("battle chr no hen!!"), std::string::npos);

    SetTargets(kSelf, {9});
    // Byte 254 stands for the current target, here 9, and 255 for the actor itself, so two
    // instructions give the cues 9 and 4.
    log = Run("cas_hit 254 70\ncas_hit 255 80\ncas_end");
    EXPECT_EQ(Cues(log, 0), (std::vector<int>{9, kSelf}));

    // Past the count the current target is not hit; only the ratio is set.
    Actor(kSelf)->m_nTargetIndex = 1;
    log = Run("cas_hit 254 60\ncas_hit 7 50\ncas_end");
    // Both instructions set the ratio and the later one wins: 60 is replaced by 50. Naming actor 7
    // directly queues no cue either.
    EXPECT_EQ(m_battle->m_anBattleWord[CBattle::kWordDamageRate], 50);
    EXPECT_TRUE(Cues(log, 0).empty()) << log;
    EXPECT_EQ(log.find("ターゲットカウンタ変"), std::string::npos);
}

TEST_F(ScriptHitOps, DamageAnimeReactsFarthestFirstKeepingTiesInListOrder)
{
    m_battle->m_bEffectSkip = 1; // each reaction is queued as a damage cue
    m_battle->m_nStep = 10;
    Body(8).m_vPos = CVector(2.0f, 0.0f, 0.0f);  // 4
    Body(9).m_vPos = CVector(3.0f, 5.0f, 0.0f);  // 9: the height does not count
    Body(10).m_vPos = CVector(0.0f, 0.0f, 2.0f); // 4
    for (const int t : {8, 9, 10, 11}) {
        Rolled(t, false);
    }
    // Actor 11 has a roll but stays out of the list, so the first script must not make it react.
    // Seen from the origin the squared distances are 4, 9 and 4, which puts 9 first and leaves 8
    // before 10 as listed.
    SetTargets(kSelf, {8, 9, 10});
    EXPECT_EQ(Cues(Run("damage_anime 252 1 100\ncas_end"), 1), (std::vector<int>{9, 8, 10}));
    // Another byte names one actor; above 15 nobody reacts.
    EXPECT_EQ(Cues(Run("damage_anime 11 0 100\ndamage_anime 16 0 100\ncas_end"), 1),
              (std::vector<int>{11}));
}

TEST_F(ScriptHitOps, BaseMakesATableEntryTheBodysTexture)
{
    BtChrObj& body = Body(kSelf);
    // Every entry carries its index twice, in the low digits and from bit 20 up, so a wrong pick
    // shows at once. Entry 3 is 0x100 + 3 + 0x300000 = 0x300103.
    for (int i = 0; i < 10; ++i) {
        body.m_anChrTex[i] = 0x100 + i + (i << 20);
    }
    Run("cas_base 255 3\ncas_end");
    EXPECT_EQ(body.m_wBaseSlot, 3);
    EXPECT_EQ(body.m_dwTexId, 0x300103u);
    EXPECT_EQ(body.m_wTexBank, 3);
    Run("cas_base 255 10\ncas_end");
    EXPECT_EQ(body.m_wBaseSlot, 3) << "indexes from 10 change nothing";
    CModelNode model;
    body.m_pModelRoot = &model;
    Run("cas_base 255 3\ncas_end");
    EXPECT_EQ(body.m_wBaseSlot, 0) << "a model body always shows entry 0";
    EXPECT_EQ(body.m_dwTexId, 0x100u);
    // The node is a local of this test while the body belongs to the fixture, so the pointer has
    // to go before the node does.
    body.m_pModelRoot = nullptr;
}

TEST_F(ScriptHitOps, MotionRangePlaysBetweenTwoFramesFromWhereItStands)
{
    // The first two fields are the script's arguments and the third is where the body stands
    // beforehand; the rest is what the instruction must leave. An end of 0xFFFFFFFF makes the
    // present frame, cut to a whole number, the start and the given start the end: 25.5 with 20
    // plays from 25 back to 20.
    struct Case {
        uint32_t start;
        uint32_t end;
        float frame;
        float frameAfter;
        float speedAfter;
        uint32_t startAfter;
        uint32_t endAfter;
    };
    const Case cases[] = {
        {10, 20, 15.0f, 15.0f, 15.0f, 10, 20},
        {10, 20, 25.0f, 10.0f, 15.0f, 10, 20},
        {20, 5, 12.5f, 12.5f, -15.0f, 20, 5}, // strictly between: backwards from here
        {20, 5, 5.0f, 20.0f, -15.0f, 20, 5},
        {20, 0xFFFFFFFFu, 25.5f, 25.5f, -15.0f, 25, 20}, // from here back to 20
        {30, 0xFFFFFFFFu, 25.5f, 25.5f, 15.0f, 25, 30},
    };
    BtChrObj& body = Body(kSelf);
    for (const Case& c : cases) {
        body.m_fFrame = c.frame;
        // Each case begins with a backward speed, so the forward ranges prove that the sign comes
        // from the order of the two frames and just the magnitude, 15, is kept.
        body.m_fPlaySpeed = -15.0f;
        body.m_wFlags = 0x20;
        Run("cas_motion_range 255 " + std::to_string(c.start) + " " + std::to_string(c.end) +
            "\ncas_end");
        EXPECT_EQ(body.m_fFrame, c.frameAfter) << c.start << "-" << c.end << " at " << c.frame;
        EXPECT_EQ(body.m_fPlaySpeed, c.speedAfter) << c.start << "-" << c.end << " at " << c.frame;
        EXPECT_EQ(body.m_dwStartFrame, c.startAfter) << c.start << "-" << c.end;
        EXPECT_EQ(body.m_dwEndFrame, c.endAfter) << c.start << "-" << c.end;
        EXPECT_EQ(body.m_wFlags & 0x20, 0) << "the hold ends";
    }
}

TEST_F(ScriptHitOps, MotionWaitHoldsTheThreadUntilTheEndFrame)
{
    BtChrObj& body = Body(kSelf);
    body.m_fFrame = 7.6f;
    // The hold puts the frame on 12 and makes 12 the end frame too, so the wait that follows finds
    // nothing left to play and the script runs through to its end.
    Run("cas_motion_hold 255 12\ncas_motion_wait 255\ncas_signal 1\ncas_end");
    EXPECT_EQ(body.m_fFrame, 12.0f);
    EXPECT_EQ(body.m_dwEndFrame, 12u);
    EXPECT_NE(body.m_wFlags & 0x20, 0);
    EXPECT_FALSE(Thread(kSelf, 0)->IsRunning()) << "a held motion has ended at once";

    body.m_fPlaySpeed = 15.0f;
    // The range starts from the held frame 12, which lies inside 0 to 20, and lifts the hold. The
    // wait therefore keeps the thread until the frame reaches 20; 19.9 is not enough.
    Run("cas_motion_range 255 0 20\ncas_motion_wait 255\ncas_end");
    ASSERT_TRUE(Thread(kSelf, 0)->IsRunning());
    body.m_fFrame = 19.9f;
    m_battle->RunChrScripts(Actor(kSelf), kSelf);
    EXPECT_TRUE(Thread(kSelf, 0)->IsRunning());
    body.m_fFrame = 20.0f;
    m_battle->RunChrScripts(Actor(kSelf), kSelf);
    EXPECT_FALSE(Thread(kSelf, 0)->IsRunning());

    // Backwards the motion has ended once the frame is down to the end.
    Run("cas_motion_range 255 20 4\ncas_motion_wait 255\ncas_end");
    // Going down, 4.5 already counts as having reached frame 4, as it does when the fraction is
    // dropped.
    body.m_fFrame = 4.5f;
    m_battle->RunChrScripts(Actor(kSelf), kSelf);
    EXPECT_FALSE(Thread(kSelf, 0)->IsRunning());
}

TEST_F(ScriptHitOps, MotionBlendCountsFramesAtThirtyASecond)
{
    CModelNode model;
    BtChrObj& body = Body(kSelf);
    body.m_pModelRoot = &model;
    body.m_fFrame = 9.7f;
    // The length is milliseconds times 30 over 1000 with the fraction dropped: 20 ms gives 0.6 and
    // so 0, 250 ms gives 7.5 and so 7. The blend's starting frame is cut the same way, from 9.7 to
    // 9.
    Run("cas_motion_blend 0 20\ncas_end");
    EXPECT_EQ(body.m_nBlendLength, 0) << "20 ms is no frame";
    Run("cas_motion_blend 0 250\ncas_end");
    EXPECT_EQ(body.m_nBlendLength, 7);
    EXPECT_EQ(body.m_nBlendFrame, 9);
    EXPECT_EQ(body.m_nBlendPos, 0);
    m_battle->m_bEffectSkip = 1;
    Run("cas_motion_blend 0 1000\ncas_end");
    EXPECT_EQ(body.m_nBlendLength, 7) << "no blend while the effects are skipped";
    body.m_pModelRoot = nullptr;
}
