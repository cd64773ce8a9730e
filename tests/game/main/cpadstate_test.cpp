/*
 * Feeds raw button bits and stick values to CPadState one step at a time and checks what it
 * derives from them: held and trigger entries, the menu word and the direction idle count. Each
 * Apply call is one step, so repeat delays are counted in calls and not in time. Only the last
 * test goes through Latch, which takes its input from a CInput over a fake source.
 */
#include "game/main/cpadstate.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cinput.h"
#include "support/fake_input_source.h"

namespace {

// Indices into m_abHeld and m_abTrig, not button bits; those are the kPad values.
constexpr int kLeft = 0, kRight = 1, kUp = 2, kDown = 3;

// The steps (1-based) of `count` in which `word` bits show in the menu word
// while `raw` is held.
std::vector<int> MenuSteps(uint32_t raw, uint32_t bits, int count)
{
    CPadState pad;
    std::vector<int> steps;
    for (int step = 1; step <= count; ++step) {
        pad.Apply(raw, 0, 0);
        if (pad.m_dwMenuWord & bits) {
            steps.push_back(step);
        }
    }
    return steps;
}

// 80 stays beside 100 but goes beside 127, so the limit depends on the stronger axis as well as on
// the fixed 64. A zero on an axis turns the rule off: 100 with 0 keeps both directions although 0
// is below 64.
TEST(PadState, DiagonalRuleDropsTheWeakerAxisUnlessClearlyMeant)
{
    struct Case {
        int32_t h, v;
        bool keepHorizontal, keepVertical;
    } cases[] = {
        {100, 30, true, false},  // vertical below 64
        {100, 80, true, true},   // 0.8 of the stronger
        {127, 80, true, false},  // 0.63
        {-127, 80, true, false}, // the sign does not matter
        {30, -100, false, true}, // horizontal below 64
        {90, 90, true, true},    {80, 127, false, true},
        {0, 0, true, true}, // digital directions: never dropped
        {100, 0, true, true},
    };
    for (const Case& c : cases) {
        CPadState pad;
        pad.Apply(kPadRight | kPadUp, c.h, c.v);
        EXPECT_EQ(pad.m_abHeld[kRight] != 0, c.keepHorizontal) << c.h << ", " << c.v;
        EXPECT_EQ(pad.m_abHeld[kUp] != 0, c.keepVertical) << c.h << ", " << c.v;
        EXPECT_EQ((pad.m_dwMenuWord & kMenuRight) != 0, c.keepHorizontal);
        EXPECT_EQ((pad.m_dwMenuWord & kMenuUp) != 0, c.keepVertical);
        // Because the stored word lacks the dropped direction, the next step sees it as not held
        // and can report it as a new press.
        EXPECT_EQ((pad.m_dwPrev & kPadUp) != 0, c.keepVertical) << "kept after the rule";
    }
}

TEST(PadState, DirectionDroppedByTheRuleTriggersWhenItComesBack)
{
    CPadState pad;
    pad.Apply(kPadLeft | kPadDown, -120, 20);
    EXPECT_EQ(pad.m_abTrig[kLeft], CPadState::kPressed);
    EXPECT_EQ(pad.m_abTrig[kDown], 0);
    // The raw bits are the same as in the step before; only the stick moved, from 20 against 120
    // to equal axes, which lets down through.
    pad.Apply(kPadLeft | kPadDown, -100, 100);
    EXPECT_EQ(pad.m_abTrig[kLeft], 0) << "held since the last step";
    EXPECT_EQ(pad.m_abTrig[kDown], CPadState::kPressed) << "new after the rule";
}

TEST(PadState, RepeatAfterFourteenStepsThenEveryThird)
{
    // The press itself is step 1, so the first repeat falls on the 14th step held, 13 after the
    // press, and then come 17 and 20.
    std::vector<int> expected = {1, 14, 17, 20};
    EXPECT_EQ(MenuSteps(0x2, kMenuCancel, 20), expected) << "cancel repeats";
    EXPECT_EQ(MenuSteps(kPadDown, kMenuDown, 20), expected) << "directions repeat";
    EXPECT_EQ(MenuSteps(0x10, kMenuPrevTab, 20), expected);
    EXPECT_EQ(MenuSteps(0x8, kMenuDecide, 20), std::vector<int>{1}) << "decide never repeats";
    EXPECT_EQ(MenuSteps(0x4000, kMenuMouseDecide, 20), std::vector<int>{1});
    EXPECT_EQ(MenuSteps(0x8000, kMenuMouseCancel, 20), std::vector<int>{1});
    EXPECT_EQ(MenuSteps(0x10000, kMenuWheelForward, 3), (std::vector<int>{1, 2, 3}))
        << "the wheel bits are held bits";
}

TEST(PadState, DecideRepeatsInItsTriggerButNotInTheMenuWord)
{
    CPadState pad;
    // Stops exactly on the step of the first repeat, where the trigger entry and the menu word
    // have to differ.
    for (int step = 1; step <= 14; ++step) {
        pad.Apply(0x8, 0, 0);
    }
    EXPECT_EQ(pad.m_abTrig[5], CPadState::kRepeat);
    EXPECT_EQ(pad.m_dwMenuWord & kMenuDecide, 0u);
}

TEST(PadState, ResetRepeatRestartsTheDelayOfAHeldButton)
{
    CPadState pad;
    uint32_t padWord = 77;
    for (int step = 0; step < 10; ++step) {
        pad.Apply(kPadUp, 0, 0);
    }
    pad.ResetRepeat(&padWord);
    EXPECT_EQ(padWord, 0u);
    EXPECT_EQ(pad.m_dwMenuWord, 0u);
    std::vector<int> steps;
    for (int step = 1; step <= 16; ++step) {
        pad.Apply(kPadUp, 0, 0);
        if (pad.m_abTrig[kUp]) {
            steps.push_back(step);
        }
    }
    // The reset leaves the button held with its count at 1, so the 13th step brings it to 14 and
    // the 16th to 17. A button taken as released would show step 1 here as a new press.
    EXPECT_EQ(steps, (std::vector<int>{13, 16})) << "the counter went on from 1";
}

TEST(PadState, ClearLatchMakesHeldButtonsNewPresses)
{
    CPadState pad;
    uint32_t held = kPadLeft | 0x8 | 0x2;
    pad.Apply(held, -127, 0);
    // The second step empties the menu word, since the buttons are now held and not yet due to
    // repeat. Bits seen after the clear can then only come from the clear.
    pad.Apply(held, -127, 0);
    EXPECT_EQ(pad.m_dwMenuWord, 0u);

    uint32_t padWord = held;
    pad.ClearLatch(&padWord);
    EXPECT_EQ(padWord, 0u);
    EXPECT_EQ(pad.m_abHeld[kLeft], 0);
    EXPECT_EQ(pad.m_anAnalog[0], 0);
    pad.Apply(held, -127, 0);
    EXPECT_EQ(pad.m_dwMenuWord, kMenuLeft | kMenuDecide | kMenuCancel);
}

TEST(PadState, DirectionIdleCountsDownWhileADirectionIsHeld)
{
    CPadState pad;
    pad.Apply(0, 0, 0);
    EXPECT_EQ(pad.m_nDirIdle, 5);
    std::vector<int32_t> idle;
    for (int step = 0; step < 7; ++step) {
        pad.Apply(kPadRight, 0, 0);
        idle.push_back(pad.m_nDirIdle);
    }
    // The count drops by one for each step with a direction and stops at 0. The decide button
    // below is no direction, so a single step with it restores the full 5.
    EXPECT_EQ(idle, (std::vector<int32_t>{4, 3, 2, 1, 0, 0, 0}));
    pad.Apply(0x8, 0, 0);
    EXPECT_EQ(pad.m_nDirIdle, 5);
}

TEST(PadState, LatchReadsTheInputDevices)
{
    FakeInputSource source;
    CInput input;
    input.SetSource(&source);
    source.PressVirtualKey(kVkLeft);
    source.PressVirtualKey('B'); // bit 8, decide

    CPadState pad;
    uint32_t padWord = 0;
    pad.Latch(input, &padWord);
    EXPECT_EQ(padWord, kPadLeft | 0x8u);
    // A key has no partial deflection, so the left key reads as the full negative value of the
    // horizontal axis.
    EXPECT_EQ(pad.m_anAnalog[0], -128);
    EXPECT_EQ(pad.m_anAnalog[1], 0);
    EXPECT_EQ(pad.m_dwMenuWord, kMenuLeft | kMenuDecide);
}

} // namespace
