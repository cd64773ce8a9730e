/*
 * Records the state of object work 0 in the party train, passing index 0 because Push stores no
 * other.
 */
#include "game/main/field/chr_move_standins.h"

#include "game/main/cglobal.h"

void PushPartyTrainPoint(uint16_t mark)
{
    if (g_pGlobal == nullptr || g_pGlobal->m_SaveData.m_ObjectWork == nullptr ||
        g_pGlobal->m_SaveData.m_ObjectWorkNum <= 0) {
        return;
    }
    g_pGlobal->m_PartyTrain.Push(&g_pGlobal->m_SaveData.m_ObjectWork[0], 0, mark);
}
