/*
 * Plays the shop's sounds, sets its help line and asks for a quantity in a nested modal menu. That
 * menu is a local of AskCount, so once listed it is closed, run until closed and destroyed before
 * the function returns.
 */
#include "game/main/shop/shop_flow.h"

#include "game/main/menu/cmenunum.h"
#include "game/scenario/script_sound.h"

namespace shop_flow {

namespace {

constexpr uint8_t kTextHelp = 4;
constexpr int32_t kDigitColumns = 4;
// The quantity entry's second line: leave without a number.
constexpr int kCancelLine = 1;

} // namespace

void PlaySound(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

void ShowHelpText(CGlobal& g, const char* text)
{
    g.m_InfoWindow.SetHelpMode(kTextHelp);
    g.m_InfoWindow.SetText(text);
}

int32_t AskCount(CShopMenu& shop, int32_t x, int32_t y, int32_t max,
                 stWindowCallback::Handler notify)
{
    CGlobal& g = *shop.m_pGlobal;
    CMenuNum menu;
    shop.AskQuantity(menu, x, y, kDigitColumns, 1, max, 1);
    if (menu.m_ == nullptr) {
        return -1;
    }
    menu.m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    menu.m_->m_Notify = {notify, &g};
    menu.Open(1);
    g.AddWindow(&menu, 0, 1);
    const int answer = g.RunMenuModal(&menu, 1, 0, 0, 0, 0, 0);
    // Read before Close and Destroy, while the menu still holds the chosen number.
    const int32_t value = menu.m_nValue;
    menu.Close();
    g.RunWindowModal(&menu, 0, 0, 0);
    menu.Destroy();
    if (answer == kCancelLine) {
        PlaySound(kSoundCancel);
    }
    // Tested after the closing run, so a quit during that run also discards the number.
    if (g.m_Window.m_quit != 0 || answer != 0) {
        return -1;
    }
    return value;
}

} // namespace shop_flow
