#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/item/item_records.h"
#include "support/battle_rules_fixture.h"

// The battle of BattleRulesTest with action records and items lent to the
// item rules: record n of the magic table is `records[n]`, items go into
// "t_item" at their ids. Every actor has 100 in each battle stat (and as
// its base), neutral elements and a damage rate of 100 %.
class BattleEffectsTest : public BattleRulesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void LendRecords(const std::vector<MagicData>& records);
    void LendItems(const std::vector<ItemData>& items);
    // A record whose first slot is (type, p0, p1) and second (type2, q0, q1).
    static MagicData Record(uint8_t type, uint16_t p0, uint16_t p1 = 0, uint8_t type2 = 0,
                            uint16_t q0 = 0, uint16_t q1 = 0);
    // Actor n acts with action `kind` and id `id`.
    void Act(int n, uint16_t kind, uint16_t id);
    // Sets STR, DEF, ATS and ADF of actor n, also as its base values.
    void Stats(int n, int16_t str, int16_t def, int16_t ats, int16_t adf);
    // The words started over actors since the last call, a line each as
    // `<actor> "<word>" <colour>` in slot order; they are stopped and the
    // queues cleared, so the next call sees only newer words.
    std::string TakeWords();

private:
    std::string m_magic;
    std::string m_items;
};
