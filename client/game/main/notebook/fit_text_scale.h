#pragma once

#include <cstddef>
#include <cstdint>

// How a name fits a field of the notebooks and the battle screens: its first
// word (up to the first blank) squeezed horizontally when it has more than
// `max` bytes, else centred in `width` pixels. The text is never changed;
// draw `length` bytes of it.
struct stTextFit {
    float scale;    // horizontal scale, 1 when the word fits
    int32_t offset; // pixels to move the word right
    int32_t length; // bytes of the first word
};
stTextFit FitTextScale(const char* text, int32_t max, int32_t width);
// FitTextScale, and the fitted word copied to `out` (`size` bytes, the word
// cut to fit and terminated) for the draw.
stTextFit FitWord(const char* text, int32_t max, int32_t width, char* out, size_t size);
