#pragma once

#include <cstdint>

// How a battle ended: the end kind the battle's end check sets (a battle
// script may set any other value). The battle's finish and results, the
// field's statistics, the touched symbols and the scenario's battle-result
// value all read these.
enum BattleEndKind : uint8_t {
    kBattleEndWon = 0,
    kBattleEndWipedOut = 1, // the party is down
    kBattleEndEscaped = 2,  // the party retreated
    kBattleEndFailed = 3,   // the enemies fell but the battle's task failed
    kBattleEndNpcDied = 4,  // a protected unit died
    kBattleEndTimeOut = 5,  // set only by a battle script; no battle is counted
    kBattleEndTimeLimit = 7,
    kBattleEndEnemiesGone = 8, // the enemies left the field (won)
};
