/*
 * Hands each filled defeat slot to the effect manager for release and skips empty ones.
 */
#include "game/main/field/death_effects.h"

#include "game/main/effect/ceffectmngr.h"

void death_effects::Release(CEffectMngr& effects)
{
    for (const int slot : kSlots) {
        if (effects.m_apSystem[slot] != nullptr) {
            effects.ReleaseEffect(&effects.m_apSystem[slot], 0, 0);
        }
    }
}
