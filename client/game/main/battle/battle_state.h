#pragma once

#include <cstdint>

// The stage of the live battle, kept by the global object beside its battle
// pointer: a battle is requested by the field, runs once its object exists,
// and returns to the field after its end.
enum class BattleState : uint8_t {
    None,
    Requested,
    Running,
    Returning,
};
