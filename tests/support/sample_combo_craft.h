#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_magic.h"

// The sample party's combination craft: "Twin Strike" (craft id 331, the
// pair of characters 0 and 2), a record of the sample magic table
// (support/sample_magic.h), the cut-in pictures of
// its two partners "effect/texture/cti00000.itp" and "cti00200.itp" (flat
// kPortraitRgb) and the panel sheets "eftx000.itp" and "cti_bk00.itp".
// The new game adds it to both partners' craft lists; it runs as function
// kComboFunction of character 0's actor script (ComboFunction), whoever of
// the two chose it.
namespace sample_combo_craft {

constexpr uint16_t kComboCraft = 331;
// The combination craft's entry of the actor script: its index 39.
constexpr uint8_t kComboFunction = 39;
// The partners' characters, character 0 leading.
constexpr uint16_t kPartners[2] = {0, 2};
// Both partners pay this much CP; each hit is physical damage of this
// power, enough to get through a slime's defence without felling it in the
// three hits.
constexpr uint16_t kComboCost = 30;
constexpr uint16_t kComboPower = 100;
constexpr int kComboHits = 3;
// The portraits of characters 0 and 2, and the panel sheets' colour.
constexpr uint32_t kPortraitRgb[2] = {0xFF00FF, 0x00FFFF};
constexpr uint32_t kPanelRgb = 0x808080;
// How long the cut-ins hold before the first hit.
constexpr uint32_t kCutInMs = 1500;

// The craft: it sets the skip stand-by (mode-2 bit 0x40000000), starts the
// two cut-ins, waits kCutInMs, then hits the current target kComboHits times
// 300 ms apart, each with the impact effect and a flinch, and ends.
std::string ComboFunction();
// Scenario assembler text that, once (flag kLearntFlag), adds the craft to
// both partners' craft lists and gives each kPartnerCp CP, enough for it.
std::string LearnCrafts();
constexpr uint16_t kLearntFlag = 4002;
constexpr uint16_t kPartnerCp = 100;

// The craft's record of the magic table.
SampleMagic Craft();

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_combo_craft
