// The map data load of a scene: the map part, then the map's entry file,
// the scene's character textures and the map's effects.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/ccc.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"

namespace {

constexpr uint8_t kScenarioKind = 1;
// The same kind LoadSceneChrTex searches for, so both work on one pack.
constexpr uint8_t kMapChrKind = 4;
constexpr uint32_t kSceneBlockReserve = 1200;
constexpr uint32_t kSceneTotalReserve = 2000;
constexpr uint16_t kInUse = CCC::kForced;

} // namespace

int CScript::DataLoad(uint32_t id)
{
    CGlobal& g = *m_pGlobal;
    CCC& ccc = g.m_CCC;
    // The old table goes before the map loads, so a failed load returns 0 with the table already
    // released.
    ReleaseEntryTable();
    int32_t wasBusy = 0;
    if (LoadSceneMap(id, &wasBusy) == 0) {
        return 0;
    }
    const char* mapName = g.m_Map.m_szMapName;
    LoadEN2(mapName);
    LoadSceneChrTex(id);
    // The in-use flag is dropped only after LoadSceneChrTex has finished reading from this pack,
    // and before the compaction step below.
    ccc.ClearFlagsByKey(id, 0, kMapChrKind, kInUse);
    CallLoadingCallback(&g.m_Window);
    ccc.SetReserve(kSceneBlockReserve, kSceneTotalReserve);
    CompactionStep(ccc);

    g.LoadDeathEffects();
    g.m_EffectMngr.ReloadObjects(3);
    g.m_EffectMngr.LoadEPS(mapName, 0);
    // The busy state is cleared only if it was not set beforehand; otherwise it is left to whoever
    // set it.
    if (wasBusy == 0) {
        ClearLoadBusy();
    }

    const int scenarioSlot = ccc.FindSlot(id, 0, kScenarioKind);
    // The count only feeds the debug line; a scenario pack that isn't found gives 0 and doesn't
    // fail the load.
    const int files = scenarioSlot >= 0 ? g.m_PreLoader.ListPackSounds(scenarioSlot) : 0;
    g.m_StepEffect.SetMap(g.m_Map.m_apHitMesh, g.m_Map.m_nHitMesh);
    g.m_Se.SoundEffectPlay(72, 1, 2, 100, 0, 35, 0);
    DebugPrint("CScript::DataLoad() Done (mc1 SE %d)-------------------\n\n", files);
    return 1;
}
