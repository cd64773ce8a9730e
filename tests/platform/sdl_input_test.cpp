// The game's input over SDL, driven by SDL's virtual joysticks.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/cinput.h"

#include <algorithm>
#include <vector>

namespace {

// Gives each test its own virtual devices. A test sets axes, buttons or hats through m_joystick,
// lets CInput take a step with Init, and then reads the result with Poll; Init is thus called
// again after a change and not just at start.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0); }

    void TearDown() override
    {
        // Detach removes the entry from m_attached, which is what ends the loop. It has to run
        // before the subsystem quits, because it still uses the joystick handles.
        while (!m_attached.empty()) {
            Detach(m_attached.back());
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Plugs in a virtual device; m_device is its device index, m_joystick
    // the test's handle that sets its state.
    void Attach(SDL_JoystickType type, int axes, int buttons, int hats)
    {
        // A device index is only a position in SDL's present list and can shift when a device
        // goes. m_device is therefore good for use right after attaching, and Detach looks the
        // device up by its instance ID.
        m_device = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        ASSERT_GE(m_device, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_device);
        ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
        m_attached.push_back(m_joystick);
    }

    // Unplugs a device attached by the test.
    void Detach(SDL_Joystick* joystick)
    {
        // Read before the close, since the handle may not be used after it.
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) {
                SDL_JoystickDetachVirtual(index);
            }
        }
        m_attached.erase(std::find(m_attached.begin(), m_attached.end(), joystick));
    }

    // Sets just these four codes and the dead zone; the other codes keep the values CInput was
    // constructed with. The tests that expect directions or buttons from a device call it before
    // their first Poll.
    static void UseStickAssignments(CInput& input)
    {
        input.m_padCodes[1] = 3;
        input.m_padCodes[2] = 1;
        input.m_padCodes[6] = 4;
        input.m_padCodes[7] = 2;
        input.m_deadZone = 8;
    }

    int m_device = -1;
    SDL_Joystick* m_joystick = nullptr;
    std::vector<SDL_Joystick*> m_attached;
};

TEST_F(SdlInputTest, GameControllerStickAndDirectionPad)
{
    // Every axis and button of a game controller but no hat, so the direction pad exists here as
    // buttons only.
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_TRUE(SDL_IsGameController(m_device));
    CInput input;
    UseStickAssignments(input);
    ASSERT_EQ(input.Init(), 1);
    ASSERT_EQ(input.m_hasController, 1);

    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // The new axis value is picked up by this step, so the order is set, Init, Poll.
    ASSERT_EQ(input.Init(), 1);
    EXPECT_EQ(static_cast<uint32_t>(input.Poll(CInput::kButtons)), kPadRight);
    // Full travel of 32767 reads as 127, the same number as 32767 / 256 rounded down.
    EXPECT_EQ(input.Poll(CInput::kHorizontal), 127);
    EXPECT_EQ(input.Poll(CInput::kVertical), 0);

    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_EQ(input.Init(), 1);
    // The stick is back at 0, so right now comes from the direction pad alone.
    EXPECT_EQ(static_cast<uint32_t>(input.Poll(CInput::kButtons)), kPadUp | kPadRight | 0x2);
    // Two directions at once share the travel: each axis reads 63, half of 127 rounded down. Up is
    // negative.
    EXPECT_EQ(input.Poll(CInput::kHorizontal), 63);
    EXPECT_EQ(input.Poll(CInput::kVertical), -63);
}

TEST_F(SdlInputTest, PlainJoystickIsReadDirectly)
{
    // Type unknown with two axes, four buttons and a hat, so that SDL does not offer it as a game
    // controller, which the next line makes sure of.
    Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    ASSERT_FALSE(SDL_IsGameController(m_device));
    // Never set up: the first joystick is read directly, as when no
    // controller was found at start.
    CInput input;
    UseStickAssignments(input);

    SDL_JoystickSetVirtualAxis(m_joystick, 0, 32767);
    // There has been no Init here, so Poll has to fetch the device state by itself.
    EXPECT_EQ(static_cast<uint32_t>(input.Poll(CInput::kButtons)), kPadRight);
    EXPECT_EQ(input.Poll(CInput::kHorizontal), 127);

    SDL_JoystickSetVirtualAxis(m_joystick, 0, 0);
    SDL_JoystickSetVirtualHat(m_joystick, 0, SDL_HAT_RIGHTUP);
    SDL_JoystickSetVirtualButton(m_joystick, 1, 1);
    // The hat's diagonal gives the same 63 and -63 as the direction pad buttons of a game
    // controller. Joystick button 1 arrives as 0x8.
    EXPECT_EQ(static_cast<uint32_t>(input.Poll(CInput::kButtons)), kPadUp | kPadRight | 0x8);
    EXPECT_EQ(input.Poll(CInput::kHorizontal), 63);
    EXPECT_EQ(input.Poll(CInput::kVertical), -63);
}

TEST_F(SdlInputTest, AControllerPluggedInAfterStartReadsAsOnePresentAtStart)
{
    CInput input;
    UseStickAssignments(input);
    // Succeeds with no device attached by the test, so a missing controller is no failure. The
    // Init after Attach is the one that has to find the new device.
    ASSERT_EQ(input.Init(), 1);
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_TRUE(SDL_IsGameController(m_device));

    // The direction pad is hat 0 and Start is button 7, as in
    // GameControllerStickAndDirectionPad.
    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_START, 1);
    ASSERT_EQ(input.Init(), 1);
    EXPECT_EQ(static_cast<uint32_t>(input.Poll(CInput::kButtons)), kPadUp | 0x100);
    // A single direction gets the full 127, not the 63 of a diagonal.
    EXPECT_EQ(input.Poll(CInput::kVertical), -127);
}

TEST_F(SdlInputTest, AnotherControllerIsTakenWhenTheUsedOneIsUnplugged)
{
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    CInput input;
    UseStickAssignments(input);
    ASSERT_EQ(input.Init(), 1);
    ASSERT_EQ(input.m_hasController, 1);

    // The handle is closed by this call, and m_joystick must not be used until the next Attach
    // sets it anew.
    Detach(m_joystick);
    ASSERT_EQ(input.Init(), 1);
    // Nothing stays pressed once the device is gone.
    EXPECT_EQ(input.Poll(CInput::kButtons), 0);
    // The replacement is a plain joystick, so the input also has to change from the game
    // controller reading to the direct one.
    Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    SDL_JoystickSetVirtualAxis(m_joystick, 0, 32767);
    SDL_JoystickSetVirtualButton(m_joystick, 1, 1);
    ASSERT_EQ(input.Init(), 1);
    EXPECT_EQ(static_cast<uint32_t>(input.Poll(CInput::kButtons)), kPadRight | 0x8);
    EXPECT_EQ(input.Poll(CInput::kHorizontal), 127);
}

TEST_F(SdlInputTest, WheelTurnsBetweenStepsSetTheWheelBits)
{
    CInput input;
    ASSERT_EQ(input.Init(), 1);
    auto turn = [](int32_t y, SDL_MouseWheelDirection direction) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        event.wheel.direction = direction;
        // SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped it. A
        // failure here leaves the lambda only, not the test.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    turn(1, SDL_MOUSEWHEEL_NORMAL);
    ASSERT_EQ(input.Init(), 1);
    EXPECT_EQ(static_cast<uint32_t>(input.Poll(CInput::kButtons)), kPadWheelForward);

    ASSERT_EQ(input.Init(), 1);
    EXPECT_EQ(input.Poll(CInput::kButtons), 0) << "each step sees the turn since the last";

    // A flipped direction reverses the sign: -2 and +1 leave -1, so the wheel went back. Ignoring
    // the flag would give +3, and taking just the last event +1, both forward.
    turn(2, SDL_MOUSEWHEEL_FLIPPED);
    turn(1, SDL_MOUSEWHEEL_NORMAL);
    ASSERT_EQ(input.Init(), 1);
    EXPECT_EQ(static_cast<uint32_t>(input.Poll(CInput::kButtons)), kPadWheelBack);
    // The event queue belongs to the process, so a wheel event left in it could reach a later
    // test.
    SDL_FlushEvent(SDL_MOUSEWHEEL);
}

} // namespace
