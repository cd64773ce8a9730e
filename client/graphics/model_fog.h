#pragma once

#include "system/cvector.h"

// Turns a fog colour, start, end and density into the device object's fog
// values (colour, and register c81 = (start, scale, 0, 0)): the scale is
// 1 / (end - start) at density 1, else 1 / ((end - start) / (1 - density)
// + end - start), so lower densities reach full fog further out. Answers 1;
// 0 with nothing changed when end is not beyond start.
int SetModelFog(const CVector& colour, float start, float end, float density);
