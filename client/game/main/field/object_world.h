#pragma once

struct stObject;

// The object's world matrix from its rotation (about z, then x, then y)
// and position; a scale other than (1, 1, 1) goes in front.
void BuildObjectWorld(stObject* object);
