// A map's ".ent" file comes from the data: the input is served through the
// file layer as the entry file of map "m3000", read by the entry-file loader
// into the exit table and the camera presets, and the trigger test then runs
// with the leader at each exit's centre, base and top. Each exit held must
// lie inside the table's block and the preset count inside the camera's
// table. A file the loader takes (it then holds an exit table) is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/field/camera_node_preset.h"
#include "game/scenario/stentry.h"
#include "system/file_cache.h"

namespace {

CGlobal* Start()
{
    CGlobal* g = StartFuzzGlobal();
    g->m_Window.SetDataRoot("./data/");
    static CameraNodePreset s_presets[kCameraNodePresets];
    g->m_Camera.SetNodeTable(s_presets, 0);
    g->m_Script.BindGlobal();
    g->m_Script.ClearJumpTable(&g->m_Script.m_ExitJump, &g->m_Script);
    g->m_Script.ClearJumpTable(&g->m_Script.m_ObjectJump, &g->m_Script);
    static ChrWork s_chr[8];
    static ObjectWork s_obj[8];
    g->m_SaveData.m_ChrWork = s_chr;
    g->m_SaveData.m_ObjectWork = s_obj;
    g->m_SaveData.m_ChrWorkNum = 8;
    g->m_SaveData.m_ObjectWorkNum = 8;
    return g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGlobal* g = Start();
    // The file layer finds a lent file by its base name.
    if (ClaimFileCacheSlot("m3000.ent", static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    CScript& script = g->m_Script;
    script.LoadEN2("m3000");
    ReleaseFileCacheSlot(0);
    MarkFuzzInputRead(script.m_pEntryTable != nullptr);
    if (g->m_Camera.m_nNodeCount > kCameraNodePresets) {
        std::abort();
    }
    CSSaveData& save = g->m_SaveData;
    ChrWork& leader = save.m_ChrWork[0];
    for (int j = 0; j < script.m_wEntryNum; ++j) {
        const STEntry* exit = script.GetExitRecord(j);
        if (exit == nullptr) {
            std::abort();
        }
        for (float lift : {0.0f, exit->m_fHeight}) {
            leader.m_afPos[0] = exit->m_afPos[0];
            leader.m_afPos[1] = exit->m_afPos[1];
            leader.m_afPos[2] = exit->m_afPos[2] + lift;
            save.m_Mode = 0;
            save.m_btLastExit = CScript::kNone;
            script.CheckTriggers();
        }
    }
    script.ReleaseEntryTable();
    return 0;
}
