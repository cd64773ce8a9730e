#pragma once

#include <cstdint>

class CGlobal;

// The mascot says `format` (its %c the key-wait code) with `pose` and
// `kind`, and plays `voice`.
void SayLine(CGlobal& g, const char* format, int32_t pose, int32_t kind, int32_t voice);
// Waits `ms` of play time or until decide or cancel, whichever comes first.
// Answers the modal wait's result: 2 decide, 0 cancel, 1 the time ran out,
// -1 quitting.
int WaitOrKey(CGlobal& g, float ms);
