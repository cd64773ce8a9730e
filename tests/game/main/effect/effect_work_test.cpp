/*
 * Starts works through PutEffect0 and PutEffect3, steps them with Calc and ends them in several
 * ways, checking the handles, flags and play counts that tie a work to its definition. The manager
 * writes null through the address of the caller's handle when a work ends, so a handle must stay
 * in place as long as its work lives. Further tests cover the box around the camera, the targets
 * and facing copied at the start, heap compaction and the debug labels. Most of them read the
 * manager's and the works' fields directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/effect/effect_fixture.h"
#include "game/main/gu_state.h"
#include "support/log_lines.h"
#include "system/cpu.h"

namespace {

const CVector kZero(0.0f, 0.0f, 0.0f, 0.0f);
const CVector kOne(1.0f, 1.0f, 1.0f, 0.0f);

// Definitions whose track 0 may start; "nostart" has a track 1 that may not.
// A work clears its caller's handle when it ends, so each test ends the
// works whose handles it holds.
class EffectWorkTest : public EffectTest {
protected:
    // One description is reused for the three files, so each inherits what was set before it. Only
    // plain.eff is loaded here; a test that needs another file loads it itself.
    void SetUp() override
    {
        EffectTest::SetUp();
        EffFileDesc plain;
        plain.tracks[0].renderFlags = 0x1;
        WriteEffect("plain.eff", plain);
        // Set after plain.eff is written, so near.eff and nostart.eff carry the radius 10 and
        // plain.eff keeps the default.
        plain.radius = 10;
        WriteEffect("near.eff", plain);
        EffFileDesc noStart = plain;
        noStart.tracks[1].startBits = 0;
        noStart.tracks[1].renderFlags = 0x1;
        WriteEffect("nostart.eff", noStart);
        m_plain = LoadPlain("plain.eff");
        ASSERT_NE(m_plain, nullptr);
    }

    // A field work of `def` at `offset`, persistent when asked.
    CBattleEffect* Field(CBattleEffect** handle, EffData* def, const CVector& offset,
                         int32_t persistent = 0, int32_t track = 0)
    {
        // The last argument is the no-wait switch: 0 lets the start wait for a definition that is
        // still loading. The start flags before `persistent` are 0, so no facing is asked for.
        return m_mngr->PutEffect3(handle, nullptr, &offset, nullptr, nullptr, kZero, kOne, nullptr,
                                  def, nullptr, track, 0, persistent, 0);
    }

    EffData* m_plain = nullptr;
};

TEST_F(EffectWorkTest, SixtyFifthStartFindsNoWork)
{
    // Sized once and not resized later, because the manager holds the addresses of these elements.
    std::vector<CBattleEffect*> handles(CEffectMngr::kWorks, nullptr);
    for (CBattleEffect*& handle : handles) {
        ASSERT_NE(m_mngr->PutEffect0(&handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, m_plain, nullptr, 0, 0, 1, 0.0f, 0),
                  nullptr);
    }
    // Each successful start adds one to the definition's play count, so a full pool on one
    // definition reads 64.
    EXPECT_EQ(m_plain->m_wPlayCount, 64);
    CBattleEffect* extra = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_mngr->PutEffect0(&extra, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, m_plain, nullptr, 0, 0, 1, 0.0f, 0),
              nullptr);
    // Both entry points are refused inside one capture, and each of the two messages must appear
    // once in it, not twice.
    EXPECT_EQ(Field(&extra, m_plain, kZero), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(log, "----!ERR!---- EffectWork tarin.\n"), 1u);
    EXPECT_EQ(CountOf(log, "エフェクトワーク足りん"), 1u);
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(m_mngr->IsDefPlaying(m_plain), 1);

    // Killing a work frees its slot at once: the count falls from 64 to 63 and the next start
    // succeeds.
    m_mngr->KillEffect(&handles[5]);
    EXPECT_EQ(handles[5], nullptr);
    EXPECT_EQ(m_plain->m_wPlayCount, 63);
    EXPECT_NE(Field(&extra, m_plain, kZero), nullptr);
    m_mngr->KillWorks(1); // the handles are this test's own
}

TEST_F(EffectWorkTest, ALoadingDefinitionIsWaitedForUnlessNoWait)
{
    // The definition itself is loaded but its sub-effects are not settled. With no-wait the start
    // is refused without a blocking message; the ordinary start below settles them, which clears
    // the pending bit and leaves kLoaded alone.
    m_plain->m_wState = EffData::kLoaded | EffData::kSubPending;
    CBattleEffect* handle = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_mngr->PutEffect3(&handle, nullptr, &kZero, nullptr, nullptr, kZero, kOne, nullptr,
                                 m_plain, nullptr, 0, 0, 0, 1),
              nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Blocking"), std::string::npos);
    EXPECT_NE(Field(&handle, m_plain, kZero), nullptr) << "its sub-effects are settled";
    EXPECT_EQ(m_plain->m_wState, EffData::kLoaded);

    // A read that nothing completes: the wait gives up.
    m_plain->m_wState = EffData::kReading;
    // The wait is bounded by a number of passes, so a read that never finishes ends in a refused
    // start and a log line instead of a hang.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Field(&handle, m_plain, kZero), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(log, "\"eff/plain.eff\" still loading after 1000 passes"), 1u) << log;

    // A failed definition is refused as well, even when waiting is allowed.
    m_plain->m_wState = EffData::kFailed;
    EXPECT_EQ(Field(&handle, m_plain, kZero), nullptr);
    m_mngr->KillWorks(1); // the handles are this test's own
}

TEST_F(EffectWorkTest, WorksRunNearTheCameraOnly)
{
    m_g->m_Camera.m_vLookAt = kZero;
    m_g->m_Camera.m_vEye = CVector(0.0f, 0.0f, 10.0f, 0.0f); // straight down: the box is +-8
    m_g->m_Camera.m_fDistance = 10.0f;
    EffData* nearDef = LoadPlain("near.eff");
    CBattleEffect* inside = nullptr;
    CBattleEffect* outside = nullptr;
    CBattleEffect* anywhere = nullptr;
    // The box reaches to 8 and the radius adds 10, so the limit is 18: a work at 17.9 is stepped
    // and one at exactly 18 is not. The third work uses plain.eff, whose default radius lets it
    // run 500 units away.
    Field(&inside, nearDef, CVector(8.0f + 9.9f, 0.0f, 0.0f, 0.0f), 1);
    Field(&outside, nearDef, CVector(8.0f + 10.0f, 0.0f, 0.0f, 0.0f), 1);
    Field(&anywhere, m_plain, CVector(500.0f, 0.0f, -500.0f, 0.0f), 1);
    m_mngr->Calc(16.0f, 0);
    EXPECT_EQ(inside->m_bCalculated, 1);
    EXPECT_EQ(outside->m_bCalculated, 0);
    EXPECT_EQ(anywhere->m_bCalculated, 1);
    // A nonzero second argument steps works outside the box too. The counter then reads 3 for the
    // three works of this call; the two stepped by the first call are not carried over.
    m_mngr->Calc(16.0f, 1);
    EXPECT_EQ(outside->m_bCalculated, 1);
    EXPECT_EQ(m_mngr->m_dwWorkSteps, 3u);

    // A level view never meets the ground plane, so the box cannot come from a plain intersection.
    // The bounds must still be numbers, since every ordered comparison with NaN is false and would
    // spoil the range check.
    m_g->m_Camera.m_vEye = CVector(10.0f, 0.0f, 0.0f, 0.0f); // level with the look-at
    m_mngr->Calc(16.0f, 0);
    for (float bound : m_mngr->m_afBox) {
        EXPECT_FALSE(std::isnan(bound));
    }
    EXPECT_FLOAT_EQ(m_mngr->m_afBox[2], 18.0f + 8.0f) << "the upper bound, widened towards the eye";
    m_mngr->KillWorks(1); // the handles are this test's own
}

TEST_F(EffectWorkTest, KillWorksKeepsPlacementWorksUnlessAll)
{
    CBattleEffect* placed = nullptr;
    CBattleEffect* plain = nullptr;
    // Both works are persistent and differ only in the placement, so it is the placement, not
    // persistence, that spares a work from KillWorks(0).
    Field(&placed, m_plain, kZero, 1)->m_nPlacement = 1;
    Field(&plain, m_plain, kZero, 1);
    m_mngr->KillWorks(0);
    EXPECT_EQ(plain, nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed->m_wFlags, 0);
    m_mngr->KillWorks(1);
    EXPECT_EQ(placed, nullptr);
    EXPECT_EQ(m_mngr->IsDefPlaying(m_plain), 0);
}

TEST_F(EffectWorkTest, AWorkWithoutPartsEndsAfterOneStepUnlessPersistent)
{
    EffData* noStart = LoadPlain("nostart.eff");
    CBattleEffect* handle = nullptr;
    // Track 1 has no start bits, so the start succeeds but the work gets no parts. It is live
    // until a step finds nothing left to run.
    CBattleEffect* work = Field(&handle, noStart, kZero, 0, 1);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->m_wFlags, CBattleEffect::kLive);
    testing::internal::CaptureStderr();
    m_mngr->Calc(16.0f, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("RunEffThread: \"eff/nostart.eff\""), std::string::npos) << log;
    EXPECT_EQ(handle, nullptr);
    // `work` is still readable after its end because works are slots of the manager. Flags of 0
    // mark the slot as free.
    EXPECT_EQ(work->m_wFlags, 0);
    EXPECT_EQ(noStart->m_wPlayCount, 0);

    // The same start with persistence stays through two steps with no parts, and its handle stays
    // set.
    CBattleEffect* kept = Field(&handle, noStart, kZero, 1, 1);
    m_mngr->Calc(16.0f, 1);
    m_mngr->Calc(16.0f, 1);
    EXPECT_EQ(kept->m_wFlags, CBattleEffect::kInUse | CBattleEffect::kPersistent);
    EXPECT_EQ(handle, kept);
    // EndEffect takes the handle away at once but leaves the slot in use; the next Calc frees it.
    // KillEffect, by contrast, gives the slot back immediately.
    m_mngr->EndEffect(&handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_NE(kept->m_wFlags, 0);
    m_mngr->Calc(16.0f, 1);
    EXPECT_EQ(kept->m_wFlags, 0);
}

TEST_F(EffectWorkTest, TargetsAreCopiedUpToSixteen)
{
    BtChrObj body{};
    // The arrays hold sixteen targets, so 16 is the largest count that fits and 17 the first that
    // must be cut down.
    for (int count : {16, 17}) {
        SCOPED_TRACE(count);
        BtChrWork source{};
        source.m_pBody = &body;
        source.m_nTargetCount = static_cast<uint8_t>(count);
        source.m_nTargetIndex = 2;
        for (int i = 0; i < 16; ++i) {
            // The entries run from 0x100 to 0x10F. GetTarget(15) below answers 15 for the entry
            // 0x10F, so the high byte does not come through.
            source.m_awTarget[i] = static_cast<uint16_t>(0x100 + i);
        }
        // Cleared on each pass so that the size below counts this start alone: one entry for the
        // count 17, none for 16.
        s_boxes.clear();
        CBattleEffect* handle = nullptr;
        CBattleEffect* work =
            m_mngr->PutEffect0(&handle, &source, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, m_plain, nullptr, 0, 0, 1, 0.0f, 0);
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->m_nTargetCount, 16);
        EXPECT_EQ(work->GetTarget(15), 15);
        // 255 is a special index that follows m_nTargetIndex, here 2, and not a place in the list.
        // An index of 16 lies past the copied targets and gives 0.
        EXPECT_EQ(work->GetTarget(255), 2);
        EXPECT_EQ(work->GetTarget(16), 0);
        EXPECT_EQ(s_boxes.size(), count == 17 ? 1u : 0u);
        m_mngr->KillEffect(&handle);
    }
    CBattleEffect* handle = nullptr;
    CBattleEffect* work = m_mngr->PutEffect0(&handle, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, m_plain, nullptr, 0, 0,
                                             1, 0.0f, 0);
    // Without a source character there are no targets, so the special index and an ordinary one
    // both give 0.
    EXPECT_EQ(work->GetTarget(255), 0);
    EXPECT_EQ(work->GetTarget(0), 0);
    m_mngr->KillWorks(1); // the handles are this test's own
}

TEST_F(EffectWorkTest, StepFacingTurnsInEighthsAroundTheCamera)
{
    const float camera = 10.0f;
    // m_fViewAngle is in radians while the yaws here are in degrees; 57.29578 is the number of
    // degrees in a radian.
    m_g->m_Camera.m_fViewAngle = camera / 57.29578f;
    // Eighths are 45 degrees wide and counted from the camera, so the switch lies 22.5 degrees off
    // it. A yaw 30 degrees off rounds up to 45, and one 20 degrees off rounds down to the camera's
    // own angle.
    for (const auto& [yaw, facing] : {std::pair{camera + 30.0f, camera + 45.0f},
                                      std::pair{camera + 20.0f, camera}}) {
        SCOPED_TRACE(yaw);
        BtChrObj body{};
        body.m_fYaw = yaw;
        BtChrWork actor{};
        actor.m_pBody = &body;
        CBattleEffect* handle = nullptr;
        CBattleEffect* work = m_mngr->PutEffect0(&handle, nullptr, &actor, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, m_plain,
                                                 nullptr, 0, CBattleEffect::kFaceStep, 1, 0.0f, 0);
        ASSERT_NE(work, nullptr);
        EXPECT_NEAR(work->m_vAttachDir.z, facing, 1e-3) << "the turn about the height axis";
        EXPECT_EQ(work->m_vAttachDir.x, 0.0f);
        m_mngr->KillEffect(&handle);
    }
}

TEST_F(EffectWorkTest, AFieldCharactersWorkTakesItsFacing)
{
    // The camera's yaw is 10: a step facing rounds the character's yaw to the
    // nearest eighth around it; a yaw facing takes it as it is. Either turns
    // the work about the height axis, as the field turns the character.
    m_g->m_Camera.m_pParam = nullptr;
    // In this test the camera angle is m_fYaw in degrees, unlike the radians of m_fViewAngle in
    // the test before.
    m_g->m_Camera.m_fYaw = 10.0f;
    struct Case {
        float yaw;
        uint16_t flags;
        float direction;
    };
    // Measured from the camera's 10, the yaw 40 is 30 off and rounds to 45, giving 55; 30 is 20
    // off and rounds to 0, giving 10. The yaw -100 is -110 off and rounds to -90, giving -80,
    // which is stored as 280. The yaw facing passes 123 through unrounded.
    for (const Case& c : {Case{40.0f, CBattleEffect::kFaceStep, 55.0f},
                          Case{30.0f, CBattleEffect::kFaceStep, 10.0f},
                          Case{-100.0f, CBattleEffect::kFaceStep, 280.0f},
                          Case{123.0f, CBattleEffect::kFaceYaw, 123.0f}}) {
        SCOPED_TRACE(c.yaw);
        ChrWork owner{};
        owner.m_fFacing = c.yaw;
        CBattleEffect* handle = nullptr;
        CBattleEffect* work = m_mngr->PutEffect3(&handle, &owner, &kZero, nullptr, nullptr, kZero,
                                                 kOne, nullptr, m_plain, nullptr, 0, c.flags, 1, 0);
        ASSERT_NE(work, nullptr);
        EXPECT_NEAR(work->m_vAttachDir.z, c.direction, 1e-3) << "the turn about the height axis";
        EXPECT_EQ(work->m_vAttachDir.x, 0.0f);
        m_mngr->KillEffect(&handle);
    }
}

TEST_F(EffectWorkTest, CalcStepsRunsWholeSteps)
{
    CBattleEffect* handle = nullptr;
    CBattleEffect* work = Field(&handle, m_plain, kZero, 1);
    // The counter belongs to the manager and is shared by its works, so it is zeroed to make the 3
    // below the result of this one call.
    m_mngr->m_dwWorkSteps = 0;
    EXPECT_EQ(work->CalcSteps(200), 3);
    EXPECT_EQ(m_mngr->m_dwWorkSteps, 3u);
    // 200 holds three whole steps, while 65 falls just short of one and runs nothing.
    EXPECT_EQ(work->CalcSteps(65), 0);
    m_mngr->KillWorks(1); // the handles are this test's own
}

TEST_F(EffectWorkTest, WorksFollowTheirDefinitionThroughACompaction)
{
    // Allocated before the definition, so that deleting it later leaves a hole for the compaction
    // to move the definition into.
    void* filler = CPU::New(4096, "filler");
    EffData* def = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&def, "eff/near.eff", 0, 0, 0), 1);
    CBattleEffect* handle = nullptr;
    CBattleEffect* work = Field(&handle, def, kZero, 1);
    ASSERT_NE(work, nullptr);
    // Kept for comparing addresses only; after the compaction it must not be dereferenced.
    EffData* const before = def;
    CPU::Del(filler);
    ASSERT_EQ(CPU::Compaction(1), 1);
    // Proves that the block really moved, without which the checks below would show nothing. The
    // test never assigns `def` again: the compaction updates it, as its address was given to the
    // load.
    ASSERT_NE(def, before);
    EXPECT_EQ(work->m_pDef, def);
    EXPECT_EQ(work->m_pDef->m_wPlayCount, 1);
    // A start through the moved address must count on the same definition, taking its play count
    // from 1 to 2.
    CBattleEffect* second = nullptr;
    EXPECT_NE(Field(&second, def, kZero, 1), nullptr);
    EXPECT_EQ(def->m_wPlayCount, 2);
    m_mngr->ReleaseEffect(&def, 1, 0);
    EXPECT_EQ(handle, nullptr) << "releasing a definition ends its works";
    EXPECT_EQ(second, nullptr);
}

TEST_F(EffectWorkTest, TheReadOutLabelsShowNameCountAndLoad)
{
    EffData* nearDef = LoadPlain("near.eff");
    CBattleEffect* work = nullptr;
    Field(&work, nearDef, kZero, 1);
    ASSERT_NE(work, nullptr);
    struct Case {
        uint8_t calculated;
        int16_t parts;
        int16_t debug;
        uint8_t placement;
        const char* text;
        uint32_t box;
        uint32_t textColour;
    };
    // Each row sets the fields by hand, so no step is needed. The part count is padded to two
    // places. 64 parts change the box colour, and debug bit 0x02 gives the same colour at 63; bit
    // 0x08 changes the text colour as well. A placement adds a prefix, with a star for the value
    // 2.
    const Case cases[] = {
        {1, 5, 0, 0, " near < 5> ", 0xAA336699u, 0xFFFFFFFFu},
        {0, 5, 0, 0, " near < 0> ", 0xAA000000u, 0xFFFFFFFFu}, // not stepped: no parts shown
        {1, 64, 0, 0, " near <64> ", 0xFFFF0000u, 0xFFFFFFFFu},
        {1, 63, 0x02, 0, " near <63> ", 0xFFFF0000u, 0xFFFFFFFFu},
        {1, 3, 0x08, 0, " near < 3> ", 0xFF000000u, 0xFFFF0000u},
        {1, 3, 0, 1, "[-1] near < 3> ", 0xAA339933u, 0xFFFFFFFFu},
        {1, 3, 0, 2, "[-1]*near < 3> ", 0xAA339933u, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        work->m_bCalculated = c.calculated;
        work->m_nParts = c.parts;
        work->m_nDebug = c.debug;
        work->m_nPlacement = c.placement;
        const EffInfoLabel label = m_mngr->InfoLabel(*work);
        EXPECT_STREQ(label.m_szText, c.text);
        EXPECT_EQ(label.m_dwBox, c.box) << c.text;
        EXPECT_EQ(label.m_dwText, c.textColour) << c.text;
    }
    work->m_nPlacement = 0;
    // The radius 255 puts a star before the name. The part count is still 3, left from the last
    // row.
    nearDef->m_wRadius = 255;
    EXPECT_STREQ(m_mngr->InfoLabel(*work).m_szText, "*near < 3> ") << "always stepped";

    // Mode 0 draws nothing; the lists and the labels draw into the open list.
    // Hidden and headless, the window never hears that it is active.
    CWindow::MainWindow().m_active = 1;
    m_g->m_nTexWhite =
        static_cast<int16_t>(m_g->m_TexMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0));
    ASSERT_GE(m_g->m_nTexWhite, 0);
    ASSERT_EQ(m_g->m_Window.PumpMessages(), 1);
    // The list has to be open before the cue is asked for its row, and drawing adds its data to
    // that row.
    m_g->m_Window.SetGuState(kGuOpenList1, 0, 0);
    const CDrawCue& cue = m_g->m_Window.Cue();
    const int32_t row = cue.OpenRow();
    // Drawing is detected by the growth of the row's data, so the size is read again before each
    // mode.
    int32_t before = cue.DataBytes(row);
    m_mngr->DrawParticleInfo(0);
    EXPECT_EQ(cue.DataBytes(row), before);
    for (int32_t mode : {1, 2}) {
        before = cue.DataBytes(row);
        m_mngr->DrawParticleInfo(mode);
        EXPECT_GT(cue.DataBytes(row), before) << "mode " << mode;
    }
    // The opened list is submitted and waited for before the frame is presented, so the test
    // leaves no list open.
    m_g->m_Window.SetGuState(kGuSubmitList1, 0, 0);
    m_g->m_Window.SetGuState(kGuWaitList1, 0, 0);
    ASSERT_EQ(m_g->m_Window.Present(), 1);
    m_mngr->KillWorks(1);
}

} // namespace
