#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/effect/ceffectmngr.h"
#include "support/battle_algo_fixture.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

constexpr int kAttacker = 2;
constexpr int kTarget = 9;
constexpr int kSkipButton = 8; // the latch's button of raw bit 0x200
constexpr uint32_t kStandBy = CBattle::kMode2SkipStandBy;

class EffectSkip : public BattleAlgoTest {
protected:
    void SetUp() override
    {
        BattleAlgoTest::SetUp();
        LoadActors({kAttacker, kTarget});
        m_g->m_Debug.m_dwDbgBtlFlag = kDbgNoMiss;
        LendRecords({MagicData{}, Record(1, 100)});
        Act(kAttacker, 0, 1);
        Actor(kAttacker)->m_wAlgo = 5;
        m_battle->m_nStep = 21;
        m_battle->m_nCurrentActor = kAttacker;
        m_battle->m_wCounterActor = 255;
        Actor(kTarget)->m_wActKind = 0xFFFF;
        for (int n = 0; n < CBattle::kActors; ++n) {
            Actor(n)->m_dwMoveDuration = CBattle::kNoKnockBack;
            m_bodies[n].m_vPos = CVector(static_cast<float>(n % 17), 0.0f, 15.0f);
        }
        Place(kAttacker, 6.0f, 8.0f);
        Place(kTarget, 8.0f, 8.0f);
        for (BtChrWork* actor : {Actor(kAttacker), Actor(kTarget)}) {
            actor->m_Status.m_dwMaxHP = 100000;
            actor->m_Status.m_dwHP = 100000;
        }
        m_g->m_SaveData.m_Mode2 = 0;
    }
    void Place(int n, float x, float z)
    {
        m_bodies[n].m_vPos = CVector(x, 0.0f, z);
        m_bodies[n].m_vSavedPos = m_bodies[n].m_vPos;
    }
    void PressSkip()
    {
        m_g->m_Pad.m_abTrig[kSkipButton] = CPadState::kPressed;
        m_battle->CheckSkipInput();
        m_g->m_Pad.m_abTrig[kSkipButton] = 0;
    }
    void Hit() { m_battle->ApplyActionEffects(Actor(kAttacker), Actor(kTarget)); }
    uint32_t TargetHP() const { return m_battle->m_aChrWork[kTarget].m_Status.m_dwHP; }
    // Steps the cues until StepDamageCue answers 0; answers the frames.
    int PlayBack()
    {
        int frames = 1;
        while (m_battle->StepDamageCue() != 0 && frames < 1000) {
            ++frames;
        }
        return frames;
    }

    RecordingScriptSound m_sound;
};

} // namespace

TEST_F(EffectSkip, TheButtonStartsASkipOnlyFromStandByOutsideAnAutomaticBattle)
{
    struct Case {
        const char* what;
        uint8_t automatic;
        uint32_t mode2;
        uint8_t skipping;
        bool starts;
    } const cases[] = {
        {"stand-by", 0, kStandBy, 0, true},
        {"automatic battle", 1, kStandBy, 0, false},
        {"before the stand-by", 0, 0, 0, false},
        {"during a skip", 0, kStandBy, 1, false},
    };
    for (const Case& c : cases) {
        m_battle->m_bAutoSet = c.automatic;
        m_g->m_SaveData.m_Mode2 = c.mode2;
        m_battle->m_bEffectSkip = c.skipping;
        m_battle->m_fSkipFactor = 1.0f;
        PressSkip();
        EXPECT_EQ(m_battle->m_fSkipFactor == CBattle::kSkipSpeed, c.starts) << c.what;
    }
}

TEST_F(EffectSkip, ShowSkipBarPutsTheSkipIntoStandBy)
{
    m_battle->m_bAutoSet = 1;
    m_battle->ShowSkipBar();
    EXPECT_EQ(m_g->m_SaveData.m_Mode2, 0u) << "nothing in an automatic battle";
    EXPECT_EQ(m_battle->m_HelpBar.m_nState, CBtHelpBar::kHidden);

    m_battle->m_bAutoSet = 0;
    m_battle->m_bEffectSkip = 1;
    m_battle->ShowSkipBar();
    EXPECT_EQ(m_g->m_SaveData.m_Mode2, kStandBy);
    EXPECT_EQ(m_battle->m_bEffectSkip, 0);
    EXPECT_EQ(m_battle->m_HelpBar.m_nType, 1);
    EXPECT_EQ(m_battle->m_HelpBar.m_nState, CBtHelpBar::kSlidingIn);
}

TEST_F(EffectSkip, StartingBlacksOutMutesAndStopsTheLoggedSounds)
{
    m_battle->ShowSkipBar();
    for (const int id : {501, 502, 503}) {
        m_battle->LogCasSe(id);
    }
    m_battle->m_ArtsName.OpenText("Arts", 0.0f, 0);
    const std::string log = Capture([&] { PressSkip(); }).log;
    EXPECT_EQ(m_battle->m_bEffectSkip, 1);
    EXPECT_EQ(m_battle->m_nCueReplay, 0);
    EXPECT_FLOAT_EQ(m_battle->m_fSkipFactor, 48.0f);
    EXPECT_EQ(m_battle->m_nSkipAlpha, 255);
    EXPECT_EQ(m_g->m_EffectMngr.m_bSeMute, 1);
    EXPECT_EQ(m_g->m_SaveData.m_Mode2, 0u);
    EXPECT_EQ(m_battle->m_HelpBar.m_nState, CBtHelpBar::kSlidingOut);
    EXPECT_EQ(m_battle->m_nCasPlaySELogPos, 0);
    EXPECT_EQ(m_sound.m_calls,
              (std::vector<std::string>{"StopSe 501", "StopSe 502", "StopSe 503"}));
    EXPECT_NE(log.find("EffectSE Stop = 0\nm_nCasPlaySELogPos = 3"), std::string::npos) << log;
}

TEST_F(EffectSkip, AWrappedSoundLogStopsAllFortyEntries)
{
    int32_t count = 0;
    for (int id = 1; id <= 41; ++id) {
        count = m_battle->LogCasSe(id);
    }
    EXPECT_EQ(count, 1) << "the 41st sound starts the log again";
    EXPECT_EQ(m_battle->m_awCasPlaySELog[0], 41);
    m_battle->StartEffectSkip();
    ASSERT_EQ(m_sound.m_calls.size(), 40u);
    EXPECT_EQ(m_sound.m_calls.front(), "StopSe 41");
    EXPECT_EQ(m_sound.m_calls.back(), "StopSe 40");

    m_sound.m_calls.clear();
    m_battle->LogCasSe(7);
    m_battle->StartEffectSkip();
    EXPECT_EQ(m_sound.m_calls, std::vector<std::string>{"StopSe 7"}) << "the wrap is forgotten";
}

TEST_F(EffectSkip, HitsBecomeCuesThatPlayBackAfterTheFade)
{
    const uint32_t hp = TargetHP();
    m_battle->ShowSkipBar();
    PressSkip();
    for (int i = 0; i < 3; ++i) {
        Hit();
    }
    EXPECT_EQ(m_battle->m_nDamageCues, 3);
    EXPECT_EQ(TargetHP(), hp) << "nothing is dealt while skipping";

    m_battle->EndSkipPlayback();
    EXPECT_EQ(m_battle->m_bEffectSkip, 0);
    EXPECT_EQ(m_battle->m_nCueReplay, 10);
    EXPECT_FLOAT_EQ(m_battle->m_fSkipFactor, 1.0f);
    EXPECT_EQ(m_g->m_EffectMngr.m_bSeMute, 0);

    std::vector<int32_t> alphas;
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_EQ(m_battle->StepDamageCue(), 10 + frame);
        alphas.push_back(m_battle->m_nSkipAlpha);
    }
    EXPECT_EQ(alphas.front(), 255);
    EXPECT_EQ(alphas.back(), 9);
    EXPECT_EQ(TargetHP(), hp);

    std::vector<uint32_t> losses;
    uint32_t before = TargetHP();
    for (int cue = 0; cue < 3; ++cue) {
        EXPECT_NE(m_battle->StepDamageCue(), 0);
        EXPECT_EQ(m_battle->m_nSkipAlpha, 0);
        losses.push_back(before - TargetHP());
        before = TargetHP();
    }
    for (const uint32_t loss : losses) {
        EXPECT_GT(loss, 0u) << "one cue a frame";
    }
    EXPECT_EQ(m_battle->StepDamageCue(), 0);
    EXPECT_EQ(m_battle->m_nCueReplay, 0);

    m_battle->EndEffectSkip();
    EXPECT_EQ(m_battle->m_nDamageCues, 0);
    EXPECT_EQ(m_battle->m_nSkipAlpha, 0);
    EXPECT_EQ(m_battle->m_nCasPlaySELogPos, 0);
    EXPECT_EQ(m_g->m_SaveData.m_Mode2, 0u);
}

TEST_F(EffectSkip, AnActionWithoutHitsStillFadesThirtyFrames)
{
    EXPECT_EQ(m_battle->StepDamageCue(), 0) << "no skip, nothing to play";
    m_battle->StartEffectSkip();
    m_battle->EndSkipPlayback();
    EXPECT_EQ(PlayBack(), 31);
    EXPECT_EQ(m_battle->m_nSkipAlpha, 0);
}

TEST_F(EffectSkip, AReplayedReactionKnocksBackWithTheStoredStrength)
{
    m_battle->m_bEffectSkip = 1;
    m_battle->m_byKnockBackScale = 255;
    m_battle->HitReaction(Actor(kTarget), Actor(kAttacker), 0, 1, 0, 1, 50);
    ASSERT_EQ(m_battle->m_nDamageCues, 1);
    EXPECT_EQ(Actor(kTarget)->m_wAlgo, 0) << "no reaction while skipping";
    m_battle->m_aDamageCue[0].m_nValue = 2;
    m_battle->m_byKnockBackScale = 7;
    m_battle->EndSkipPlayback();
    m_battle->m_nCueReplay = CBattle::kCueReplayStart;
    m_battle->StepDamageCue();
    EXPECT_EQ(Actor(kTarget)->m_wAlgo, 3) << "it flinches";
    EXPECT_FLOAT_EQ(Actor(kTarget)->m_vDestination.x, 10.0f) << "two cells back";
    EXPECT_EQ(m_battle->m_byKnockBackScale, 7) << "the multiplier is restored";
}

TEST_F(EffectSkip, HitsBeyondTheCueListLandAtOnce)
{
    const auto applied = [](const std::string& log) {
        int count = 0;
        for (size_t at = log.find("物理ダメージ"); at != std::string::npos;
             at = log.find("物理ダメージ", at + 1)) {
            ++count;
        }
        return count;
    };
    const uint32_t hp = TargetHP();
    m_battle->m_bEffectSkip = 1;
    const std::string skipping = Capture([&] {
                                     for (int i = 0; i < 130; ++i) {
                                         Hit();
                                     }
                                 }).log;
    EXPECT_EQ(m_battle->m_nDamageCues, 128);
    EXPECT_EQ(applied(skipping), 2) << "the 129th and 130th hits are not lost";
    EXPECT_NE(skipping.find("lands at once"), std::string::npos) << skipping;
    EXPECT_LT(TargetHP(), hp);

    m_battle->EndSkipPlayback();
    const std::string replay = Capture([&] { PlayBack(); }).log;
    EXPECT_EQ(applied(replay), 128);
}

TEST_F(EffectSkip, EndEffectSkipClearsEverythingOutsideAnAutomaticBattle)
{
    m_battle->ShowSkipBar();
    m_battle->StartEffectSkip();
    Hit();
    m_battle->LogCasSe(5);
    m_battle->m_nCueReplay = 12;
    m_g->m_SaveData.m_Mode2 = kStandBy;

    m_battle->m_bAutoSet = 1;
    m_battle->EndEffectSkip();
    EXPECT_EQ(m_battle->m_nDamageCues, 1) << "nothing in an automatic battle";

    m_battle->m_bAutoSet = 0;
    m_battle->EndEffectSkip();
    EXPECT_EQ(m_battle->m_bEffectSkip, 0);
    EXPECT_EQ(m_battle->m_nCueReplay, 0);
    EXPECT_EQ(m_battle->m_nDamageCues, 0);
    EXPECT_EQ(m_battle->m_nCasPlaySELogPos, 0);
    EXPECT_EQ(m_battle->m_nSkipAlpha, 0);
    EXPECT_FLOAT_EQ(m_battle->m_fSkipFactor, 1.0f);
    EXPECT_EQ(m_g->m_EffectMngr.m_bSeMute, 0);
    EXPECT_EQ(m_g->m_SaveData.m_Mode2, 0u);
}

TEST_F(EffectSkip, TheCoverIsClampedToItsRange)
{
    m_battle->m_nSkipAlpha = 300;
    m_battle->DrawSkipFade();
    EXPECT_EQ(m_battle->m_nSkipAlpha, 255);
    m_battle->m_nSkipAlpha = -4;
    m_battle->DrawSkipFade();
    EXPECT_EQ(m_battle->m_nSkipAlpha, 0);
}
