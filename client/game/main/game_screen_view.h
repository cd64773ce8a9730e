#pragma once

#include "system/screen_view.h"

// The game's screen view: the device object's client size and the camera's
// matrices. CGlobal sets it as the math helpers' view source at start-up.
stScreenView GameScreenView();
