#pragma once

#include <cstdint>
#include <string>

#include "tools/pack_list.h"
#include "tools/pack_scan.h"
#include "tools/pack_subevents.h"

struct ScriptThread;

// The character, talk and event packs of a scenario: the pack of its
// characters (".mcc"), one pack for all its talk functions ("_zz.mcz") and
// for every other function the list texts of its character part
// ("u<nn>.mcc.txt") and of its effect and sound part ("u<nn>.mce.txt").

constexpr size_t kPackSetPartCapacity = 256;

// What one gathering collects: characters and added files (part A),
// effects with their files, sounds and book files (part B), and the marks
// of the starts and branches it walked.
struct stPackSet {
    CPackList partA{kPackSetPartCapacity};
    CPackList partB{kPackSetPartCapacity};
    CScanMarks visited;

    void Clear();
};

// name = the character's texture name + ".itc"; path = (root + "/") + the
// folder of its kind ("monster/" for kind 9, "apl/" for 8, else "chr/") +
// name.
bool MakeChrTexturePath(std::string& path, std::string& name, const std::string& root, uint32_t id);

// Walks the thread as the scanner does and gathers the files its commands
// load into the pack set (read when a root is given, else paths only).
// 1 when a scene change or idle ended the walk (or a followed target), else 0.
int GatherEventFiles(ScriptThread* thread, const uint8_t* sceneRecord, uint32_t limit,
                     stPackSet& set, bool follow, const std::string& root);

// Builds the character and talk packs and the event list texts of `scn`
// under <root>/cclm/map4, in analysis mode over the buffers.
void MakeEventPacks(const std::string& scn, const ScenarioBuffers& buffers);
