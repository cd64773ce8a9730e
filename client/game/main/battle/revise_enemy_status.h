#pragma once

#include <cstdint>

class CGlobal;
struct BtRevRecord;

// The value of status kind `kind` (0 HP, 1 STR, 2 DEF, 3 ATS, 4 ADF, 5 SPD,
// 6 MOV, 7 the resist mask) revised for `level` and the global object's
// difficulty, as battles revise an enemy (CBattle::ReviseStatus); the
// monster notebook shows the same values outside battle.
int64_t ReviseEnemyStatus(const CGlobal& g, int kind, int32_t level, int64_t value,
                          const BtRevRecord& record);
