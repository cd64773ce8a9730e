/*
 * Gives tests of action effects a battle with even stats and their own action and item tables.
 * Lent tables live in the fixture's strings while the item rules hold bare pointers to them, so
 * TearDown clears those pointers before the strings die. A test lends its records, picks an
 * actor's action with Act, runs the battle code and reads the resulting words with TakeWords.
 */
#include "support/battle_effects_fixture.h"

#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "support/item_table_writers.h"

void BattleEffectsTest::SetUp()
{
    BattleRulesTest::SetUp();
    for (int n = 0; n < CBattle::kActors; ++n) {
        Stats(n, 100, 100, 100, 100);
        m_battle->m_aChrWork[n].m_Status.m_wLevel = 10;
    }
    m_battle->m_anBattleWord[CBattle::kWordDamageRate] = 100;
}

void BattleEffectsTest::TearDown()
{
    CItemProc& items = m_g->m_ItemProc;
    // An empty string means nothing was lent, and the item rules' entry is left as it is.
    if (!m_magic.empty()) {
        items.m_apTable[kMagicTable] = nullptr;
        items.m_aShape[kMagicTable].count = 0;
    }
    if (!m_items.empty()) {
        items.m_apTable[kItemTable] = nullptr;
        items.m_aShape[kItemTable].count = 0;
    }
    BattleRulesTest::TearDown();
}

void BattleEffectsTest::LendRecords(const std::vector<MagicData>& records)
{
    MagicTableWriter writer;
    for (const MagicData& record : records) {
        writer.Add(record, "Action", "");
    }
    m_magic = writer.Bytes();
    // Must follow each new assignment to m_magic, because the string's buffer may have moved. The
    // record count changes with it.
    m_g->m_ItemProc.m_apTable[kMagicTable] = reinterpret_cast<uint8_t*>(m_magic.data());
    m_g->m_ItemProc.m_aShape[kMagicTable].count = static_cast<int32_t>(records.size());
}

void BattleEffectsTest::LendItems(const std::vector<ItemData>& items)
{
    ItemTableWriter writer(kItemGroups, 0);
    for (const ItemData& item : items) {
        writer.Set(item);
    }
    m_items = writer.Bytes();
    m_g->m_ItemProc.m_apTable[kItemTable] = reinterpret_cast<uint8_t*>(m_items.data());
    // The count spans the whole id range, not the number of items given, because items are placed
    // by id and leave gaps.
    m_g->m_ItemProc.m_aShape[kItemTable].count = kItemGroups * kIdsPerGroup;
}

MagicData BattleEffectsTest::Record(uint8_t type, uint16_t p0, uint16_t p1, uint8_t type2,
                                    uint16_t q0, uint16_t q1)
{
    MagicData record{};
    record.kind1 = type;
    record.kind2 = type2;
    record.value1 = p0;
    // The second parameter of each slot is stored as two bytes, low byte first: 300 (0x012C)
    // becomes 0x2C, 0x01.
    record.battle22[0] = static_cast<uint8_t>(p1);
    record.battle22[1] = static_cast<uint8_t>(p1 >> 8);
    record.value2 = q0;
    record.battle26[0] = static_cast<uint8_t>(q1);
    record.battle26[1] = static_cast<uint8_t>(q1 >> 8);
    return record;
}

void BattleEffectsTest::Act(int n, uint16_t kind, uint16_t id)
{
    m_battle->m_aChrWork[n].m_wActKind = kind;
    m_battle->m_aChrWork[n].m_wActId = id;
}

void BattleEffectsTest::Stats(int n, int16_t str, int16_t def, int16_t ats, int16_t adf)
{
    // Writes the current and the base status alike, so a recalculation from the base values does
    // not bring back older numbers.
    for (PartyParameter* p :
         {&m_battle->m_aChrWork[n].m_Status, &m_battle->m_aChrWork[n].m_FileStatus}) {
        p->m_nSTR = str;
        p->m_nDEF = def;
        p->m_nATS = ats;
        p->m_nADF = adf;
    }
}

std::string BattleEffectsTest::TakeWords()
{
    std::string words;
    for (CBtTextPopup& popup : m_battle->m_aaTextPopup[0]) {
        if (!popup.IsRunning()) {
            continue;
        }
        // Stays -1 when no actor has the popup's body. Popups know a body and not an actor number,
        // hence the search.
        int actor = -1;
        for (int n = 0; n < CBattle::kActors; ++n) {
            if (m_battle->m_aChrWork[n].m_pBody == popup.m_pBody) {
                actor = n;
            }
        }
        char line[64];
        std::snprintf(line, sizeof line, "%d \"%s\" %08x\n", actor, popup.m_szText,
                      static_cast<unsigned>(popup.m_adwColor[0]));
        words += line;
        // Stopping the popup keeps the next call from reporting it again.
        popup.Stop();
    }
    // Words still waiting are dropped unreported; otherwise they could show up later as if they
    // were new.
    for (CBtTextQueue& queue : m_battle->m_aTextQueue) {
        queue.Clear();
    }
    return words;
}
