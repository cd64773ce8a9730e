// Seeds of the text tables: small tables of a few records each, with every
// part the readers look at (texts, items, baits, spots, steps, labels).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_seeds.h"
#include "game/main/item/item_table_check.h"
#include "support/actor_data_writer.h"
#include "support/config_bin_writer.h"
#include "support/item_table_writers.h"
#include "support/notebook_writers.h"
#include "support/party_table_writer.h"
#include "support/quest_table_writers.h"
#include "support/shop_table_writer.h"
#include "support/sound_table_writers.h"
#include "support/world_table_writer.h"

namespace {

// Two fish of the sea with baits and spat-out items, one unlisted catch,
// two rods and three spots.
std::string FishTable()
{
    // Eel and boot start as copies of the mackerel, so a change to its timing, sizes or spat-out
    // items reaches all three rows.
    FishRow mackerel;
    mackerel.number = 0;
    mackerel.description = "A quick fish of the harbour.";
    mackerel.item = 500;
    mackerel.hookMs = 300;
    mackerel.smallest = 20;
    mackerel.biggest = 45;
    mackerel.spat[0] = {5, 990, 2};
    mackerel.spat[1] = {10, 120, 1};
    mackerel.baits[0] = {350, 60};
    mackerel.baits[1] = {351, 20};
    FishRow eel = mackerel;
    eel.number = 1;
    eel.description = "It hides under the pier.";
    eel.item = 501;
    // Only the first bait is replaced. The copied second one stays, so the eel lists bait 351
    // twice, with 80 and with 20.
    eel.baits[0] = {351, 80};
    FishRow boot = mackerel;
    boot.number = 24;
    boot.description = "An old boot.";
    boot.item = 502;
    FishRodRow rod;
    rod.hookMs = 50;
    rod.baits = {350, 351};
    // Spots name fish by number, not by place in the row list: 24 is the boot, which is the third
    // row.
    return WriteFishTable({mackerel, eel, boot}, {{1, {0, 1, 24}}, {2, {1}}, {3, {0}}}, {rod, rod});
}

std::string QuestTable()
{
    QuestDefRow cat;
    cat.number = 0;
    cat.kind = 0x01;
    cat.order = 1;
    cat.title = "Lost Cat";
    cat.client = "Old Lady";
    // A hex escape takes in every hex digit that follows, and this one ends after 01 only because
    // "I" is not one. A text going on with a digit or a letter from A to F would need the literal
    // split there.
    cat.summary = "Find the cat.\x01It ran away.";
    cat.steps = {"Ask around.", "Search the harbour."};
    cat.salary = 500;
    cat.points = 3;
    // The copy keeps order 1, salary 500 and 3 points from the first quest; the other fields are
    // replaced below.
    QuestDefRow watch = cat;
    watch.number = 1;
    watch.kind = 0x11; // timed
    watch.title = "Night Watch";
    watch.client = "Guild";
    watch.summary = "Guard the gate.";
    watch.steps = {"Wait."};
    // Made fresh instead of copied, so apart from number and title it holds just what QuestDefRow
    // starts with.
    QuestDefRow unused;
    unused.number = 255;
    unused.title = "Unused";
    const std::vector<QuestDefRow> rows = {cat, watch, unused};
    return WriteQuestTable(rows);
}

std::string SoundEffects()
{
    SeTableWriter writer(8);
    writer.Set(1, 101, 2);
    // The two optional arguments left out above are given here, one of them negative, so both
    // forms of an entry are in the seed.
    writer.Set(9, 209, 1, 1, -2);
    return writer.Bytes();
}

std::string Music()
{
    BgmTableWriter writer;
    writer.Add(1, 1, 0, 0, 0);
    writer.Add(2, 12, 44100, 88200, 1);
    // The table is ended after its last entry and before its bytes are taken.
    writer.End();
    return writer.Bytes();
}

} // namespace

// Each seed is the name of the reader it feeds, a name of its own and the input bytes. The rows
// are built first, and the list at the end turns them into bytes.
std::vector<FuzzSeed> TableSeeds()
{
    const uint16_t difficulty[4][6] = {{100, 100, 100, 100, 100, 100},
                                       {150, 120, 120, 120, 120, 110},
                                       {200, 150, 150, 150, 150, 120},
                                       {80, 90, 90, 90, 90, 100}};
    BtRevSpec wolf;
    wolf.id = 1;
    wolf.rates[0] = 120;
    wolf.nReg = 0x10;
    BtRevSpec boss;
    boss.id = 0x123;
    boss.eAi = 1;

    ConfigBinCodes config;
    for (size_t i = 0; i < config.pad.size(); ++i) {
        config.pad[i] = static_cast<uint8_t>(i % 12);
    }
    for (size_t i = 0; i < config.keys.size(); ++i) {
        // Runs through the codes of A to Z and starts again: index 25 gives 0x5A, index 26 gives
        // 0x41.
        config.keys[i] = static_cast<uint8_t>(0x41 + i % 26);
    }

    MonsDataRow slime;
    slime.id = 0x30000001;
    slime.level = 3;
    slime.maxHp = 120;
    slime.elements = {100, 100, 150, 100, 50, 100, 100};
    slime.drops = {120, 0};
    slime.lists = {1, 0, 1, 0};
    slime.texts = 1;
    slime.name = "Slime";
    slime.description = "It wobbles.";

    SlotEpBonus bonus{};
    bonus[0] = {5, 10, 20};
    stCorvaneRow corvane;
    corvane.elements = {0, 1, 2, 3, 0, 0, 0};
    // Two lines of unequal length, three entries and two.
    corvane.lines = {{0, 1, 2}, {3, 4}};

    const WorldLabelRow harbour{120, 80, 3, 1, -4, 0, {0x21301000, 0x21302000}};
    // Shares its one code with the harbour label, which lists two.
    const WorldLabelRow gate{40, 30, 5, 0, 0, 7, {0x21301000}};

    // The party tables also start with a selecting byte: 0 for names, 1 for slot costs, 2 for slot
    // trees. The count-and-character constructor matters for the 0, since a plain "\0" literal
    // would convert to an empty string and the byte would be lost.
    return {
        {"btrev_table", "two_actors", WriteBtRev(difficulty, {wolf, boss})},
        {"config_bin", "letters", WriteConfigBin(config)},
        {"fish_table", "harbour", FishTable()},
        // The harness picks the item table by the leading byte.
        {"item_tables", "town",
         std::string(1, static_cast<char>(kTownTable)) +
             TownTableWriter().Add("Rolent", 1).Add("Bose", 2).Bytes()},
        {"mons_def", "three",
         WriteMonsDef({{0x30000001, 0, 1, 0}, {0x30000002, 1, 1, 1}, {0x30000003, 0, 2, 0}})},
        {"monsnote_data", "slime", WriteMonsNoteData({slime})},
        {"party_tables", "names",
         std::string(1, '\0') + NameTable({{0, "Ellis"}, {1, "Rudy", 1, 2, 3}})},
        {"party_tables", "slot_costs", std::string(1, '\1') + SlotGetTable({bonus, bonus})},
        {"party_tables", "slot_trees", std::string(1, '\2') + CorvaneTable({corvane})},
        {"quest_log", "two_quests", QuestTable()},
        {"shop_table", "two_shops",
         WriteShopTable(
             {MakeShop(0, 1, {7, 40}, "Bracer Goods"), NoShop(), MakeShop(2, 6, {120}, "Medals")})},
        {"sound_tables", "effects", SoundEffects()},
        {"sound_tables", "music", Music()},
        {"world_labels", "harbour", WriteWorldTable({harbour, gate})},
    };
}
