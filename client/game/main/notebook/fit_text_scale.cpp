/*
 * Measures the first word of a text against a byte limit, giving either a squeeze factor or a
 * shift to the right; FitWord also copies that word out.
 */
#include "game/main/notebook/fit_text_scale.h"

#include <algorithm>
#include <cstring>

stTextFit FitTextScale(const char* text, int32_t max, int32_t width)
{
    stTextFit fit{1.0f, 0, 0};
    if (text == nullptr) {
        return fit;
    }
    int32_t n = 0;
    while (text[n] != '\0' && text[n] != ' ') {
        ++n;
    }
    fit.length = n;
    if (n > max) {
        // Every byte over the maximum squeezes the word a little less than
        // the one before.
        float sum = 0.08f;
        // With a maximum of 8, an 11-byte word adds 0.052 for k = 2 and k = 1: the sum is 0.184
        // and the scale 0.816.
        for (int32_t k = n - max - 1; k >= 1; --k) {
            sum += k <= 5 ? 0.052f : k <= 9 ? 0.03f : k <= 13 ? 0.02f : k <= 17 ? 0.01f : 0.005f;
        }
        fit.scale = 1.0f - sum;
        return fit;
    }
    if (n < max) {
        fit.offset =
            (width - static_cast<int32_t>(static_cast<float>(n) / 2.0f * static_cast<float>(max))) /
            2;
    }
    return fit;
}

stTextFit FitWord(const char* text, int32_t max, int32_t width, char* out, size_t size)
{
    const stTextFit fit = FitTextScale(text, max, width);
    // `size` must be at least 1, as size - 1 would wrap at 0.
    const size_t n = std::min<size_t>(static_cast<size_t>(fit.length), size - 1);
    if (n > 0) {
        std::memcpy(out, text, n);
    }
    out[n] = '\0';
    return fit;
}
