// The bytes as an actor's action-script file: loaded into actor 3's record
// through the battle's loader (which checks the header against the bytes
// read), then every function the table can name is started. Every read must
// stay inside the record (asan). A record that loads is read. Each input
// gets a battle block built afresh, and what the last one left on the
// global object (listed windows, character textures) is given back first,
// so an input that fails fails alone as well.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "fuzz_battle_data.h"
#include "fuzz_input_read.h"

namespace {

constexpr uint32_t kScriptId = 0x100001; // "as00001"
constexpr int kActor = 3;

FuzzBattleData& Get()
{
    static FuzzBattleData s = MakeFuzzBattleData("as00001.dat");
    return s;
}

// The battle block of `f` built again over the same memory, every actor
// numbered and joined to its body.
CBattle& FreshBattle(FuzzBattleData& f)
{
    f.g->RemoveAllWindows();
    (void)f.g->ReleaseChrTex(0);
    f.battle->ReleaseBlocks();
    f.battle->~CBattle();
    std::memset(static_cast<void*>(f.battle), 0, sizeof(CBattle));
    f.battle = new (f.battle) CBattle();
    f.battle->m_pGlobal = f.g;
    for (int a = 0; a < CBattle::kActors; ++a) {
        f.battle->m_aChrWork[a].m_wNo = static_cast<uint16_t>(a);
        f.battle->m_aChrWork[a].m_pBody = &f.battle->m_aChrObj[a];
        f.battle->m_aChrObj[a].m_pWork = &f.battle->m_aChrWork[a];
    }
    return *f.battle;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBattleData& f = Get();
    f.Write(data, size);
    CBattle& battle = FreshBattle(f);
    BtChrWork* actor = &battle.m_aChrWork[kActor];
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
