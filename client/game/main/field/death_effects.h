#pragma once

class CEffectMngr;

// The field's defeat effects: two system slots of the effect manager that
// every scene entry and rebuild fills for the current defeat mode, and that
// the game scene empties when it is left.
namespace death_effects {

constexpr int kSlots[2] = {28, 29};

// Releases both slots' definitions and clears them.
void Release(CEffectMngr& effects);

} // namespace death_effects
