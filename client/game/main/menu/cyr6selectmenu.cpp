#include "game/main/menu/cyr6selectmenu.h"

#include "game/main/cglobal.h"

namespace {

constexpr int kNoSound = 2;

} // namespace

void CYr6SelectMenu::PlayMenuSound(int32_t code, int32_t play)
{
    if (code != kNo) {
        CYr6Menu::PlayMenuSound(code, play);
        return;
    }
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_Se.SoundEffectPlay(kNoSound, 1, 0, 100, 0, 35, 0);
    }
}
