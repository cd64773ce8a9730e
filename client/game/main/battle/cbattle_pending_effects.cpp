// Neighbours of the action effects: the miss reaction and the effect skip's
// damage cues. Each logs what it leaves out until it is built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::ShowMissReaction(BtChrObj* body, int32_t flag)
{
    DebugPrint("CBattle::ShowMissReaction(%s, %d): no hit reactions yet, not shown\n",
               body != nullptr ? body->m_szName : "-", flag);
}

void CBattle::AddDamageCue(int32_t kind, BtChrWork* target, BtChrWork* attacker, int32_t a,
                           int32_t b, int32_t c)
{
    DebugPrint("CBattle::AddDamageCue(%d, %u, %u, %d, %d, %d): no effect-skip cue queue yet, "
               "applied at once\n",
               kind, target->m_wNo, attacker->m_wNo, a, b, c);
    ApplyActionEffectsNow(attacker, target);
}
