#include "game/main/cglobal.h"
#include "game/main/menu/field_menu_counts.h"
#include "system/debug_print.h"

// The cooking notebook is not built yet: its call says what it could not
// show.

namespace {

void NotYet(bool& reported, const char* what)
{
    if (!reported) {
        reported = true;
        DebugPrint("CGlobal::%s: not built yet, nothing shown\n", what);
    }
}

} // namespace

void CGlobal::CookNote()
{
    static bool s_reported = false;
    NotYet(s_reported, "CookNote");
}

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
