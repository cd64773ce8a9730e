/*
 * Tests a quest's flags in the global quest log, narrowed to a byte.
 */
#include "game/main/cglobal.h"
#include "game/main/menu/field_menu_counts.h"

uint8_t TestQuestFlags(int quest, uint8_t mask)
{
    return static_cast<uint8_t>(g_pGlobal->m_QuestLog.TestFlags(quest, mask));
}
