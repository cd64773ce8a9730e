#pragma once

#include <string>

#include "support/battle_script_fixture.h"

// The battle of BattleScriptTest running on the global object: actors 0-7
// on the party side, 8-22 on the enemy side, each numbered, with 1000 HP,
// 100 EP, 200 max CP, the battle's managers linked and the random
// generator seeded.
class BattleRulesTest : public BattleScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every actor's active mask equals the OR of its slots' masks.
    void ExpectMasksMatchSlots() const;
    // The live slot of `bit` on actor `n`, null when none.
    const BtCondition* Slot(int n, uint32_t bit) const;
    // Runs `body` and answers what it logged.
    template <class Body> static std::string LogOf(Body body);
    // How often `text` occurs in `log`.
    static int Count(const std::string& log, const std::string& text);
};

#include "system/log_capture.h"

template <class Body> std::string BattleRulesTest::LogOf(Body body)
{
    return Capture(body).log;
}
