// The bytes as an actor's action-script file: loaded into actor 3's record
// through the battle's loader (which checks the header against the bytes
// read), then every function the table can name is started. Every read must
// stay inside the record (asan). A record that loads is read.
#include <cstddef>
#include <cstdint>

#include "fuzz_battle_data.h"
#include "fuzz_input_read.h"

namespace {

constexpr uint32_t kScriptId = 0x100001; // "as00001"
constexpr int kActor = 3;

FuzzBattleData& Get()
{
    static FuzzBattleData s = [] {
        FuzzBattleData f = MakeFuzzBattleData("as00001.dat");
        for (int a = 0; a < CBattle::kActors; ++a) {
            f.battle->m_aChrWork[a].m_wNo = static_cast<uint16_t>(a);
            f.battle->m_aChrWork[a].m_pBody = &f.battle->m_aChrObj[a];
            f.battle->m_aChrObj[a].m_pWork = &f.battle->m_aChrWork[a];
        }
        return f;
    }();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBattleData& f = Get();
    f.Write(data, size);
    CBattle& battle = *f.battle;
    BtChrWork* actor = &battle.m_aChrWork[kActor];
    battle.ClearScriptRecord(kActor);
    if (!battle.LoadScriptRecord(kActor, kScriptId)) {
        return 0;
    }
    MarkFuzzInputRead();
    battle.LoadChrTextures(kActor, false);
    for (int32_t function = 0; function < 64; ++function) {
        battle.StopChrScript(actor, 255);
        battle.StartChrScript(actor, function, 0, function & 3);
    }
    battle.StopChrScript(actor, 255);
    return 0;
}
