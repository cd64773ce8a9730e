#pragma once

// What character movement takes from field parts not built yet. Each says
// once that it stood in.

#include <cstdint>

class CModelNode;

// Keeps the ground material (step id) of the node under a party member for
// its footsteps.
void KeepStepMaterial(int member, const CModelNode* node);
// A new point of the party train's history (the leader moved).
void PushPartyTrainPoint();
