#pragma once

#include <cstdint>

// The game window's icon: a white "V" on a dark blue tile with rounded
// corners, 32 x 32 pixels of 32-bit ARGB, rows top down.
constexpr int kWindowIconSize = 32;

void MakeWindowIcon(uint32_t* argb);
