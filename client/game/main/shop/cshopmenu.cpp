// The shop table as the pack tool's scan reads it. The table's loader comes
// with the shop screens; until then every shop reads as a blank record.
#include "game/main/shop/cshopmenu.h"

#include "system/debug_print.h"

namespace {

constexpr int kBlankRecordBytes = 16;
constexpr uint8_t kBlankRecord[kBlankRecordBytes] = {};

} // namespace

int CShopMenu::Init()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CShopMenu::Init: no shop table loader yet, every shop reads as kind 0\n");
    return 0;
}

const uint8_t* CShopMenu::GetShopRecord(int n) const
{
    (void)n;
    return kBlankRecord;
}

void CShopMenu::FreeShopTable()
{
}
