#pragma once

#include <cstdint>

#include "game/main/camp/ccampbase.h"

// A shop: the party list it shares with the camp menu and the kind of the
// shop's record. The global object points to it while a shop is open;
// nothing opens one until the shops are built.
class CShopMenu : public CCampBase {
public:
    static constexpr int kRecordKind = 2; // the byte of a shop record that holds its kind

    // Loads the shop table. Until the shop table's loader is built it logs
    // once and leaves the table unloaded; answers whether a table is held.
    int Init();
    // Shop n's record; while no table is held, a blank record of kind 0.
    const uint8_t* GetShopRecord(int n) const;
    void FreeShopTable();

    uint8_t m_bKind; // the service of the shop's record (12: quartz and slots)
};
