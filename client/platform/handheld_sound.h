#pragma once

#include <cstdint>

class CSoundArc;

// The handheld sound library's entry points that the game code still calls.
// On this platform the sound process keeps no volatile memory, so they do
// nothing: every caller takes the answer 0 as "not loaded" or "nothing to
// do".

// Stores the client the other entry points use; answers 0.
int SetSoundArc(CSoundArc* client);
// Hands the name to the client as a load that sends nothing; answers 0.
int HandheldSoundLoadBank(const char* name);
int HandheldSoundStub(uintptr_t name);
int HandheldSoundStub2(uintptr_t name);
int HandheldSoundStub3(uintptr_t first, uintptr_t second);
int HandheldSoundStub4(uintptr_t name);
int HandheldSoundStub5();
