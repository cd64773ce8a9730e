#pragma once

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"

// A quest not yet marked done (flag 0x10) in the quest log.
inline bool IsQuestUnfinished(int quest)
{
    return g_pGlobal->m_QuestLog.TestFlags(quest, CQuestLog::kDone) == 0;
}
