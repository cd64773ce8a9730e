#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writes ".eps" map placement files for the tests: a count and 68-byte
// records. The count may be larger than the records written.

struct EpsRecordDesc {
    std::string name; // cut to 16 bytes; 16 characters leave no terminator
    std::array<float, 3> pos = {0, 0, 0};
    std::array<float, 3> rot = {0, 0, 0};
    std::array<float, 3> scale = {1, 1, 1};
    uint16_t flags = 0;
};

// The file's bytes; without `count`, the number of records is written.
std::string WriteEps(const std::vector<EpsRecordDesc>& records,
                     std::optional<int32_t> count = std::nullopt);
