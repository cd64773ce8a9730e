#pragma once

#include "game/main/menu/cyr6window.h"

// The shop's Vyrite window: the party's seven Vyrite counts beside the
// goods shop, the workshop and the inn. It lives in an arena block
// "MyVyrite" while such a shop runs. Until the shop services fill it, it is
// the plain window: its frame only.
class CMyVyriteWindow : public CYr6Window {
public:
    // The shop's window while a goods shop, workshop or inn runs; null
    // otherwise.
    static CMyVyriteWindow* s_pShopWindow;
};
