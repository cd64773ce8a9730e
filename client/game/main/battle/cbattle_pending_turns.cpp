// Neighbours of the turn loop that come with the battle's presentation and
// AT-bar icons. Until built each logs what it leaves out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

// The argument is ignored. The flag is a static local, so it belongs to the process and not to one
// battle, and each function here has its own: a report from one does not silence the others.
void CBattle::RefreshAllGauges(int32_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::RefreshAllGauges: the status gauges of the turn loop are "
                               "not built yet; nothing refreshed\n");
}

void CBattle::ShowGauges(int32_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::ShowGauges: the status gauges of the turn loop are not "
                               "built yet; nothing shown\n");
}

void CBattle::HideGauges(int32_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::HideGauges: the status gauges of the turn loop are not "
                               "built yet; nothing hidden\n");
}

int32_t CBattle::PlayBonusVoice(const BtChrWork*)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::PlayBonusVoice: the AT-bonus voices are not built yet; "
                               "none plays\n");
    // Callers get 0 for every actor, as the actor is not looked at.
    return 0;
}

// The countdowns keep their values through this call, so nothing that waits for one to run out may
// rely on it.
void CActTurnWindow::TickIconCounters()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CActTurnWindow::TickIconCounters: the icons' countdowns are not "
                               "built yet; none lowered\n");
}
