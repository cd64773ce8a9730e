#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "platform/cwindow.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

constexpr int kLeftBtn = 0;
constexpr int kUpBtn = 2;
constexpr int kDownBtn = 3;
constexpr int kDecideBtn = 5;
constexpr int kSBreakBtn = 6;
constexpr int kCancelBtn = 7;
constexpr int kClickBtn = 14;

// The command ring of actor 0, set up and slid in, on the fixture's battle;
// the pointer reads the test's host window at scale 1.
class Ring : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        m_savedHost = CWindow::MainWindow().m_hWnd;
        CWindow::MainWindow().m_hWnd = m_host;
        m_g->m_Window.m_scaleX = 1.0f;
        m_g->m_Window.m_scaleY = 1.0f;
        m_g->m_Window.m_bandTop = 0;
        Menu().Reset();
        Menu().Setup();
        m_controlled = &Menu();
    }
    void TearDown() override
    {
        CWindow::MainWindow().m_hWnd = m_savedHost;
        BattleHudTest::TearDown();
    }
    CBattleMainMenu& Menu() { return m_battle->m_MainMenu; }
    // Opens for actor 0 and runs the slide and the items' appearing.
    void OpenRing(int16_t cursor = 0)
    {
        Menu().m_nCursor = cursor;
        Menu().Open(0);
        Menu().Update(CBattleMainMenu::kSlideMs);
        Menu().m_fTimer = CBattleMainMenu::kTurnMs;
    }
    // One frame of input with `button` newly pressed (-1 none).
    int Frame(int button, bool holdSBreak = false)
    {
        CPadState& pad = m_g->m_Pad;
        std::memset(pad.m_abTrig, 0, sizeof(pad.m_abTrig));
        std::memset(pad.m_abHeld, 0, sizeof(pad.m_abHeld));
        pad.m_dwMenuWord = 0;
        if (button >= 0) {
            pad.m_abTrig[button] = CPadState::kPressed;
        }
        pad.m_abHeld[kSBreakBtn] = holdSBreak ? 1 : 0;
        const int answer = m_controlled->Control(0);
        std::memset(pad.m_abTrig, 0, sizeof(pad.m_abTrig));
        return answer;
    }
    void Point(int x, int y)
    {
        m_host->m_cursorX = x;
        m_host->m_cursorY = y;
    }
    float TurnAt(float ms)
    {
        Menu().m_fTimer = ms;
        float t = 0.0f;
        return Menu().GetTurn(&t);
    }

    RecordingScriptSound m_sound;
    CBattleMenu* m_controlled = nullptr; // the menu Frame drives

private:
    HostWindow* m_savedHost = nullptr;
};

TEST_F(Ring, TheRingTurnsTheShortWayAcrossTheWrap)
{
    OpenRing(CBattleMainMenu::kArts);
    EXPECT_EQ(Frame(kDownBtn), 0);
    EXPECT_EQ(Menu().GetCursor(), CBattleMainMenu::kAttack);
    EXPECT_FLOAT_EQ(TurnAt(0.0f), -60.0f);
    EXPECT_NEAR(TurnAt(100.0f), -30.0f, 0.01f);
    EXPECT_FLOAT_EQ(TurnAt(200.0f), 0.0f);

    EXPECT_EQ(Frame(kUpBtn), 0);
    EXPECT_EQ(Menu().GetCursor(), CBattleMainMenu::kArts);
    EXPECT_FLOAT_EQ(TurnAt(0.0f), 360.0f);
    EXPECT_FLOAT_EQ(TurnAt(250.0f), 300.0f);

    // A step resets the timer and the item arriving sounds the cursor.
    m_sound.m_calls.clear();
    Frame(kDownBtn);
    EXPECT_EQ(Menu().m_fTimer, 0.0f);
    EXPECT_EQ(m_sound.m_calls, std::vector<std::string>{"SoundEffectPlay 558 1 0 100 0 35 0"});

    // Left and right move nothing; neither does the S-Break button held.
    Frame(kLeftBtn);
    Frame(kDownBtn, true);
    EXPECT_EQ(Menu().GetCursor(), CBattleMainMenu::kAttack);
}

TEST_F(Ring, AClickDecidesTheItemUnderThePointerElseTheCurrentOne)
{
    OpenRing(CBattleMainMenu::kAttack);
    // The current item rests right of the centre (240, 112); Craft (1)
    // follows clockwise, 60 degrees further down.
    int32_t dx = 0;
    int32_t dy = 0;
    CBattleMenu::RingOffset(0, 0.0f, &dx, &dy);
    EXPECT_EQ(dx, 70);
    EXPECT_EQ(dy, 0);
    CBattleMenu::RingOffset(1, 0.0f, &dx, &dy);
    EXPECT_EQ(dx, 35);
    EXPECT_EQ(dy, 60);

    Point(5, 5);
    EXPECT_EQ(Frame(kClickBtn), 1);
    EXPECT_EQ(Menu().GetResult(), CBattleMainMenu::kAttack) << "outside every item";

    m_sound.m_calls.clear();
    Point(240 + 35, 112 + 60);
    EXPECT_EQ(Frame(kClickBtn), 1);
    EXPECT_EQ(Menu().GetCursor(), CBattleMainMenu::kCraft);
    EXPECT_EQ(Menu().GetResult(), CBattleMainMenu::kCraft);
    EXPECT_EQ(m_sound.m_calls, (std::vector<std::string>{"SoundEffectPlay 558 1 0 100 0 35 0",
                                                         "SoundEffectPlay 1 1 0 100 0 35 0"}));

    // The decide button decides the current item; a ring still sliding or
    // closing takes no input.
    EXPECT_EQ(Frame(kDecideBtn), 1);
    EXPECT_EQ(Menu().GetResult(), CBattleMainMenu::kCraft);
    Menu().Close();
    EXPECT_EQ(Frame(kDecideBtn), 0);
}

TEST_F(Ring, CancelAnswersOnlyOnACancellableRing)
{
    OpenRing();
    EXPECT_EQ(Frame(kCancelBtn), 0);
    EXPECT_EQ(Menu().GetResult(), CBattleMenu::kResultNone);
    Menu().m_wFlags |= CBattleMenu::kCancellable;
    EXPECT_EQ(Frame(kCancelBtn), 1);
    EXPECT_EQ(Menu().GetResult(), CBattleMenu::kResultCancel);
}

TEST_F(Ring, OpeningDisablesWhatTheActorMayNotUse)
{
    m_battle->SetCondition(Actor(0), nullptr, kCondParalysis, 3, 0);
    OpenRing(CBattleMainMenu::kAttack);
    EXPECT_EQ(Menu().GetCursor(), CBattleMainMenu::kItem) << "first usable command";
    for (int i = 0; i < CBattleMainMenu::kItems; ++i) {
        const bool disabled = i == CBattleMainMenu::kAttack || i == CBattleMainMenu::kCraft;
        EXPECT_EQ((Menu().m_aItem[i].m_wItemFlags & CMenuItem::kItemDisabled) != 0, disabled) << i;
        EXPECT_EQ(Menu().m_aItem[i].IsSelectable(), !disabled) << i;
    }
    // A disabled command is reached by stepping and refuses a decision.
    Frame(kUpBtn);
    Frame(kUpBtn);
    EXPECT_EQ(Menu().GetCursor(), CBattleMainMenu::kAttack);
    m_sound.m_calls.clear();
    EXPECT_EQ(Frame(kDecideBtn), 1);
    EXPECT_EQ(Menu().GetResult(), CBattleMenu::kResultNone);
    EXPECT_EQ(m_sound.m_calls, std::vector<std::string>{"SoundEffectPlay 3 1 0 100 0 35 0"});

    // Arts seal, no retreat and the S-Break tutorial page take Arts and
    // Retreat; an actor of 255 only restarts the slide.
    m_battle->m_dwFlags |= 0x4;
    m_battle->m_wTutorialPages |= 0x20;
    OpenRing(CBattleMainMenu::kRetreat);
    EXPECT_EQ(Menu().GetCursor(), CBattleMainMenu::kItem);
    EXPECT_NE(Menu().m_aItem[CBattleMainMenu::kArts].m_wItemFlags & CMenuItem::kItemDisabled, 0);
    Menu().Open(255);
    EXPECT_EQ(Menu().GetFlags(), CBattleMenu::kOpening);
    EXPECT_EQ(Menu().GetCursor(), CBattleMainMenu::kItem);
}

TEST_F(Ring, AllCommandsDisabledLogsAndDecidesNothing)
{
    OpenRing(CBattleMainMenu::kMove);
    for (CBattleMainMenuItem& item : Menu().m_aItem) {
        item.m_wItemFlags |= CMenuItem::kItemDisabled;
    }
    const CapturedOutput out = Capture([&] { Menu().FixCursor(); });
    EXPECT_NE(out.log.find("Warning! All BattleMainMenuItem is set disabled!"), std::string::npos);
    EXPECT_EQ(Menu().GetCursor(), 0);
    m_sound.m_calls.clear();
    EXPECT_EQ(Frame(kDecideBtn), 1);
    EXPECT_EQ(Menu().GetResult(), CBattleMenu::kResultNone);
    EXPECT_EQ(m_sound.m_calls, std::vector<std::string>{"SoundEffectPlay 3 1 0 100 0 35 0"});
}

TEST_F(Ring, TheSlideRunsFromTheRightEdgeTo240AndBack)
{
    Menu().Open(0);
    Menu().Update(125.0f);
    EXPECT_NEAR(Menu().m_x, 360, 1);
    EXPECT_EQ(Menu().GetFlags(), CBattleMenu::kOpening);
    Menu().Update(125.0f);
    EXPECT_EQ(Menu().m_x, 240);
    EXPECT_EQ(Menu().m_y, 112);
    EXPECT_EQ(Menu().GetFlags(), CBattleMenu::kActive);
    Menu().Close();
    Menu().Update(250.0f);
    EXPECT_EQ(Menu().m_x, 480);
    EXPECT_EQ(Menu().GetFlags(), 0);
}

TEST_F(Ring, TheRetreatRateOf100PrintsSmaller)
{
    // Boxes of the large digits (square) and of the percent sign (16 x 16)
    // right of the panel at x 240 + 172.
    auto drawRate = [&](int rate) {
        m_battle->m_byEscapeChance = static_cast<uint8_t>(rate);
        std::vector<Box> boxes;
        for (const stCueCommand& draw : DrawsOf([&] { Menu().Draw(); })) {
            if (!Is2D(draw)) {
                continue;
            }
            const Box box = BoundsOf(Vertices2D(draw));
            if (box.x0 >= 412.0f) {
                boxes.push_back(box);
            }
        }
        return boxes;
    };
    OpenRing(CBattleMainMenu::kRetreat);
    std::vector<Box> boxes = drawRate(50);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_FLOAT_EQ(boxes[0].Width(), 27.0f) << "31 x 0.875";
    EXPECT_FLOAT_EQ(boxes[2].x0, 412.0f + 48.0f);
    EXPECT_FLOAT_EQ(boxes[2].Width(), 16.0f);

    boxes = drawRate(100);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_FLOAT_EQ(boxes[0].Width(), 22.0f) << "31 x 0.71875";
    EXPECT_FLOAT_EQ(boxes[3].x0, 412.0f + 54.0f) << "72 x 21 / 28";

    // Off Retreat there is no panel and no rate.
    Frame(kUpBtn);
    Menu().m_fTimer = CBattleMainMenu::kTurnMs;
    EXPECT_TRUE(drawRate(100).empty());
}

// A command ring whose left clicks an S-Break button under the pointer
// may take.
class SBreakCoveredRing : public CBattleMainMenu {
public:
    bool m_bPointerOnSBreak = false;

protected:
    bool IsClickTakenElsewhere() const override { return m_bPointerOnSBreak; }
};

TEST_F(Ring, AClickOnAUsableSBreakButtonIsNotTheRings)
{
    SBreakCoveredRing ring;
    ring.Reset();
    ring.Setup();
    ring.Open(0);
    ring.Update(CBattleMainMenu::kSlideMs);
    m_controlled = &ring;

    // The pointer rests on an S-Break button (outside every item): the
    // click neither decides the current command nor moves the cursor.
    ring.m_bPointerOnSBreak = true;
    Point(5, 5);
    m_sound.m_calls.clear();
    EXPECT_EQ(Frame(kClickBtn), 0);
    EXPECT_EQ(ring.GetResult(), CBattleMenu::kResultNone);
    EXPECT_EQ(ring.GetCursor(), CBattleMainMenu::kAttack);
    EXPECT_TRUE(m_sound.m_calls.empty());
    // The decide button still decides.
    EXPECT_EQ(Frame(kDecideBtn), 1);
    EXPECT_EQ(ring.GetResult(), CBattleMainMenu::kAttack);

    // Off the buttons the same click is the ring's again.
    ring.m_bPointerOnSBreak = false;
    EXPECT_EQ(Frame(-1), 0);
    EXPECT_EQ(Frame(kClickBtn), 1);
    EXPECT_EQ(ring.GetResult(), CBattleMainMenu::kAttack);
}

TEST_F(Ring, IconsAreWhiteOnTheCursorGreyElsewhereAndDarkerWhenDisabled)
{
    m_battle->SetCondition(Actor(0), nullptr, kCondParalysis, 3, 0);
    OpenRing(CBattleMainMenu::kAttack);
    ASSERT_EQ(Menu().GetCursor(), CBattleMainMenu::kItem);
    DrawsOf([&] { Menu().Draw(); });
    // Each icon is drawn at its place on the ring turned to Item, in the
    // colour of its standing.
    const float turn = static_cast<float>(CBattleMainMenu::kItem * 60);
    const uint32_t expected[CBattleMainMenu::kItems] = {CMenuItem::kDisabledColour,
                                                        CMenuItem::kDisabledColour,
                                                        0xFFFFFFFF,
                                                        0xFFC0C0C0,
                                                        0xFFC0C0C0,
                                                        0xFFC0C0C0};
    for (int i = 0; i < CBattleMainMenu::kItems; ++i) {
        int32_t dx = 0;
        int32_t dy = 0;
        CBattleMenu::RingOffset(i, turn, &dx, &dy);
        const CBattleMainMenuItem& item = Menu().m_aItem[i];
        EXPECT_EQ(item.m_x, 240 + dx) << i;
        EXPECT_EQ(item.m_y, 112 + dy) << i;
        EXPECT_EQ(item.GetColour(), expected[i]) << i;
        EXPECT_FLOAT_EQ(item.m_v0, static_cast<float>(i) / 8.0f) << i;
    }
}

// The life of an item: appearing, shown and ready, focused under the
// cursor, shown again when it leaves, idle after its release. A command of
// the ring becomes ready even when disabled; a plain item does not.
TEST(RingItem, LifeFromAppearingToReleased)
{
    RecordingScriptSound sound;
    CMenuItem item;
    item.Open();
    EXPECT_EQ(item.m_wState, CMenuItem::kStateAppearing);
    EXPECT_EQ(item.m_fScale, 1.0f);
    item.Decide();
    EXPECT_TRUE(sound.m_calls.empty()) << "no cursor sound while appearing";
    item.Update(10.0f);
    EXPECT_EQ(item.m_wState, CMenuItem::kStateShown);
    EXPECT_TRUE(item.IsSelectable());

    item.Update(5.0f);
    item.Decide();
    EXPECT_EQ(item.m_wState, CMenuItem::kStateFocused);
    EXPECT_EQ(item.m_fPhaseTime, 0.0f);
    item.Decide();
    item.PlayCursorSound();
    EXPECT_EQ(sound.m_calls, (std::vector<std::string>{"SoundEffectPlay 558 1 0 100 0 35 0",
                                                       "SoundEffectPlay 1 1 0 100 0 35 0"}));
    item.Select();
    EXPECT_EQ(item.m_wState, CMenuItem::kStateShown);

    // Disabled: the cursor still sounds, but the item is not focused and
    // deciding it is refused.
    sound.m_calls.clear();
    item.m_wItemFlags |= CMenuItem::kItemDisabled;
    item.Decide();
    EXPECT_EQ(item.m_wState, CMenuItem::kStateShown);
    item.PlayCursorSound();
    EXPECT_EQ(sound.m_calls, (std::vector<std::string>{"SoundEffectPlay 558 1 0 100 0 35 0",
                                                       "SoundEffectPlay 3 1 0 100 0 35 0"}));

    item.m_wState = CMenuItem::kStateReleased;
    item.Update(1.0f);
    EXPECT_EQ(item.m_wState, CMenuItem::kStateIdle);
    EXPECT_EQ(item.m_wItemFlags, 0);
    EXPECT_EQ(item.m_fScale, 0.0f);

    CMenuItem plain;
    CBattleMainMenuItem command;
    for (CMenuItem* disabled : {&plain, static_cast<CMenuItem*>(&command)}) {
        disabled->Open();
        disabled->m_wItemFlags |= CMenuItem::kItemDisabled;
        disabled->Update(1.0f);
    }
    EXPECT_EQ(plain.m_wItemFlags & CMenuItem::kItemReady, 0);
    EXPECT_NE(command.m_wItemFlags & CMenuItem::kItemReady, 0);
    EXPECT_FALSE(command.IsSelectable());
}

} // namespace
