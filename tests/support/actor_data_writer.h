#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One own action definition of an actor data file: its 28 record bytes
// (procedure, target flags, range kind, effect types, reach, the
// special-range offset, the delay, the effect parameters and the summon
// count set here, the rest 0), its name and its help text.
struct ActorMagicSpec {
    // The procedure the action runs: 1 the attack entry's function, 5 the
    // action's function, 7 a craft's, 145-147 merge, split, summon; 1000
    // and above none (the action ends at once).
    uint16_t procedure = 1000;
    uint16_t flags = 0; // 0x10: aims at the other side
    uint8_t rangeKind = 0;
    uint16_t reach = 0;
    uint16_t rangeOffset = 0; // file offset of its special range
    uint16_t delay = 0;       // the AT delay the action adds to its actor
    uint16_t summonCount = 0;
    uint16_t cost = 0; // EP of an art, CP of a craft
    // The two effect slots: type (1 physical damage, 3 arts damage, 0 none)
    // and their two parameters each (a damage's first is its power, 100 the
    // plain attack).
    uint8_t effects[2] = {0, 0};
    uint16_t effectParams[2][2] = {{0, 0}, {0, 0}};
    std::string name = "Art";
    std::string help = "Help";
    bool terminated = true; // false: the name runs on without its zero
};

// An actor data file of the battle ("battle/dat/ms%05x.dat"). Every field
// the reader checks can be set; the counts written may differ from the
// entries given to make a broken file.
struct ActorDataSpec {
    uint32_t packId = 0x30100000;
    uint16_t level = 10;
    uint32_t maxHp = 500;
    uint32_t hp = 500;
    uint16_t maxEp = 50;
    uint16_t ep = 50;
    uint16_t maxCp = 100;
    uint16_t cp = 0;
    uint16_t spd = 10;
    uint16_t walk = 5;
    uint16_t mov = 4;
    // The body radius in thousandths of a cell: narrow enough that bodies
    // two cells apart (the new game's formation) leave cells free between.
    int32_t radius = 750;
    uint16_t stats[6] = {100, 50, 40, 30, 20, 10}; // STR DEF ATS ADF DEX AGL
    uint16_t exp = 30;
    uint16_t algo = 0;
    uint16_t workFlags = 0;
    uint32_t symbolId = 0;
    uint32_t resist = 0;
    uint16_t elements[7] = {100, 100, 100, 100, 100, 100, 100};
    uint16_t drops[2] = {0xFFFF, 0};
    uint8_t dropRates[2] = {10, 5}; // percent
    uint16_t equip[5] = {};         // equipment item ids; the slot items stay 0
    int artsAi = 0;                 // arts AI entries written (rate byte 50)
    // Entries of 24 bytes: the attack entry (zero when empty) and, when
    // given, the arts entries written in place of the artsAi ones.
    std::string attackAi;
    std::vector<std::string> artsEntries;
    int craftAi = 0;
    // When given, written in place of the craftAi entries.
    std::vector<std::string> craftEntries;
    int sCraftAi = 0;
    int supportAi = 0;
    std::vector<ActorMagicSpec> magic;
    std::string name = "Slime";
    std::string text2 = "slime";
    // Bytes appended after the file's texts (special ranges go here).
    std::string tail;
};

std::string WriteActorData(const ActorDataSpec& spec);
// The 24 bytes of an AI entry: condition kind, rate, target kind, cast and
// action functions, action id, condition parameter 1 and target parameter 1
// (the second parameters 0).
std::string ActorAiEntry(uint8_t kind, uint8_t rate, uint8_t target, uint8_t cast, uint8_t act,
                         uint16_t id, uint32_t p1 = 0, uint32_t targetP1 = 0);
// The offset at which WriteActorData puts the tail of `spec`.
uint32_t ActorDataTailOffset(const ActorDataSpec& spec);
// A special range: its 32-bit size, then the bytes.
std::string ActorSpecialRange(const std::string& bytes);

// "text/t_btrev._dt": the 4 x 6 difficulty percentages, then the records.
struct BtRevSpec {
    uint32_t id = 0;
    uint16_t rates[6] = {100, 100, 100, 100, 100, 100};
    uint32_t nReg = 0;
    uint32_t eReg = 0;
    uint32_t nAi = 0;
    uint32_t eAi = 0;
};
std::string WriteBtRev(const uint16_t (&difficulty)[4][6], const std::vector<BtRevSpec>& records);
