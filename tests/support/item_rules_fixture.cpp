#include "support/item_rules_fixture.h"

#include "support/item_table_writers.h"

ItemData ItemRulesTest::Item(uint16_t id, uint8_t type)
{
    ItemData item{};
    item.id = id;
    item.type = type;
    item.stackLimit = 99;
    return item;
}

void ItemRulesTest::SetUp()
{
    PartyDataTest::SetUp();
    ItemTableWriter items(10, 0);
    ItemData sword = Item(7, 7);
    sword.str = 10;
    ItemData armour = Item(20, 11);
    armour.def = 5;
    ItemData potion = Item(40, 14);
    potion.kind1 = 27;
    potion.str = 500;
    ItemData tonic = Item(41, 14);
    tonic.kind1 = 27;
    tonic.str = 100;
    tonic.kind2 = 28;
    tonic.ats = 50;
    ItemData percent = Item(42, 14);
    percent.kind1 = 66;
    percent.str = 30;
    ItemData gamble = Item(43, 14);
    gamble.kind1 = 71;
    gamble.str = 50;
    ItemData revive = Item(44, 14);
    revive.flags = 0x20;
    revive.kind1 = 50;
    revive.str = 100;
    ItemData food5 = Item(50, 19);
    food5.str = 5;
    ItemData food8 = Item(51, 19);
    food8.str = 8;
    ItemData strQuartz = Item(105, 18);
    strQuartz.kind2 = 1;
    strQuartz.level = 1;
    strQuartz.str = 1;
    ItemData hpQuartz = Item(106, 18);
    hpQuartz.kind2 = 20;
    hpQuartz.str = 10;
    ItemData minus = Item(108, 18);
    minus.str = -1;
    ItemData twin = Item(107, 18);
    twin.kind2 = 1;
    ItemData high = Item(110, 18);
    high.level = 2;
    ItemData water = Item(111, 18);
    ItemData cut1 = Item(133, 18);
    cut1.kind2 = 30;
    cut1.special = 10;
    ItemData cut2 = Item(134, 18);
    cut2.kind2 = 31;
    cut2.special = 10;
    ItemData doubler = Item(148, 18);
    doubler.kind2 = 40;
    items.Set(sword).Set(armour).Set(Item(30, 13)).Set(potion).Set(tonic).Set(percent);
    items.Set(gamble).Set(revive).Set(food5).Set(food8).Set(Item(52, 22)).Set(Item(53, 20));
    items.Set(strQuartz).Set(hpQuartz).Set(twin).Set(minus).Set(high).Set(water);
    items.Set(cut1).Set(cut2);
    ItemData regenEP = Item(146, 18);
    regenEP.kind2 = 41;
    regenEP.special = 5;
    ItemData regenHP = Item(149, 18);
    regenHP.kind2 = 42;
    regenHP.special = 50;
    items.Set(doubler).Set(regenEP).Set(regenHP);

    MagicData heal{};
    heal.kind1 = 27;
    heal.value1 = 100;
    heal.kind2 = 28;
    heal.value2 = 20;
    heal.epCost = 10;
    MagicData late{};
    late.sortKey = 5;
    MagicData early{};
    early.sortKey = -5;
    const std::pair<const char*, std::string> tables[] = {
        {"t_item", items.Bytes()},
        {"t_item2", ItemTableWriter(8, 1000).Bytes()},
        {"t_ittxt", ItemTextWriter(10, 0).Bytes()},
        {"t_ittxt2", ItemTextWriter(8, 1000).Bytes()},
        {"t_quartz", QuartzTableWriter()
                         .Set(5, 1, {2, 0, 0, 0, 0, 0, 0})
                         .Set(7, 1, {0, 1, 0, 0, 0, 0, 0})
                         .Set(11, 2)
                         .Bytes()},
        {"t_magic", MagicTableWriter()
                        .Add(MagicData{}, "None", "")
                        .Add(heal, "Heal", "")
                        .Add(late, "Late", "")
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
    for (const auto& [name, bytes] : tables) {
        m_folder.WriteFile(std::string("data/text/") + name + "._dt", bytes);
    }
    LoadLoose(DefaultNames(), DefaultSlotGet(), DefaultCorvane());
    m_proc = &m_g->m_ItemProc;
    ASSERT_EQ(m_proc->Init(m_g->m_Window), 1);
    m_save = &m_g->m_SaveData;
    m_save->Init(nullptr, nullptr);
    // Reports of the rules run the report's modal loop; with the quit
    // request set it returns after its first nested frame, as when the
    // program closes, and the tests read the report from the log.
    m_g->m_Window.m_quit = 1;
}
