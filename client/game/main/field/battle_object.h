#pragma once

#include "game/main/battle/battle_state.h"

// Whether a battle object exists: from the start of its run until it has
// returned to the field.
inline bool BattleObjectExists(BattleState state)
{
    return state == BattleState::Running || state == BattleState::Returning;
}
