#pragma once

class CBattle;

// What the effects read of their neighbours.

// A line for the on-screen debug message list; it also goes to the log.
void PostEffectMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The running battle, or null while none runs (effects then work as in the
// field).
CBattle* EffectBattle();
