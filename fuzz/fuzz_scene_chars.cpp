// A scene's main file from outside through scene entry's character work:
// the first byte picks the entry number (below 100 a record of the file,
// from 100 one of three exits), the rest is slot 0. A file that passes the
// load check is entered: the entry point sizes the works and places the
// party, the NPC and monster sections fill them, a battle return converts
// the move data again, and every monster's move data must stay inside the
// bytes given. A file that passes the load check is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/stentry.h"

namespace {

constexpr int32_t kArenaBytes = 64 * 1024 * 1024;

CGlobal* Global()
{
    static CGlobal* s_global = [] {
        CGlobal* g = FuzzGlobal(kArenaBytes);
        g->m_Camera.Init(&g->m_SaveData.m_Camera);
        g->m_SaveData.m_Party[0] = 0;
        for (int i = 1; i < CSSaveData::kPartySlots; ++i) {
            g->m_SaveData.m_Party[i] = CSSaveData::kNoMember;
        }
        return g;
    }();
    return s_global;
}

void Inside(const uint8_t* record, const std::vector<uint8_t>& file)
{
    if (record != nullptr &&
        (record < file.data() || record + scn::kMoveDataSize > file.data() + file.size())) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGlobal* g = Global();
    if (size < 1) {
        return 0;
    }
    std::vector<uint8_t> scene(data + 1, data + size);
    if (!scn::CheckFile(scene.data(), static_cast<uint32_t>(scene.size()), true, "slot 0")) {
        return 0;
    }
    MarkFuzzInputRead();
    CScript& script = g->m_Script;
    STEntry exits[3] = {};
    for (STEntry& exit : exits) {
        exit.m_mWorldToBox.SetIdentity();
        exit.m_wAngle = static_cast<uint16_t>(data[0] * 7);
    }
    script.m_pEntryTable = exits;
    script.m_wEntryNum = 3;
    script.m_apScript[0] = scene.data();
    script.m_anScriptSize[0] = static_cast<uint32_t>(scene.size());
    script.m_dwEntry = scn::kHeaderSize;
    script.m_bMoveDataOffsets = 0;
    const uint8_t* header = scene.data();
    const uint32_t list = header[scn::kModelList] | (header[scn::kModelList + 1] << 8);
    for (int i = 0; i < CScript::kModelIds; ++i) {
        script.m_anModelId[i] = -1;
        if (i < header[scn::kModelCount]) {
            const uint8_t* id = scene.data() + list + 4 * i;
            const auto model = static_cast<int32_t>(id[0] | id[1] << 8 | id[2] << 16 |
                                                    static_cast<uint32_t>(id[3]) << 24);
            script.m_anModelId[i] = model == 0 ? -1 : model;
        }
    }

    const int32_t entry = data[0] < 128 ? data[0] : 100 + (data[0] & 3);
    script.SetEntryPoint(entry, 0);
    script.PlayerSec();
    script.MonsterSec(1);
    script.MonsterSec(2);
    const CSSaveData& save = g->m_SaveData;
    if (save.m_ChrWorkNum != script.SceneChrCount() || save.m_FieldDrawValue != save.m_ChrWorkNum) {
        std::abort();
    }
    for (int chr = 0; chr < save.m_ChrWorkNum; ++chr) {
        Inside(script.GetMonsterMoveData(chr, 0), scene);
        Inside(script.GetMonsterMoveData(chr, 1), scene);
    }
    for (int i = 0; i < save.m_ChrWorkNum; ++i) {
        for (ScriptThread& thread : save.m_ObjectWork[i].m_aThread) {
            script.ClearThread(&thread);
        }
    }
    script.m_apScript[0] = nullptr;
    script.m_anScriptSize[0] = 0;
    script.m_pEntryTable = nullptr;
    script.m_wEntryNum = 0;
    return 0;
}
