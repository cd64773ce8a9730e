/*
 * Builds small scene files byte by byte, loads them and checks how CScript finds functions,
 * markers, NPC and monster records in the loaded bytes. Lookups take a slot and a number or
 * offset, and a miss comes back as 0, 0xFFFF or null depending on the method. The last tests cover
 * lifetime: the system script has a slot that clearing a scene leaves alone, and Init and
 * SaveChrLoad reset the model ids.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/main/cglobal.h"
#include "support/scn_file_builder.h"
#include "support/scn_load_fixture.h"

namespace {

constexpr uint32_t kScene = 0x21530000;
constexpr uint32_t kSub = 0x21101000;

using ScnTables = ScnLoadTest;

TEST_F(ScnTables, FunctionStartsGiveLocalAndGlobalNumbers)
{
    ScnFileBuilder scene;
    // Each pair is the code and its fixed start. The gaps between the starts let the cases below
    // probe just before, on and after a boundary.
    scene.functions = {{{0x00}, 0x100}, {{0x00}, 0x180}, {{0x00}, 0x300}};
    scene.padTo = 0x400;
    WriteScn(kScene, scene.Build());
    ASSERT_EQ(Load(kScene), 1);
    const CScript& script = m_g->m_Script;
    EXPECT_EQ(script.GetFunctionAddr(0, 1), 0x180u);
    EXPECT_EQ(script.GetFunctionAddr(0, 3), 0u) << "past the table";
    EXPECT_EQ(script.GetFunctionAddr(2, 0), 0u) << "an empty slot";
    struct Case {
        uint32_t offset;
        int local;
        uint16_t global;
    };
    // An offset belongs to the last function that starts at or before it: 0x17F is still function
    // 0, 0x180 is function 1. There is no upper limit, so 0x5000 counts as function 2. Below the
    // first start, at 0xFF, the local lookup answers 2, the last function, while the global one
    // answers 0xFFFF; a caller that must notice a miss needs the global number.
    const Case cases[] = {
        {0x17F, 0, 1}, {0x180, 1, 2}, {0x5000, 2, 3}, {0xFFFFFFFE, 2, 3}, {0xFF, 2, 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(script.GetFunctionIndex(0, c.offset), c.local) << std::hex << c.offset;
        EXPECT_EQ(script.FindGlobalFunctionNo(0, c.offset), c.global) << std::hex << c.offset;
    }
    // The local lookup answers 0 here, which is also a valid function number.
    EXPECT_EQ(script.GetFunctionIndex(0, CScript::kNoPosition), 0);
    EXPECT_EQ(script.FindGlobalFunctionNo(0, CScript::kNoPosition), 0xFFFF);
    EXPECT_EQ(script.FindGlobalFunctionNo(6, 0x180), 0xFFFF);
    EXPECT_EQ(script.GetFunctionIndex(6, 0x180), 0);
}

TEST_F(ScnTables, GlobalNumbersCountTheLowerSlots)
{
    ScnFileBuilder scene;
    for (int i = 0; i < 10; ++i) {
        scene.Function({0x00});
    }
    scene.subFiles[0] = kSub;
    ScnFileBuilder sub;
    for (int i = 0; i < 4; ++i) {
        sub.Function({0x00});
    }
    WriteScn(kScene, scene.Build());
    WriteScn(kSub, sub.Build());
    ASSERT_EQ(Load(kScene), 1);
    // Global numbers start at 1 and run on through the slots: ten functions in slot 0, then local
    // 2 of slot 1 gives 10 + 2 + 1 = 13.
    EXPECT_EQ(m_g->m_Script.GetGlobalFunctionNo(1, 2), 13);
    EXPECT_EQ(m_g->m_Script.GetGlobalFunctionNo(0, 0), 1);
    EXPECT_EQ(m_g->m_Script.GetGlobalFunctionNo(6, 0), 0xFFFF);
}

TEST_F(ScnTables, MarkersRecordsAndMonsterMoveData)
{
    ScnFileBuilder scene;
    scene.Function({0x00});
    scene.npcs = {ScnNpcSpec{}, ScnNpcSpec{}};
    scene.monsters = {ScnMonsterSpec{}, ScnMonsterSpec{}};
    // The two move numbers are indexes into moveData, so the second one picks record 2 and skips
    // record 1.
    scene.monsters[0].move1 = 0;
    scene.monsters[0].move2 = 2;
    std::array<uint8_t, 12> record{};
    scene.moveData = {record, record, record};
    scene.moveData[2][0] = 0x77;
    scene.markers = {ScnMarkerSpec{}, ScnMarkerSpec{}};
    scene.markers[1].text = "Tower";
    scene.markers[1].kind = 81;
    ScnLayout at;
    WriteScn(kScene, scene.Build(&at));
    ASSERT_EQ(Load(kScene), 1);
    const CScript& script = m_g->m_Script;
    EXPECT_EQ(script.GetMapMarkerNum(), 2);
    EXPECT_STREQ(script.GetMapMarkerText(1), "Tower");
    // Marker records are 20 bytes apart and NPC records 28, so the second of each starts that far
    // into its table.
    EXPECT_EQ(script.GetMapMarker(1), script.m_apScript[0] + at.markers + 20);
    EXPECT_EQ(script.GetMapMarker(2), nullptr);
    EXPECT_EQ(script.GetMapMarkerText(-1), nullptr);
    EXPECT_EQ(script.GetNpcRecord(1), script.m_apScript[0] + at.npcs + 28);
    EXPECT_EQ(script.GetNpcRecord(2), nullptr);
    // Monsters are numbered after 8 fixed characters and the scene's NPCs: 8 + 2 = 10. The two
    // monsters are therefore 10 and 11, and both 9 and 12 must be refused.
    EXPECT_EQ(script.GetMonsterChrBase(), 10);
    EXPECT_EQ(script.GetMonsterMoveData(10, 0), script.m_apScript[0] + at.moveData);
    const uint8_t* second = script.GetMonsterMoveData(10, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second[0], 0x77);
    EXPECT_EQ(script.GetMonsterMoveData(9, 0), nullptr) << "an NPC";
    EXPECT_EQ(script.GetMonsterMoveData(12, 0), nullptr) << "past the monsters";
}

TEST_F(ScnTables, AFileWithoutMoveDataHasNone)
{
    ScnFileBuilder scene;
    scene.Function({0x00});
    scene.monsters = {ScnMonsterSpec{}};
    scene.monsters[0].move1 = 5; // no records: the header offset is 0
    WriteScn(kScene, scene.Build());
    ASSERT_EQ(Load(kScene), 1);
    // With no NPCs the first monster is character 8, so null comes from the lacking move data and
    // not from a wrong character number.
    EXPECT_EQ(m_g->m_Script.GetMonsterMoveData(8, 0), nullptr);
}

TEST_F(ScnTables, SystemScriptLoadsIntoSlot6AndOutlivesTheScene)
{
    ScnFileBuilder sys;
    sys.Function({0x00}).Function({0x00});
    const std::vector<uint8_t> file = sys.Build();
    m_folder.WriteFile("data/scena/00sys.bin", std::string(file.begin(), file.end()));
    ASSERT_EQ(m_g->m_Script.LoadSysScript(m_g->m_Window.MakeDataPath("scena/00sys.bin")), 1);
    EXPECT_EQ(m_g->m_Script.GetFunctionCount(CScript::kSysSlot), 2);
    // ClearScript drops the scene's files but keeps the system slot; only ReleaseSysScript empties
    // it.
    m_g->m_Script.ClearScript();
    EXPECT_NE(m_g->m_Script.m_apScript[CScript::kSysSlot], nullptr);
    m_g->m_Script.ReleaseSysScript();
    EXPECT_EQ(m_g->m_Script.m_apScript[CScript::kSysSlot], nullptr);
    EXPECT_EQ(m_g->m_Script.LoadSysScript("./data/scena/none.bin"), 0);
}

TEST_F(ScnTables, InitAndSaveChrLoadFreeTheModelIds)
{
    m_g->m_Script.m_anModelId[5] = 7;
    m_g->m_Script.SaveChrLoad();
    EXPECT_EQ(m_g->m_Script.m_anModelId[5], -1);
    // Set again because SaveChrLoad has just reset it to -1, the value of a free id; otherwise
    // Init's own reset would go untested.
    m_g->m_Script.m_anModelId[5] = 7;
    m_g->m_Script.m_nResult = 3;
    EXPECT_EQ(m_g->m_Script.Init(), 1);
    EXPECT_EQ(m_g->m_Script.m_anModelId[5], -1);
    EXPECT_EQ(m_g->m_Script.m_nResult, 0);
    EXPECT_EQ(m_g->m_Script.m_nPrevEntryNo, -1);
    EXPECT_EQ(m_g->m_Script.m_SaveData, &m_g->m_SaveData);
    EXPECT_EQ(m_g->m_Script.m_Se, &m_g->m_Se);
}

} // namespace
