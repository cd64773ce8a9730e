#include "support/sample_battle.h"

#include <cstdio>

#include "game/main/item/item_records.h"

#include "support/actor_data_writer.h"
#include "support/battle_map_writer.h"
#include "support/battle_script_asm.h"
#include "support/eff_writer.h"
#include "support/op2_writer.h"
#include "support/room_writer.h"
#include "support/sample_combo_craft.h"
#include "support/sample_notebook.h"
#include "support/sample_scene.h"
#include "support/texture_writer.h"

namespace {

std::string Script(const std::vector<std::string>& functions, const BattleScriptHeader& header = {})
{
    const BattleScriptCode code = BuildBattleScript(functions, header);
    return std::string(code.bytes.begin(), code.bytes.end());
}

// Drawn from either side.
constexpr uint32_t kNoCulling = 0x800;

// The procedures the sample's actions run: the attack entry's function, or
// the function the chosen entry names.
constexpr uint16_t kProcAttack = 1;
constexpr uint16_t kProcScript = 5;
// The S-craft procedure: character c's S-craft 250 + 5c + k runs its
// actor-script function 26 + k.
constexpr uint16_t kProcSCraft = 8;

// A record's target flag, area kind and first effect: the other side, an
// actor's ring, physical damage.
constexpr uint16_t kOtherSide = 0x10;
constexpr uint8_t kRingRange = 1;
constexpr uint8_t kPhysicalDamage = 1;

// A new party's attack fells a slime in a few blows.
constexpr uint16_t kAttackPower = 250;

// A white 16 x 16 sheet that the effect's colour keys tint.
std::string WhiteSheet()
{
    TexturePicture white;
    white.width = 16;
    white.height = 16;
    white.indices.assign(16 * 16, 1);
    for (int c = 0; c < 4; ++c) {
        white.palette[4 + c] = 255;
    }
    return WriteItp(1004, white);
}

// One upright square of kImpactRgb standing on the ground that grows from
// half to one and a half units over its life.
std::string ImpactEffect()
{
    EffFileDesc desc;
    desc.textures[0] = "impact";
    EffTrackDesc& square = desc.tracks[0];
    square.life = static_cast<float>(sample_battle::kImpactMs);
    square.renderFlags = kNoCulling;
    square.cornerA = {-0.5f, 0.0f, 0.0f};
    square.cornerB = {0.5f, 1.0f, 0.0f};
    square.vecKeys[2][0].min = {0.5f, 0.5f, 0.5f};
    square.vecKeys[2][0].max = {0.5f, 0.5f, 0.5f};
    square.vecKeys[2][1].time = sample_battle::kImpactMs;
    square.vecKeys[2][1].min = {1.5f, 1.5f, 1.5f};
    square.vecKeys[2][1].max = {1.5f, 1.5f, 1.5f};
    square.colorKeys[0][0].argb = {255, static_cast<uint8_t>(sample_battle::kImpactRgb >> 16),
                                   static_cast<uint8_t>(sample_battle::kImpactRgb >> 8),
                                   static_cast<uint8_t>(sample_battle::kImpactRgb)};
    square.keyCounts = {1, 0, 2, 0, 1, 0};
    return WriteEff(desc);
}

} // namespace

namespace sample_battle {

SampleMagic PlainAttack()
{
    MagicData attack{};
    attack.head[0] = static_cast<uint8_t>(kProcAttack);
    attack.flags = kOtherSide;
    attack.battle4[1] = kRingRange;
    attack.kind1 = kPhysicalDamage;
    attack.battle8[0] = 1; // reach
    attack.battle8[6] = static_cast<uint8_t>(kAttackDelay);
    attack.battle8[7] = static_cast<uint8_t>(kAttackDelay >> 8);
    attack.value1 = 100;
    return {0, attack, "None", ""};
}

SampleMagic Art()
{
    constexpr uint8_t kArtsDamage = 3;
    constexpr uint8_t kReach = 6;
    constexpr uint8_t kWind = 4;
    MagicData art{};
    art.head[0] = static_cast<uint8_t>(kProcScript);
    art.flags = kOtherSide;
    art.battle4[0] = kWind;
    art.battle4[1] = kRingRange;
    art.kind1 = kArtsDamage;
    art.battle8[0] = kReach;
    art.epCost = 10;
    art.value1 = 120;
    return {kMemberArt, art, "Spark", "Sparks strike one enemy."};
}

SampleMagic Craft()
{
    MagicData craft{};
    craft.head[0] = static_cast<uint8_t>(kProcScript);
    craft.flags = kOtherSide;
    craft.battle4[1] = kRingRange;
    craft.kind1 = kPhysicalDamage;
    craft.battle8[0] = kMemberCraftReach;
    craft.epCost = 20;
    craft.value1 = 150;
    return {kMemberCraft, craft, "Slash", "A swift cut at one enemy."};
}

SampleMagic SCraft()
{
    constexpr uint16_t kWholeMap = 30;
    MagicData craft{};
    craft.head[0] = static_cast<uint8_t>(kProcSCraft);
    craft.flags = kOtherSide;
    craft.battle4[1] = kRingRange;
    craft.kind1 = kPhysicalDamage;
    craft.battle8[0] = static_cast<uint8_t>(kWholeMap);
    craft.epCost = 100;
    craft.value1 = 300;
    return {kMemberSCraft, craft, kMemberSCraftName, "A storm of blades."};
}

std::string SCraftInit()
{
    // Character data index 6 is the S-Break's craft.
    const std::string craft = std::to_string(kMemberSCraft);
    return "chr_craft 0 " + craft + "\nset_chr_data 0 6 " + craft + "\n";
}

std::string SlimeAttackEntry()
{
    return ActorAiEntry(1, 100, 0, 0, kActionFunction, kSlimeTackle, 0, 1);
}

std::string SlimeReactionEntry()
{
    return ActorAiEntry(22, 100, 0, 0, kActionFunction, kSlimeTackle, 50);
}

std::string AttackFunction(const std::string& name)
{
    std::string text = "cas_effect_load 256 \"" + std::string(kImpactEffect) + "\"\n";
    text += "cas_call 0\ncas_wait_system\n";
    // The staging: the camera swings round and closes in, the art's name
    // shows at the top and a word above the actor, and the screen dips to
    // black and back.
    text += "cas_cam_yaw 30 300\ncas_cam_distance 22000 300\n";
    text += "cas_arts_name \"" + name + "\" 1000\ncas_message 255 \"Take this!\" 800\n";
    text += "cas_fade_out 0 100 0x000000\ncas_wait_set 100\ncas_wait\ncas_fade_in 0 100 0\n";
    // Over to the targets, facing the way it goes.
    text += "cas_move_timed 255 252 0 0 0 " + std::to_string(kAttackMoveMs) + " 1\n";
    // The impact at the current target, held in self's attached slot 0.
    text += "cas_effect_play 255 254 256 0 0 0 0 0 0 0 1000 1000 1000 0\n";
    text += "cas_hit 252 100\ndamage_anime 252 0 100\n";
    // It stands on the target a moment, then jumps back to where the action
    // started: a walk from there could be longer than its movement allows.
    text += "cas_wait_set 100\ncas_wait\ncas_jump_home 1000 1000\n";
    text += "effect_wait 255 0\ncas_effect_release 256\ncas_signal 1\ncas_end";
    return text;
}

// The sample art: the impact at the target and its hit, without moving.
std::string ArtFunction()
{
    std::string text = "cas_effect_load 256 \"" + std::string(kImpactEffect) + "\"\n";
    text += "cas_effect_play 255 252 256 0 0 0 0 0 0 0 1000 1000 1000 0\n";
    text += "cas_hit 252 100\ndamage_anime 252 0 100\n";
    text += "effect_wait 255 0\ncas_effect_release 256\ncas_signal 1\ncas_end";
    return text;
}

// The sample item use (function 10): the used item's hit on its target (a
// tonic's heal), then a short pause.
std::string ItemFunction()
{
    return "cas_hit 252 100\ncas_wait_set 300\ncas_wait\ncas_end";
}

std::string LearnCrafts()
{
    std::string text;
    for (int n = 0; n < kPartyMembers; ++n) {
        text += "chr_craft " + std::to_string(n) + " " + std::to_string(kMemberCraft) + "\n";
    }
    return text;
}

std::string LearnArts()
{
    std::string text;
    for (int n = 0; n < kPartyMembers; ++n) {
        text += "chr_magic " + std::to_string(n) + " " + std::to_string(kMemberArt) + "\n";
    }
    return text;
}

// The actor script's functions: the motions and actions above, the item
// use, blank entries up to the combination craft's, then the craft.
std::vector<std::string> ActorFunctions()
{
    std::vector<std::string> functions = {
        "idle:\ncas_wait_set 1000\ncas_wait\ncas_jump idle",
        "stand:\ncas_wait_set 1000\ncas_wait\ncas_jump stand",
        "walk:\ncas_wait_set 1000\ncas_wait\ncas_jump walk",
        "cas_wait_set 300\ncas_wait\ncas_end",
        "cas_wait_set 500\ncas_wait\ncas_die_init\ncas_end",
        AttackFunction(),
        "cas_wait_set 300\ncas_wait\ncas_signal 1\ncast:\ncas_wait_set 1000\ncas_wait\n"
        "cas_jump cast",
        ArtFunction(),
        "cas_wait_set 800\ncas_wait\ncas_end",
        "cas_wait_set 300\ncas_wait\ncas_end",
        ItemFunction()};
    constexpr size_t kFirstCraftFunction = 16;
    constexpr size_t kFirstSCraftFunction = 26;
    constexpr size_t kSCraftFunctions = 5;
    functions.resize(kFirstCraftFunction, "cas_end");
    functions.resize(kFirstSCraftFunction, AttackFunction("Slash"));
    functions.resize(kFirstSCraftFunction + kSCraftFunctions, AttackFunction(kMemberSCraftName));
    functions.resize(sample_combo_craft::kComboFunction, "cas_end");
    functions.push_back(sample_combo_craft::ComboFunction());
    return functions;
}

namespace {

// The bank of the field's character sheets ("chr/") in a character id.
constexpr uint32_t kChrBank = 0x700000;

// An actor's script: its motions and actions (ActorFunctions) over the
// field chip `chipId`, whose frames its body shows at the usual sprite
// origins. Function 0 first gives the body its ground shadow, kShadowSize
// grid units wide, then idles.
std::string ActorScript(uint32_t chipId)
{
    BattleScriptHeader header;
    // The texture list's entries are 8 bytes: the id and a zero word.
    header.chipIds = {kChrBank | chipId, 0};
    for (size_t d = 0; d < header.anchorPairs.size(); d += 2) {
        header.anchorPairs[d] = 128;
        header.anchorPairs[d + 1] = 189;
    }
    std::vector<std::string> functions = ActorFunctions();
    functions[0] = "cas_set_chr_value 255 1 " + std::to_string(kShadowSize * 1000) +
                   "\ncas_body_flags_set 0 255 1\n" + functions[0];
    return Script(functions, header);
}

} // namespace

std::vector<std::pair<std::string, std::string>> Files()
{
    ActorDataSpec slime;
    slime.packId = kEnemyPackId;
    slime.level = sample_notebook::kSlimeLevel;
    slime.maxHp = sample_notebook::kSlimeMaxHp;
    slime.hp = sample_notebook::kSlimeMaxHp;
    slime.exp = sample_notebook::kSlimeExp;
    slime.symbolId = kEnemySymbol;
    slime.magic = {{.procedure = kProcAttack,
                    .flags = kOtherSide,
                    .rangeKind = kRingRange,
                    .reach = 1,
                    .delay = kAttackDelay,
                    .effects = {1, 0},
                    .effectParams = {{100, 0}, {0, 0}},
                    .name = "Tackle"}};
    slime.attackAi = SlimeAttackEntry();
    slime.artsEntries = {SlimeReactionEntry()};
    // Every slime leaves its drop, so that a won battle always has an item
    // to show and to hand over.
    slime.drops[0] = kSlimeDrop;
    slime.drops[1] = 0;
    slime.dropRates[0] = 100;
    slime.dropRates[1] = 0;
    const uint16_t difficulty[4][6] = {{100, 100, 100, 100, 100, 100},
                                       {120, 120, 120, 120, 120, 120},
                                       {150, 150, 150, 150, 150, 150},
                                       {70, 70, 70, 70, 70, 70}};
    BtRevSpec revision;
    revision.id = 2;
    std::vector<std::pair<std::string, std::string>> files = {
        {kEnemyData, WriteActorData(slime)},
        {"text/t_btrev._dt", WriteBtRev(difficulty, {revision})},
        {"battle/dat/as90000.dat", Script({"cas_wait_set 500\ncas_wait\ncas_signal 2\ncas_end"})},
        {"battle/dat/as90001.dat", Script({"cas_wait_set 200\ncas_wait\ncas_end"})},
        {std::string("effect/") + kImpactEffect, ImpactEffect()},
        {"effect/texture/impact.itp", WhiteSheet()},
        {kActorScript, ActorScript(sample_scene::kMonsterChipId)},
    };
    for (int n = 0; n < kPartyMembers; ++n) {
        ActorDataSpec member;
        member.packId = MemberPackId(n);
        member.level = 5;
        member.maxHp = 300;
        member.hp = 300;
        member.name = "Member";
        member.text2 = "member";
        member.symbolId = kPartySymbol + static_cast<uint32_t>(n);
        member.maxCp = 200;
        member.cp = 100;
        // The player commands the party; its AI entries serve an automatic
        // battle.
        member.algo = kPlayerCommanded;
        member.magic = {
            {.procedure = kProcAttack,
             .flags = kOtherSide,
             .rangeKind = kRingRange,
             .reach = 1,
             .delay = kAttackDelay,
             .effects = {1, 0},
             .effectParams = {{kAttackPower, 0}, {0, 0}},
             .name = "Attack"},
        };
        member.attackAi = SlimeAttackEntry();
        member.artsEntries = {ActorAiEntry(1, 100, 0, kCastFunction, kArtFunction, kMemberArt)};
        member.craftEntries = {ActorAiEntry(1, 100, 0, 0, kActionFunction, kMemberCraft)};
        char name[40];
        std::snprintf(name, sizeof(name), "battle/dat/ms%05x.dat",
                      kPartyDataId + static_cast<uint32_t>(n));
        files.emplace_back(name, WriteActorData(member));
        std::snprintf(name, sizeof(name), "battle/dat/as%05x.dat", MemberPackId(n) & 0xFFFFF);
        files.emplace_back(name,
                           ActorScript(sample_scene::kPartyChipId + static_cast<uint32_t>(n)));
    }
    for (auto& file : MapFiles()) {
        files.push_back(std::move(file));
    }
    for (auto& file : TextureFiles()) {
        files.push_back(std::move(file));
    }
    return files;
}

std::vector<std::pair<std::string, std::string>> MapFiles()
{
    room::stNode floor;
    floor.name = "floor";
    floor.flags = 0x4000000 | 0x4;
    floor.renderType = 8;
    floor.colour = kFloorRgb;
    room::AddQuad(floor.corners, {0, 0, 0}, {17, 0, 0}, {17, 17, 0}, {0, 17, 0}, {0, 0, 1});
    const It3Writer model = room::Write({floor}, stRoomOptions{});
    const auto ring = [](int x, int z) { return x == 0 || z == 0 || x == 16 || z == 16; };
    const std::string map = kBattleMap;
    return {
        {"map/battle/" + map + ".it3", std::string(model.Bytes().begin(), model.Bytes().end())},
        {"map/battle/" + map + ".bmh", WriteBmh(ring)},
        {"ops/" + map + ".op2", WriteOp2(Op2Desc{})},
    };
}

std::vector<std::pair<std::string, std::string>> TextureFiles()
{
    const std::string sheet = WriteItp(1004, MakeTexturePicture(16, 16, 16, false));
    std::vector<std::pair<std::string, std::string>> files = {
        {"battle/itp/battle.itp", sheet},
        {"battle/itp/battle1.itp", sheet},
        {"battle/itp/battle2.itp", sheet},
        {"battle/itp/tile.itp", sheet},
        {"battle/itp/number.itp", sheet},
    };
    char name[48];
    std::snprintf(name, sizeof(name), "battle/symbol/sy%05x.itp", kEnemySymbol);
    files.emplace_back(name, sheet);
    for (int n = 0; n < kPartyMembers; ++n) {
        std::snprintf(name, sizeof(name), "battle/symbol/sy%05x.itp",
                      kPartySymbol + static_cast<uint32_t>(n));
        files.emplace_back(name, sheet);
        std::snprintf(name, sizeof(name), "battle/itp/bface%03d.itp", n);
        files.emplace_back(name, sheet);
    }
    return files;
}

} // namespace sample_battle
