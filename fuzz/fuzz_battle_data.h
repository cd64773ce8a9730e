#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "fuzz_global.h"
#include "game/main/battle/cbattle.h"
#include "system/cpu.h"
#include "system/file_path_guard.h"

// A battle block in the arena of the harness's global object (64 MB), on a
// fresh data root under /tmp (named after `stem`) that holds an empty
// "battle/dat/" folder; `file` is the path of `name` in that folder, where
// the harness writes each input.
struct FuzzBattleData {
    CGlobal* g;
    CBattle* battle;
    std::string file;
};

inline FuzzBattleData MakeFuzzBattleData(const char* stem, const char* name)
{
    FuzzBattleData f{};
    f.g = FuzzGlobal(64 * 1024 * 1024);
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    const std::string root = pattern + "/";
    if (::mkdir((root + "battle").c_str(), 0700) != 0 ||
        ::mkdir((root + "battle/dat").c_str(), 0700) != 0) {
        std::abort();
    }
    f.g->m_Window.SetDataRoot(root.c_str());
    SetDataRootFolder(root.c_str());
    f.file = root + "battle/dat/" + name;
    void* block = CPU::NewBack(static_cast<int32_t>(sizeof(CBattle)), "CBATTLE");
    if (block == nullptr) {
        std::abort();
    }
    f.battle = new (block) CBattle();
    f.battle->m_pGlobal = f.g;
    return f;
}
