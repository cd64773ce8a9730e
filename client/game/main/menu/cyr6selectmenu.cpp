/*
 * Picks the sound of the yes/no menu before the list menu's rules apply. kNo, and kYes while a
 * shop menu exists, ignore both play and the sound mask; other cases go on to
 * CYr6Menu::PlayMenuSound.
 */
#include "game/main/menu/cyr6selectmenu.h"

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"

namespace {

constexpr int kNoSound = 2;
constexpr int kSynthesisSound = 21;
constexpr int kSlotsSound = 22;
constexpr int kPaymentSound = 20;

} // namespace

void CYr6SelectMenu::PlayMenuSound(int32_t code, int32_t play)
{
    if (m_pGlobal == nullptr) {
        return;
    }
    int sound = -1;
    if (code == kNo) {
        sound = kNoSound;
    } else if (code == kYes && m_pGlobal->m_pShopMenu != nullptr) {
        sound = ShopYesSound(*m_pGlobal->m_pShopMenu);
    } else {
        CYr6Menu::PlayMenuSound(code, play);
        return;
    }
    // -1 from ShopYesSound means silence; it does not fall back to the list menu's decide sound.
    if (sound >= 0) {
        m_pGlobal->m_Se.SoundEffectPlay(sound, 1, 0, 100, 0, 35, 0);
    }
}

int CYr6SelectMenu::ShopYesSound(const CShopMenu& shop)
{
    if (shop.m_bState == CShopMenu::kStateSynthesis) {
        return kSynthesisSound;
    }
    if (shop.m_bState == CShopMenu::kStateSlots) {
        return kSlotsSound;
    }
    return shop.m_bPaySound != 0 ? kPaymentSound : -1;
}
