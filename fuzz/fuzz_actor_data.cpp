// The bytes as an actor data file of the battle, read into an enemy slot
// of a battle block; every read must stay inside the bytes given (asan).
#include <cstddef>
#include <cstdint>

#include "fuzz_battle_data.h"
#include "fuzz_temp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzBattleData f = MakeFuzzBattleData("fuzz_actor_data", "ms00001.dat");
    WriteFuzzFile(f.file, data, size);
    (void)f.battle->ReadChrDataFile(1, 8);
    f.battle->ReleaseBlocks();
    return 0;
}
