#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The footstep census of the map models (mode 0x02) and the substitute
// lists of a scenario's event and character packs.

constexpr size_t kCensusCapacity = 1000;
constexpr size_t kSubstituteGroups = 256;
constexpr size_t kSubstituteLines = 128;
constexpr int kStepIds = 20;

// Appends to `paths` the path ("<folder>/<name>") of every file of the
// folder tree whose name contains `text`, walking subfolders whose names do
// not begin with '.', depth first, entries in name order. False (said on
// the console) when `capacity` paths would be passed; what fits is kept.
bool CollectFilesByName(std::vector<std::string>& paths, const std::string& folder,
                        const std::string& text, size_t capacity);

// Loads the map model `file` from `folder` and answers the distinct step ids
// of its "@CA" collision meshes (at most kStepIds); false when it does not
// load.
bool LoadMapStepIds(const std::string& folder, const std::string& file, std::vector<int32_t>& ids);

// Loads every map model under <root>/map (but those under "object" or
// "battle") and prints how many maps use each footstep id 0-19. False when
// a model does not load (the census ends there) or the table is full.
bool CountMapStepSounds();

// Finds the event and character list texts of `scn` whose lines another
// list text of the same kind holds whole, writes the substitutions to
// <root>/cclm/map4/<scn>.dtm (and its text twin <root>/cclm/dtm/<scn>dtm.txt,
// deleted when empty) and builds the packs of the others. False when a
// file could not be written or a group overflowed (said on the console).
bool MakeSubstituteList(const std::string& scn);
