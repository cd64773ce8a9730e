/*
 * Drives the field's input handler one step at a time with a hand-set pad and checks what it does
 * to the leader, the notebook ring, the field attack, talking and the camp menu. Each step
 * rewrites the whole pad, calls HandleFieldClick and returns the captured log, so a test reads its
 * results from the works, the global and that text. The leader is character 0, and the handler
 * remembers its last position between steps, which matters wherever a test puts it back by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

#include "chr_move_fixture.h"
#include "game/main/field/camera_param.h"
#include "game/main/field/field_attack.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/monster_symbols.h"
#include "system/cyr6calc.h"
#include "system/log_capture.h"

namespace {

// The full walk is the run speed 0.085 scaled down, about 0.0594.
constexpr float kFullWalk = 0.085f * 0.6988235f;
constexpr char kCannotUse[] = "CGlobal::ShowReport: #5CIt cannot be used now.";

class FieldControl : public ChrMoveTest {
protected:
    void SetUp() override
    {
        ChrMoveTest::SetUp();
        LoadSampleField();
        Place(0, 1, 1, 0, ChrWork::kFlagPartySide);
        Obj(0).m_btSymbolState = 1;
        // With the others off, the leader meets no character but those a test places itself.
        for (int i = 1; i < kWorks; ++i) {
            Chr(i).m_wFlags = ChrWork::kFlagOff;
        }
        // The camera holds a pointer into the fixture, so the parameters must live as long as the
        // test uses the camera.
        m_g->m_Camera.m_pParam = &m_cameraParam;
        m_g->m_Clock.m_bPaused = 0;
    }

    // One step with the analog values and the buttons held and pressed in
    // it; answers its log.
    std::string Step(int32_t ax, int32_t ay, std::initializer_list<uint32_t> held = {},
                     std::initializer_list<uint32_t> pressed = {})
    {
        CPadState& pad = m_g->m_Pad;
        // Every button is released first, so nothing held in an earlier step leaks into this one.
        for (int i = 0; i < CPadState::kButtons; ++i) {
            pad.m_abHeld[i] = 0;
            pad.m_abTrig[i] = 0;
        }
        for (uint32_t bit : held) {
            pad.m_abHeld[field_pad::ButtonOf(bit)] = 1;
        }
        // A fresh press counts as held too, so both arrays are set; a button in the held list
        // alone gives no trigger.
        for (uint32_t bit : pressed) {
            pad.m_abHeld[field_pad::ButtonOf(bit)] = 1;
            pad.m_abTrig[field_pad::ButtonOf(bit)] = CPadState::kPressed;
        }
        pad.m_anAnalog[0] = ax;
        pad.m_anAnalog[1] = ay;
        return Capture([&] { m_g->HandleFieldClick(); }).log;
    }
    // A step whose nested frames (a report) end at once, as on quitting.
    std::string StepQuitting(std::initializer_list<uint32_t> held,
                             std::initializer_list<uint32_t> pressed)
    {
        // The quit mark is up for this one step and taken down again, so later steps of the same
        // test run normally.
        m_g->m_Window.m_quit = 1;
        std::string log = Step(0, 0, held, pressed);
        m_g->m_Window.m_quit = 0;
        return log;
    }

    CameraParam m_cameraParam{};
};

TEST_F(FieldControl, SpeedFollowsTheStickAndTheWalkRule)
{
    struct Case {
        const char* what;
        int32_t ax;
        bool defaultRun;
        std::initializer_list<uint32_t> held;
        float speed;
    };
    // The run button turns the default round instead of forcing a run. Between the dead zone and
    // full stick there is a floor: 20 gives no movement, while 30 is held at 0.02.
    const Case cases[] = {
        {"a stick of about 7 does not move", 7, false, {}, 0.0f},
        {"below the least speed", 20, false, {}, 0.0f},
        {"a slow walk keeps the least speed", 30, false, {}, 0.02f},
        {"full stick walks", 127, false, {}, kFullWalk},
        {"full stick with the run button runs", 127, false, {field_pad::kWalkRun}, 0.085f},
        {"run by default", 127, true, {}, 0.085f},
        {"run by default, the button walks", 127, true, {field_pad::kWalkRun}, kFullWalk},
        {"the shortcut button freezes movement", 127, false, {field_pad::kShortcut}, 0.0f},
    };
    for (const Case& c : cases) {
        // The leader goes back to 1, 1 for every case. Without the reset of the remembered
        // position below, a case following one that stood still would look like a leader that
        // failed to move, and its speed would be zeroed.
        Place(0, 1, 1, 0, ChrWork::kFlagPartySide);
        m_g->m_afLastLeaderPos[0] = -99.0f; // no blocked leader across cases
        m_g->m_Config.m_settingWord = c.defaultRun ? CConfig::kSettingRun : 0;
        Step(c.ax, 0, c.held);
        EXPECT_NEAR(Obj(0).m_fSpeed, c.speed, 1e-6f) << c.what;
        EXPECT_EQ(Chr(0).m_afPos[0] > 1.0f, c.speed > 0.0f) << c.what;
    }
}

TEST_F(FieldControl, UpWalksAwayFromTheCameraWhateverItsYaw)
{
    struct Case {
        float cameraYaw;
        float dx, dy; // the direction the leader walks
    };
    // The walking direction is the sine and cosine of the camera yaw: 0 goes to +y, 90 to +x and
    // 180 to -y.
    const Case cases[] = {{0.0f, 0, 1}, {90.0f, 1, 0}, {180.0f, 0, -1}};
    for (const Case& c : cases) {
        Place(0, 1, 1, 0, ChrWork::kFlagPartySide);
        m_g->m_Camera.SetYaw(c.cameraYaw);
        Step(0, -127);
        // One step covers the speed times 3.3, about 0.196 at a full walk.
        const float step = kFullWalk * 33.0f / 10.0f;
        EXPECT_NEAR(Chr(0).m_afPos[0], 1 + c.dx * step, 1e-4f) << c.cameraYaw;
        EXPECT_NEAR(Chr(0).m_afPos[1], 1 + c.dy * step, 1e-4f) << c.cameraYaw;
        EXPECT_NEAR(m_g->m_vLeaderDir.x, c.dx, 1e-4f) << c.cameraYaw;
        EXPECT_NEAR(m_g->m_vLeaderDir.y, c.dy, 1e-4f) << c.cameraYaw;
    }
}

TEST_F(FieldControl, ABlockedLeaderStopsWhereItStood)
{
    // A character right in front that the leader cannot pass; it is no
    // party member the control moves.
    Place(5, 1, 1.3f, 0);
    Obj(5).m_pChrWork = nullptr;
    Step(0, -127);
    EXPECT_EQ(Chr(0).m_afPos[1], 1.0f);
    EXPECT_GT(Obj(0).m_fSpeed, 0.0f) << "the first step has no earlier position to compare";
    // The leader wanted to move and is still where the last step left it, so this second step sees
    // the block and drops the speed to 0.
    Step(0, -127);
    EXPECT_EQ(Obj(0).m_fSpeed, 0.0f);
    EXPECT_EQ(Chr(0).m_afPos[0], 1.0f);
    EXPECT_EQ(Chr(0).m_afPos[1], 1.0f);
}

TEST_F(FieldControl, ShortcutDirectionsChooseNotebooksOnlyEarlyInAHold)
{
    struct Case {
        int32_t dirIdle;
        uint32_t direction;
        int32_t notebook; // 0: the ring only
    };
    // Left, up, down and right stand for notebooks 1 to 4. An idle count of 5, 3 or 1 still lets a
    // direction choose, while at 0 the same direction is ignored and the ring stays.
    const Case cases[] = {{5, kPadLeft, 1},  {5, kPadDown, 3}, {3, kPadUp, 2},
                          {1, kPadRight, 4}, {0, kPadLeft, 0}, {5, 0, 0}};
    // All four notebooks are owned, one in each slot, so a case can fail to choose only because of
    // the idle count or the missing direction.
    for (int n = 1; n <= 4; ++n) {
        m_g->m_SaveData.m_Inventory[n - 1] = {static_cast<uint16_t>(n), 1};
    }
    for (const Case& c : cases) {
        m_g->m_SaveData.m_LastItem = 0;
        // The ring starts partly visible, so that a drop to 0 can be told from a ring that was
        // never shown.
        m_g->m_byRingAlpha = 40;
        m_g->m_Pad.m_nDirIdle = c.dirIdle;
        if (c.direction != 0) {
            Step(0, 0, {field_pad::kShortcut, c.direction});
        } else {
            Step(0, 0, {field_pad::kShortcut});
        }
        EXPECT_EQ(m_g->m_SaveData.m_LastItem, c.notebook) << c.dirIdle << " " << c.direction;
        if (c.notebook != 0) {
            EXPECT_EQ(m_g->m_dwRingRequest, 0u);
            EXPECT_EQ(m_g->m_byRingAlpha, 0) << "the ring vanishes at once";
        } else {
            // The request is 1 while the idle count still runs and 2 once it has reached 0.
            EXPECT_EQ(m_g->m_dwRingRequest, c.dirIdle != 0 ? 1u : 2u);
        }
    }
}

TEST_F(FieldControl, MissingNotebookOrMapIsReported)
{
    m_g->m_Pad.m_nDirIdle = 5;
    // The report opens frames of its own and would wait there for an answer, so the step runs with
    // the quit mark up and the test looks for the message in the log.
    EXPECT_NE(StepQuitting({field_pad::kShortcut, kPadLeft}, {}).find(kCannotUse),
              std::string::npos);
    EXPECT_NE(StepQuitting({}, {field_pad::kMap}).find(kCannotUse), std::string::npos);
}

TEST_F(FieldControl, DecideAttacksWithoutATargetAndTalksWithOne)
{
    // An attack that waits a second before it ends.
    m_g->m_nAttackSlot = 0;
    // The wait's operand has its low byte first: 0xE8, 0x03 is 0x03E8, or 1000 milliseconds. The
    // long wait keeps the attack running when the state is checked after the step.
    const uint8_t waitSecond[] = {FieldAttackOp::kWait, 0xE8, 0x03, FieldAttackOp::kEnd};
    std::copy(std::begin(waitSecond), std::end(waitSecond), m_g->m_abyAttackScript[0]);
    // 255 stands for no target, which sends the decide button to the attack.
    m_g->m_wTalkTarget = 255;
    m_g->m_nAttackPresses = 0;
    Step(0, 0, {}, {field_pad::kDecide});
    EXPECT_EQ(Obj(0).m_btSymbolState, kSymbolAttacking) << "the field attack swings";
    EXPECT_EQ(m_g->m_nAttackPresses, 1);

    // The first press left the leader in the middle of the swing, so its state is put back before
    // the second press is tried.
    Obj(0).m_btSymbolState = 1;
    Obj(3).ClearLinks(); // a character without a talk script
    m_g->m_wTalkTarget = 3;
    Step(0, 0, {}, {field_pad::kDecide});
    EXPECT_EQ(m_g->m_wTalkTarget, 255) << "the target is used up";
    EXPECT_EQ(m_g->m_nAttackPresses, 1) << "no attack";
}

TEST_F(FieldControl, TheCampMenuRunsInItsOwnBlockAndBlocksInputAfter)
{
    // Starting from 0 proves that the 50 checked below was set by the menu's run.
    m_g->m_dwInputBlockMs = 0;
    // Quitting, the menu's loop ends at once.
    const std::string log = StepQuitting({}, {field_pad::kMenu});
    // The menu's pointer is null again by now, so the log line is the evidence that the menu was
    // really set up.
    EXPECT_NE(log.find("CampSize "), std::string::npos) << log;
    EXPECT_EQ(m_g->m_pCampMenu, nullptr) << "the block is gone after the menu";
    EXPECT_EQ(m_g->m_dwInputBlockMs, 50u);
}

} // namespace

namespace {

TEST_F(FieldControl, MouseSteeringMeasuresTheCursorInScreenUnitsAtAnyWindowSize)
{
    // A 960 x 544 window: two window pixels a screen unit.
    m_g->m_Window.m_scaleX = 2.0f;
    m_g->m_Window.m_scaleY = 2.0f;
    m_g->m_Window.m_bandTop = 0;
    // Identity matrices put the field's origin at the screen's centre.
    m_g->m_Camera.m_mProjection.SetIdentity();
    m_g->m_Camera.m_mView.SetIdentity();
    Place(0, 0, 0, 0, ChrWork::kFlagPartySide);
    const float rect[4] = {0.0f, 0.0f, 480.0f, 272.0f};
    CVector screen;
    CYr6Calc::WorldToScreen(screen, Chr(0).Position(), rect, &m_g->m_Camera.m_mProjection,
                            &m_g->m_Camera.m_mView, nullptr, 0);
    const int sx = static_cast<int>(screen.x);
    const int sy = static_cast<int>(screen.y);

    // The cursor on the leader does not steer it.
    m_host->m_cursorX = 2 * sx;
    m_host->m_cursorY = 2 * sy;
    ASSERT_EQ(sx, 240);
    ASSERT_EQ(sy, 136);
    Step(0, 0, {field_pad::kMouseSteer});
    EXPECT_EQ(Obj(0).m_fSpeed, 0.0f);
    EXPECT_EQ(Chr(0).m_afPos[0], 0.0f);

    // Far from it, it does.
    m_host->m_cursorX = 2 * sx + 400;
    Step(0, 0, {field_pad::kMouseSteer});
    EXPECT_GT(Obj(0).m_fSpeed, 0.0f);
}

TEST_F(FieldControl, MouseSteeringSurvivesALeaderProjectedOnTheScreenEdge)
{
    // A leader projected at the screen's left and top edge (x and y 0):
    // the divisor stays at least 1.
    m_g->m_Camera.m_mProjection.SetIdentity();
    m_g->m_Camera.m_mView.SetIdentity();
    Place(0, -1, 1, 0, ChrWork::kFlagPartySide);
    m_host->m_cursorX = 300;
    m_host->m_cursorY = 100;
    Step(0, 0, {field_pad::kMouseSteer});
    // A division by 0 would show here, since an infinite or undefined direction would carry over
    // into the position.
    EXPECT_TRUE(std::isfinite(Chr(0).m_afPos[0]));
}

} // namespace
