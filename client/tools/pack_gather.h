#pragma once

#include <string>

class CPackList;

// Readers of the data files that name further files, for the pack lists:
// each adds the files it finds to a list, each after the duplicate and
// exclusion test (IsSkippedEntry). A named file that does not open is left
// out with a debug line.

// Adds one named file unless it is skipped; a file that does not open is
// left out with a debug line.
void AddGatheredFile(CPackList& list, const std::string& path);

// How deep child effects are followed.
constexpr int kEffectDepthLimit = 16;

// Adds an ".eff" file and what it uses: its textures (effect/texture), the
// models of its model tracks (effect/object), the sound effects of its tracks
// (se, ".vag") and its child effects, recursively. True when the effect is
// listed (now or before), false when its file does not open.
bool GatherEffectFiles(const std::string& effectPath, CPackList& list, const std::string& root,
                       int depth = 0);

// Adds the model (map/objects) of every object an ".op2" placement file places.
void GatherMapObjects(const std::string& op2Path, CPackList& list, const std::string& root);

// Adds every effect (effect/map) an ".eps" placement file places, with its files.
void GatherMapEffects(const std::string& epsPath, CPackList& list, const std::string& root);
