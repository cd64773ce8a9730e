#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ItemTableWriter;
class SampleCanvas;
class ItemTextWriter;
struct ScnFileBuilder;
struct ScnLayout;

// The shops of the sample field: three keepers stand in a row behind the
// game table, each an NPC whose talk runs the shop command. The shop table
// "text/t_shop._dt" holds a goods shop (kGoodsShop) selling a herb and an
// iron sword and exchanging Vyrite at kVyriteRate Dalen each, an inn
// (kInn) whose fee is kInnFee Dalen for every party entry and a corvane
// workshop (kWorkshop). "text/t_sltget._dt" gives every member of the party
// the costs of opening and enhancing its slots: slot s at level l costs
// SlotCost(l) Vyrite of element SlotElement(s).
// A new game holds no Dalen and no Vyrite: the goods shop's keeper gives
// kWelcomeDalen on the first talk (flag kDalenFlag) and says so in
// kWelcomeDalenMessage, a message that waits for a key before the shop
// opens; the workshop's keeper gives kWelcomeVyrite of each element (flag
// kVyriteFlag) and says so the same way, in kWelcomeVyriteMessage.
namespace sample_shops {

constexpr int kGoodsShop = 0;
constexpr int kInn = 1;
constexpr int kWorkshop = 2;
constexpr float kGoodsX = 10.0f;
constexpr float kGoodsY = -14.0f;
constexpr float kInnX = 14.0f;
constexpr float kInnY = -14.0f;
constexpr float kWorkshopX = 18.0f;
constexpr float kWorkshopY = -14.0f;

constexpr uint16_t kHerb = 45;
constexpr uint32_t kHerbPrice = 30;
constexpr uint16_t kIronSword = 65;
constexpr uint32_t kIronSwordPrice = 200;
constexpr uint8_t kInnFee = 10;
constexpr uint8_t kVyriteRate = 10;
constexpr int32_t kWelcomeDalen = 500;
constexpr const char* kWelcomeDalenMessage = "Received 500 Dalen.\x02";
constexpr uint16_t kWelcomeVyrite = 50;
constexpr const char* kWelcomeVyriteMessage = "Received 50 Vyrite of each element.\x02";
constexpr uint16_t kDalenFlag = 4020;
constexpr uint16_t kVyriteFlag = 4021;
constexpr const char* kGoodsName = "Field Goods";
constexpr const char* kInnName = "Field Inn";
constexpr const char* kWorkshopName = "Field Workshop";

// Each keeper stands in a chip of its own, kKeeperChipId[k] with the body
// colour kKeeperRgb[k] (goods, inn, workshop), the scene's models
// `firstModel` + k (AddKeepers).
constexpr uint32_t kKeeperChipId[3] = {0x123, 0x124, 0x125};
constexpr uint32_t kKeeperRgb[3] = {0xA06830, 0xF090B0, 0x909090};

// The keepers' character numbers: they follow the game table.
int GoodsChr(int walkers = 0);
int InnChr(int walkers = 0);
int WorkshopChr(int walkers = 0);

int32_t SlotCost(int level);
int SlotElement(int slot);

// The shop name window's plate, flat kPlateRgb, in the camp's status sheet
// "etc/c_status.itp" (256 texels square; the window reads it by 512ths).
constexpr uint32_t kPlateRgb = 0x884828;
// The kind tab's round badge (centre column and row and radius in the
// sheet's texels) and its rim. The tab is drawn 3 pixels higher than the
// bar, so the badge stands 3 texels low in it: on the screen its middle is
// the bar's, and it fits inside the bar's height.
constexpr int32_t kBadgeCentre = 128;
constexpr int32_t kBadgeMiddle = 163;
constexpr int32_t kBadgeRadius = 13;
constexpr uint32_t kBadgeRimRgb = 0xD8B070;
void PaintNamePlate(SampleCanvas& statusSheet);

// The herb and the iron sword with their names and help texts.
void AddItems(ItemTableWriter& items, ItemTextWriter& texts);
// Appends the keepers' talk functions (goods shop, inn, workshop) and the
// keepers, standing in the scene's models `firstModel` to `firstModel` + 2,
// to the scene; answers the first talk's function number.
size_t AddKeepers(ScnFileBuilder& scene, uint8_t firstModel);
// Assembles the talks whose jumps name file offsets where `layout` (the
// scene built once) put them; `first` is AddKeepers' answer.
void PlaceTalks(ScnFileBuilder& scene, const ScnLayout& layout, size_t first);

// "text/t_shop._dt" and "text/t_sltget._dt".
std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_shops
