#pragma once

#include <cstdint>

class CGlobal;
class FakeInputSource;

// The virtual key of the game's keyboard assignments whose press gives the
// raw pad bit `raw` (the pad latched through the game's input object), or 0
// when none does. The input source is left with no key pressed.
int KeyForPadBit(CGlobal& global, FakeInputSource& input, uint32_t raw);

// A key for the menus' cancel (raw bit 0x2), which the default keyboard
// leaves open: the first input slot that latches it is given the key 'V'.
// 0 when no slot does.
int AssignCancelKey(CGlobal& global, FakeInputSource& input);
