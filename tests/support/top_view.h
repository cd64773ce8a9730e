#pragma once

#include <cstdint>
#include <vector>

class CCamera;

// A camera straight down at the origin for captures of the 960 x 544
// window, orthographic: x and y at `pixelsPerUnit` window pixels a unit,
// height z from 10 (depth 0) to -10 (depth 1).
void SetTopView(CCamera& camera, float pixelsPerUnit);

// The pixel of such a capture (rows of 1024) under the point (x, y).
uint16_t TopViewPixel(const std::vector<uint16_t>& frame, float pixelsPerUnit, float x, float y);
