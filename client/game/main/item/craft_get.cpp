/*
 * Builds one entry from 4 bytes, low byte first in each half.
 */
#include "game/main/item/craft_get.h"

CraftGet CraftGet::Read(const uint8_t* block, int n)
{
    const uint8_t* at = block + n * kEntryBytes;
    return {static_cast<uint16_t>(at[0] | at[1] << 8), static_cast<uint16_t>(at[2] | at[3] << 8)};
}
