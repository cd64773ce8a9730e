#pragma once

#include <cstdint>

// The text size classes of the windows: 0 to 6, and 8, which is class 1
// drawn 2 pixels smaller. Any other class counts as class 3 (logged once).

// Class 8 as class 1, an unknown class as class 3.
int32_t NormaliseFontSize(int32_t sizeClass);
// The glyph size of the class.
int32_t GetFontCharWidth(int32_t sizeClass);
// The glyph size for classes 0 to 5; 12 for any other.
int32_t GetFontGlyphHeight(int32_t sizeClass);
// The line height of the class, from the taller table when `tall` is set.
int32_t GetFontLineHeight(int32_t sizeClass, int32_t tall);
