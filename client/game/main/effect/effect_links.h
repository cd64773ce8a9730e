#pragma once

class CBattle;

// What the effects read of their neighbours.

// A line for the on-screen debug message list; it also goes to the log.
void PostEffectMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The running battle, or null. Until the game's battle state can be read
// here there is none: effects run as in the field, and that is said once.
CBattle* EffectBattle();
