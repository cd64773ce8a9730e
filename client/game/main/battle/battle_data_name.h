#pragma once

#include <cstddef>
#include <cstdint>

// The base name of a battle data file (actor data or action script) of
// `id`: "bs%05x" with bit 0x200000, else "as%05x" with bit 0x100000, else
// "ms%05x", of the id's low 20 bits.
void MakeBattleDataName(char* out, size_t size, uint32_t id);
