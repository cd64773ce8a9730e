#pragma once

#include <string>
#include <vector>

// The fuzz harnesses' seeds that the tests' writers make: one valid file of
// the format each harness reads, as the harness takes it (a harness that
// picks its reader by a leading byte gets that byte in front).
struct FuzzSeed {
    std::string harness; // the corpus folder: fuzz_<harness>
    std::string name;
    std::string bytes;
};

// The text tables and settings files.
std::vector<FuzzSeed> TableSeeds();
// The battle's data files and the battle harnesses' own inputs.
std::vector<FuzzSeed> BattleSeeds();
// Save files, packs, pack tool inputs, scenario code and sound records.
std::vector<FuzzSeed> FileSeeds();
