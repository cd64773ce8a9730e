#pragma once

// What character movement takes from field parts not built yet. Each says
// once that it stood in.

#include <cstdint>

class CModelNode;

// The scene's animation entry of a monster character (speed in
// thousandths, a frame count at byte 3, frame numbers from byte 4); null
// until the scene's monster animation entries are read.
const uint8_t* MonsterAnimeEntry(int object, int anime);
// Keeps the ground material (step id) of the node under a party member for
// its footsteps.
void KeepStepMaterial(int member, const CModelNode* node);
// A new point of the party train's history (the leader moved).
void PushPartyTrainPoint();
