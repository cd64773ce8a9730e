/*
 * Reads pad, keyboard and mouse through a HostInputSource and reduces them to a button word or an
 * analog axis value. Init starts the source once, and later calls refresh the mouse state and look
 * after a lost controller; Poll reads the pad and keyboard afresh and combines them with the mouse
 * state Init stored. The pad and key codes, set by SetConfig or InitInputConfig, choose what
 * triggers a logical input, with 0 meaning the built-in default. IsPadInput and IsKeyInput do that
 * translation for the button word and for Horizontal and Vertical.
 */
#include "platform/cinput.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "host/fs/host_path.h"
#include "system/debug_print.h"

namespace {

constexpr int kNever = -1;

// A controller that stays lost is asked again at most this many times per
// step, so that a frame never waits on it.
constexpr int kReacquireTries = 4;

// What a pad code of 0 stands for, per logical input.
constexpr int kPadDefaults[CInput::kPadInputs] = {
    13,     3,      1,      11,     12,     14,     4,      2,      10,     9,
    15,     16,     17,     18,     19,     kNever, kNever, kNever, kNever, kNever,
    kNever, kNever, kNever, kNever, kNever, 25,     26,     27,     28,
};

// What a key code of 0 stands for, per keyboard slot (slots past these: never).
constexpr int kKeyDefaults[] = {
    kVkF1, kVkLeft, kVkUp,     'A',       'C',       kVkF1 + 1, kVkRight,  kVkDown,
    'B',   'S',     kVkF1 + 2, kVkF1 + 3, kVkF1 + 4, kVkF1 + 5, kVkF1 + 4,
};

// The button word: which pad inputs and key slots set each bit (-1 none).
struct ButtonSource {
    uint32_t bit;
    int pad[2];
    int key[2];
};
// The numbers index logical inputs and key slots, not device codes. Direction bits have two pad
// sources: kPadLeft takes input 1, by default the X axis, and input 25, by default the hat. The
// range checks of IsPadInput and IsKeyInput reject -1.
constexpr ButtonSource kButtonSources[] = {
    {0x0001, {3, -1}, {3, -1}},   {0x0002, {9, -1}, {9, -1}},    {0x0004, {4, -1}, {4, -1}},
    {0x0008, {8, -1}, {8, -1}},   {0x0010, {0, -1}, {0, -1}},    {0x0020, {5, -1}, {5, -1}},
    {0x0040, {12, -1}, {10, -1}}, {0x0080, {13, -1}, {11, -1}},  {0x0100, {11, -1}, {13, -1}},
    {0x0200, {10, -1}, {12, -1}}, {kPadLeft, {1, 25}, {1, 37}},  {kPadDown, {7, 28}, {7, 36}},
    {kPadUp, {2, 26}, {2, 35}},   {kPadRight, {6, 27}, {6, 38}},
};

constexpr int32_t kAxisCentre = 32768;
constexpr int32_t kStickCentre = 32767;
constexpr int32_t kStickDeadRadius = 16383;

void CentrePad(HostPadState& pad)
{
    pad = {};
    pad.lX = pad.lY = pad.lZ = kAxisCentre;
    pad.lRx = pad.lRy = pad.lRz = kAxisCentre;
    pad.slider[0] = pad.slider[1] = kAxisCentre;
    // A hat of 0 points up, so the zeroed state would report a direction; 65535 lies outside the
    // ranges tested later.
    std::fill(std::begin(pad.pov), std::end(pad.pov), 65535u);
}

// Movement within half the axis range of the centre is ignored; beyond it
// the stick's distance past that circle counts twice. The axis is worked
// out in 64 bits and held to the 32-bit range, so no pad value can overflow.
int32_t AxisPastDeadZone(int64_t d)
{
    // A distance of 20000 shrinks to 3617 and gives 32767 + 7234 = 40001; one of 5000 shrinks to 0
    // and gives the centre. The min and max with 0 keep a small movement from changing sign.
    const int64_t shrunk = d < 0 ? std::min<int64_t>(d + kStickDeadRadius, 0)
                                 : std::max<int64_t>(d - kStickDeadRadius, 0);
    return static_cast<int32_t>(
        std::clamp<int64_t>(kStickCentre + 2 * shrunk, INT32_MIN, INT32_MAX));
}

void ApplyStickDeadZone(HostPadState& pad)
{
    const int64_t dx = int64_t{pad.lX} - kStickCentre;
    const int64_t dy = int64_t{pad.lY} - kStickCentre;
    // The dead zone is a circle over both axes. Beyond it each axis still loses its own first
    // 16383, so a long push along X with a slight drift in Y leaves Y centred.
    if (dx * dx + dy * dy < int64_t{kStickDeadRadius} * kStickDeadRadius) {
        pad.lX = pad.lY = kStickCentre;
        return;
    }
    pad.lX = AxisPastDeadZone(dx);
    pad.lY = AxisPastDeadZone(dy);
}

bool CodeIsOneOf(int32_t code, int32_t a, int32_t b)
{
    return code == a || code == b;
}

// An axis as an analog value, with the dead zone band around the centre.
// Worked out in 64 bits, as the dead-zone step that feeds it: an axis that
// step held to a 32-bit limit still gives a full value.
int32_t AnalogValue(int32_t axis, int32_t deadZone)
{
    int64_t value = axis;
    // The quotient less 128 is the signed position in steps. With a dead zone of 32, an axis of
    // 50000 is 67 steps out and gives 67, while 40000 is 28 steps out and gives 0. Full deflection
    // leaves the dead-zone step as 65537, which is 128 steps, and the clamp holds it to 127.
    if (std::abs(value / 256 - 128) < deadZone) {
        value = kAxisCentre;
    }
    return static_cast<int32_t>(std::clamp<int64_t>((value - kAxisCentre) / 256, -128, 127));
}

} // namespace

void CInput::Reset()
{
    Clear();
    m_padEnabled = 1;
    m_deadZone = 64;
}

// Keeps the input source but clears the started flags, so the next Init starts the source and
// opens the controller again.
void CInput::Clear()
{
    HostInputSource* source = m_source;
    m_padEnabled = 0;
    m_deadZone = 0;
    m_forceFeedback = 0;
    std::fill(std::begin(m_padCodes), std::end(m_padCodes), 0);
    std::fill(std::begin(m_keyCodes), std::end(m_keyCodes), 0);
    m_source = source;
    m_hasController = 0;
    m_devicesSetUp = 0;
    m_inputStarted = 0;
    m_mouseWheel = 0;
    m_mouseX = 0;
    m_mouseY = 0;
    std::fill(std::begin(m_mouseButtons), std::end(m_mouseButtons), 0);
    m_axisMask = 0;
}

HostInputSource& CInput::Source() const
{
    return m_source != nullptr ? *m_source : HostSdlInputSource();
}

int CInput::Init()
{
    HostInputSource& source = Source();
    // A failed Start sets no flag, so the next Init tries again. Set m_padEnabled before the first
    // Init, as it decides here whether a controller is opened at all.
    if (!m_devicesSetUp && !m_inputStarted) {
        if (!source.Start()) {
            return 0;
        }
        m_inputStarted = 1;
        if (m_padEnabled) {
            m_hasController = source.OpenController() ? 1 : 0;
        }
    }
    if (!m_devicesSetUp) {
        m_mouseWheel = m_mouseX = m_mouseY = 0;
        std::fill(std::begin(m_mouseButtons), std::end(m_mouseButtons), 0);
        m_devicesSetUp = 1;
    }

    HostMouseState mouse;
    // A failed read keeps the previous mouse state.
    if (source.ReadMouse(mouse)) {
        m_mouseWheel = mouse.wheel;
        m_mouseX = mouse.dx;
        m_mouseY = mouse.dy;
        std::copy(std::begin(mouse.buttons), std::end(mouse.buttons), m_mouseButtons);
    }
    if (m_hasController && source.PollController() != HostDeviceResult::Ok) {
        HostDeviceResult result = source.AcquireController();
        // The request above counts as the first try, so at most four are made; a result other than
        // Lost ends the loop at once.
        for (int tries = 1; result == HostDeviceResult::Lost && tries < kReacquireTries; ++tries) {
            result = source.AcquireController();
        }
    }
    return 1;
}

bool CInput::Band(int32_t axis, bool above) const
{
    // With a dead zone of 64, the upper side needs a quotient of at least 193 (axis 49408 and up)
    // and the lower side at most 63 (axis 16383 and down).
    return above ? axis / 256 > 128 + m_deadZone : axis / 256 < 128 - m_deadZone;
}

bool CInput::IsPadInput(int input, const HostPadState& pad) const
{
    if (input < 0 || input >= kPadInputs) {
        return false;
    }
    // Code 0 selects the default, and a default of kNever matches no case below.
    int32_t code = m_padCodes[input] != 0 ? m_padCodes[input] : kPadDefaults[input];
    uint32_t hat = pad.pov[0];
    switch (code) {
    case 1:
    case 2:
        return Band(pad.lY, code == 2);
    case 3:
    case 4:
        return Band(pad.lX, code == 4);
    case 5:
    case 6:
        // The axes other than X and Y count only with their bit of m_axisMask set; Clear zeroes
        // the mask, so they start out ignored.
        return (m_axisMask & 1) && Band(pad.lZ, code == 6);
    case 7:
    case 8:
        return (m_axisMask & 2) && Band(pad.lRz, code == 8);
    case 21:
    case 22:
        return (m_axisMask & 4) && Band(pad.lRx, code == 22);
    case 23:
    case 24:
        return (m_axisMask & 8) && Band(pad.lRy, code == 24);
    case 25:
        // Hat angles are hundredths of a degree, clockwise from up. The ranges overlap so that a
        // diagonal gives two directions: 4500 is below 8000 (up) and also between 1000 and 17000
        // (right). The centred 65535 fits none of the four.
        return hat > 19000 && hat < 35000;
    case 26:
        return (hat > 28000 && hat <= 36000) || hat < 8000;
    case 27:
        return hat > 1000 && hat < 17000;
    case 28:
        return hat > 10000 && hat < 26000;
    default:
        if (code >= 9 && code <= 20) {
            // Codes 9 to 20 stand for buttons 0 to 11, which are down when the high bit is set.
            return (pad.buttons[code - 9] & 0x80) != 0;
        }
        return false;
    }
}

bool CInput::IsKeyInput(int slot, const uint8_t* keys) const
{
    if (slot < 0 || slot >= kKeySlots) {
        return false;
    }
    int32_t code = m_keyCodes[slot];
    if (code == 0) {
        // Slots past the default table, such as the extra direction slots 35 to 38, stay silent
        // until a code is assigned.
        if (slot >= static_cast<int>(std::size(kKeyDefaults))) {
            return false;
        }
        code = kKeyDefaults[slot];
    }
    int hostKeys[2];
    // One code can name up to two host keys, and either of them counts.
    int count = HostVirtualKeyToKeys(code, hostKeys);
    for (int i = 0; i < count; ++i) {
        if (keys[hostKeys[i]] & 0x80) {
            return true;
        }
    }
    return false;
}

int32_t CInput::Poll(int kind)
{
    HostInputSource& source = Source();
    HostPadState pad;
    bool padRead = false;
    if (m_hasController) {
        padRead = source.ReadController(pad);
    } else if (m_padEnabled) {
        padRead = source.ReadJoystick(pad);
    }
    // A pad that is absent or cannot be read is treated as one at rest, so the steps below need no
    // special case and a failed read leaves no input held.
    if (!padRead) {
        CentrePad(pad);
    }
    ApplyStickDeadZone(pad);

    uint8_t keys[kHostKeyCount] = {};
    if (m_devicesSetUp && !source.ReadKeyboard(keys)) {
        std::fill(std::begin(keys), std::end(keys), 0);
    }

    if (kind == kHorizontal) {
        return Horizontal(pad, padRead, keys);
    }
    if (kind == kVertical) {
        return Vertical(pad, padRead, keys);
    }
    uint32_t word = 0;
    for (const ButtonSource& bit : kButtonSources) {
        for (int i = 0; i < 2; ++i) {
            if (IsPadInput(bit.pad[i], pad) || IsKeyInput(bit.key[i], keys)) {
                word |= bit.bit;
            }
        }
    }
    if (m_mouseButtons[0]) {
        word |= kPadMouseLeft;
    }
    if (m_mouseButtons[1]) {
        word |= kPadMouseRight;
    }
    if (m_mouseWheel > 8) {
        word |= kPadWheelForward;
    }
    if (m_mouseWheel < -8) {
        word |= kPadWheelBack;
    }
    if (m_mouseButtons[2] || m_mouseButtons[3]) {
        word |= kPadMouseOther;
    }
    return static_cast<int32_t>(word);
}

int32_t CInput::Horizontal(const HostPadState& pad, bool padRead, const uint8_t* keys) const
{
    int32_t value = 0;
    // Keys win over the pad. When both directions are held the later test decides, so the result
    // is 127.
    if (IsKeyInput(1, keys)) {
        value = -128;
    }
    if (IsKeyInput(6, keys)) {
        value = 127;
    }
    if (value != 0) {
        return value;
    }
    // Analog values need both inputs explicitly assigned to this axis. A code of 0 fails the test
    // even though its default is 3 or 4, and the stick then acts as a switch that gives -128 or
    // 127.
    if (padRead && CodeIsOneOf(m_padCodes[1], 3, 4) && CodeIsOneOf(m_padCodes[6], 3, 4)) {
        value = AnalogValue(pad.lX, m_deadZone);
    } else {
        if (IsPadInput(1, pad)) {
            value = -128;
        }
        if (IsPadInput(6, pad)) {
            value = 127;
        }
    }
    if (value != 0) {
        return value;
    }
    if (IsKeyInput(37, keys)) {
        value = -128;
    }
    if (IsKeyInput(38, keys)) {
        value = 127;
    }
    int32_t hat = static_cast<int32_t>(std::min<uint32_t>(pad.pov[0], 65535));
    if (hat > 18000 && hat < 36000) {
        // The value peaks at the exact direction and falls off evenly over 9000 to either side:
        // 27000 gives -127, and 31500 gives -127 x 4500 / 9000 = -63. Straight up, straight down
        // and the centred hat match neither range.
        value = -127 * (9000 - std::abs(hat - 27000)) / 9000;
    } else if (hat > 0 && hat < 18000) {
        value = 127 * (9000 - std::abs(hat - 9000)) / 9000;
    }
    return value;
}

int32_t CInput::Vertical(const HostPadState& pad, bool padRead, const uint8_t* keys) const
{
    int32_t value = 0;
    // The same order of sources as in Horizontal, with up negative and down positive.
    if (IsKeyInput(2, keys)) {
        value = -128;
    }
    if (IsKeyInput(7, keys)) {
        value = 127;
    }
    if (value != 0) {
        return value;
    }
    if (padRead && CodeIsOneOf(m_padCodes[2], 1, 2) && CodeIsOneOf(m_padCodes[7], 1, 2)) {
        value = AnalogValue(pad.lY, m_deadZone);
    } else {
        if (IsPadInput(2, pad)) {
            value = -128;
        }
        if (IsPadInput(7, pad)) {
            value = 127;
        }
    }
    if (value != 0) {
        return value;
    }
    if (IsKeyInput(35, keys)) {
        value = -128;
    }
    if (IsKeyInput(36, keys)) {
        value = 127;
    }
    if (value != 0) {
        return value;
    }
    int32_t hat = static_cast<int32_t>(std::min<uint32_t>(pad.pov[0], 65535));
    if (hat < 9000 || (hat > 27000 && hat <= 36000)) {
        // Up lies across the wrap of the angle, so angles above 18000 become negative distances
        // from 0: 31500 turns into -4500 and gives -63, the same as 4500 does.
        int32_t h = hat > 18000 ? hat - 36000 : hat;
        value = -127 * (9000 - std::abs(h)) / 9000;
    } else if (hat > 9000 && hat < 27000) {
        value = 127 * (9000 - std::abs(hat - 18000)) / 9000;
    }
    return value;
}

void CInput::SetConfig(const uint8_t* bytes, size_t size)
{
    // The pad codes come first, then the key codes. A short block changes only the codes it
    // covers, and bytes past kConfigBytes are ignored.
    size = std::min(size, kConfigBytes);
    for (size_t i = 0; i < size; ++i) {
        if (i < kPadInputs) {
            m_padCodes[i] = bytes[i];
        } else {
            m_keyCodes[i - kPadInputs] = bytes[i];
        }
    }
}

int CInput::LoadConfig(const char* path)
{
    FILE* file = HostOpenFile(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    uint8_t bytes[kConfigBytes];
    size_t size = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    if (size < kConfigBytes) {
        DebugPrint("%s: %zu of %zu bytes; the missing assignments keep their defaults\n", path,
                   size, kConfigBytes);
    }
    SetConfig(bytes, size);
    return 1;
}

void InitInputConfig(CInput& input)
{
    static const int32_t kKeys[] = {3, 28, 32, 10, 34, 4, 30, 26, 16, 17, 0, 10, 1, 2};
    static const int32_t kPads[] = {13, 3, 1, 11, 12, 14, 4, 2, 10, 9, 0, 12, 16, 17};
    // Clear zeroes the codes and m_padEnabled, so it has to come first. Init reads m_padEnabled
    // and must follow its assignment, and the file is loaded last so that its codes replace the
    // ones set here.
    input.Clear();
    input.m_padEnabled = 1;
    input.m_deadZone = 32;
    input.m_forceFeedback = 0;
    std::copy(std::begin(kKeys), std::end(kKeys), input.m_keyCodes);
    // Pad inputs 1 and 6 get codes 3 and 4, and inputs 2 and 7 get 1 and 2, which puts both
    // directions on the analog path of Horizontal and Vertical. Input 10 gets 0 and so falls back
    // to its default, 15.
    std::copy(std::begin(kPads), std::end(kPads), input.m_padCodes);
    // Without an input service the save screen reads no devices, and without
    // "config.bin" it keeps the codes above: neither stops the start-up.
    (void)input.Init();
    std::string path = HostUserDir() + "/config.bin";
    (void)input.LoadConfig(path.c_str());
}
