#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One record of a "t_record" table to write.
struct RecordRow {
    uint8_t flags = 0;
    uint8_t points = 10;
    uint16_t threshold = 0;
    uint16_t sortKey = 0;
    std::string name;
    std::string help;
};

// "t_record" bytes: a 12-byte entry per row, an end entry of 0 points
// unless there are 64 rows, then each row's name and description with
// their NULs.
std::string WriteRecordTable(const std::vector<RecordRow>& rows);
