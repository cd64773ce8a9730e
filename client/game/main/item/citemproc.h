#pragma once

#include <cstdint>

class CWindow;

// The item rules and their eleven read-only text tables. The tables are
// loaded here; the lookups and the rules come with the item layer.
class CItemProc {
public:
    static constexpr int kTables = 11;
    // The table names, in loading order.
    static const char* const kTableNames[kTables];

    // Loads every table "text/<name>._dt" under the data root whole into a
    // block tagged with its name; a table that cannot be read is logged and
    // stays null. Answers 1.
    int Init(CWindow& window);
    // Frees the tables.
    void Release();
    // The name and the icon of an item. The item tables' lookups are not
    // built yet: "" and icon 0, said once in the log.
    const char* GetItemName(uint32_t item);
    int32_t GetItemIcon(uint32_t item);

    void* m_apTable[kTables];
};
