#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "fuzz_data_root.h"
#include "fuzz_global.h"
#include "game/main/battle/cbattle.h"
#include "system/cpu.h"

// A battle block in the arena of the harness's global object (64 MB), on
// the harness's own data root; Write puts each input there as
// "battle/dat/<name>".
struct FuzzBattleData {
    CGlobal* g;
    CBattle* battle;
    const FuzzDataRoot* root;
    std::string name;

    void Write(const uint8_t* data, size_t size) const
    {
        root->Write("battle/dat/" + name, data, size);
    }
};

inline FuzzBattleData MakeFuzzBattleData(const char* name)
{
    static const FuzzDataRoot s_root;
    FuzzBattleData f{};
    f.g = FuzzGlobal(64 * 1024 * 1024);
    f.root = &s_root;
    f.name = name;
    f.g->m_Window.SetDataRoot(s_root.Path().c_str());
    void* block = CPU::NewBack(static_cast<int32_t>(sizeof(CBattle)), "CBATTLE");
    if (block == nullptr) {
        std::abort();
    }
    f.battle = new (block) CBattle();
    f.battle->m_pGlobal = f.g;
    return f;
}
