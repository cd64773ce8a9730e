/*
 * Runs the battle's top-level state machine and its frame update against a started battle.
 * RunTopPhase performs one frame of the current phase and answers true only when the battle is
 * over, while FrameUpdate turns the clock step into battle time and adjusts actor colours. The
 * tests place the battle directly in a phase instead of playing up to it, so StartBattle must come
 * first and the fields a phase reads must be set before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "support/battle_root_fixture.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kSlime = 2;
constexpr uint32_t kLive = 0x800;

class BattleRun : public BattleRootTest {
protected:
    void SetUp() override
    {
        BattleRootTest::SetUp();
        CWindow::MainWindow().m_active = 1; // the loading screen's frames run
    }
};

bool Has(const std::string& log, const char* text)
{
    return log.find(text) != std::string::npos;
}

TEST_F(BattleRun, PhaseZeroWaitsItsFirstFrameAndEntersOnALaterOne)
{
    StartBattle({kSlime});
    // Starts as true, so that the false expected below can only come from the call.
    bool left = true;
    std::string log = Capture([&] { left = m_battle->RunTopPhase(); }).log;
    EXPECT_FALSE(left);
    EXPECT_EQ(m_battle->m_nTopPhase, 0);
    EXPECT_NE(m_battle->m_nMapPackState, 0) << "the map pack is asked for at once";
    EXPECT_FALSE(Has(log, "CBattle::Entry() ---")) << log;
    EXPECT_EQ(m_battle->m_bDrawSkipMark, 1) << "nothing is drawn while it waits";

    // One call is enough to go from waiting through the entry to phase 2: the phase number is
    // already 2 when it returns.
    log = Capture([&] { left = m_battle->RunTopPhase(); }).log;
    EXPECT_FALSE(left);
    EXPECT_TRUE(Has(log, "CBattle::Entry() ---")) << log;
    EXPECT_TRUE(Has(log, "Battle - StartDemo")) << log;
    EXPECT_EQ(m_battle->m_nTopPhase, 2) << "the opening demo runs";
}

// Phase 5 holds the results and phase 11 the finish. Head flag 0x80 skips the results but still
// leads to 11, so the save data's mode 0x20, which the results of a wiped-out party set, serves as
// the sign of whether they ran.
TEST_F(BattleRun, ResultsPhaseGoesToTheFinishAndTheFinishEndsTheBattle)
{
    struct Case {
        const char* what;
        uint16_t headFlags;
        bool results;
    };
    const Case cases[] = {{"ordinary", 0, true}, {"head flag 0x80", 0x80, false}};
    for (const Case& c : cases) {
        StartBattle({kSlime});
        m_battle->m_wHeadFlags = c.headFlags;
        m_battle->m_nTopPhase = 5;
        // A wiped-out party's results mark the save data's result mode and
        // end at once.
        m_battle->m_byEndKind = 1;
        m_battle->m_nStep = 35;
        // The first case leaves this mode set, which would make the second look as if its results
        // had run.
        m_g->m_SaveData.ClearMode(0x20);
        bool left = true;
        std::string log = Capture([&] { left = m_battle->RunTopPhase(); }).log;
        EXPECT_FALSE(left) << c.what;
        EXPECT_EQ(m_battle->m_nTopPhase, 11) << c.what;
        EXPECT_EQ(m_g->m_SaveData.TestMode(0x20) != 0, c.results) << c.what << "\n" << log;

        // While the hold is not 0 the finish may not end the battle, however often it is called.
        m_battle->m_wStepHold = 10;
        Capture([&] { left = m_battle->RunTopPhase(); });
        EXPECT_FALSE(left) << c.what << ": the step hold keeps the finish";
        m_battle->m_wStepHold = 0;
        m_battle->m_byEndKind = 3;
        // The finish fades the screen out over a few frames, then ends.
        log = Capture([&] {
                  for (int frame = 0; frame < 50 && !left; ++frame) {
                      left = m_battle->RunTopPhase();
                      // The fade moves only when it is stepped, so the test advances it by 100 ms
                      // a frame; the limit of 50 frames stops the loop if the finish never ends.
                      m_g->m_Capture.UpdateFade(100.0f);
                  }
              }).log;
        EXPECT_TRUE(left) << c.what;
        EXPECT_EQ(m_battle->m_byEndKind, 3) << c.what << ": the end kind stays";
        EXPECT_EQ(m_battle->m_bReleased, 1) << c.what;
    }
}

// The skip factor multiplies the frame time, and the result is cut into equal steps for the
// actors. Factor 1 gives 33 ms in 2 steps of 16.5; factor 48 gives 1584 ms in 12 steps of 132. The
// raw frame time stays at 33 in both cases.
TEST_F(BattleRun, EffectSkipMultipliesFrameTimeAndSplitsTheActorSteps)
{
    struct Case {
        float skipFactor;
        float frameTime;
        float subStep;
    };
    const Case cases[] = {{1.0f, 33.0f, 16.5f}, {48.0f, 1584.0f, 132.0f}};
    StartBattle({kSlime});
    for (const Case& c : cases) {
        m_battle->m_dwFlags |= kLive;
        m_battle->m_byDrawSkip = 1;
        m_battle->m_fSkipFactor = c.skipFactor;
        m_battle->m_nElapsed = 0;
        m_g->m_Clock.m_fStep = 33.0f;
        Capture([&] { m_battle->FrameUpdate(); });
        EXPECT_FLOAT_EQ(m_battle->m_fFrameTime, c.frameTime) << c.skipFactor;
        EXPECT_FLOAT_EQ(m_battle->m_fSubStepTime, c.subStep) << c.skipFactor;
        EXPECT_FLOAT_EQ(m_battle->m_fRawFrameTime, 33.0f) << c.skipFactor;
        EXPECT_EQ(m_battle->m_nElapsed, static_cast<int32_t>(c.frameTime)) << c.skipFactor;
    }
    // The factor of 48 is still in force, so the 0 shows that the pause wins over it.
    m_battle->m_dwFlags |= 0x10; // paused: no time passes
    m_battle->m_nElapsed = 5;
    Capture([&] { m_battle->FrameUpdate(); });
    EXPECT_EQ(m_battle->m_fFrameTime, 0.0f);
    EXPECT_EQ(m_battle->m_nElapsed, 5);
}

// In a dark battle red, green and blue are each held to at most 0x22, while alpha is left alone.
// So 0x80FF1005 becomes 0x80221005: FF is cut, 10 and 05 are already below the limit. The added
// colour loses 0x30 to 0x22 in all three.
TEST_F(BattleRun, DarkBattleCapsActorColours)
{
    struct Case {
        const char* what;
        bool dark;
        uint32_t colour;
        uint32_t add;
    };
    const Case cases[] = {
        {"light", false, 0x80FF1005u, 0x00303030u},
        {"dark", true, 0x80221005u, 0x00222222u},
    };
    StartBattle({kSlime});
    BtChrWork& work = m_battle->m_aChrWork[0];
    work.m_wFlags = 0x4000;
    for (const Case& c : cases) {
        if (c.dark) {
            m_g->m_SaveData.SetMode2(0x1);
        } else {
            m_g->m_SaveData.ClearMode2(0x1);
        }
        // FrameUpdate changes the colours in place, so both are written again for each case.
        m_battle->m_aChrObj[0].m_dwColor = 0x80FF1005u;
        m_battle->m_aChrObj[0].m_dwAddColor = 0x00303030u;
        Capture([&] { m_battle->FrameUpdate(); });
        EXPECT_EQ(m_battle->m_aChrObj[0].m_dwColor, c.colour) << c.what;
        EXPECT_EQ(m_battle->m_aChrObj[0].m_dwAddColor, c.add) << c.what;
    }
    m_g->m_SaveData.ClearMode2(0x1);
}

// A retry resets the progress fields but keeps what defines the battle: the tutorial kind, the
// advantage kind and the set choice. The step and map pack state get values other than 0
// beforehand so that the reset can be seen.
TEST_F(BattleRun, RetryRestartsPhaseZeroWithTheSameBattle)
{
    StartBattle({kSlime});
    m_battle->m_nTutorialKind = 5;
    m_battle->m_nAdvantageKind = 2;
    m_battle->m_bySetChoice = 3;
    m_battle->m_nTopPhase = 0;
    m_battle->m_nMapPackState = 10;
    m_battle->m_nStep = 40;
    Capture([&] {
        // The old object is deleted and its pointer cleared before the restart, so the pointer
        // found afterwards must be a new one.
        CPU::Del(m_battle->m_pMapPre);
        m_battle->m_pMapPre = nullptr;
        m_battle->RestartForRetry(CVector(0.5f, 0.5f, 0.5f, 1.0f));
    });
    EXPECT_EQ(m_battle->m_nTopPhase, 0);
    EXPECT_EQ(m_battle->m_nStep, 0);
    EXPECT_EQ(m_battle->m_nTutorialKind, 5);
    EXPECT_EQ(m_battle->m_nAdvantageKind, 2);
    EXPECT_EQ(m_battle->m_bySetChoice, 3);
    EXPECT_NE(m_battle->m_pMapPre, nullptr) << "a fresh btmap_pre";
    EXPECT_EQ(m_battle->m_nMapPackState, 0);
    EXPECT_STREQ(m_battle->m_szMapName, "b0001");
    EXPECT_EQ(m_battle->m_nChainStart, 1);
}

} // namespace
