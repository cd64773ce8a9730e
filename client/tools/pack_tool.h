#pragma once

#include <cstdint>
#include <string>

class CSeMgr;

// The developer tool mode, chosen on the command line: a console program
// that builds the pack lists and the packs from the loose data instead of
// running the game.
constexpr int kToolArgLength = 256;

// 0 runs the game; other values choose what the pack tool builds.
extern int32_t g_nToolMode;
// The tool's three argument texts (empty when not given): the data root, the
// source (a list text, a file pattern or a scenario) and the target (a pack
// name or a folder).
extern char g_aszToolArg[3][kToolArgLength];

// When set, the files named in the resident list "cclm/sysonmem.txt" under
// the root are left out of every list.
extern bool g_bPackToolSkipResident;
// The scenario whose two MC1 list texts exclude files from the lists being
// built; empty for no such check.
extern std::string g_strPackToolScenaName;
// Where the gatherers find sound-effect file names; null leaves sounds out.
extern const CSeMgr* g_pPackToolSe;

// Mode bits of "/MAKEPACK", one step each.
constexpr int32_t kToolScenarioAnalysis = 0x01;
constexpr int32_t kToolStepSounds = 0x02;
constexpr int32_t kToolBattleScripts = 0x08;
constexpr int32_t kToolBattleData = 0x10;
constexpr int32_t kToolBattleFields = 0x20;
constexpr int32_t kToolMonsters = 0x40;
constexpr int32_t kToolResidentText = 0x100;
constexpr int32_t kToolText = 0x200;

// Whether the command line chose the tool: a mode word, or a source of more
// than 3 characters.
bool PackToolChosen();

// Runs one step of the pack tool chosen by the mode word and the source, on
// the console (standard output). Answers the exit code: 0 when the step ran
// and wrote what it should, 1 when a listed file, a list text or a pack write
// failed or the step wrote nothing (the console says which).
int PackToolMain();
