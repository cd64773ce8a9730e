/*
 * Routes each title request to an installed callback, or to the game's own save and sound managers
 * when there is none. Each callback is tested separately, so a table may fill in just some of
 * them.
 */
#include "game/main/title/title_services.h"

#include "game/main/cglobal.h"
#include "game/main/savedata/save_interface.h"

namespace {

const TitleServices* s_services = nullptr;
constexpr int kSoundPress = 1;

} // namespace

void SetTitleServices(const TitleServices* services)
{
    // Only the pointer is kept, so the table must outlive its use here.
    s_services = services;
}

int TitleLoadGame(CGlobal& global)
{
    if (s_services != nullptr && s_services->load != nullptr) {
        return s_services->load(global);
    }
    return global.m_SaveData.Load(kSlotKindOrdinary | kSlotKindClear, 1);
}

void TitleSaveSettings(CGlobal& global)
{
    if (s_services != nullptr && s_services->saveSettings != nullptr) {
        s_services->saveSettings(global);
        return;
    }
    global.m_SaveData.SaveSystem(1, 0);
}

void TitleSound(CGlobal& global, int sound)
{
    if (s_services != nullptr && s_services->sound != nullptr) {
        s_services->sound(global, sound);
        return;
    }
    global.m_Se.SoundEffectPlay(sound, sound == kSoundPress ? 1 : 0, 0, 100, 0, 35, 0);
}
