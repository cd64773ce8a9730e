#pragma once

#include <cstddef>
#include <cstdint>

// The file name of a symbol texture (folder "battle/symbol"): "sy%05x.itp"
// of the number's low 24 bits.
void MakeSymbolTextureName(char* out, size_t size, uint32_t number);
