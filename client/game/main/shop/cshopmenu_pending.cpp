// Shop services that later work fills in. Each says once that it is left
// out and gives the shop back as it found it: the goods shop and the
// workshop return to their top menu with the cursor on the service's entry;
// an inn closes at once and says the shop did not run.
#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "system/debug_print.h"

namespace {

constexpr int kEquipEntry = 3;
constexpr int kQuartzEntry = 3;
// CorvaneService kinds and the top-menu entries they return to.
constexpr int kServiceSlots = 2;
constexpr int kServiceSynthesis = 4;

} // namespace

void CShopMenu::CorvaneService(int kind)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CShopMenu::CorvaneService: the slot, synthesis and Vyrite "
                               "exchange services are not built yet, nothing changes\n");
    int cursor = 2; // the exchange entry of every top menu that offers it
    if (kind == kServiceSynthesis) {
        cursor = 0;
    } else if (kind == kServiceSlots) {
        cursor = 1;
    }
    ReturnToTopMenu(cursor);
}

void CShopMenu::ChangeEquipment()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CShopMenu::ChangeEquipment: the shop's equipment change is not built yet\n");
    ReturnToTopMenu(kEquipEntry);
}

void CShopMenu::InstallQuartz()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CShopMenu::InstallQuartz: the shop's quartz install is not built yet\n");
    ReturnToTopMenu(kQuartzEntry);
}

bool CShopMenu::Inn()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CShopMenu::Inn: the inn is not built yet, the shop closes\n");
    return false;
}
