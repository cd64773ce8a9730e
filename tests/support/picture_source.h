#pragma once

#include <cstdint>
#include <vector>

// A screenshot-like 24-bit RGB picture, rows top first: smooth gradients
// with some noise from `seed`, so encoders see realistic runs and matches.
std::vector<uint8_t> GradientPicture(uint32_t width, uint32_t height, uint32_t seed);
