/*
 * Starts a game on small hand-made tables for the tests of the item rules. SetUp builds the
 * records in memory, writes every table as a loose file, loads them through the base fixture and
 * then initialises the item code and the save data. The order matters, because each of these steps
 * uses what the one before it left behind.
 */
#include "support/item_rules_fixture.h"

#include "support/item_table_writers.h"

ItemData ItemRulesTest::Item(uint16_t id, uint8_t type)
{
    // Value-initialised, so a field the caller doesn't set is zero.
    ItemData item{};
    item.id = id;
    item.type = type;
    item.stackLimit = 99;
    return item;
}

void ItemRulesTest::SetUp()
{
    // Comes first because the folder and the global object used below are inherited from the base
    // fixture.
    PartyDataTest::SetUp();
    // An item with its first value; a consumable (type 14) with effect 1;
    // a quartz (type 18) with its bonus kind and special value.
    const auto valued = [](uint16_t id, uint8_t type, int16_t value) {
        ItemData item = Item(id, type);
        item.str = value;
        return item;
    };
    const auto effect = [&](uint16_t id, uint8_t kind, int16_t value) {
        ItemData item = valued(id, 14, value);
        item.kind1 = kind;
        return item;
    };
    const auto quartz = [](uint16_t id, uint8_t bonus, int8_t special) {
        ItemData item = Item(id, 18);
        item.kind2 = bonus;
        item.special = special;
        return item;
    };
    ItemData armour = Item(20, 11);
    armour.def = 5;
    // Carries two effects: kind1 with its amount in str (27: 100) and kind2 with its amount in ats
    // (28: 50).
    ItemData tonic = effect(41, 27, 100);
    tonic.kind2 = 28;
    tonic.ats = 50;
    ItemData revive = effect(44, 50, 100);
    revive.flags = 0x20;
    ItemData strQuartz = valued(105, 18, 1);
    strQuartz.kind2 = 1;
    strQuartz.level = 1;
    ItemData hpQuartz = valued(106, 18, 10);
    hpQuartz.kind2 = 20;
    ItemData event = Item(54, 15);
    event.level = 1; // runs the scene's item-use event, or reports that nothing happened
    ItemData high = Item(110, 18);
    high.level = 2;
    // Ten groups of 100 ids from 0, so 0-999; the second table below covers 1000-1799. The order
    // of the Set calls is free, since the writer sorts by id.
    ItemTableWriter items(10, 0);
    items.Set(valued(7, 7, 10)).Set(armour).Set(Item(30, 13));
    items.Set(effect(40, 27, 500)).Set(tonic).Set(effect(42, 66, 30)).Set(effect(43, 71, 50));
    items.Set(revive).Set(valued(50, 19, 5)).Set(valued(51, 19, 8));
    items.Set(Item(52, 22)).Set(Item(53, 20)).Set(event);
    items.Set(strQuartz).Set(hpQuartz).Set(quartz(107, 1, 0)).Set(valued(108, 18, -1));
    items.Set(high).Set(Item(111, 18)).Set(quartz(133, 30, 10)).Set(quartz(134, 31, 10));
    items.Set(quartz(148, 40, 0)).Set(quartz(146, 41, 5)).Set(quartz(149, 42, 50));

    MagicData heal{};
    heal.kind1 = 27;
    heal.value1 = 100;
    heal.kind2 = 28;
    heal.value2 = 20;
    heal.epCost = 10;
    // Late is added before Early but has the higher sort key, 5 against -5, so an order by key
    // differs from the order by id.
    MagicData late{};
    late.sortKey = 5;
    MagicData early{};
    early.sortKey = -5;
    // A quartz row n belongs to item 100 + n: rows 5, 7 and 11 are items 105, 107 and 111. An
    // art's id is its position in the magic table, so Heal is 1, Late 2 and Early 3.
    const std::pair<const char*, std::string> tables[] = {
        {"t_item", items.Bytes()},
        {"t_item2", ItemTableWriter(8, 1000).Bytes()},
        {"t_ittxt", ItemTextWriter(10, 0).Set(105, "Earth 2", "Earth +2.").Bytes()},
        {"t_ittxt2", ItemTextWriter(8, 1000).Bytes()},
        {"t_quartz", QuartzTableWriter()
                         .Set(5, 1, {2, 0, 0, 0, 0, 0, 0})
                         .Set(7, 1, {0, 1, 0, 0, 0, 0, 0})
                         .Set(11, 2)
                         .Bytes()},
        {"t_magic", MagicTableWriter()
                        .Add(MagicData{}, "None", "")
                        .Add(heal, "Heal", "")
                        .Add(late, "Late", "Comes late.")
                        .Add(early, "Early", "")
                        .Bytes()},
        {"t_crfget", CraftGetWriter().Add(0).Bytes()},
        {"t_magqrt", MagqrtWriter()
                         .Add(2, {2, 1, 0, 0, 0, 0, 0})
                         .Add(3, {1, 0, 0, 0, 0, 0, 0})
                         .Add(9, {0, 0, 1, 0, 0, 0, 0})
                         .Bytes()},
        {"t_town", TownTableWriter().Add("Town").Bytes()},
        {"t_cook", CookTableWriter().Bytes()},
        {"t_trade", TradeTableWriter().Bytes()},
    };
    // The files have to exist before LoadLoose below.
    for (const auto& [name, bytes] : tables) {
        m_folder.WriteFile(std::string("data/text/") + name + "._dt", bytes);
    }
    LoadLoose(DefaultNames(), DefaultSlotGet(), DefaultCorvane());
    m_proc = &m_g->m_ItemProc;
    // A failed ASSERT leaves SetUp at once, with m_save still null.
    ASSERT_EQ(m_proc->Init(m_g->m_Window), 1);
    m_save = &m_g->m_SaveData;
    m_save->Init(nullptr, nullptr);
    // Reports of the rules run the report's modal loop; with the quit
    // request set it returns after its first nested frame, as when the
    // program closes, and the tests read the report from the log.
    m_g->m_Window.m_quit = 1;
}
