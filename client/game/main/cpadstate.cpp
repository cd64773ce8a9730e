/*
 * Turns one raw button word and two stick values into held marks, triggers, hold counters and the
 * menu word. Latch reads the devices and hands over to Apply, which keeps a fixed order: buttons,
 * diagonal rule, directions, menu word. The directions come after the rule because it may clear
 * their held marks, and the menu word comes last because it reads the finished triggers. m_dwPrev
 * carries the state from one step to the next.
 */
#include "game/main/cpadstate.h"

#include <cstdlib>

#include "platform/cinput.h"

namespace {

// Indices into m_abTrig, m_abHeld and kButtonBits, so the order must match that table. The kBit
// names give the raw bit in hex: kBit8 is 5 because kButtonBits[5] is 0x8.
enum Button {
    kLeft = 0,
    kRight = 1,
    kUp = 2,
    kDown = 3,
    kBit1 = 4,
    kBit8 = 5,
    kBit4 = 6,
    kBit2 = 7,
    kBit200 = 8,
    kBit100 = 9,
    kBit10 = 10,
    kBit20 = 11,
};

constexpr int kDirections = 4;
constexpr uint32_t kDirectionBits = kPadLeft | kPadRight | kPadUp | kPadDown;

// The buttons of hold counters 4-11, in counter order.
constexpr int kRepeatButtons[] = {kBit8, kBit1, kBit4, kBit2, kBit200, kBit100, kBit10, kBit20};

// Below this share of the stronger axis the weaker one of a diagonal is
// dropped; below this value an axis does not count at all.
constexpr float kDiagonalRatio = 0.65f;
constexpr int32_t kAxisThreshold = 64;
constexpr int32_t kDirIdleSteps = 5;

} // namespace

void CPadState::Clear()
{
    // With no previous word, a button that is still down counts as a new press in the next step.
    m_dwPrev = 0;
    for (int32_t& counter : m_anRepeat) {
        counter = 0;
    }
}

void CPadState::Latch(CInput& input, uint32_t* padWord)
{
    // Without an input service the polls below read no devices.
    (void)input.Init();
    uint32_t raw = static_cast<uint32_t>(input.Poll(CInput::kButtons));
    *padWord = raw;
    int32_t horizontal = input.Poll(CInput::kHorizontal);
    int32_t vertical = input.Poll(CInput::kVertical);
    Apply(raw, horizontal, vertical);
}

void CPadState::Apply(uint32_t raw, int32_t horizontal, int32_t vertical)
{
    // Saved first, because UpdateRepeat overwrites m_dwPrev with the raw word and LatchDirections
    // needs the old directions.
    uint32_t previous = m_dwPrev;
    UpdateRepeat(raw);
    m_anAnalog[0] = horizontal;
    m_anAnalog[1] = vertical;
    ApplyDiagonalRule();
    LatchDirections(previous);
    BuildMenuWord(raw);
    // Held directions count the value down from 5 to 0 in five steps; one step without a direction
    // sets it back to 5.
    if (m_abHeld[kLeft] || m_abHeld[kRight] || m_abHeld[kUp] || m_abHeld[kDown]) {
        if (m_nDirIdle > 0) {
            --m_nDirIdle;
        }
    } else {
        m_nDirIdle = kDirIdleSteps;
    }
}

void CPadState::SetPressed(uint32_t word)
{
    for (int i = 0; i < kButtons; ++i) {
        bool now = (word & kButtonBits[i]) != 0;
        bool before = (m_dwPrev & kButtonBits[i]) != 0;
        m_abTrig[i] = (now && !before) ? kPressed : 0;
        m_abHeld[i] = now ? 1 : 0;
    }
    m_dwPrev = word;
}

void CPadState::UpdateRepeat(uint32_t word)
{
    SetPressed(word);
    // The directions are left out here; LatchDirections counts them once the diagonal rule has
    // settled their held marks.
    for (int i = 0; i < kRepeats - kDirections; ++i) {
        int button = kRepeatButtons[i];
        int32_t& counter = m_anRepeat[kDirections + i];
        counter = m_abHeld[button] ? counter + 1 : 0;
        // The 14th held step gives a repeat and takes the counter back to 11, so it reaches 14
        // again on steps 17, 20 and so on.
        if (counter >= kRepeatStart) {
            m_abTrig[button] = kRepeat;
            counter -= kRepeatEvery;
        }
    }
}

// A diagonal keeps both axes only when both are clearly meant: each at least
// a quarter of full tilt and the weaker at least 0.65 of the stronger.
// Digital directions (no analog values) are never dropped.
void CPadState::ApplyDiagonalRule()
{
    bool horizontal = m_abHeld[kLeft] || m_abHeld[kRight];
    bool vertical = m_abHeld[kUp] || m_abHeld[kDown];
    if (!horizontal || !vertical || m_anAnalog[0] == 0 || m_anAnalog[1] == 0) {
        return;
    }
    int32_t h = std::abs(m_anAnalog[0]);
    int32_t v = std::abs(m_anAnalog[1]);
    bool dropHorizontal = false;
    bool dropVertical = false;
    // At most one axis is dropped, so a diagonal still leaves a direction held.
    if (h < kAxisThreshold) {
        dropHorizontal = true;
    } else if (v < kAxisThreshold) {
        dropVertical = true;
    } else {
        float ratio =
            h == v ? 1.0f : static_cast<float>(h < v ? h : v) / static_cast<float>(h < v ? v : h);
        // With h 100 and v 60 the ratio is 0.6 and the vertical axis goes; with v 70 it is 0.7 and
        // both stay.
        if (ratio < kDiagonalRatio) {
            dropVertical = v < h;
            dropHorizontal = !dropVertical;
        }
    }
    if (dropHorizontal) {
        m_abHeld[kLeft] = 0;
        m_abHeld[kRight] = 0;
    }
    if (dropVertical) {
        m_abHeld[kUp] = 0;
        m_abHeld[kDown] = 0;
    }
}

// Direction triggers and repeat run on the directions after the diagonal
// rule, against the previous step's directions after the rule.
void CPadState::LatchDirections(uint32_t previous)
{
    // SetPressed has already stored the raw word. Without the old direction bits, a direction
    // pressed in this step would look held before and never trigger.
    m_dwPrev = (m_dwPrev & ~kDirectionBits) | (previous & kDirectionBits);
    for (int i = 0; i < kDirections; ++i) {
        bool before = (m_dwPrev & kButtonBits[i]) != 0;
        m_abTrig[i] = (m_abHeld[i] && !before) ? kPressed : 0;
    }
    // Stores the directions the rule let through, so an axis dropped now triggers as a new press
    // when it is let through later.
    m_dwPrev &= ~kDirectionBits;
    for (int i = 0; i < kDirections; ++i) {
        if (m_abHeld[i]) {
            m_dwPrev |= kButtonBits[i];
        }
    }
    for (int i = 0; i < kDirections; ++i) {
        int32_t& counter = m_anRepeat[i];
        // A direction dropped by the rule loses its hold count, just like a released one.
        counter = m_abHeld[i] ? counter + 1 : 0;
        if (counter >= kRepeatStart) {
            m_abTrig[i] = kRepeat;
            counter -= kRepeatEvery;
        }
    }
}

void CPadState::BuildMenuWord(uint32_t raw)
{
    uint32_t word = 0;
    if (Triggered(kUp)) {
        word |= kMenuUp;
    }
    if (Triggered(kDown)) {
        word |= kMenuDown;
    }
    if (Triggered(kRight)) {
        word |= kMenuRight;
    }
    if (Triggered(kLeft)) {
        word |= kMenuLeft;
    }
    if (Triggered(kBit2)) {
        word |= kMenuCancel;
    }
    // Compared with kPressed instead of using Triggered, so that holding the button does not
    // decide again.
    if (m_abTrig[kBit8] == kPressed) {
        word |= kMenuDecide;
    }
    if (Triggered(kBit10)) {
        word |= kMenuPrevTab;
    }
    if (Triggered(kBit20)) {
        word |= kMenuNextTab;
    }
    // A button without a hold counter never gets kRepeat, so it sets its bit only in the step it
    // goes down.
    for (const stMouseClick& click : kMouseClicks) {
        if (Triggered(click.latchButton)) {
            word |= click.menuBit;
        }
    }
    // The wheel bits come straight from the raw word and are set in each step that carries them.
    if (raw & kPadWheelForward) {
        word |= kMenuWheelForward;
    }
    if (raw & kPadWheelBack) {
        word |= kMenuWheelBack;
    }
    m_dwMenuWord = word;
}

int CPadState::SetAnalog(int32_t value, int n)
{
    // An index outside the array is ignored, and the answer is still 1.
    if (n >= 0 && n < 8) {
        m_anAnalog[n] = value;
    }
    return 1;
}

void CPadState::SetValue(float value, int n)
{
    if (n >= 0 && n < 10) {
        m_afValue[n] = value;
    }
}

void CPadState::ClearLatch(uint32_t* padWord)
{
    *this = CPadState{};
    *padWord = 0;
}

void CPadState::ResetRepeat(uint32_t* padWord)
{
    // m_dwPrev and the held marks stay, so a button held across the call is not taken for a new
    // press.
    m_dwMenuWord = 0;
    *padWord = 0;
    for (int32_t& counter : m_anRepeat) {
        counter = 1;
    }
}
