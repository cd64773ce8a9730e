#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The scene a new game enters in the sample data: the sample field's map
// with its floor grid, placement and map effect (support/sample_field.h,
// sample_field_glow.h),
// the scenario "scena/m3000.bin"
// (the new game's file id) and an exit file without exits. Its entry 0
// places the party at kStartX, kStartY facing kStartFacing (towards the
// map's wall at x = 20); its init function, written for the scenario
// assembler, gives the fishing tackle once and lets the party free at once.
// One NPC stands to the side with a talk function. The fishing spot is a
// look point (support/sample_fishing.h).
// The party of a new game (characters 0-3) has name records in
// "text/t_name._dt" whose appearance ids name the sprite containers
// "chr/ch%05x.itc": every frame of character n shows a figure whose body is
// one flat, opaque colour kPartyChipRgb[n], so that a capture shows where
// each member stands, under a head turned the way the member faces (its
// back, its face or a profile, by the frame's column).
namespace sample_scene {

constexpr uint32_t kNewGameScene = 0x21530000; // "m3000"
constexpr float kStartX = 14.0f;
constexpr float kStartY = 0.0f;
constexpr uint16_t kStartFacing = 90;
// The villager stands more than four units from every monster symbol, so
// that the leader can speak to it from every side (a monster within four
// units of the leader stops a talk).
constexpr float kNpcX = 9.0f;
constexpr float kNpcY = 7.0f;
// The villager (character kVillagerChr) greets the leader in the main
// message window with kVillagerGreeting beside its face picture
// kVillagerFace ("face/ka%05d.itp": a kVillagerFaceRgb disc on
// kVillagerFaceBackRgb) and offers a Yes / No choice; Yes hands out the camp's
// sample items once (flag kVillagerGiftFlag) and says so in kVillagerGift,
// a message that waits for a key. Once given, the villager only bids
// farewell (kVillagerFarewell). Every talk finishes the first request.
constexpr int kVillagerChr = 8;
constexpr int32_t kVillagerFace = 100;
constexpr uint32_t kVillagerFaceRgb = 0xE0A070;
constexpr uint32_t kVillagerFaceBackRgb = 0x305878;
// The people of the field stand in chips of their own (ChipFigure's
// figure in a body colour no member or monster wears): the villager
// kVillagerChipId in kVillagerRgb, the game table's host kHostChipId in
// kHostRgb; the keepers' chips are in support/sample_shops.h.
// They stand as the party does, as figures facing the camera (character
// flag kPersonFlags) whose chip column shows which way they face.
constexpr int16_t kPersonFlags = 0x100;
constexpr uint32_t kVillagerChipId = 0x121;
constexpr uint32_t kVillagerRgb = 0x60A030;
constexpr uint32_t kHostChipId = 0x122;
constexpr uint32_t kHostRgb = 0xF0F0F0;
constexpr const char* kVillagerGreeting = "Welcome, travellers!\x01Will you take these supplies?";
constexpr uint16_t kVillagerGiftFlag = 4023;
constexpr const char* kVillagerGift = "Received 3 Tonics, a Bronze Sword\x01"
                                      "and a Steel Sword.\x02";
constexpr const char* kVillagerFarewell = "Safe travels, friends!\x02";
// The villager's talk function, for the scenario assembler.
std::string VillagerTalk();
constexpr int kPartyMembers = 4;
constexpr uint32_t kPartyChipRgb[kPartyMembers] = {0xF0C040, 0x40C0F0, 0xC040F0, 0x40F080};
constexpr uint32_t kPartyChipId = 0x100; // + character number
// The field attack's sprite container of character n, loaded at every field
// entry: kAttackChipId + n * 0x100 ("chr/ch00052.itc" for the leader).
constexpr uint32_t kAttackChipId = 0x700052;
// Each member's field attack "system/fachr%03d._bn" lasts kAttackMs.
constexpr uint16_t kAttackMs = 400;
// Each chip frame is kChipSide texels square; the figure's body covers
// columns kFigureX0 to kFigureX1 of kFigureHeight rows, its head the ten
// rows above. The people's chips stand the body kFigureFoot rows above the
// frame's bottom, every edge of the frame clear: sprites are drawn with
// their edge texels clamped, so a figure on an edge would run on past it.
constexpr int32_t kChipSide = 32;
constexpr int32_t kFigureX0 = 12;
constexpr int32_t kFigureX1 = 20;
constexpr int32_t kFigureHeight = 16;
constexpr int32_t kFigureFoot = 2;
// The people's chip frames' parameters (u offset, v offset, u scale,
// v scale): each frame spans three eighths of its sprite's square across
// and down, centred across it and lifted so that the figure's feet stand
// 0.73 down the square, at the sprites' usual origin (the battle's actors
// stand at row 189 of 256), where the field's ground line crosses a chip
// and where the formation's rule runs under its figures.
constexpr std::array<float, 4> kChipFrameParams = {0.0f, -0.18f, 1.0f / 3.0f, 1.0f / 3.0f};

// A monster symbol stands still ahead of the party's start, past the
// villager (chip kMonsterChipId, body kMonsterRgb). Touching it starts the
// battle of its battle set: map kBattleMap, one variant of weight
// kBattleWeight with two enemies kEnemyId placed at kEnemyCell and
// kSecondEnemyCell (facing kEnemyFacing; ambushed at kAmbushCell and
// kSecondAmbushCell), music kBattleBgm and AT-bonus weights
// kSlimeBonusWeights. Its character number follows the NPCs and walkers.
constexpr float kMonsterX = 14.0f;
constexpr float kMonsterY = 9.0f;
constexpr uint32_t kMonsterRgb = 0xD03030;
constexpr uint32_t kMonsterChipId = 0x120;
constexpr const char* kBattleMap = "b0001";
constexpr uint8_t kBattleWeight = 5;
constexpr uint32_t kEnemyId = 0x00002;
constexpr uint8_t kEnemyCell[2] = {8, 12};
constexpr uint8_t kAmbushCell[2] = {8, 4};
constexpr uint8_t kSecondEnemyCell[2] = {10, 12};
constexpr uint8_t kSecondAmbushCell[2] = {8, 11};
constexpr uint16_t kEnemyFacing = 180;
constexpr uint16_t kBattleBgm = 20;
// The slime battles' AT-bonus weights by bonus kind: mostly no bonus, a few
// HP and EP recoveries (kinds 1-4), never a chain attack.
constexpr std::array<uint8_t, 16> kSlimeBonusWeights = {84, 6, 2, 6, 2};
// The tutorial battle's: every turn carries one of those recoveries, so the
// AT bonuses' page comes up at the first turn after the AT bar's.
constexpr std::array<uint8_t, 16> kTutorialBonusWeights = {0, 6, 2, 6, 2};
int MonsterChr(int walkers = 0);

// The game table stands behind the party's start, after the walkers. Its
// talk opens a script menu (Poker, Blackjack, Slots, Roulette, Leave) whose
// first four lines start games 8, 9, 42 and 43 with scene work value
// kGameTableWork as their parameter, then fades the screen back in; the
// menu's answer goes to work 3. The menu stands inside the talk, so the
// field does not walk the party while its cursor moves. On the first talk
// (flag kMedalGiftFlag) the host greets the leader beside its face
// kHostFace, waits until the greeting is read and then hands over
// kMedalGift medals, enough for several rounds of every game.
constexpr float kGameTableX = 14.0f;
constexpr float kGameTableY = -4.0f;
constexpr uint16_t kGameTableWork = 10;
constexpr int32_t kHostFace = 101;
constexpr uint32_t kHostFaceRgb = 0xD0A080;
constexpr uint32_t kHostFaceBackRgb = 0x503070;
constexpr int32_t kMedalGift = 500;
constexpr uint16_t kMedalGiftFlag = 4022;
constexpr const char* kHostGreeting = "Welcome to the game table!\x01"
                                        "Here are 500 medals to play with.\x02";
int GameTableChr(int walkers = 0);
// The table's talk function, for the scenario assembler.
std::string GameTableTalk();

// The shops' keepers stand further behind, after the game table
// (support/sample_shops.h), and the lost cat of the first request after
// them (support/sample_quests.h); the monster's number follows the cat's.
int CatChr(int walkers = 0);

// A second monster symbol stands still up the field's left, past the
// villager, in the first one's chip (the scene's fourth model). Touching it
// starts a tutorial battle of kind kTutorialKind (its behaviour's battle
// field), whose first turn explains the AT bar: map kBattleMap, one variant
// with one enemy kTutorialEnemyId (the monster notebook's slime, actor data
// "battle/dat/ms00002.dat") at kTutorialEnemyCell, across the field from
// the party and out of the first attacker's reach (ambushed kAmbushCell),
// facing kEnemyFacing, music kBattleBgm and AT-bonus weights
// kTutorialBonusWeights.
// Its character number follows the first monster's.
constexpr float kTutorialMonsterX = 6.0f;
constexpr float kTutorialMonsterY = 12.0f;
constexpr uint16_t kTutorialKind = 2;
constexpr uint32_t kTutorialEnemyId = 0x30000002;
constexpr uint8_t kTutorialEnemyCell[2] = {8, 16};
int TutorialMonsterChr(int walkers = 0);

// A chain of three symbols stands left of the start, past the door: the
// first at kChainX, kChainY; two companions beside it, at kChainCompanionX
// and kChainY +- kChainCompanionGap. All three notice the leader within six
// units (a full view) and chase it without moving (speed 0), so that
// touching any one of them lists the other two as the battles that follow
// it. The first's battle set has one enemy kEnemyId at kEnemyCell, each
// companion's two at kEnemyCell and kSecondEnemyCell (ambushed: the ambush
// cells); the chip, map and music are the monster's. Their character
// numbers follow the tutorial monster's, the first's before the
// companions'.
constexpr float kChainX = 6.0f;
constexpr float kChainY = 0.0f;
constexpr float kChainCompanionX = 4.5f;
constexpr float kChainCompanionGap = 1.5f;
constexpr int kChainRows = 3;
int ChainChr(int walkers = 0);
int ChainCompanionChr(int n, int walkers = 0); // n 0 or 1

// The party's names, by character number.
std::vector<std::string> Names();

// Every file of the scene: (path under the data root, bytes). `walkers`
// more NPCs roam the floor (the benchmark's crowd).
std::vector<std::pair<std::string, std::string>> Files(int walkers = 0);

} // namespace sample_scene
