#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One record of a developer monster list "t_dbmon._dt" to write.
struct DebugMonsterRow {
    uint16_t id = 0;
    std::string name;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t battleId = 0;
    uint32_t reserved = 0;
    // The name offset to store in place of the name's real place (-1: the
    // real place).
    int32_t nameOffset = -1;
};

// "t_dbmon._dt" bytes: the 20-byte records in order (a row with id 999
// ends the list as any other record is written), then the names with
// their NULs.
std::string WriteDebugMonsterTable(const std::vector<DebugMonsterRow>& rows);
