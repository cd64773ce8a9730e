// The bytes as an actor data file of the battle, read into an enemy slot
// of a battle block; every read must stay inside the bytes given (asan). A
// file the reader takes is read.
#include <cstddef>
#include <cstdint>

#include "fuzz_battle_data.h"
#include "fuzz_input_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzBattleData f = MakeFuzzBattleData("ms00001.dat");
    f.Write(data, size);
    MarkFuzzInputRead(f.battle->ReadChrDataFile(1, 8) == 1);
    f.battle->ReleaseBlocks();
    return 0;
}
