/*
 * Formats a symbol number as a file name: 0x1A gives sy0001a.itp.
 */
#include "game/main/field/symbol_texture_name.h"

#include <cstdio>

void MakeSymbolTextureName(char* out, size_t size, uint32_t number)
{
    std::snprintf(out, size, "sy%05x.itp", number & 0xFFFFFFu);
}
