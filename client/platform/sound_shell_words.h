#pragma once

#include <cstdint>

// The game shell's words that the sound managers read (and, for the
// after-load state, change). The game shell owns them and keeps them
// current; the managers hold a pointer.
struct stSoundShellWords {
    uint32_t clockElapsed = 0;  // the game clock's elapsed time, ms
    uint16_t clockStep = 33;    // the length of the clock's last logic step, ms
    uint16_t optionWord = 0x10; // the system settings' option word; 0x10 = voices on
    uint8_t afterLoadState = 0; // the game scene's after-load state; 2 = map music still to choose
    uint8_t reinitMark = 0;     // set while the scenario engine re-initialises after a load
};
