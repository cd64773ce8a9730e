#pragma once

// The battle core. Only the preloader's call is here so far.
class CBattle {
public:
    // Hands the data path of every battle pack the battle set-up names to
    // the sound-bank load. Until the battle set-up exists it names none:
    // logs that once. Answers 0.
    static int PreloadBattlePacks(int mode);
};
