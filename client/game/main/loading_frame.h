#pragma once

#include <cstdint>

// The pieces of a loading frame that depend only on its counters.

// The loading screen's frame counter after one more frame: above 32,766 it
// wraps to 128. Below 30 it is raised to 30 when a special icon is chosen,
// unless the screen is fading out.
int16_t NextLoadingCounter(int16_t counter, bool specialIcon, bool fadingOut);

// The letters' and the icon's alpha: 0 below 30, fading in over 15 frames.
int32_t LoadingAlpha(int16_t counter);

// One letter of the "NOW LOADING" line.
struct stLoadingLetter {
    char character;
    int32_t x;
    int32_t y;
    int32_t size; // width and height
};
constexpr int kLoadingLetters = 10;

// The letters' places at window frame `frame`: a wave down the line.
void LoadingLetterPlaces(uint32_t frame, stLoadingLetter (&letters)[kLoadingLetters]);

// The loading icon variants, chosen by the scenario flags.
enum class LoadingIcon { Standard, Flag1022, Flag1023 };

// A cell of an icon sheet, in pixels of the screen and of its 128 x 128
// sheet.
struct stLoadingIconCell {
    int32_t x;
    int32_t y;
    int32_t u;
    int32_t v;
};

// The cell a special icon shows at window frame `frame`.
stLoadingIconCell LoadingIconCell(LoadingIcon icon, uint32_t frame);
