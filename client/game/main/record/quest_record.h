#pragma once

#include <cstdint>

// A quest's 12-byte record in the game state: bit 0x10 of its second byte
// marks it finished.
inline bool IsQuestUnfinished(const uint8_t* quest)
{
    return (quest[1] & 0x10) == 0;
}
