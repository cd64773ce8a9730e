#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CGlobal;

// Scene-data pieces of the monster symbols for ScnFileBuilder: the
// behaviour block at the head of a battle set-up (optionally followed by a
// crystal drop table the block points at) and animation entries.
struct MonsterBehaviourSpec {
    uint16_t flags = 0;
    uint8_t level = 1;
    uint8_t halfAngle = 45;
    uint8_t wanderRadius = 4;
    uint8_t aiType = 1;
    int16_t speed = 40; // x 1000
    uint16_t battleField = 0;
    int32_t dropTable = 0; // file offset
};

// The 24 bytes of a behaviour block.
std::vector<uint8_t> MonsterBehaviourBytes(const MonsterBehaviourSpec& spec);
// A 12-byte animation entry: speed in thousandths, the count byte and up to
// eight frames.
std::array<uint8_t, 12> MonsterAnimeBytes(uint16_t speed, uint8_t count,
                                          const std::vector<uint8_t>& frames);

// Takes the works lent to the save data and the scene bytes lent as script
// slot 0 back.
void ReturnSymbolScene(CGlobal& g);
