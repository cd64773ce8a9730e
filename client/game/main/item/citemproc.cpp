#include "game/main/item/citemproc.h"

#include <cstdio>

#include "system/debug_print.h"
#include "game/main/whole_file.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

const char* const CItemProc::kTableNames[kTables] = {
    "t_item",   "t_item2",  "t_ittxt", "t_ittxt2", "t_quartz", "t_magic",
    "t_crfget", "t_magqrt", "t_town",  "t_cook",   "t_trade",
};

int CItemProc::Init(CWindow& window)
{
    for (int i = 0; i < kTables; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "text/%s._dt", kTableNames[i]);
        const char* path = window.MakeDataPath(name);
        DebugPrint("CItemProc::Init TextLoad %s\n", path);
        m_apTable[i] = LoadWholeFile(path, kTableNames[i]);
        if (m_apTable[i] == nullptr) {
            DebugPrintLv(1, "%s %s._dt open failed.\n", path, kTableNames[i]);
        }
    }
    return 1;
}

void CItemProc::Release()
{
    for (void*& table : m_apTable) {
        if (table != nullptr) {
            CPU::Del(table);
            table = nullptr;
        }
    }
}

const char* CItemProc::GetItemName(uint32_t item)
{
    (void)item;
    static bool reported = false;
    DebugPrintOnce(reported, "CItemProc::GetItemName: the item lookups are not built yet, "
                             "names are empty\n");
    return "";
}

int32_t CItemProc::GetItemIcon(uint32_t item)
{
    (void)item;
    static bool reported = false;
    DebugPrintOnce(reported, "CItemProc::GetItemIcon: the item lookups are not built yet, "
                             "icons are 0\n");
    return 0;
}
