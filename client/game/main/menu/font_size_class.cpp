/*
 * Looks up glyph and line sizes for the text size classes; each lookup first passes its class
 * through NormaliseFontSize, which keeps the table index within 0 to 6.
 */
#include "game/main/menu/font_size_class.h"

#include "system/debug_print.h"

namespace {

constexpr int32_t kClasses = 7;
constexpr int32_t kDefaultClass = 3;
constexpr int32_t kGlyphSize[kClasses] = {6, 10, 12, 14, 18, 22, 30};
constexpr int32_t kLineHeight[kClasses] = {8, 12, 14, 18, 22, 26, 34};
constexpr int32_t kTallLineHeight[kClasses] = {10, 16, 18, 20, 24, 28, 36};
// The glyph height of the largest class.
constexpr int32_t kLargestGlyphHeight = 12;

} // namespace

int32_t NormaliseFontSize(int32_t sizeClass)
{
    // Tested before the range check, which would otherwise turn 8 into class 3.
    if (sizeClass == 8) {
        return 1;
    }
    if (sizeClass < 0 || sizeClass >= kClasses) {
        // One flag serves the whole program, so a different unknown class later on is not reported
        // either.
        static bool s_reported = false;
        if (!s_reported) {
            s_reported = true;
            DebugPrint("font size class %d unknown, class 3 used\n", sizeClass);
        }
        return kDefaultClass;
    }
    return sizeClass;
}

int32_t GetFontCharWidth(int32_t sizeClass)
{
    return kGlyphSize[NormaliseFontSize(sizeClass)];
}

int32_t GetFontGlyphHeight(int32_t sizeClass)
{
    int32_t n = NormaliseFontSize(sizeClass);
    return n < kClasses - 1 ? kGlyphSize[n] : kLargestGlyphHeight;
}

int32_t GetFontLineHeight(int32_t sizeClass, int32_t tall)
{
    int32_t n = NormaliseFontSize(sizeClass);
    return tall ? kTallLineHeight[n] : kLineHeight[n];
}
