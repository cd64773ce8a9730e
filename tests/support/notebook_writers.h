#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writers of the notebooks' tables: "text/t_mons._dt", the monster data
// file "monsnote/monsnote.dt2" and the fish table "text/t_fish._dt".

struct MonsDefRow {
    uint32_t id = 0;
    uint8_t kind = 0;
    uint8_t place = 0;
    uint8_t order = 0;
};
// The rows and the ending record of id 0.
std::string WriteMonsDef(const std::vector<MonsDefRow>& rows);

struct MonsDataRow {
    uint32_t id = 0;
    uint16_t level = 0;
    uint32_t maxHp = 0;
    std::array<uint16_t, 12> status{};
    uint16_t flags = 0;
    uint32_t resist = 0;
    std::array<uint16_t, 7> elements{};
    std::array<uint8_t, 7> vyrite{};
    std::array<uint16_t, 2> drops{};
    std::array<uint8_t, 4> lists{}; // counts of the 24-byte records
    uint8_t texts = 0;              // 28-byte records, each with two texts
    std::string name;
    std::string description;
};
// One record's data bytes (without id and size).
std::string WriteMonsDataBytes(const MonsDataRow& row);
// The file: each row as id, size and data.
std::string WriteMonsNoteData(const std::vector<MonsDataRow>& rows);

struct FishRow {
    uint16_t number = 0;
    std::string description;
    uint16_t item = 0;
    uint16_t hookMs = 0;
    uint16_t smallest = 0;
    uint16_t biggest = 0;
    struct Spat {
        uint16_t margin = 0;
        uint16_t item = 0;
        uint16_t count = 0;
    };
    std::array<Spat, 4> spat{};
    struct Bait {
        uint16_t item = 0;
        uint16_t weight = 0;
    };
    std::array<Bait, 4> baits{};
};
struct FishSpotRow {
    uint16_t town = 0;
    std::array<uint8_t, 16> fish{};
};
struct FishRodRow {
    uint16_t hookMs = 0;
    std::vector<uint16_t> baits; // at most 30
};
// The header, the fish records (then a record of number 99 when fewer than
// 30), `rods` empty rod records, the spots, then the description texts.
std::string WriteFishTable(const std::vector<FishRow>& fish, const std::vector<FishSpotRow>& spots,
                           int rods = 1);
// The same with the rod records (record r for rod item 50 + r); without
// `endRecord` the rod records follow the fish at once, as in a table that
// lost its ending record.
std::string WriteFishTable(const std::vector<FishRow>& fish, const std::vector<FishSpotRow>& spots,
                           const std::vector<FishRodRow>& rods, bool endRecord = true);
