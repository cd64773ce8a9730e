/*
 * Checks the helpers that turn paths into lower-case name keys and compare such keys with
 * fixed-size name fields. Both slash kinds separate folders, and CP932 double-byte characters are
 * passed over whole, so a second byte that looks like a backslash or a capital is left alone.
 */
#include "system/file_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FileNames, NameKeysAndBaseNames)
{
    struct Case {
        const char* path;
        const char* key;
        const char* noExt;
    };
    const Case cases[] = {
        {"cclm/system/Sys.BCC", "sys.bcc", "sys"},
        {"a\\b\\C.d.E", "c.d.e", "c.d"},
        {"./data/NoExt", "noext", "noext"},
        {"dir.x/file", "file", "file"},
        {"folder/", "", ""},
        {"", "", ""},
        // CP932: 0x95 0x5C is one character, its second byte no separator;
        // 0x82 0x41 keeps its 'A'.
        {"\x95\x5C"
         "A.BIN",
         "\x95\x5C"
         "a.bin",
         "\x95\x5C"
         "a"},
        {"x/\x82\x41Q.DAT", "\x82\x41q.dat", "\x82\x41q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetBaseName(c.path), c.key) << c.path;
        EXPECT_EQ(GetBaseNameNoExt(c.path), c.noExt) << c.path;
    }
}

TEST(FileNames, LowerCasePathLeavesTheCallersTextAndFindsItsParts)
{
    const std::string path = "Data/Map.Dir/T_Map.ITP";
    size_t ext = 0;
    size_t base = 0;
    EXPECT_EQ(LowerCasePath(path, &ext, &base), "data/map.dir/t_map.itp");
    EXPECT_EQ(path, "Data/Map.Dir/T_Map.ITP");
    // "data/" and "map.dir/" take 5 + 8 = 13 characters; "t_map" puts the dot at 18. The dot in
    // the folder name does not count.
    EXPECT_EQ(base, 13u);
    EXPECT_EQ(ext, 18u);

    LowerCasePath("noext", &ext, &base);
    // Without an extension, ext is the length of the text.
    EXPECT_EQ(ext, 5u);
    EXPECT_EQ(base, 0u);
}

TEST(FileNames, ArrayFormsCutToFit)
{
    // Room for five characters and the closing zero.
    char small[6];
    GetBaseName(small, "dir/LongName.bin");
    EXPECT_STREQ(small, "longn");
    char room[32];
    GetBaseNameNoExt(room, "dir/LongName.bin");
    EXPECT_STREQ(room, "longname");
}

TEST(FileNames, KeysCompareWithinTheField)
{
    const char field[16] = {'a', 'b', 'c', '.', 'D', 'a', 't', 0};
    EXPECT_TRUE(NameKeyEquals("ABC.dat", field, 16));
    EXPECT_FALSE(NameKeyEquals("abc.da", field, 16));
    EXPECT_FALSE(NameKeyEquals("abc.datx", field, 16));

    // A field filled to its end is read no further than its size.
    char full[17];
    std::memset(full, 'q', sizeof(full));
    // The 'z' lies just past the 16-byte field, which has no closing zero. Reading on would make
    // the first comparison fail and the second succeed.
    full[16] = 'z';
    EXPECT_TRUE(NameKeyEquals(std::string(16, 'q'), full, 16));
    EXPECT_FALSE(NameKeyEquals(std::string(16, 'q') + "z", full, 16));
}
