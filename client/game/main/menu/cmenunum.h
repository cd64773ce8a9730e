#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The quantity entry of the shops: a four-digit number edited digit by digit
// with the direction keys between a lower and an upper bound. Up and down
// step the selected digit (clamped, never wrapping), left and right select
// the next higher or lower digit; moving past the highest digit of the
// maximum sets the maximum, past the ones the minimum.
class CMenuNum : public CYr6Menu {
public:
    static constexpr int32_t kSteps = 4;
    static constexpr int32_t kStep[kSteps] = {1, 10, 100, 1000};
    // The largest value the step table can edit.
    static constexpr int32_t kMaxValue = 9999;
    // The last value before the first report: the change callback runs on
    // the first input frame.
    static constexpr int32_t kNotReported = -11111;

    void Draw() override;
    // The frame widened by four columns, in style 1.
    void DrawWindowFrame() override;
    // The value as four digits and the arrows round the selected digit.
    void DrawContents() override;
    void DrawHighlight() override {}
    // The box over the selected digit, pulsing with the clock's wave.
    void DrawExtra() override;
    // Cancel (-2), a decision (the line's index, or -3 for a disabled
    // line) or MoveCursor's answer; -1 while the window is not open or is
    // fading in or dimmed.
    int Input(uint32_t word) override;
    // A direction (-5 when it moved) and the change callback when the value
    // differs from the last one reported.
    int MoveCursor(uint32_t word) override;
    void PageUp() override;
    void CursorUp() override;
    void PageDown() override;
    void CursorDown() override;
    // Exactly one direction or tab word moves (1); otherwise the wheel
    // steps the value (taken out of the shell's word) and answers 0.
    int MoveDirection(uint32_t word) override;

    // The bounds and the start value (-1: the maximum); a maximum above
    // kMaxValue is held there (logged for `caller`). The digit cursor is on
    // the ones.
    void SetBounds(int32_t min, int32_t max, int32_t initial, const char* caller);
    // Decimal digits of a value: 1 for 0-9, 2 for 10-99 and so on.
    static int32_t DigitsOf(int32_t value);

    int32_t m_nColumns = 0;    // digit columns drawn
    int32_t m_nDigitCount = 0; // digits of the maximum
    int32_t m_nCursor = 0;     // the selected digit: 0 ones to 3 thousands
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
    int32_t m_nInitial = 0;
    int32_t m_nValue = 0;
    int32_t m_nLastValue = 0; // the value last reported to the change callback

protected:
    // The pulsing box's colour: the window colour with the wave's alpha.
    uint32_t PulseColour() const;

private:
    void PlayStepSound();
};
