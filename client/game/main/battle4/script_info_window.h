#pragma once

#include <cstdint>

class CBattle;

// One step of the information window an action script shows (sub-operation
// 74) over the battle's information actor: the window opens with the help
// bar's Close hint and stays until a decide or cancel press closes both.
// 1 while the script waits, 0 when it goes on (also when there is no
// information actor).
int32_t StepScriptInfoWindow(CBattle& battle);
