#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The extra galleries' text tables ("t_exchr", "t_exvis", "t_exmov"): the
// records with an end record after them, then each record's name and help
// text with their NULs, offsets from the start of the file.

struct ExCharRow {
    uint16_t texWidth = 64;
    uint16_t texHeight = 64;
    uint16_t width = 48;
    uint16_t height = 40;
    int16_t parent = -1; // -1 a base picture, else its base's index
    std::string name = "extra/c00";
    std::string help = "help";
};
std::string WriteExCharTable(const std::vector<ExCharRow>& rows);

struct ExVisualRow {
    uint16_t texWidth = 64;
    uint16_t texHeight = 64;
    uint16_t width = 48;
    uint16_t height = 40;
    std::string name = "extra/v00";
    std::string help = "help";
};
std::string WriteExVisualTable(const std::vector<ExVisualRow>& rows);

struct ExMovieRow {
    std::string name = "clip";
    std::string help = "help";
    int16_t music = 0; // 0 or more
};
std::string WriteExMovieTable(const std::vector<ExMovieRow>& rows);
