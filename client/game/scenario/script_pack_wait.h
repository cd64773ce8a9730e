#pragma once

#include <cstdint>
#include <optional>

class CScript;
class ScriptOperands;
struct ScriptThread;

// What the commands that load or wait for packs share.

// The pack kinds and the slot ranges of their requests: the characters'
// pack (kind 4, slots 9-16) and the events' effect pack (kind 5, 17-48).
constexpr uint8_t kChrPackKind = 4;
constexpr int kChrPackFirst = 9;
constexpr int kChrPackLast = 16;
constexpr uint8_t kEffectPackKind = 5;
constexpr int kEffectPackFirst = 17;
constexpr int kEffectPackLast = 48;

// The pack number of function `function` of the thread's own script slot:
// its scene-wide number, or the preloader's substitute for it and `kind`.
uint16_t PackNumberOf(const CScript& script, const ScriptThread* thread, int function,
                      uint8_t kind);

// Immediate mode: while the init or the reinit section runs or an event
// settles, a command that would wait for a pack asks again at once.
bool IsImmediateMode();

// Ends the operand read of a command that may wait: operands past the
// script end the thread (answer 0); in scan mode pc moves past them and the
// command stops there (answer 1). No answer: the command runs and moves pc
// itself once it no longer waits.
std::optional<int> HoldOperands(CScript& script, ScriptThread* thread, const ScriptOperands& in,
                                const char* command);
