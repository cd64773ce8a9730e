#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"

// The camp menu's sheets of the sample data, in flat colours of their own:
// "etc/camp00.itp" (the background, the six top-menu entries with their
// page names, the status plate, the panel labels and the reserve plate),
// "etc/c_status.itp" (the header's face frame), "etc/c_icon2.itp" and one
// face "etc/cface%02d.itp" for each of characters 0 to 3. The camp sheet also
// holds the lettered pictures of the system menu's, the choices' and the
// shop top menu's entries, the lettered panel labels, the item list's and
// the equipment page's lettered tags, the status window's labels and rules,
// and the formation's lettered tab labels, grid cells and layout label; the
// status sheet the layout markers of characters 0 to 3 and the four
// direction arrows of the battle's command ring and S-Break overlay (left,
// up, right and down in 32 x 32 cells from u 80 at v 178; the up arrow in
// the upper half of its cell and the down arrow in the lower, clear of the
// ring's icons).
// The item tables "text/t_item._dt" and "text/t_ittxt._dt" hold the items
// the item page lists, the swords of the equipment page (and kBareHands,
// the weapon slot's mark for no weapon that a new game's party holds and
// that no exchange gives back), the fishing
// tackle and fish (support/sample_fishing.h) and the quartz with their arts
// tables (support/sample_quartz.h).
namespace sample_camp {

constexpr uint16_t kTonic = 40;
constexpr const char* kBareHands = "Bare Hands";
constexpr uint16_t kMeal = 41;
constexpr int16_t kTonicHeal = 100;
// How a battle uses an item (its record's bytes 9 and 10): the area kind, 4
// for a member the target cursor chooses, 14 for the user alone; the reach
// in cells, 100 for the whole field.
constexpr uint8_t kBattleAreaMember = 4;
constexpr uint8_t kBattleAreaUser = 14;
constexpr int8_t kBattleReachField = 100;
// Two swords every member may wear, the steel one stronger by kSwordStep
// STR. The villager of the sample field hands out both swords and tonics.
constexpr uint16_t kBronzeSword = 60;
constexpr uint16_t kSteelSword = 61;
constexpr int16_t kBronzeStr = 10;
constexpr int16_t kSwordStep = 12;

constexpr uint32_t kBackgroundRgb = 0x203048;
constexpr uint32_t kPlateRgb = 0x486890;
constexpr uint32_t kLabelRgb = 0xE0D090;
constexpr uint32_t kReserveRgb = 0x705030;
constexpr uint32_t kFrameRgb = 0xC0A060;
constexpr uint32_t kIconRgb = 0x60A060;
// The ground of the system menu's and the choices' entry pictures.
constexpr uint32_t kMenuEntryRgb = 0x385878;
constexpr uint32_t kMenuEntryEdgeRgb = 0x6890B8;
constexpr int kFaces = 4;
constexpr uint32_t kArrowRgb = 0xF0D070;

// The colour of top-menu entry `page` (0-5) and of face `chr` (0-3).
uint32_t EntryRgb(int page);
uint32_t FaceRgb(int chr);

// The plate behind the menus' title tags (the item list's, the equipment
// page's and its candidates'), in the windows' body colour.
constexpr uint32_t kTagPlateRgb = 0x1A2848;
// The camp sheet "etc/camp00.itp" as painted.
SampleCanvas CampSheet();
// The status sheet "etc/c_status.itp" as painted.
SampleCanvas StatusSheet();

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_camp
