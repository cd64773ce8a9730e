/*
 * Logs the two after-image calls for a battle body and changes nothing else; both read
 * body->m_pWork for the actor number, so the caller must pass a body that is not null.
 */
#include "game/main/battle4/cbattle_pending_show_a.h"

#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void SetBodyAfterImage(CBattle& battle, BtChrObj* body, uint16_t interval, uint16_t time)
{
    DebugPrint("SetBodyAfterImage(actor %u, %u, %u): battle bodies have no after-images yet; "
               "none started\n",
               battle.ActorNo(body->m_pWork), interval, time);
}

void ClearBodyAfterImage(CBattle& battle, BtChrObj* body)
{
    DebugPrint("ClearBodyAfterImage(actor %u): battle bodies have no after-images yet; nothing "
               "cleared\n",
               battle.ActorNo(body->m_pWork));
}
