#pragma once

#include <cstdint>

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"

class CMenuNum;

// What the shop's buying, selling and medal flows share: their sounds, the
// help line's text mode and the thunks that route window callbacks to the
// current shop.
namespace shop_flow {

constexpr int kSoundCancel = 2;
constexpr int kSoundRefusal = 3;
constexpr int kSoundEquip = 10;

void PlaySound(int n);
// The help line in plain-text mode with `text`.
void ShowHelpText(CGlobal& g, const char* text);
// The quantity entry of a list line: set up at (x, y) for 1 to `max`, the
// change callback `notify`, behind the shop's capture; listed, opened and
// run modally, then closed. The chosen value, or -1 when it was cancelled,
// refused or the program quits (a cancel by the entry's second line plays
// the cancel sound).
int32_t AskCount(CShopMenu& shop, int32_t x, int32_t y, int32_t max,
                 stWindowCallback::Handler notify);

// A window callback (owner: the global object) that calls a member of the
// current shop with the callback's item; nothing without a current shop.
template <void (CShopMenu::*Member)(int32_t)>
void ToShop(void* owner, int32_t, int32_t item, CYr6Window*)
{
    CShopMenu* shop = static_cast<CGlobal*>(owner)->m_pShopMenu;
    if (shop != nullptr) {
        (shop->*Member)(item);
    }
}

} // namespace shop_flow
