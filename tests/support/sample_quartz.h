#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_magic.h"

class ItemTableWriter;
class ItemTextWriter;

// The quartz of the sample data and the arts they grant: an earth quartz
// whose two earth points grant the attack "Stone Shot" and a water quartz
// whose two water points grant the heal "Tear". Both fit the centre slot
// (any attribute, level 1) that every member of a new game has open; the new
// game gives one of each (support/sample_supplies.h). The party's art
// "Spark" (support/sample_battle.h) needs no element, so every rebuild of a
// member's arts list keeps it, whatever quartz are set. The tables:
// "text/t_quartz._dt" and "text/t_magqrt._dt"; the arts' records go into the
// sample magic table (support/sample_magic.h).
namespace sample_quartz {

constexpr uint16_t kEarthQuartz = 120;
constexpr uint16_t kWaterQuartz = 121;
constexpr uint16_t kStoneShot = 1;
constexpr uint16_t kTear = 2;
constexpr uint16_t kStoneShotEp = 10;
constexpr uint16_t kTearEp = 8;

// The two quartz items with their names and help texts.
void AddItems(ItemTableWriter& items, ItemTextWriter& texts);

// The two arts' records of the magic table.
std::vector<SampleMagic> Arts();

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_quartz
