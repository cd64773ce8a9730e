/*
 * Builds small item, text and arts tables in memory, writes them as files under the caller's
 * temporary root and loads them into the given rules, so that the camp tests work on known items.
 * The helpers start from zeroed records and fill in a few fields, and Load passes the records to
 * the writers before any file is written. The files are written relative to the root but loaded
 * through a "./" path, so the two must meet in the same folder.
 */
#include "camp_item_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "game/main/item/citemproc.h"
#include "support/item_table_writers.h"

namespace camp_items {

namespace {

ItemData Item(uint16_t id, uint8_t type, uint8_t flags)
{
    ItemData d{};
    d.id = id;
    d.type = type;
    d.flags = flags;
    d.stackLimit = 99;
    return d;
}

// The healing amount travels in str, next to the same effect kind 27 that Art uses.
ItemData Heal(uint16_t id, uint8_t flags, int16_t amount)
{
    ItemData d = Item(id, 14, flags);
    d.kind1 = 27;
    d.str = amount;
    return d;
}

MagicData Art(uint8_t recipientKind, uint16_t amount, uint16_t cost)
{
    MagicData m{};
    m.battle4[1] = recipientKind;
    m.kind1 = 27;
    m.value1 = amount;
    m.epCost = cost;
    return m;
}

} // namespace

void Load(const TempRoot& root, CItemProc& rules)
{
    ItemTableWriter items(10, 0);
    items.Set(Heal(kTonic, 0x06, 100)).Set(Item(kPebble, 14, 0)).Set(Item(kRag, 14, 0x04));
    items.Set(Heal(kFeast, 0x46, 50)).Set(Item(kBread, 19, 0x06));
    items.Set(Item(kSword, 7, 0x04)).Set(Item(kVest, 11, 0x04)).Set(Item(kCharm, 13, 0x04));
    items.Set(Item(kQuartz, 18, 0x04)).Set(Item(kStone, 15, 0)).Set(Item(kFish, 20, 0x04));
    items.Set(Item(kBook, 21, 0x02)).Set(Item(kGem, 23, 0x04));
    ItemTextWriter texts(10, 0);
    texts.Set(kTonic, "Tonic", "Heals 100 HP.").Set(kPebble, "Pebble", "").Set(kRag, "Rag", "");
    texts.Set(kFeast, "Feast", "").Set(kBread, "Bread", "").Set(kSword, "Sword", "");
    texts.Set(kVest, "Vest", "").Set(kCharm, "Charm", "").Set(kQuartz, "Quartz", "");
    texts.Set(kStone, "Stone", "").Set(kFish, "Fish", "").Set(kBook, "Book", "");
    texts.Set(kGem, "Gem", "");
    MagicTableWriter magic;
    // Add takes no id, so the order of the rows counts: the blank row fills place 0 and leaves 1
    // and 2 to kArtHeal and kArtPartyHeal.
    magic.Add(MagicData{}, "None", "").Add(Art(1, 100, 10), "Heal", "");
    magic.Add(Art(2, 50, 20), "Party Heal", "");
    const std::pair<int, std::pair<const char*, std::string>> tables[] = {
        {0, {"t_item", items.Bytes()}},
        {2, {"t_ittxt", texts.Bytes()}},
        {5, {"t_magic", magic.Bytes()}},
    };
    for (const auto& [index, table] : tables) {
        const std::string path = std::string("data/text/") + table.first + "._dt";
        root.WriteFile(path, table.second);
        // A fatal assertion returns from this function only, so the caller carries on unless it
        // checks for the failure itself.
        ASSERT_TRUE(rules.LoadTable(index, ("./" + path).c_str())) << table.first;
    }
}

} // namespace camp_items
