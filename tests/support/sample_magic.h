#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/item/item_records.h"

// One record of the sample data's magic table: its id, data, name and help.
struct SampleMagic {
    uint16_t id = 0;
    MagicData data{};
    std::string name;
    std::string help;
};

namespace sample_magic {

// "text/t_magic._dt" of the sample data: record 0 "None" (the plain attack
// and the cost of a move, support/sample_battle.h), the quartz arts
// (support/sample_quartz.h), the party's art and craft, member 0's S-craft
// (support/sample_battle.h) and the combination craft
// (support/sample_combo_craft.h); every other id up to the last is a blank
// record.
std::string Table();

} // namespace sample_magic
