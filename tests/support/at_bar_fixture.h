#pragma once

#include <cstdint>
#include <vector>

#include "support/battle_rules_fixture.h"

// The battle of BattleRulesTest with every actor slot empty until a test
// brings actors in with Use, the AT bar and its bonus table reset (enabled)
// and the set-up rows of the global object linked.
class AtBarTest : public BattleRulesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CActTurnWindow& Bar() { return m_battle->m_ActTurn; }
    CAtBonusTable& Bonus() { return m_battle->m_AtBonus; }
    // Actor `n` present with AT counter `at` and SPD `spd` (base and current).
    BtChrWork* Use(int n, int32_t at, int16_t spd = 100);
    // Brings the actors in (AT counters as given) and builds the bar.
    void Start(const std::vector<std::pair<int, int32_t>>& actors);
    // The turn advance the battle runs: the head leaves, the bar re-sorts.
    void Advance();
    // Runs the bar's animations to their end.
    void Settle();
    // Actor numbers of the shown icons in list order.
    std::vector<int> Order() const;
    // Actor numbers of the shown, not superseded icons in list order.
    std::vector<int> Ranked() const;
    // Shown icons of actor `n` (preview ones with `preview`).
    std::vector<const CActTurnIcon*> IconsOf(int n, bool preview) const;
    // Plants art/craft record `id` in the item rules' magic table: its delay,
    // drive time and two effects (type, first parameter).
    void PlantMagic(int32_t id, uint16_t delay, uint16_t drive, uint8_t type0, uint16_t param0,
                    uint8_t type1 = 0, uint16_t param1 = 0);
    // The 16 AT-bonus weights of the current set-up row.
    void SetWeights(const std::vector<uint8_t>& weights);

private:
    std::vector<uint8_t> m_magic;
    static constexpr int kMagicIds = 8;
};
