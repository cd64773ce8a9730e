#pragma once

#include <cstdint>

#include "game/main/camp/ccampbase.h"
#include "game/main/camp/ccamppicture.h"

class CMenuNum;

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
    // Sets a number entry up at (x, y) for a quantity between min and max,
    // starting at `initial` (-1: the maximum); the caller lists, opens and
    // runs it and reads m_nValue after a decision (answer 0).
    void AskQuantity(CMenuNum& menu, int32_t x, int32_t y, int32_t columns, int32_t min,
                     int32_t max, int32_t initial);

    // Shop states of the payment sound's rule.
    static constexpr uint8_t kStateSlots = 4;
    static constexpr uint8_t kStateSynthesis = 5;

    uint8_t m_bKind;         // the service of the shop's record (12: quartz and slots)
    uint8_t m_bState;        // the screen of the shop that runs
    uint8_t m_bPaySound = 1; // " Yes" sounds the payment; cleared around questions that pay nothing
    // The corvane picture of the quartz and slot services (kind 99).
    CCampPicture m_Picture;
};
