#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writer of the town map's label table "text/t_world._dt".
struct WorldLabelRow {
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t town = 0;
    uint16_t type = 0;
    int16_t yOffset = 0;
    uint16_t flag = 0;
    std::vector<uint32_t> scenes; // written with their ending 0 id
};
// The rows and, with `endRecord`, the ending record of x 0.
std::string WriteWorldTable(const std::vector<WorldLabelRow>& rows, bool endRecord = true);
