#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The settings list of the camp's system page, also opened from the title:
// four on/off rows (status strip, minimap, voices, normal movement) and the
// music and effect volumes on ten-level sliders. Left and right change the
// row's setting, a click on a choice or a slider sets it; every change
// applies at once.
class CCampOptionMenu : public CYr6Menu {
public:
    static constexpr int kRows = 6;
    static constexpr int kSwitchRows = 4;
    static constexpr int kBgmRow = 4;
    static constexpr int kSeRow = 5;
    static constexpr uint8_t kMaxLevel = 9;
    // Bits of the option word, by row.
    static constexpr uint16_t kRowBits[kSwitchRows] = {0x01, 0x02, 0x10, 0x04};

    // The title's entry (mode -1): Setup.
    void Open(int32_t mode);
    // Lays the list out at (80, 44), with its row, choice and slider
    // rectangles in window pixels, clamps volume levels outside 0-9 (logged)
    // and lists and opens it.
    void Setup();
    // Change callback (owner: the global object): the row's help line.
    static void ShowHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);

    // Left: a switch row flips, a volume goes one level down (not below 0).
    void PageUp() override;
    // Right: a switch row flips, a volume goes one level up (not above 9).
    void PageDown() override;
    // The menu's pointer input; a click on a choice or a slider also sets
    // that setting and sounds the cursor, changed or not.
    int MouseInput(uint32_t word) override;
    void Draw() override;
    // The bar behind the cursor row's name.
    void DrawHighlight() override;

    // The level a slider click at `d` window pixels from its left gives,
    // with `a` pixels a level.
    static uint8_t SliderLevel(int32_t d, int32_t a);

    // Window-pixel rectangles (left, top, right, bottom): first and second
    // choice of the switch rows, then the two sliders.
    int32_t m_aChoiceRect[kSwitchRows][2][4] = {};
    int32_t m_aSliderRect[2][4] = {};

private:
    void FlipRow(int row);
    // Sets the volume of `row` (kBgmRow, kSeRow), its copy, and applies it.
    void SetLevel(int row, uint8_t level);
    void CursorSound();
    // Publishes the option word to the sound managers.
    void PublishOptions();
};
