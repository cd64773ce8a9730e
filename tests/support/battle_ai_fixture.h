#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/battle_grid_fixture.h"

// The battle grid of BattleGridTest for the AI: AI tables written entry by
// entry, actions of the actors' own tables (ids from 1000), a magic table
// in the item rules with a craft of its own at id 23, and the AT bar
// enabled so decisions are previewed.
class BattleAiTest : public BattleGridTest {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Entry {
        uint8_t kind = 1;
        uint8_t rate = 100;
        uint8_t target = 0;
        uint16_t id = 1000;
        uint8_t cast = 0;
        uint8_t act = 0;
        uint32_t p1 = 0;
        int32_t p2 = 0;
        uint32_t tp1 = 0;
        uint32_t tp2 = 0;
    };
    static BtAiEntry Make(const Entry& e);

    // Own action `1000 + k` of actor n: target flags (0x10 the other side),
    // area shape, reach and size in cells, drive (charge) time, delay and
    // cost.
    BtMagicData& Own(int n, int k, uint16_t flags, uint8_t shape, int16_t reach, int16_t size = 1,
                     int16_t drive = 0, uint16_t delay = 0, uint16_t cost = 0);
    // The AT counter actor n's last preview put it at (0 without one), and
    // the one a preview of its chosen action gives as a cast start or not.
    uint32_t PreviewAT(int n) const;
    uint32_t ExpectedAT(int n, bool cast);
    void Give(int n, uint32_t condition, int16_t value = 0);
    std::vector<int> Caught(int n) const;

private:
    std::string m_table;
};
