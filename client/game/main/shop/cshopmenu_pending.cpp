// Shop services that later work fills in. Each says once that it is left
// out and gives the shop back as it found it: the goods shop and the
// workshop return to their top menu with the cursor on the service's entry;
// a medal exchange closes at once and says the shop did not run.
#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "system/debug_print.h"

namespace {

constexpr int kSellEntry = 1;

} // namespace

void CShopMenu::Buy()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CShopMenu::Buy: the goods list is not built yet, nothing is sold\n");
    if (m_bState == kStateBuy) {
        ReturnToTopMenu(0);
    }
}

void CShopMenu::Sell()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CShopMenu::Sell: selling is not built yet, nothing is bought\n");
    ReturnToTopMenu(kSellEntry);
}

bool CShopMenu::MedalExchange()
{
    static bool s_reported = false;
    DebugPrintOnce(
        s_reported,
        "CShopMenu::MedalExchange: the medal exchange is not built yet, the shop closes\n");
    return false;
}
