#pragma once

struct PartyParameter;

// The battle core. Only the calls other subsystems make are here so far.
class CBattle {
public:
    // Hands the data path of every battle pack the battle set-up names to
    // the sound-bank load. Until the battle set-up exists it names none:
    // logs that once. Answers 0.
    static int PreloadBattlePacks(int mode);
    // The parameter record of a battle actor the battle accepts, inside the
    // battle block. Until the battle exists there is none: logs that once and
    // answers null.
    static PartyParameter* GetActorParameter(int actor);
};
