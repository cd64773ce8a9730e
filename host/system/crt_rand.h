#pragma once

#include <cstdint>

// The C runtime random generator the game's rules were written against:
// state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF, so every
// draw lies in 0..32767. Game code uses these, never the host's rand.
constexpr int kCrtRandMax = 0x7FFF;

void CrtSrand(uint32_t seed);
int CrtRand();
