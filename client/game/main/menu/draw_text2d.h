#pragma once

#include <cstdint>

// One line of text at (x, y), `size` pixels high (scale size / 16), through
// the global font; the alpha is the colour's. With `shadow` a black copy is
// drawn one pixel right and down first, so the text lies on top of it.
void DrawText2D(int x, int y, const char* text, int size, uint32_t colour, uint8_t shadow,
                float widthFactor);
