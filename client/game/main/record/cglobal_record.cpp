#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The records (accolades). Until they are built no record unlocks and no
// pop-up shows; each call says so.

int CGlobal::UnlockRecord(uint8_t record, int32_t value, int32_t limit)
{
    DebugPrint("CGlobal::UnlockRecord(%u, %d, %d): no records yet, nothing unlocked\n", record,
               value, limit);
    return 0;
}

void CGlobal::UpdateRecordPopup()
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint("CGlobal::UpdateRecordPopup: no records yet, no pop-up\n");
    }
}

void CGlobal::DrawRecordPopup()
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint("CGlobal::DrawRecordPopup: no records yet, no pop-up\n");
    }
}

int CGlobal::CountRecordCondition(uint8_t record)
{
    DebugPrint("CGlobal::CountRecordCondition(%u): no records yet, nothing counted\n", record);
    return 0;
}
