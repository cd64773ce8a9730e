/*
 * Drives CInput through a fake input source and checks what Poll returns: a mask of pad bits for
 * kButtons, and a value from -128 to 127 for each of the two directions. Keys, hat, stick,
 * joystick and mouse all feed that mask. Init has to succeed before the keyboard counts, and the
 * joystick is read only where no controller is present. The second fixture fills the code tables
 * from a config file in a temporary folder.
 */
#include "platform/cinput.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/fake_input_source.h"
#include "support/temp_root.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_input.SetSource(&m_source);
        m_input.Reset();
    }

    // The game's stick layout: inputs 1/6 on X, 2/7 on Y, dead zone 8.
    void UseStickAssignments()
    {
        // Input 1 is left, 2 up, 6 right and 7 down. Codes 3 and 4 are the low and high side of X,
        // 1 and 2 those of Y, so lX = 0 answers to input 1 and lX = 65535 to input 6.
        m_input.m_padCodes[1] = 3;
        m_input.m_padCodes[2] = 1;
        m_input.m_padCodes[6] = 4;
        m_input.m_padCodes[7] = 2;
        m_input.m_deadZone = 8;
    }

    uint32_t Buttons() { return static_cast<uint32_t>(m_input.Poll(CInput::kButtons)); }
    int32_t Horizontal() { return m_input.Poll(CInput::kHorizontal); }
    int32_t Vertical() { return m_input.Poll(CInput::kVertical); }

    FakeInputSource m_source;
    CInput m_input;
};

TEST_F(InputTest, DefaultKeysGiveTheirBits)
{
    ASSERT_EQ(m_input.Init(), 1);
    struct Case {
        int vk;
        uint32_t bits;
    } cases[] = {
        {kVkF1, 0x10},
        {kVkLeft, kPadLeft},
        {kVkUp, kPadUp},
        {'A', 0x1},
        {'C', 0x4},
        {kVkF1 + 1, 0x20},
        {kVkRight, kPadRight},
        {kVkDown, kPadDown},
        {'B', 0x8},
        {'S', 0x2},
        {kVkF1 + 2, 0x40},
        {kVkF1 + 3, 0x80},
        {kVkF1 + 4, 0x200},
        {kVkF1 + 5, 0x100},
        {'X', 0},
        {kVkSpace, 0},
    };
    for (const Case& c : cases) {
        m_source.ReleaseAll();
        m_source.PressVirtualKey(c.vk);
        EXPECT_EQ(Buttons(), c.bits) << "virtual key " << c.vk;
    }
}

TEST_F(InputTest, ArrowKeysGiveFullAnalogValues)
{
    ASSERT_EQ(m_input.Init(), 1);
    m_source.PressVirtualKey(kVkLeft);
    EXPECT_EQ(Buttons(), kPadLeft);
    EXPECT_EQ(Horizontal(), -128);
    EXPECT_EQ(Vertical(), 0);

    // Left is still down here. The mask keeps both bits, but the analog value can only have one
    // sign, and right is the one that counts. Down wins over up in the same way.
    m_source.PressVirtualKey(kVkRight);
    EXPECT_EQ(Buttons(), kPadLeft | kPadRight);
    EXPECT_EQ(Horizontal(), 127) << "right wins when both are held";

    m_source.ReleaseAll();
    m_source.PressVirtualKey(kVkUp);
    EXPECT_EQ(Vertical(), -128);
    m_source.PressVirtualKey(kVkDown);
    EXPECT_EQ(Vertical(), 127);
}

TEST_F(InputTest, ExtraDirectionSlotsFeedBitsAndAnalogValues)
{
    ASSERT_EQ(m_input.Init(), 1);
    // Slots 35 and 37 are further sources for up and left, with the same bits and the same full
    // values as the arrow keys.
    m_input.m_keyCodes[37] = 'J';
    m_input.m_keyCodes[35] = 'I';
    m_source.PressVirtualKey('J');
    m_source.PressVirtualKey('I');
    EXPECT_EQ(Buttons(), kPadLeft | kPadUp);
    EXPECT_EQ(Horizontal(), -128);
    EXPECT_EQ(Vertical(), -128);
}

TEST_F(InputTest, ControlAndShiftCodes)
{
    ASSERT_EQ(m_input.Init(), 1);
    // Slot 3, which the loop overwrites, gives bit 0x1. The generic codes match the key on either
    // side. kVkLControl matches both Ctrl keys as well, while kVkRControl matches the right one
    // alone.
    struct Case {
        int code;
        int key;
        bool registers;
    } cases[] = {
        {kVkShift, SDL_SCANCODE_LSHIFT, true},    {kVkShift, SDL_SCANCODE_RSHIFT, true},
        {kVkControl, SDL_SCANCODE_LCTRL, true},   {kVkControl, SDL_SCANCODE_RCTRL, true},
        {kVkControl, SDL_SCANCODE_LSHIFT, false},
        {kVkLControl, SDL_SCANCODE_LCTRL, true},  {kVkLControl, SDL_SCANCODE_RCTRL, true},
        {kVkRControl, SDL_SCANCODE_RCTRL, true},  {kVkRControl, SDL_SCANCODE_LSHIFT, false},
        {kVkRControl, SDL_SCANCODE_LCTRL, false}, {200, SDL_SCANCODE_A, false},
    };
    for (const Case& c : cases) {
        m_input.m_keyCodes[3] = c.code;
        m_source.ReleaseAll();
        m_source.PressKey(c.key);
        EXPECT_EQ(Buttons() == 0x1, c.registers) << "code " << c.code << ", key " << c.key;
    }
}

TEST_F(InputTest, KeyboardIsReadOnlyOnceTheDevicesAreSetUp)
{
    m_source.PressVirtualKey(kVkLeft);
    EXPECT_EQ(Buttons(), 0u);
    ASSERT_EQ(m_input.Init(), 1);
    EXPECT_EQ(Buttons(), kPadLeft);
    // An unreadable keyboard counts as no keys held although Left is still down; its last state is
    // not kept, unlike that of the mouse.
    m_source.m_keyboardReadable = false;
    EXPECT_EQ(Buttons(), 0u);
}

TEST_F(InputTest, JoystickFarRightWithoutAController)
{
    UseStickAssignments();
    m_source.m_joystickAttached = true;
    // The axes run from 0 to 65535 with the centre at 32767, and the analog value is (axis -
    // 32768) / 256. The centred Y gives -1 / 256 = 0.
    m_source.m_joystick.lX = 65535;
    m_source.m_joystick.lY = 32767;
    ASSERT_EQ(m_input.Init(), 1);
    EXPECT_EQ(m_input.m_hasController, 0);
    EXPECT_EQ(Buttons(), kPadRight);
    EXPECT_EQ(Horizontal(), 127);
    EXPECT_EQ(Vertical(), 0);

    // With the built-in assignments the direction inputs give full values.
    m_input.m_padCodes[1] = m_input.m_padCodes[6] = 0;
    EXPECT_EQ(Horizontal(), 127);

    m_input.m_padEnabled = 0;
    EXPECT_EQ(Buttons(), 0u) << "the joystick is only read while the pad is enabled";
}

TEST_F(InputTest, StickNearTheCentreGivesNothing)
{
    m_source.m_controllerAttached = true;
    ASSERT_EQ(m_input.Init(), 1);
    ASSERT_EQ(m_input.m_hasController, 1);
    UseStickAssignments();
    // These positions lie inside a circle of radius 16383 around the centre. 11000 on both axes is
    // a distance of about 15556, and the last case is 32767 - 16386 = 16381 away on X. None of the
    // dead zone settings tried changes the result.
    struct Case {
        int32_t x;
        int32_t y;
    } positions[] = {{32768, 32768},
                     {32767 + 16000, 32767},
                     {32767, 32767 - 16000},
                     {32767 + 11000, 32767 + 11000},
                     {0x8000 - 16382, 0x8000}};
    for (int32_t deadZone : {8, 32, 64}) {
        m_input.m_deadZone = deadZone;
        for (const Case& p : positions) {
            m_source.m_controller.lX = p.x;
            m_source.m_controller.lY = p.y;
            EXPECT_EQ(Buttons(), 0u) << p.x << "," << p.y << " dead zone " << deadZone;
            EXPECT_EQ(Horizontal(), 0);
            EXPECT_EQ(Vertical(), 0);
        }
    }
}

TEST_F(InputTest, StickBeyondTheCircleCountsTwice)
{
    m_source.m_controllerAttached = true;
    ASSERT_EQ(m_input.Init(), 1);
    UseStickAssignments();
    // 16383 + 8000 left of centre: 32767 - 2 x 8000 = 16767, 16767 / 256 = 65.
    m_source.m_controller.lX = 32767 - 16383 - 8000;
    m_source.m_controller.lY = 32767;
    EXPECT_EQ(Buttons(), kPadLeft);
    // 16767 - 32768 = -16001, and the division truncates toward zero, giving -62. For fully up,
    // the same doubling gives 32767 - 2 x 16384 = -1, and (-1 - 32768) / 256 is -128, the end of
    // the range.
    EXPECT_EQ(Horizontal(), (16767 - 32768) / 256);
    // Fully up.
    m_source.m_controller.lX = 32767;
    m_source.m_controller.lY = 0;
    EXPECT_EQ(Buttons(), kPadUp);
    EXPECT_EQ(Vertical(), -128);
}

TEST_F(InputTest, AxesPastTheAxisRangeGiveFullValues)
{
    m_source.m_controllerAttached = true;
    ASSERT_EQ(m_input.Init(), 1);
    UseStickAssignments();
    // The dead-zone step holds these to the 32-bit limits.
    struct Case {
        int32_t x;
        int32_t y;
        uint32_t buttons;
        int32_t horizontal;
        int32_t vertical;
    };
    // The distance from the centre to INT32_MIN doesn't fit in 32 bits, and a wrapped result could
    // turn far left into right. The last case takes both axes past the range at once, in opposite
    // directions.
    const Case cases[] = {
        {INT32_MIN, 32767, kPadLeft, -128, 0},
        {INT32_MAX, 32767, kPadRight, 127, 0},
        {32767, INT32_MIN, kPadUp, 0, -128},
        {INT32_MIN, INT32_MAX, kPadLeft | kPadDown, -128, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        m_source.m_controller.lX = c.x;
        m_source.m_controller.lY = c.y;
        EXPECT_EQ(Buttons(), c.buttons);
        EXPECT_EQ(Horizontal(), c.horizontal);
        EXPECT_EQ(Vertical(), c.vertical);
    }
}

TEST_F(InputTest, HatGivesDirectionsAndScaledValues)
{
    m_source.m_controllerAttached = true;
    ASSERT_EQ(m_input.Init(), 1);
    UseStickAssignments();
    // Hat positions are hundredths of a degree clockwise from up, so 36000 is a full turn and
    // reads as up again. A diagonal gives half on both axes, 127 / 2 = 63. Up and left stop at
    // -127, where keys and stick reach -128. The hat answers even while the direction inputs are
    // assigned to the stick.
    struct Case {
        uint32_t hat;
        uint32_t bits;
        int32_t horizontal;
        int32_t vertical;
    } cases[] = {
        {kHostHatCentred, 0, 0, 0},
        {0, kPadUp, 0, -127},
        {4500, kPadUp | kPadRight, 63, -63},
        {9000, kPadRight, 127, 0},
        {13500, kPadRight | kPadDown, 63, 63},
        {18000, kPadDown, 0, 127},
        {22500, kPadDown | kPadLeft, -63, 63},
        {27000, kPadLeft, -127, 0},
        {31500, kPadLeft | kPadUp, -63, -63},
        {36000, kPadUp, 0, -127},
    };
    for (const Case& c : cases) {
        m_source.m_controller.pov[0] = c.hat;
        EXPECT_EQ(Buttons(), c.bits) << "hat " << c.hat;
        EXPECT_EQ(Horizontal(), c.horizontal) << "hat " << c.hat;
        EXPECT_EQ(Vertical(), c.vertical) << "hat " << c.hat;
    }
}

TEST_F(InputTest, PadButtonsAndCodes)
{
    m_source.m_controllerAttached = true;
    ASSERT_EQ(m_input.Init(), 1);
    m_source.m_controller.buttons[0] = 0x80; // input 9's default
    EXPECT_EQ(Buttons(), 0x2u);
    m_source.m_controller.buttons[0] = 0;
    m_source.m_controller.buttons[11] = 0x80;
    m_input.m_padCodes[12] = 20; // button 11
    EXPECT_EQ(Buttons(), 0x40u);
    m_source.m_controller.buttons[11] = 0;

    // Z and the rotation axes are never read: nothing marks them present.
    m_source.m_controller.lZ = 65535;
    m_source.m_controller.lRz = 65535;
    m_input.m_padCodes[0] = 6;
    m_input.m_padCodes[3] = 8;
    EXPECT_EQ(Buttons(), 0u);
    // A code that names no input gives no bit. Codes can be loaded from a file as plain bytes, so
    // such values can turn up.
    m_input.m_padCodes[0] = 200;
    EXPECT_EQ(Buttons(), 0u);
}

TEST_F(InputTest, UnreadableControllerReadsCentred)
{
    m_source.m_controllerAttached = true;
    m_source.m_joystickAttached = true;
    m_source.m_joystick.pov[0] = 9000;
    ASSERT_EQ(m_input.Init(), 1);
    // Both hats point right, so a state taken from either device would show as kPadRight.
    m_source.m_controller.pov[0] = 9000;
    m_source.m_controllerReadable = false;
    EXPECT_EQ(Buttons(), 0u);
    EXPECT_EQ(Horizontal(), 0);
    EXPECT_EQ(m_source.m_joystickReads, 0) << "the joystick stands in only without a controller";
}

TEST_F(InputTest, MouseBitsComeFromTheLastSuccessfulRead)
{
    struct Case {
        int32_t wheel;
        uint8_t buttons[4];
        uint32_t bits;
    } cases[] = {
        {8, {0, 0, 0, 0}, 0},
        {-8, {0, 0, 0, 0}, 0},
        {9, {0, 0, 0, 0}, kPadWheelForward},
        {-120, {0, 0, 0, 0}, kPadWheelBack},
        {0, {0x80, 0, 0, 0}, kPadMouseLeft},
        {0, {0, 0x80, 0, 0}, kPadMouseRight},
        {0, {0, 0, 0x80, 0}, kPadMouseOther},
        {0, {0, 0, 0, 0x80}, kPadMouseOther},
    };
    for (const Case& c : cases) {
        m_source.m_mouse.wheel = c.wheel;
        std::copy(std::begin(c.buttons), std::end(c.buttons), m_source.m_mouse.buttons);
        // Init runs again in every pass, after the mouse state has changed. The wheel has to move
        // by more than 8 either way to count, and buttons 2 and 3 share one bit.
        ASSERT_EQ(m_input.Init(), 1);
        EXPECT_EQ(Buttons(), c.bits) << "wheel " << c.wheel;
    }
    // The last pass left button 3 down. With the fake's state cleared, the bit can only come from
    // what CInput kept. Init still returns 1 although the mouse can't be read.
    m_source.m_mouse = {};
    m_source.m_mouseReadable = false;
    ASSERT_EQ(m_input.Init(), 1);
    EXPECT_EQ(Buttons(), kPadMouseOther) << "a failed read keeps the last state";
}

TEST_F(InputTest, StartFailureIsRetried)
{
    m_source.m_startWorks = false;
    m_source.m_joystickAttached = true;
    m_source.m_joystick.pov[0] = 27000;
    m_source.PressVirtualKey(kVkRight);
    EXPECT_EQ(m_input.Init(), 0);
    // Right is held on the keyboard and the hat points left, so the result shows which device was
    // read.
    EXPECT_EQ(Buttons(), kPadLeft) << "without the devices only the joystick answers";
    m_source.m_startWorks = true;
    EXPECT_EQ(m_input.Init(), 1);
    EXPECT_EQ(m_input.Init(), 1);
    // One start failed and one worked; the third Init finds the devices set up and doesn't start
    // them again.
    EXPECT_EQ(m_source.m_starts, 2);
}

TEST_F(InputTest, LostControllerIsAskedForABoundedNumberOfTimes)
{
    m_source.m_controllerAttached = true;
    ASSERT_EQ(m_input.Init(), 1);
    m_source.m_pollResult = HostDeviceResult::Failed;
    m_source.m_acquireResult = HostDeviceResult::Lost;
    EXPECT_EQ(m_input.Init(), 1);
    // With Lost as the answer to every request, Init has to stop asking by itself, and it still
    // reports success. The count also includes whatever the first Init acquired.
    EXPECT_GT(m_source.m_acquires, 1);
    EXPECT_LE(m_source.m_acquires, 8);

    m_source.m_acquires = 0;
    m_source.m_acquireResult = HostDeviceResult::Ok;
    EXPECT_EQ(m_input.Init(), 1);
    EXPECT_EQ(m_source.m_acquires, 1);
}

class InputConfigTest : public TempRootTest {
protected:
    void SetUp() override
    {
        // The base fixture provides the temporary folders that the tests write to, so its SetUp
        // has to run too.
        TempRootTest::SetUp();
        m_input.SetSource(&m_source);
    }

    FakeInputSource m_source;
    CInput m_input;
};

TEST_F(InputConfigTest, FullFileSetsEveryCode)
{
    // The file holds 29 pad codes and then 39 key codes, a byte each. Byte i is i + 1, so
    // m_keyCodes[0] comes from byte 29 and is 30, and byte 67 gives m_keyCodes[38] = 68. Entries
    // 29 and 39 of the two tables lie past what the file fills and stay 0.
    std::string bytes(68, '\0');
    for (int i = 0; i < 68; ++i) {
        bytes[i] = static_cast<char>(i + 1);
    }
    WriteFile("config.bin", bytes);
    std::string path = m_root + "/config.bin";
    ASSERT_EQ(m_input.LoadConfig(path.c_str()), 1);
    EXPECT_EQ(m_input.m_padCodes[0], 1);
    EXPECT_EQ(m_input.m_padCodes[28], 29);
    EXPECT_EQ(m_input.m_padCodes[29], 0);
    EXPECT_EQ(m_input.m_keyCodes[0], 30);
    EXPECT_EQ(m_input.m_keyCodes[38], 68);
    EXPECT_EQ(m_input.m_keyCodes[39], 0);
}

TEST_F(InputConfigTest, ShortOrMissingFileKeepsTheDefaults)
{
    std::string path = m_userDir + "/config.bin";
    EXPECT_EQ(m_input.LoadConfig(path.c_str()), 0);
    EXPECT_EQ(m_input.m_padCodes[0], 0);

    // Pad codes 0-28 and key slots 0-1 only.
    WriteFile("user/config.bin", std::string(31, '\x07'));
    // The capture has to start before the load that writes the message. A short file still counts
    // as loaded: the bytes present are used and the other entries keep their values.
    testing::internal::CaptureStderr();
    ASSERT_EQ(m_input.LoadConfig(path.c_str()), 1);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("31 of 68 bytes"), std::string::npos) << log;
    EXPECT_EQ(m_input.m_padCodes[28], 7);
    EXPECT_EQ(m_input.m_keyCodes[1], 7);
    EXPECT_EQ(m_input.m_keyCodes[2], 0);

    // The save screen's keys keep their own defaults past a short file.
    InitInputConfig(m_input);
    EXPECT_EQ(m_input.m_deadZone, 32);
    EXPECT_EQ(m_input.m_keyCodes[1], 7);
    // Slots 2 and 13 lie past the end of the 31 bytes and hold InitInputConfig's own defaults,
    // while slot 1 has the file's 7. The file goes on top of the defaults and must not clear what
    // it doesn't reach.
    EXPECT_EQ(m_input.m_keyCodes[2], 32);
    EXPECT_EQ(m_input.m_keyCodes[13], 2);
}

TEST_F(InputConfigTest, SaveScreenConfigurationFromTheUserFolder)
{
    std::string bytes(68, '\0');
    bytes[29 + 1] = static_cast<char>(kVkLeft); // key slot 1
    bytes[1] = 25;                              // pad input 1: hat left
    WriteFile("user/config.bin", bytes);
    InitInputConfig(m_input);
    EXPECT_EQ(m_input.m_padEnabled, 1);
    EXPECT_EQ(m_input.m_deadZone, 32);
    EXPECT_EQ(m_input.m_devicesSetUp, 1);
    EXPECT_EQ(m_input.m_padCodes[0], 0) << "the file's zero means the built-in default";
    // InitInputConfig has already set the devices up, so the key counts without a call to Init.
    // The value -128 is that of a key; a hat pointing left would give -127.
    m_source.PressVirtualKey(kVkLeft);
    EXPECT_EQ(m_input.Poll(CInput::kHorizontal), -128);
}

} // namespace
