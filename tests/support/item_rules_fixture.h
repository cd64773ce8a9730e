#pragma once

#include <cstdint>
#include <string>

#include "game/main/item/item_records.h"
#include "support/party_data_fixture.h"

// The started global object with the party tables and a small set of item
// tables read from loose files, and a new game: the party 0-3 at level 3.
// Item ids (t_item):
//   7 sword (type 7, STR +10), 20 armour (type 11, DEF +5), 30 accessory
//   (type 13), 40 potion (27: HP 500), 41 tonic (27: HP 100, 28: EP 50),
//   42 (66: 30 % HP), 43 (71: chance 50), 44 revive (flag 0x20, 50: HP 100),
//   50 and 51 type 19 with values 5 and 8, 52 type 22, 53 type 20,
//   54 type 15 (the scene's item-use event, else "nothing happened"),
//   105 quartz (type byte 1, STR 1 %), 106 (bonus kind 20, 10 % max HP),
//   107 (type byte 1 again), 108 (STR -1 %), 110 (needs slot level 2), 111 (element 2),
//   133 and 134 (EP cost -10 %), 146 (EP +5 a tick), 148 (doubles item
//   healing), 149 (HP +50 a tick).
// Magic (t_magic): 1 heals HP 100 and EP 20 for 10 EP; t_magqrt grants
// art 3 at fire 1 and art 2 at fire 2 with earth 1.
class ItemRulesTest : public PartyDataTest {
protected:
    void SetUp() override;

    // An item record with stack limit 99.
    static ItemData Item(uint16_t id, uint8_t type);
    // Runs `body` and answers what it logged.
    template <class Body> static std::string LogOf(Body body);

    CSSaveData* m_save = nullptr;
    CItemProc* m_proc = nullptr;
};

#include "system/log_capture.h"

template <class Body> std::string ItemRulesTest::LogOf(Body body)
{
    return Capture(body).log;
}
