#pragma once

#include <cstdint>

#include "system/cmatrix.h"

// What the interface helpers project world points through and turn
// billboards toward: the game window's client size in pixels and the
// camera's projection and view matrices of the current frame.
struct stScreenView {
    int32_t width;
    int32_t height;
    CMatrix projection;
    CMatrix view;
};

// The game answers the current view through a source it sets at start-up;
// the math helpers here only ask for it.
using ScreenViewSource = stScreenView (*)();
void SetScreenViewSource(ScreenViewSource source);

// The current view; before a source is set, a 480 x 272 window with
// identity matrices.
stScreenView GetScreenView();
