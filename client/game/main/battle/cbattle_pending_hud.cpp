// The battle's popups and gauges log what they would show until the battle
// HUD is built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

// The actor is read for its number without a test, so it must not be null; the same holds for the
// other popup and gauge calls here.
void CBattle::AddTextPopup(const BtChrWork* actor, const char* text, uint32_t color)
{
    DebugPrint("CBattle::AddTextPopup(%u, \"%s\", %08x): no popups yet, not shown\n", actor->m_wNo,
               text, color);
}

void CBattle::AddPopup(const BtChrWork* actor, int32_t kind, int32_t value)
{
    // The value prints with its sign, so 50 shows as +50 and a loss keeps its minus.
    DebugPrint("CBattle::AddPopup(%u, %d, %+d): no popups yet, not shown\n", actor->m_wNo, kind,
               value);
}

// The HP change does not depend on this call: SubHP has already stored the new value and passes
// the old and new HP only for display.
void CBattle::StartBodyGauge(const BtChrWork* actor, uint32_t from, uint32_t to, uint32_t max,
                             uint32_t level, int32_t kind)
{
    DebugPrint("CBattle::StartBodyGauge(%u, %u -> %u, %u, %u, %d): no gauges yet, not shown\n",
               actor->m_wNo, from, to, max, level, kind);
}

void CBattle::StartPanelGauge(const BtChrWork* actor, uint32_t from, uint32_t to, uint32_t max,
                              uint32_t level, int32_t kind)
{
    DebugPrint("CBattle::StartPanelGauge(%u, %u -> %u, %u, %u, %d): no status panels yet, not "
               "shown\n",
               actor->m_wNo, from, to, max, level, kind);
}

void CBattleDrawBar::Stop()
{
    DebugPrint("CBattleDrawBar::Stop: no gauges yet, nothing stopped\n");
}
