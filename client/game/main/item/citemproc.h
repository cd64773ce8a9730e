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
    // The name of place n of the town table, the place's shop kind in the
    // byte after its end; null past the table. The town lookup comes with
    // the item layer: until then it says so once and answers null.
    const char* GetTownName(int32_t n) const;

    void* m_apTable[kTables];
};
