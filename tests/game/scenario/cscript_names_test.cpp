#include <gtest/gtest.h>

#include "game/scenario/cscript.h"

namespace {

TEST(CScriptNames, ScenarioFileNamesOfIds)
{
    struct Case {
        uint32_t id;
        const char* name;
    };
    const Case cases[] = {
        {0x21530000, "m3000"},  {0x21101002, "a0100_2"}, {0x2100ABC0, "00abc"},
        {0x216FFFFF, "effff_f"}, {0x21700000, ""},        {0x21F00010, ""},
    };
    for (const Case& c : cases) {
        char out[16] = "junk";
        EXPECT_STREQ(CScript::MakeScnFileName(c.id, out), c.name) << std::hex << c.id;
    }
}

} // namespace
