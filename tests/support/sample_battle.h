#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_camp.h"
#include "support/sample_magic.h"

// The battle action scripts of the sample data root, assembled from text:
// the common script "battle/dat/as90000.dat" (function 0: a short shared
// performance that signals the end of the action), the system script
// "battle/dat/as90001.dat" (function 0: a short wait) and the sample
// actor's "battle/dat/as00001.dat" in flat motions that only take their time:
// function 0 an idle loop, 1 the stand (a loop), 2 the walk (a loop), 3 the
// flinch (300 ms), 4 the fall (500 ms, then the defeat proper: an enemy's
// Vyrite and drop), 5 the attack (AttackFunction), 6 a
// cast that signals 1 after 300 ms and goes on, 7 an art that ends at once,
// 8 the victory pose (800 ms), 9 the start motion (300 ms), 10-15 blank,
// 16-25 the crafts (a craft at place i of the member's craft list runs
// function 16 + i: the attack's performance named "Slash"), 26-30 the
// S-crafts (26 + i: the performance named "Storm Edge"), 31-38 blank
// and 39 the combination craft (sample_combo_craft::ComboFunction); the sample
// enemy's actor data file "battle/dat/ms00002.dat" (data id 2, a slime whose
// pack id 0x100001 names that actor script; its body shows the field
// monster's chip) and the status revisions
// "text/t_btrev._dt" (Normal 100%, Hard 120%, Nightmare 150%, Easy 70%,
// one record for the slime); and the actor data files of the four party
// members "battle/dat/ms%05x.dat" of data ids kPartyDataId + character
// number, which the name table gives them, each with its own copy of the
// actor script whose body shows the member's field chip.
namespace sample_battle {
constexpr uint32_t kPartyDataId = 0x10;
constexpr int kPartyMembers = 4;
constexpr const char* kActorScript = "battle/dat/as00001.dat";
constexpr const char* kEnemyData = "battle/dat/ms00002.dat";
constexpr uint32_t kEnemyPackId = 0x100001;
// Every body's ground shadow, in grid units.
constexpr int kShadowSize = 2;
// The party member n's own actor script "battle/dat/as%05x.dat": the same
// motions and actions as the slime's.
constexpr uint32_t MemberPackId(int n)
{
    return 0x100000 | (kPartyDataId + static_cast<uint32_t>(n));
}
// The slime's AI: its attack entry (always, the nearest target, walking up
// to it when out of reach) performs its own "Tackle" (id 1000, the other
// side, reach 1, physical damage of power 100) with function 5, and one arts entry strikes back
// once with the same tackle when its HP falls below half.
constexpr uint16_t kSlimeTackle = 1000;
constexpr uint8_t kActionFunction = 5;
// The AT delay of a plain attack (the party's and the slimes' own attack
// records and record 0 of the magic table, which a move also costs): at
// SPD 10 it puts the actor 1000 AT units back, so that the party and the
// slimes take turns.
constexpr uint16_t kAttackDelay = 100;
// Record 0 of the magic table: the plain attack of an actor without an
// attack of its own, and the cost of a move (the other side, an actor's
// ring of reach 1, physical damage of power 100, kAttackDelay).
SampleMagic PlainAttack();
// The party's art "Spark" (its cast and its action), record kMemberArt of
// the sample magic table (support/sample_magic.h), as every art of an arts
// list; and the party's craft "Slash", record kMemberCraft of that table:
// the attack (power 250) and the craft (150) deal physical damage, the art
// arts damage (120). The art keeps off record 3, which the battle rewrites
// from every item it uses (CBattle::BuildItemAction): on it Spark would turn
// into the last item's heal.
constexpr uint8_t kCastFunction = 6;
constexpr uint8_t kArtFunction = 7;
constexpr uint16_t kMemberArt = 4;
constexpr uint16_t kMemberCraft = 100;
// The art's record of the magic table: a wind art of reach 6 on the other
// side, 10 EP.
SampleMagic Art();
// The craft's record of the magic table, whose name and help the craft
// lists and their help line show: "Slash", physical damage of power 150 to
// one enemy within kMemberCraftReach cells (the other side, an actor's
// ring), 20 CP.
constexpr uint8_t kMemberCraftReach = 8;
SampleMagic Craft();
// Member 0's S-craft "Storm Edge", record kMemberSCraft of the sample magic
// table (support/sample_magic.h): by the S-craft procedure it runs member
// 0's function 26 (the attack's performance under its own name), aims at the other side with a reach
// over the whole map, deals physical damage of power 300 and takes all CP
// (100 and more). SCraftInit is the new game's scenario code that teaches
// it to member 0 and sets it as its S-Break.
constexpr uint16_t kMemberSCraft = 250;
constexpr const char* kMemberSCraftName = "Storm Edge";
std::string SCraftInit();
// The S-craft's record of the magic table.
SampleMagic SCraft();
// Scenario assembler text that adds the art to every party member's arts
// list (adding it again changes nothing), as the quartz rebuild of the list
// grants it (support/sample_quartz.h): the battle's arts list shows the
// save's arts.
std::string LearnArts();
// Scenario assembler text that teaches every party member the craft
// kMemberCraft ("Slash"): the battle's craft list shows the save's crafts.
std::string LearnCrafts();
// The party members' AI mode: the player commands them.
constexpr uint16_t kPlayerCommanded = 255;
// The attack: it loads the impact effect into self's own effect slot 0
// (256), runs the common performance and waits for it, turns the camera to
// yaw 30 and a distance of 22 over 300 ms, names the action at the top of
// the screen ("Attack" here, the craft's or S-craft's name in theirs), says "Take this!" above itself, dips the screen to black
// and back (100 ms each way, fading in as the move starts), moves onto its
// targets in kAttackMoveMs, plays the impact at the current target into
// self's attached slot 0, hits every target ("cas_hit 252"), lets them
// react, stands there 100 ms, jumps back to where its action started (the
// body's home point), waits for the impact to end, releases the slot and
// signals 1.
std::string AttackFunction(const std::string& name = "Attack");
constexpr uint32_t kAttackMoveMs = 250;
// The impact "effect/eff/impact.eff": one upright square, 1 unit high, of
// kImpactRgb on the white sheet "effect/texture/impact.itp", growing from
// half to one and a half times its size over its kImpactMs.
constexpr const char* kImpactEffect = "eff/impact.eff";
constexpr uint32_t kImpactMs = 400;
constexpr uint32_t kImpactRgb = 0xF08030;
// Each slime drops the camp's Meal (sample_camp::kMeal) every time it falls.
constexpr uint16_t kSlimeDrop = sample_camp::kMeal;
std::string SlimeAttackEntry();
std::string SlimeReactionEntry();
// Every file below, the system effects "effect/eff/<name>.eff" the battle
// and the field load (faint white squares on the ground), and the battle's
// map and textures.
std::vector<std::pair<std::string, std::string>> Files();

// The battle map "b0001": its model "map/battle/b0001.it3" (a floor
// "floor" over the grid, x and z 0..17 at height 0, coloured kFloorRgb),
// its grid "map/battle/b0001.bmh" (the ring of border cells blocked, so the
// open cells are 1..15 on both axes) and its placement "ops/b0001.op2"
// (nothing placed). These are the files the map pack "cclm/battle0/
// b0001.bcm" holds in pack mode.
constexpr const char* kBattleMap = "b0001";
constexpr uint32_t kFloorRgb = 0x507040;
std::vector<std::pair<std::string, std::string>> MapFiles();
// The battle's system textures "battle/itp/battle.itp", "battle1.itp",
// "battle2.itp", "tile.itp" and the number sheet "number.itp", the symbol textures
// "battle/symbol/sy%05x.itp" of the enemy (kEnemySymbol) and of the party
// (kPartySymbol + character number) and the faces "battle/itp/bface%03d.itp"
// of the party.
constexpr uint32_t kEnemySymbol = 0x2;
constexpr uint32_t kPartySymbol = 0x10;
std::vector<std::pair<std::string, std::string>> TextureFiles();
} // namespace sample_battle
