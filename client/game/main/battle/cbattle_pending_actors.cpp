// Actor operations of later battle parts (grid, drawing, action data,
// rules, turns and actions) log their calls until built.
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::ReturnFromVanish(BtChrWork* actor)
{
    DebugPrint("CBattle::ReturnFromVanish(%u): no return to the field yet; VANISH cleared, the "
               "actor stays hidden\n",
               actor->m_wNo);
    ClearConditionSlot(actor, kCondVanish);
}

void CBattle::SubHP(BtChrWork* actor, uint32_t amount)
{
    DebugPrint("CBattle::SubHP(%u, %u): no damage application yet, HP kept\n", actor->m_wNo,
               amount);
}

CBattleEffect* CBattle::PlaySystemEffect(int32_t effect, BtChrWork* actor, CBattleEffect** handle,
                                         uint32_t flags, float scale, BtChrWork* follow)
{
    (void)handle;
    DebugPrint("CBattle::PlaySystemEffect(%d, %u, flags %x, scale %.2f, follow %u): no system "
               "effects yet, not played\n",
               effect, actor->m_wNo, flags, static_cast<double>(scale),
               follow != nullptr ? follow->m_wNo : 255u);
    return nullptr;
}

void CBattle::HideChr(BtChrWork* actor)
{
    DebugPrint("CBattle::HideChr(%u): no actor visibility yet, effects kept\n", actor->m_wNo);
}

void CBattle::ShowChr(BtChrWork* actor)
{
    DebugPrint("CBattle::ShowChr(%u): no actor visibility yet, effects kept\n", actor->m_wNo);
}
