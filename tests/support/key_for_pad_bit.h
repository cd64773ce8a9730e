#pragma once

#include <cstdint>

class CGlobal;
class FakeInputSource;

// The virtual key of the game's keyboard assignments whose press gives the
// raw pad bit `raw` (the pad latched through the game's input object), or 0
// when none does. The input source is left with no key pressed.
int KeyForPadBit(CGlobal& global, FakeInputSource& input, uint32_t raw);
