// The shop run from a script. The shop screens are not built yet: until
// then the shop says once that it did not open and answers 0.
#include "game/main/cglobal.h"
#include "system/debug_print.h"

int CGlobal::ShopMenu(int shop, int32_t quest)
{
    (void)shop;
    (void)quest;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::ShopMenu: no shop screens yet, the shop did not open\n");
    return 0;
}
