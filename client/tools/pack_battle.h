#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pack tool's battle steps: the packs battles load.

// A battle action script's function pack, as the script step keeps it for
// the merge: the pack's path, the paths of its files, the function, and the
// group whose pack serves the function (-1 none) once it is merged.
struct stAnimeGroup {
    std::string name;
    std::vector<std::string> files;
    int16_t function = 0;
    int16_t alias = -1;
    bool merged = false;
};

// Capacities of the battle steps' lists and groups.
constexpr size_t kBattleListCapacity = 200;
constexpr size_t kBattleDataListCapacity = 1024;
constexpr size_t kGroupFiles = 128;

// Merges the groups of one script (sorted by their file count first): a
// group whose files another holds, or that lacks fewer than 3 of them, is
// served by that group's pack, which gains the files it lacked. A merge
// that would pass kGroupFiles is not made (logged). Answers the groups in
// their sorted order with their aliases as indexes into it.
std::vector<stAnimeGroup> MergeAnimeGroups(std::vector<stAnimeGroup> groups);

// Mode 0x08: per battle action script of "battle/dat" (the one `source`
// names when it is longer than 4 characters, else "as*.dat") one pack per
// function under `target`, merged where one function's pack serves another,
// and the alias table "%05x000.dtb" of the merges with its text twin.
void MakeBattleScriptPacks(const std::string& source, const std::string& target);

// Mode 0x10: the pack `target` of the battle data files of "battle/dat" whose
// names begin with 'm' or 'b', and the two system action scripts.
void MakeBattleDataPack(const std::string& root, const std::string& target);

// Mode 0x20: per battle field model of "map/battle" (the one `source` names
// when it has 4 characters or more) its flag file ".flg" and the pack
// "<target>/<field>.bcm" of its model, placement, grid and flag files.
void MakeBattleFieldPacks(const std::string& source, const std::string& root,
                          const std::string& target);

// Mode 0x40: per monster data file of "battle/dat" ("ms*.dat" unless `source`
// names one) the pack "<target>/ch%05x.bcc" of its action script's files,
// the script, its alias table, its face, its chips and its symbol texture.
void MakeMonsterPacks(const std::string& source, const std::string& target);
