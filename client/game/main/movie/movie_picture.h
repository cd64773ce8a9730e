#pragma once

#include <cstdint>

class CTexMgr;
class CWindow;

// The drawing states of a full-screen movie picture: cleared to black, no
// depth test, plain blending, linear filtering.
void SetMoviePictureStates(CWindow& window);
// Draws a width x height picture at the top left of texture `slot` (512
// texels square) centred on the 480 x 272 screen, in strips 128 pixels wide,
// half a texel inside its edges.
void DrawMoviePicture(CTexMgr& texMgr, int32_t slot, int width, int height);
