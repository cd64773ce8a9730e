#pragma once

#include <cstdint>

#include "game/main/camp/ccampbase.h"

// A shop: the party list it shares with the camp menu and the kind of the
// shop's record. The global object points to it while a shop is open;
// nothing opens one until the shops are built.
class CShopMenu : public CCampBase {
public:
    uint8_t m_bKind; // the service of the shop's record (12: quartz and slots)
};
