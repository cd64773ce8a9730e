#include "game/main/effect/cdispobjlist.h"

#include "system/debug_print.h"

void CDispObjList::Draw()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CDispObjList::Draw: no display objects yet, nothing drawn\n");
}

void CDispObjList::AddOne(EffPartWork* part)
{
    (void)part;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CDispObjList::AddOne: no display layers yet, part not queued\n");
}
