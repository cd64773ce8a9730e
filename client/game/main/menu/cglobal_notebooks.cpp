#include "game/main/cglobal.h"
#include "game/main/menu/field_menu_counts.h"
#include "system/debug_print.h"

// The quest log is not built yet: it sets no flags, so the records that
// count them stay locked.
uint8_t TestQuestFlags(int quest, uint8_t mask)
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint("TestQuestFlags(%d, 0x%02X): no quest log yet, no flags set\n", quest, mask);
    }
    return 0;
}
