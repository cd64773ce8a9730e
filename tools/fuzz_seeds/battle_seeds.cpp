// Seeds of the battle: an actor data file and battle action scripts from
// the tests' writers, and the inputs of the battle AI and grid harnesses,
// which draw a battle field from their bytes in the order those harnesses
// read them.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_seeds.h"
#include "support/actor_data_writer.h"
#include "support/battle_script_asm.h"

namespace {

constexpr int kGridActors = 16;
// The 17 x 17 blocked-cell bits, eight cells a byte.
constexpr size_t kGridBytes = (17 * 17 + 7) / 8;

void Byte(std::string& out, int value)
{
    out.push_back(static_cast<char>(value));
}

// A cell coordinate as the harnesses draw it (byte / 8 - 8).
void GridCoord(std::string& out, int cell)
{
    Byte(out, (cell + 8) * 8);
}

// An action record as the AI harness draws it: target flags, area shape,
// reach, size and charge time.
void AiRecord(std::string& out, int flags, int shape, int reach)
{
    Byte(out, flags);
    Byte(out, shape);
    Byte(out, reach);
    Byte(out, 1);
    Byte(out, 0);
}

// One AI actor: enemy or ally, at a cell, with its own records and AI
// tables from the actor data writer's entries.
void AiActor(std::string& out, bool enemy, int x, int y)
{
    Byte(out, 1 | (enemy ? 2 : 0));
    GridCoord(out, x);
    GridCoord(out, y);
    // Radius, max HP (two factors), HP, MOV, CP, AT, gender, data id,
    // character number, AI mode, algorithm, the main, remembered and charm
    // targets, AI index, action kind, two turns of history, no conditions.
    for (int b :
         {32, 2, 1, 1, 4, 100, 10, 0, 1, 3, 0, 1, enemy ? 0 : 1, 255, 255, 10, 1, 0, 0, 0, 0}) {
        Byte(out, b);
    }
    for (int r = 0; r < 4; ++r) {
        AiRecord(out, 0x10, r, 2 + r);
    }
    out += ActorAiEntry(0, 100, 1, 1, 5, 1000);
    for (int e = 0; e < 6; ++e) {
        Byte(out, e);
        out += ActorAiEntry(static_cast<uint8_t>(e % 3), 50, 1, 1, 5, static_cast<uint16_t>(e));
    }
    Byte(out, 0);
    out += ActorAiEntry(0, 30, 1, 7, 7, 1001);
    Byte(out, 0);
    out += ActorAiEntry(0, 10, 1, 7, 7, 1002);
}

// An open field, the magic table's four records, then an ally and two
// enemies (the other slots empty) and each kind of decision.
std::string BattleAiInput()
{
    std::string out(kGridBytes, '\0');
    for (int r = 0; r < 4; ++r) {
        AiRecord(out, r % 2 == 0 ? 0x10 : 0x20, r * 3, 3);
    }
    Byte(out, 1); // the current actor: 0
    AiActor(out, false, 4, 4);
    AiActor(out, true, 10, 8);
    AiActor(out, true, 12, 12);
    out.append(kGridActors - 3, '\0');
    // Each decision with its arguments: actor, then the charge test's and
    // the cursor's byte.
    for (int b : {0, 1, 1, 2, 2, 0, 3, 1, 1, 4, 2, 5, 5, 0, 1}) {
        Byte(out, b);
    }
    return out;
}

// One grid actor: on the field (or an empty slot), its place, saved place,
// radius, MOV, walk speed, move target and target.
void GridActor(std::string& out, bool onField, int x, int y, int target)
{
    Byte(out, onField ? 1 | 32 : 0);
    for (int twice = 0; twice < 2; ++twice) {
        GridCoord(out, x);
        Byte(out, 0);
        GridCoord(out, y);
    }
    Byte(out, 8);  // radius
    Byte(out, 5);  // MOV
    Byte(out, 40); // walk speed
    Byte(out, target);
    Byte(out, target);
}

// A field with a wall, its bounds, three actors and a route move, a search
// and a jump.
std::string BattleGridInput()
{
    std::string out(kGridBytes, '\0');
    out[4] = static_cast<char>(0xFF); // cells 32-39 blocked
    for (int bound : {0, 68, 0, 68}) {
        Byte(out, bound);
    }
    Byte(out, 3);  // the action's reach
    Byte(out, 16); // the largest radius
    Byte(out, 0);  // no reserved start
    Byte(out, 1);  // the current actor: 0
    GridActor(out, true, 2, 2, 1);
    GridActor(out, true, 9, 9, 0);
    GridActor(out, true, 14, 4, 0);
    for (int n = 3; n < kGridActors; ++n) {
        GridActor(out, false, 0, 0, 0);
    }
    // A move grid for actor 0 (range 5), then its route to cell (12, 12).
    for (int b : {0, 0, 8, 1, 1, 1, 5, 6, 0, 8}) {
        Byte(out, b);
    }
    GridCoord(out, 12);
    Byte(out, 0);
    GridCoord(out, 12);
    // A threat map, wander and safe cells for actor 1.
    for (int b : {3, 1, 8, 0}) {
        Byte(out, b);
    }
    // Actor 2 jumps to cell (6, 6) under gravity 1.
    for (int b : {10, 2, 8, 16}) {
        Byte(out, b);
    }
    GridCoord(out, 6);
    Byte(out, 0);
    GridCoord(out, 6);
    Byte(out, 16);
    return out;
}

std::string Bytes(const BattleScriptCode& code)
{
    return std::string(code.bytes.begin(), code.bytes.end());
}

} // namespace

std::vector<FuzzSeed> BattleSeeds()
{
    ActorDataSpec slime;
    slime.packId = 0x30100001;
    ActorMagicSpec spit;
    spit.procedure = 5;
    spit.flags = 0x10;
    spit.reach = 3;
    spit.effects[0] = 3;
    spit.effectParams[0][0] = 120;
    spit.name = "Spit";
    spit.help = "Acid from afar.";
    slime.magic = {spit};
    slime.artsAi = 1;
    slime.attackAi = ActorAiEntry(0, 100, 1, 1, 5, 1000);

    BattleScriptHeader header;
    header.chipIds = {0x300001};
    const BattleScriptCode scan =
        BuildBattleScript({"cas_effect_load 0 \"eff/bt001.eff\"\ncas_se_play 12\ncas_end",
                           "cas_load_chr_tex 1 0x300002 0\ncas_wait_set 100\ncas_wait\ncas_end",
                           "cas_call 0\ncas_end"},
                          header);
    return {
        {"actor_data", "slime", WriteActorData(slime)},
        {"battle_ai", "three_actors", BattleAiInput()},
        {"battle_grid", "three_actors", BattleGridInput()},
        {"battle_scan", "loads", Bytes(scan)},
    };
}
