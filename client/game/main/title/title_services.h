#pragma once

class CGlobal;

// What the title asks of its neighbours through one seam, so that tests
// can script it: the modal load of Continue (the save interface's answer:
// 2 when a game record waits in "lpSD2", 1 or less when cancelled or
// failed) and the title's sound effects.
struct TitleServices {
    int (*load)(CGlobal& global);
    void (*sound)(CGlobal& global, int sound);
};
// Null restores the save interface and the sound effect manager.
void SetTitleServices(const TitleServices* services);
int TitleLoadGame(CGlobal& global);
// Sound effect `sound` at volume 100; the press of the intro restarts it.
void TitleSound(CGlobal& global, int sound);
