/*
 * Pins down three mappings of the pack cache with tables of cases: from key, sub key and kind to a
 * file path, from the pack mode word to the kinds that may load, and from a cache slot to its
 * group of pack slots. The middle test writes real packs, so that the gate is seen in sizes and
 * requests too and not just in the predicate.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/cclm_builder.h"
#include "support/pack_cache_fixture.h"

namespace {

using CCCPathTest = PackCacheTest;

TEST_F(CCCPathTest, KindsBuildTheirPaths)
{
    // The "_2" of the name does not reach the path: the cases below expect plain a3002.
    constexpr uint32_t kA3002Sub2 = 0x21130022; // "a3002_2"
    struct Case {
        uint32_t key;
        uint16_t subKey;
        uint8_t kind;
        const char* path;
    };
    // A sub key of two characters is read low byte first: 0x4241 gives "_AB", 0x41 alone gives
    // "_A". Kind 9 shows five hex digits of the key, so 0x123456 loses its leading 1, while kind
    // 10 prints the key in decimal, 42 as 0042. Key 0xFFFF takes kind 4 out of the map folder and
    // names the file after the decimal sub key.
    const Case cases[] = {
        {0x30200ABC, 7, 0, "./data/cclm/battle2/b00abc07.bcc"},
        {0xABC, 35, 0, "./data/cclm/battle2/00abc034.bcc"},
        {0xABC, 7, 0, "./data/cclm/battle2/00abc007.bcc"},
        {kMapKey, 0, 1, "./data/cclm/map4/m3000.mc1"},
        {kMapKey, 0, 2, "./data/cclm/map4/m3000.mc2"},
        {kMapKey, 0, 3, "./data/cclm/map4/m3000.mc3"},
        {kMapKey, 0x4241, 3, "./data/cclm/map4/m3000_AB.mc3"},
        {kMapKey, 0x41, 3, "./data/cclm/map4/m3000_A.mc3"},
        {0xFFFF, 2003, 4, "./data/cclm/system/chr2003.mcc"},
        {kMapKey, 0, 4, "./data/cclm/map4/m3000.mcc"},
        {kMapKey, 37, 4, "./data/cclm/map4/m3000u11.mcc"},
        {kMapKey, 5, 5, "./data/cclm/map4/m3000u05.mce"},
        {kMapKey, 0, 6, "./data/cclm/map4/m3000.mcl"},
        {kMapKey, 0, 7, "./data/cclm/map4/m3000_zk.mcp"},
        {kMapKey, 1, 7, "./data/cclm/map4/m3000_zp.mcp"},
        {kMapKey, 0, 8, "./data/cclm/map4/m3000_zz.mcz"},
        {0x123456, 0, 9, "./data/cclm/battle1/ch23456.bcc"},
        {42, 0, 10, "./data/cclm/system/dt0042.dat"},
        {0, 0, 12, "./data/cclm/battle3/btsys2.bcc"},
        {0xABCDE, 0, 13, "./data/cclm/battle1/ccabcde.bcc"},
        {kA3002Sub2, 0, 1, "./data/cclm/map4/a3002.mc1"},
        {kA3002Sub2, 3, 4, "./data/cclm/map4/a3002u03.mcc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackPath(c.key, c.subKey, c.kind), c.path) << c.path;
    }
    // Kinds 11 and 14 have no path. The buffer keeps its old text and is still returned, so a
    // caller cannot tell this from the result being non-null.
    for (uint8_t kind : {uint8_t{11}, uint8_t{14}}) {
        char buffer[CCC::kPathSize] = "kept";
        EXPECT_STREQ(CCC::MakePackPath(buffer, 1, 1, kind), "kept") << int{kind};
    }
}

TEST_F(CCCPathTest, PackModeWordGatesEachKind)
{
    // A pack of every kind exists, so an allowed kind answers its size.
    for (uint8_t kind = 0; kind <= 13; ++kind) {
        if (kind != 11) {
            WriteOneEntryPack(kMapKey, 1, kind, "a.dat", "x");
        }
    }
    const uint32_t size = static_cast<uint32_t>(CCLmBuilder().Raw("a.dat", "x").Build().size());
    struct Case {
        uint32_t word;
        uint8_t kind;
        uint16_t subKey;
        bool allowed;
    };
    // Bit 0x2 opens kinds 0, 6, 9, 10, 12 and 13. Added to it, 0x8 opens kind 1 and kind 4 with
    // sub key 0, 0x100 opens kind 4 with sub key 1, 0x200 kind 5, 0x400 kind 8 and 0x800 kind 7.
    const Case cases[] = {
        {0x0, 0, 1, false},  {0x1, 9, 1, false},  {0x2, 0, 1, true},   {0x2, 6, 1, true},
        {0x2, 9, 1, true},   {0x2, 10, 1, true},  {0x2, 12, 1, true},  {0x2, 13, 1, true},
        {0x2, 1, 1, false},  {0x2, 2, 1, false},  {0x2, 3, 1, false},  {0x2, 4, 1, false},
        {0x2, 5, 1, false},  {0x2, 7, 1, false},  {0x2, 8, 1, false},  {0xA, 1, 1, true},
        {0xA, 4, 0, true},   {0xA, 4, 1, false},  {0x102, 4, 1, true}, {0x202, 5, 1, true},
        {0x402, 8, 1, true}, {0x802, 7, 1, true}, {kPackWord, 3, 1, true},
    };
    for (const Case& c : cases) {
        // GetPackSize and Request take no mode word, so it has to be set here, while IsKindAllowed
        // gets it as an argument.
        m_g->m_dwPackMode = c.word;
        EXPECT_EQ(CCC::IsKindAllowed(c.word, c.kind, c.subKey), c.allowed)
            << std::hex << c.word << " kind " << int{c.kind};
        // The packs were written with sub key 1, so the size can be compared for that sub key
        // alone.
        if (c.subKey == 1) {
            EXPECT_EQ(Ccc().GetPackSize(kMapKey, 1, c.kind), c.allowed ? size : 0u)
                << std::hex << c.word << " kind " << int{c.kind};
        }
        if (!c.allowed) {
            EXPECT_EQ(Ccc().Request(0, kMapKey, 1, size, false, 0, c.kind), -1);
            EXPECT_EQ(Ccc().GetSlotState(0), CCC::kFree);
        }
    }
}

TEST(CCCGroups, FileSlotGroupsByLayout)
{
    struct Case {
        int slot;
        int layout1;
        int layout0;
    };
    // Each row gives the slot, then its group under layout 1 and under layout 0. Slots outside 0
    // to 95 fall back to group 5, as does layout 2 for every slot listed.
    const Case cases[] = {{0, 5, 5},    {5, 6, 5},    {8, 7, 5},    {16, 8, 5},  {19, 10, 5},
                          {39, 10, 6},  {40, 10, 7},  {41, 10, 8},  {42, 10, 28}, {43, 10, 27},
                          {48, 10, 10}, {52, 27, 10}, {56, 28, 10}, {60, 29, 10}, {64, 30, 10},
                          {95, 31, 31}, {96, 5, 5},   {-1, 5, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(CCC::GetFileSlotGroup(c.slot, 1), c.layout1) << c.slot;
        EXPECT_EQ(CCC::GetFileSlotGroup(c.slot, 0), c.layout0) << c.slot;
        EXPECT_EQ(CCC::GetFileSlotGroup(c.slot, 2), 5) << c.slot;
    }
}

} // namespace
