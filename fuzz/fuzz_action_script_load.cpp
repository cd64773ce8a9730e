// The bytes as an actor's action-script file: loaded into actor 3's record
// through the battle's loader (which checks the header against the bytes
// read), then every function the table can name is started. Every read must
// stay inside the record (asan).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "fuzz_global.h"
#include "game/main/battle/cbattle.h"
#include "system/cpu.h"
#include "system/file_path_guard.h"

namespace {

constexpr uint32_t kScriptId = 0x100001; // "as00001"
constexpr int kActor = 3;

struct Fixture {
    CGlobal* g;
    CBattle* battle;
    std::string file;
};

Fixture& Get()
{
    static Fixture s = [] {
        Fixture f{};
        f.g = FuzzGlobal(64 * 1024 * 1024);
        char pattern[] = "/tmp/fuzz_action_script-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        const std::string root = std::string(pattern) + "/";
        if (::mkdir((root + "battle").c_str(), 0700) != 0 ||
            ::mkdir((root + "battle/dat").c_str(), 0700) != 0) {
            std::abort();
        }
        f.g->m_Window.SetDataRoot(root.c_str());
        SetDataRootFolder(root.c_str());
        f.file = root + "battle/dat/as00001.dat";
        void* block = CPU::NewBack(static_cast<int32_t>(sizeof(CBattle)), "CBATTLE");
        if (block == nullptr) {
            std::abort();
        }
        f.battle = new (block) CBattle();
        f.battle->m_pGlobal = f.g;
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
    Fixture& f = Get();
    FILE* out = std::fopen(f.file.c_str(), "wb");
    if (out == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, out) != size) {
        std::abort();
    }
    std::fclose(out);
    CBattle& battle = *f.battle;
    BtChrWork* actor = &battle.m_aChrWork[kActor];
    battle.ClearScriptRecord(kActor);
    if (!battle.LoadScriptRecord(kActor, kScriptId)) {
        return 0;
    }
    battle.LoadChrTextures(kActor, false);
    for (int32_t function = 0; function < 64; ++function) {
        battle.StopChrScript(actor, 255);
        battle.StartChrScript(actor, function, 0, function & 3);
    }
    battle.StopChrScript(actor, 255);
    return 0;
}
