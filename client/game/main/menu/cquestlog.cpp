// The quest log's stand-in until the field menus bring its rules: queries
// answer 0, changes are left out with a log line once each.
#include "game/main/menu/cquestlog.h"

#include "system/debug_print.h"

void CQuestLog::Refresh(int)
{
}

void CQuestLog::SetStep(int, int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CQuestLog::SetStep: the quest log is not built yet, no step set\n");
}

void CQuestLog::ClearStep(int, int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CQuestLog::ClearStep: the quest log is not built yet, no step cleared\n");
}

void CQuestLog::SetFlags(int, int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CQuestLog::SetFlags: the quest log is not built yet, no flag set\n");
}

void CQuestLog::ClearFlags(int, int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CQuestLog::ClearFlags: the quest log is not built yet, no flag cleared\n");
}

int CQuestLog::TestStep(int, int) const
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CQuestLog::TestStep: the quest log is not built yet, answers 0\n");
    return 0;
}

int CQuestLog::TestFlags(int, int) const
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CQuestLog::TestFlags: the quest log is not built yet, answers 0\n");
    return 0;
}

void CQuestLog::SetLatestQuest(int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CQuestLog::SetLatestQuest: the quest log is not built yet, nothing stored\n");
}

void CQuestLog::AddBp(int, int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CQuestLog::AddBp: the quest log is not built yet, nothing added\n");
}

void CQuestLog::AddBp2(int, int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CQuestLog::AddBp2: the quest log is not built yet, nothing added\n");
}

int CQuestLog::ListReportable(uint16_t*, int) const
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CQuestLog::ListReportable: the quest log is not built yet, answers 0\n");
    return 0;
}

int CQuestLog::RunTerminal(uint8_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CQuestLog::RunTerminal: the quest terminal is not built yet, answers closed\n");
    return kClosed;
}
