#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writes scenario files: the scene header, the entry records and every table
// a scene's main file carries, the function table and the code of each
// function. Build places the tables one after another and reports where
// each went, so a test can break any field of the result afterwards (Put16,
// Put32). The code of a function is given as bytes; the bytecode assembler
// produces them from text.
struct ScnEntrySpec {
    std::array<int32_t, 3> party = {0, 0, 0}; // x, height, y in thousandths
    uint16_t facing = 0;
    uint16_t flags = 0;
    uint16_t place = 0;
    uint8_t initSlot = 0xFF;
    uint8_t initFunction = 0xFF;
    uint8_t reinitSlot = 0xFF;
    uint8_t reinitFunction = 0xFF;
};

struct ScnNpcSpec {
    std::array<int32_t, 3> pos = {0, 0, 0};
    uint16_t facing = 0;
    int16_t flags = 0;
    uint8_t anime = 0;
    uint8_t frame = 0;
    uint8_t modelBase = 0;
    uint8_t initSlot = 0xFF;
    uint8_t initFunction = 0xFF;
    uint8_t talkSlot = 0xFF;
    uint8_t talkFunction = 0xFF;
    int16_t chr = 0;
    std::string name = "npc";
};

// A battle set's placement of one enemy slot: grid cell and facing.
struct ScnBattlePlace {
    uint8_t x = 0;
    uint8_t y = 0;
    uint16_t facing = 0;
};

// One variant of a battle set: its weight, eight enemy data ids, the
// placement used normally and the one of an ambushed first battle, the
// battle music and the 16 AT-bonus weights.
struct ScnBattleVariantSpec {
    uint8_t weight = 1;
    std::array<uint32_t, 8> enemies = {};
    std::array<ScnBattlePlace, 8> placement = {};
    std::array<ScnBattlePlace, 8> ambushPlacement = {};
    uint16_t bgm = 0;
    std::array<uint8_t, 16> bonusWeights = {};
};

// A monster's battle set: the battle map's name and up to four variants.
// Build writes the record as the monster's 24 head bytes with the map
// name's offset (12) and the weights (20) filled in, then four 44-byte
// variant slots (unused ones zero); the map name, the placement tables and
// the AT-bonus weights follow all records, each named by its file offset.
struct ScnBattleSetSpec {
    std::string mapName = "b0001";
    std::vector<ScnBattleVariantSpec> variants; // empty: the head bytes alone
};

struct ScnMonsterSpec {
    std::array<int32_t, 3> pos = {0, 0, 0};
    uint16_t facing = 0;
    int16_t flags = 0;
    std::vector<uint8_t> battleSet = std::vector<uint8_t>(24); // its record, placed in the file
    ScnBattleSetSpec battle;                                   // its variants, when any
    uint16_t defeatFlag = 0;
    uint8_t model = 0;
    uint8_t initSlot = 0xFF;
    uint8_t initFunction = 0xFF;
    int32_t move1 = 0; // move-data record indices
    int32_t move2 = 0;
};

struct ScnTriggerSpec {
    std::array<float, 3> centre = {0, 0, 0};
    float radius2 = 1.0f;
    std::array<float, 16> matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint16_t flags = 0;
    uint8_t slot = 0;
    uint8_t function = 0;
};

// Event triggers standing on `centre` (x, y, base height): a box of size x
// by size y turned by `angle` degrees about the vertical axis, or an upright
// cylinder of `radius`, both `height` tall. The matrix maps a world point
// into the unit box (-0.5..0.5, -0.5..0.5, 0..1).
ScnTriggerSpec BoxTrigger(const std::array<float, 3>& centre, float sizeX, float sizeY, float angle,
                          float height = 5.0f);
ScnTriggerSpec CylinderTrigger(const std::array<float, 3>& centre, float radius,
                               float height = 5.0f);

struct ScnActionPointSpec {
    std::array<int32_t, 3> pos = {0, 0, 0};
    int32_t radius = 1000;
    std::array<int32_t, 3> walkTo = {0, 0, 0};
    uint16_t flags = 0;
    uint8_t slot = 0;
    int16_t function = -1;
};

struct ScnMarkerSpec {
    std::array<int32_t, 3> pos = {0, 0, 0};
    int16_t flags = 0;
    int16_t kind = 0;
    std::string text = "marker";
};

struct ScnFunctionSpec {
    std::vector<uint8_t> code;
    uint32_t at = 0; // a fixed file offset for its first command; 0 places it next
};

// Where Build put each part (file offsets).
struct ScnLayout {
    uint32_t models = 0, npcs = 0, monsters = 0, moveData = 0, triggers = 0, actionPoints = 0;
    uint32_t markers = 0, names = 0, functionTable = 0;
    std::vector<uint32_t> battleSets;
    std::vector<uint32_t> markerTexts;
    std::vector<uint32_t> functions;
    uint32_t size = 0;
};

struct ScnFileBuilder {
    std::string mapFolder = "map1";
    std::string mapModel = "m3000.it3";
    uint16_t bgm = 0;
    uint32_t modeBits = 0;
    uint32_t id = 0;
    std::array<uint32_t, 5> subFiles = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                        0xFFFFFFFFu};
    uint8_t itemUseSlot = 0;
    uint8_t itemUseFunction = 0xFF;
    uint8_t preInitFunction = 0xFF;
    std::vector<ScnEntrySpec> entries = {ScnEntrySpec{}};
    std::vector<int32_t> models;
    std::vector<ScnNpcSpec> npcs;
    std::vector<ScnMonsterSpec> monsters;
    std::vector<std::array<uint8_t, 12>> moveData; // none: header offset 0
    std::vector<ScnTriggerSpec> triggers;
    std::vector<ScnActionPointSpec> actionPoints;
    std::vector<ScnMarkerSpec> markers;
    std::vector<ScnFunctionSpec> functions;
    uint32_t padTo = 0; // the file is at least this long

    // A function of these code bytes, placed after the previous one.
    ScnFileBuilder& Function(std::vector<uint8_t> code);
    std::vector<uint8_t> Build(ScnLayout* layout = nullptr) const;
};

// Little-endian pokes into a built file (for breaking fields).
void Put16(std::vector<uint8_t>& file, uint32_t offset, uint16_t value);
void Put32(std::vector<uint8_t>& file, uint32_t offset, uint32_t value);
