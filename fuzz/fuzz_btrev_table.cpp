// The bytes as "text/t_btrev._dt": loaded, searched for a few ids and
// released; the search must end inside the records read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_global.h"
#include "fuzz_temp_file.h"
#include "game/main/battle/cbtrevtable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)FuzzGlobal(16 * 1024 * 1024);
    static const std::string path = FuzzTempPath("fuzz_btrev_table");
    WriteFuzzFile(path, data, size);
    CBtRevTable table{};
    table.Clear();
    (void)table.Load(path.c_str());
    for (uint32_t id : {0u, 1u, 0x123u, 0xFFFFFFFFu}) {
        BtRevRecord record{};
        (void)table.Find(&record, id);
    }
    table.Release();
    return 0;
}
