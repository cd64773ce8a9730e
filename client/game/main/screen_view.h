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

stScreenView GetScreenView();
