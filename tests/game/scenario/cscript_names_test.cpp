/*
 * Checks both directions between scenario ids and file names: 0x21101002 splits into 21, 1 for the
 * letter a, 0100 and a suffix 2, giving a0100_2.
 */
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
        // The junk shows up if an id without a name leaves the buffer unwritten.
        char out[16] = "junk";
        EXPECT_STREQ(CScript::MakeScnFileName(c.id, out), c.name) << std::hex << c.id;
    }
}

TEST(CScriptNames, IdsOfNames)
{
    struct Case {
        const char* name;
        int32_t id;
    };
    // The suffix is dropped on the way back (t0100_3 gives the id of t0100), and the letter must
    // be lower case although hex digits may be either.
    const Case cases[] = {
        {"a0000", 0x21100000}, {"m3000", 0x21530000}, {"t0100_3", 0x21201000},
        {"t0100", 0x21201000}, {"x0100", -1},         {"T0100", -1},
        {"", -1},              {"eABcd", 0x216ABCD0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CScript::ScnNameToFileId(c.name), c.id) << c.name;
    }
    EXPECT_EQ(CScript::GetScnFileId("m30001234"), 0x21530000) << "only the first five characters";
    char out[16];
    EXPECT_STREQ(CScript::MakeScnFileName(0x21301232, out), "c0123_2");
    EXPECT_STREQ(CScript::MakeScnFileName(0x21100000, out), "a0000");
}

} // namespace
