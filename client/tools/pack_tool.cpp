#include "tools/pack_tool.h"

#include <cstring>

#include "system/debug_print.h"
#include "system/file_path_guard.h"
#include "tools/pack_battle.h"
#include "tools/pack_census.h"
#include "tools/pack_list.h"
#include "tools/pack_scenario.h"
#include "tools/pack_tool_result.h"

int32_t g_nToolMode;
char g_aszToolArg[3][kToolArgLength];
bool g_bPackToolSkipResident;
std::string g_strPackToolScenaName;
const CSeMgr* g_pPackToolSe;

namespace {

// A source shorter than this names no list text.
constexpr size_t kToolSourceMinimum = 4;

const char* Root()
{
    return g_aszToolArg[0];
}
const char* Source()
{
    return g_aszToolArg[1];
}
const char* Target()
{
    return g_aszToolArg[2];
}

void MakePackFromSource()
{
    MakePack_fromText(Source(), Root(), Target());
}

// Files of the resident list are wanted here: the step builds the packs
// that hold them.
void MakePackWithResidentFiles()
{
    g_bPackToolSkipResident = false;
    MakePack_fromText(Source(), Root(), Target());
    g_bPackToolSkipResident = true;
}

void BuildBattleScriptPacks()
{
    MakeBattleScriptPacks(Source(), Target());
}

void BuildBattleDataPack()
{
    MakeBattleDataPack(Root(), Target());
}

void BuildBattleFieldPacks()
{
    MakeBattleFieldPacks(Source(), Root(), Target());
}

void BuildMonsterPacks()
{
    MakeMonsterPacks(Source(), Target());
}

void CountStepSounds()
{
    CountMapStepSounds();
}

void AnalyzeScenariosOfSource()
{
    AnalyzeScenarios(Source());
}

struct stToolRow {
    int32_t bit; // 0: the row runs when the source names a list text
    const char* name;
    void (*run)();
    bool writesPacks = true;
    // The step writes into the target the command line names (a folder, or
    // for the battle data the pack): without one its packs would land at the
    // top of the file system.
    bool needsTarget = false;
};

// Tested in this order; the first row that applies runs alone.
constexpr stToolRow kToolRows[] = {
    {kToolBattleScripts, "MakeBattleScriptPacks", BuildBattleScriptPacks, true, true},
    {kToolBattleData, "MakeBattleDataPack", BuildBattleDataPack, true, true},
    {kToolBattleFields, "MakeBattleFieldPacks", BuildBattleFieldPacks, true, true},
    {kToolMonsters, "MakeMonsterPacks", BuildMonsterPacks, true, true},
    {kToolResidentText, "MakePack_fromText", MakePackWithResidentFiles},
    {kToolText, "MakePack_fromText", MakePackFromSource},
    {kToolStepSounds, "CountMapStepSounds", CountStepSounds, false},
    {kToolScenarioAnalysis, "AnalyzeScenarios", AnalyzeScenariosOfSource},
    {0, "MakePack_fromText", MakePackFromSource},
};

const stToolRow* ChooseRow()
{
    for (const stToolRow& row : kToolRows) {
        bool applies = row.bit != 0 ? (g_nToolMode & row.bit) != 0
                                    : std::strlen(Source()) >= kToolSourceMinimum;
        if (applies) {
            return &row;
        }
    }
    return nullptr;
}

void RunRow(const stToolRow* row)
{
    if (row == nullptr) {
        PackToolFailure("mode %d with the source \"%s\" chooses no step; nothing is written\n",
                        g_nToolMode, Source());
        return;
    }
    if (row->needsTarget && Target()[0] == '\0') {
        PackToolFailure("%s needs a target (the third word after the mode); nothing is written\n",
                        row->name);
        return;
    }
    const int failuresBefore = PackToolResult().failures;
    row->run();
    if (row->writesPacks && PackToolResult().packsWritten == 0) {
        // A failure the step said already is why: it is not counted again.
        if (PackToolResult().failures > failuresBefore) {
            PackToolPrint("%s wrote nothing\n", row->name);
        } else {
            PackToolFailure("%s wrote nothing\n", row->name);
        }
    }
}

} // namespace

bool PackToolChosen()
{
    return g_nToolMode != 0 || std::strlen(Source()) >= kToolSourceMinimum;
}

int PackToolMain()
{
    ResetPackToolResult();
    PackToolPrint("\n");
    PackToolPrint("※各種データが所定の場所にないと正常に動きません。\n");
    g_strPackToolScenaName.clear();
    g_bPackToolSkipResident = true;
    // The tool reads and writes the files its command line and lists name,
    // wherever they lie; the game's confinement comes back after the run.
    const bool wasOpen = ArePackToolPathsOpen();
    SetPackToolPathsOpen(true);

    RunRow(ChooseRow());

    SetPackToolPathsOpen(wasOpen);
    DebugPrint("\n\nにゃ。\n\n");
    // The tool shows no window, so there is no title to mark.
    const int failures = PackToolResult().failures;
    if (failures > 0) {
        PackToolPrint("%d failure%s: see the lines above\n", failures, failures == 1 ? "" : "s");
    }
    PackToolPrint("finished. \nplease input ENTER.\n");
    return failures > 0 ? 1 : 0;
}
