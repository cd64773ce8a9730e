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

void CallSupportChr(CBattle&)
{
    DebugPrint("CBattle::CallSupportChr: the support character's call is not built yet; it does "
               "not arrive\n");
}

void SetSupportValue(CBattle& battle, BtChrWork* actor)
{
    DebugPrint("CBattle::SetSupportValue(%u): the support value is not built yet; nothing set\n",
               battle.ActorNo(actor));
}

int32_t JoinSummons(CBattle& battle, BtChrWork* actor, int32_t mode)
{
    DebugPrint("CBattle::JoinSummons(%u, %d): summons are not built yet; none joins\n",
               battle.ActorNo(actor), mode);
    return 0;
}

void SetStageModel(CBattle& battle, BtChrWork* actor, int32_t type, int32_t kind)
{
    DebugPrint("CBattle::SetStageModel(%u, %d, %d): the boss stage is not built yet; nothing "
               "animated\n",
               battle.ActorNo(actor), type, kind);
}

void LoadSpecialMonsterTex(CBattle& battle, BtChrWork* actor)
{
    DebugPrint("CBattle::LoadSpecialMonsterTex(%u): the boss rules are not built yet; nothing "
               "loaded\n",
               battle.ActorNo(actor));
}

void InitBossRules(CBattle& battle, BtChrWork* actor)
{
    DebugPrint("CBattle::InitBossRules(%u): the boss rules are not built yet; nothing set\n",
               battle.ActorNo(actor));
}
