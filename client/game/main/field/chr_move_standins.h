#pragma once

// The party train's call point for movement outside the player's control
// (the field attack's dash).

#include <cstdint>

// The leader (object work 0 of the scene) moved: its state becomes the
// newest point of the party train's history. Nothing without a scene.
void PushPartyTrainPoint(uint16_t mark = 1);
