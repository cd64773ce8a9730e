#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ItemTableWriter;
class ItemTextWriter;

// The fishing spot of the sample field and what fishing there needs: a look
// point right of the game table whose examination runs the fishing game at
// spot kSpot (the angler at kAnglerX, kAnglerY facing kAnglerFacing, the line
// landing at kLandingX, kLandingY). It lies by the pond's left edge
// (support/sample_landmarks.h) and reaches every place of the rim's left,
// lower and upper side where the party stands, stopped by the water's fence
// (its corners 3.8 away) or by the post; the scene's init stocks the inventory
// once (flag kTackleFlag) with kRods of rod kRod and kBaits of bait kBait.
// "text/t_fish._dt" holds two fish that take the bait at spot kSpot, fish 0
// (item kCarp, weight 3) and fish 1 (item kTrout, weight 1), sizes kSmallest
// to kBiggest, each with a hook bonus of kHookMs; spot 0 holds none. With
// the rod's bonus the strike window is 866 ms from the bite, so that a
// person has over half a second once the bite's mark has faded in. The
// angler's four pose containers "apl/ch5016%d.itc" show the leader's figure
// (sample_scene::kPartyChipRgb[0]) holding a rod of kRodRgb in every frame;
// the cast ("effect/eff/mgm03_00.eff") shows a small float glowing in
// kFloatRgb where the line lands, ringed by ripples of kRippleRgb, with no
// end of its own (the game ends it as the line comes in), and the landing
// ("mgm03_01.eff") a splash of kSplashRgb there.
// The line lands at kLandingHeight, just over the pond's water.
namespace sample_fishing {

constexpr uint16_t kSpot = 1;
constexpr float kLookX = 18.8f;
constexpr float kLookY = -8.0f;
constexpr float kLookRadius = 3.4f;
constexpr float kAnglerX = 18.0f;
constexpr float kAnglerY = -8.0f;
constexpr uint16_t kAnglerFacing = 90;
constexpr float kLandingX = 19.5f;
constexpr float kLandingY = -8.0f;
constexpr float kLandingHeight = 0.08f;

constexpr uint16_t kRod = 50;
constexpr uint16_t kBait = 350;
constexpr uint16_t kCarp = 300;
constexpr uint16_t kTrout = 301;
constexpr int kRods = 1;
constexpr int kBaits = 5;
constexpr uint16_t kSmallest = 10;
constexpr uint16_t kBiggest = 40;
constexpr uint16_t kHookMs = 700;
constexpr uint16_t kTackleFlag = 4001;

constexpr uint32_t kRodRgb = 0x8A5A2A;
constexpr uint32_t kFloatRgb = 0xF04030;
constexpr uint32_t kRippleRgb = 0x80D0FF;
constexpr uint32_t kSplashRgb = 0xFFFFFF;

// "text/t_fish._dt".
std::string FishTable();
// The rod, the bait and the two fish into the item tables.
void AddItems(ItemTableWriter& items, ItemTextWriter& texts);
// The look point's function for the scenario assembler: the fishing game
// at the spot, then the examination's event ends.
std::string SpotFunction();
// The scene init's first lines for the scenario assembler: the tackle given
// once.
std::string StockTackle();
// The pose containers and the two effects.
std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_fishing
