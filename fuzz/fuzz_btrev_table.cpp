// The bytes as "text/t_btrev._dt" of the harness's data root: loaded through
// the file layer as the game loads it, searched for a few ids and released;
// the search must end inside the records read. A table that loads is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_data_root.h"
#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/battle/cbtrevtable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)FuzzGlobal(16 * 1024 * 1024);
    static const FuzzDataRoot root;
    root.Write(CBtRevTable::kPath, data, size);
    CBtRevTable table{};
    table.Clear();
    MarkFuzzInputRead(table.Load((std::string("data/") + CBtRevTable::kPath).c_str()));
    for (uint32_t id : {0u, 1u, 0x123u, 0xFFFFFFFFu}) {
        BtRevRecord record{};
        (void)table.Find(&record, id);
    }
    table.Release();
    return 0;
}
