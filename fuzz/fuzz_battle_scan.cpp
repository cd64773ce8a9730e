// Any bytes as a battle action script, scanned by the pack tool's battle
// script scanner for its first functions into a small list on one tool
// battle (the files the script names are missing). The list stays within
// its capacity and the decode-only flag is 0 after every scan. A script
// whose table holds its first function is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_input_read.h"
#include "game/main/battle/cbattle.h"
#include "system/cpu.h"
#include "system/file_system.h"
#include "tools/pack_battle_scan.h"
#include "tools/pack_list.h"

namespace {

constexpr size_t kFuzzListCapacity = 16;
constexpr uint32_t kFunctions = 4;

CToolBattle& Battle()
{
    static CToolBattle* battle = [] {
        if (CPU::Init(16 * 1024 * 1024) == 0) {
            std::abort();
        }
        FileSystemInit();
        return new CToolBattle();
    }();
    return *battle;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattle& battle = Battle().Get();
    const std::vector<uint8_t> script(data, data + size);
    uint16_t entry = 0;
    MarkFuzzInputRead(BattleFunctionEntry(script, 0, &entry));
    for (uint32_t function = 0; function < kFunctions; ++function) {
        CPackList list(kFuzzListCapacity);
        ScanBattleScript("data", function, script, battle, list);
        if (list.Count() > kFuzzListCapacity || battle.m_bDecodeOnly != 0) {
            std::abort();
        }
    }
    return 0;
}
