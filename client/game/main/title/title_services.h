#pragma once

class CGlobal;

// What the title asks of its neighbours through one seam, so that tests
// can script it: the modal load of Continue (the save interface's answer:
// 2 when a game record waits in "lpSD2", 1 or less when cancelled or
// failed), the title's sound effects and the modal save of the system data
// after the settings changed.
struct TitleServices {
    int (*load)(CGlobal& global);
    void (*sound)(CGlobal& global, int sound);
    void (*saveSettings)(CGlobal& global);
};
// Null restores the save interface and the sound effect manager.
void SetTitleServices(const TitleServices* services);
int TitleLoadGame(CGlobal& global);
void TitleSaveSettings(CGlobal& global);
// Sound effect `sound` at volume 100; the press of the intro restarts it.
void TitleSound(CGlobal& global, int sound);
