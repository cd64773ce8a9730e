/*
 * Checks how a battle loads its grid, map model, textures, units and map pack. Most tests write
 * small files into the data folder, start a battle and run a single loader, then compare the
 * battle's fields and the captured log. The parameterised test runs the whole sequence of
 * RequestMapPack, WaitMapPack and LoadBattleData, with loose files and with a pack. Files and the
 * choice of a packed map have to be in place before the loading calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "graphics/ctexmgr.h"
#include "support/battle_map_writer.h"
#include "support/battle_root_fixture.h"
#include "support/it3_chunk_builders.h"
#include "support/it3_writer.h"
#include "support/sample_battle.h"
#include "support/sample_scene.h"
#include "support/texture_writer.h"
#include "system/csafefile.h"
#include "system/log_capture.h"
#include "system/pack_cache_link.h"

namespace {

using BattleLoad = BattleRootTest;

TEST_F(BattleLoad, GridBoundsSkipClosedBorderLines)
{
    // The end values lie one past the last open line: {0, 16, 2, 17} means columns 0 to 15 and
    // rows 2 to 16. A fully closed grid gives 17 and 0, a first line behind the end, so a loop
    // over the range runs zero times.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*blocked)(int x, int z);
        int32_t bounds[4]; // first column, end column, first row, end row
    };
    const Case cases[] = {
        {"free", [](int, int) { return false; }, {0, 17, 0, 17}},
        {"first two rows and the last column",
         [](int x, int z) { return z < 2 || x == 16; },
         {0, 16, 2, 17}},
        {"all closed", [](int, int) { return true; }, {17, 0, 17, 0}},
        {"a ring",
         [](int x, int z) { return x == 0 || z == 0 || x == 16 || z == 16; },
         {1, 16, 1, 16}},
        {"a row with one open cell stays open",
         [](int x, int z) { return z == 0 && x != 8; },
         {0, 17, 0, 17}},
    };
    StartBattle({});
    for (const Case& c : cases) {
        const std::string bytes = WriteBmh(c.blocked);
        // Replaces header and cells together, so nothing of the previous case is left. The written
        // file must fit into m_abGridFile.
        std::memcpy(m_battle->m_abGridFile, bytes.data(), bytes.size());
        m_battle->CalcGridBounds();
        EXPECT_EQ(std::vector<int32_t>(m_battle->m_anGridBounds, m_battle->m_anGridBounds + 4),
                  std::vector<int32_t>(c.bounds, c.bounds + 4))
            << c.what;
    }
}

TEST_F(BattleLoad, GridFileIsReadOnlyForNamesOfMoreThanThreeCharacters)
{
    // A fully closed grid makes reading visible: the first column becomes 17 if the file was read
    // and stays 0 if it was not.
    const std::string full = WriteBmh([](int, int) { return true; });
    WriteData("map/battle/abc.bmh", full);
    WriteData("map/battle/abcd.bmh", full);
    StartBattle({});
    struct Case {
        const char* name;
        int32_t firstColumn;
    };
    // "abc" has a file but too short a name, "wxyz" a long enough name but no file. As "wxyz"
    // follows "abcd", it also shows that a failed read does not keep the closed grid loaded
    // before.
    const Case cases[] = {{"abc", 0}, {"abcd", 17}, {"wxyz", 0}};
    for (const Case& c : cases) {
        // A leftover value to be wiped. Byte 100 is cell data: 100 - 4 = 96 = 5 x 17 + 11, so row
        // 5, column 11.
        m_battle->m_abGridFile[100] = 7;
        const std::string log = Capture([&] { m_battle->LoadBattleMapHit(c.name); }).log;
        EXPECT_EQ(m_battle->m_anGridBounds[0], c.firstColumn) << c.name << "\n" << log;
        if (c.firstColumn == 0) {
            EXPECT_EQ(m_battle->m_abGridFile[100], 0) << c.name << ": an unread grid is all free";
        }
    }
}

TEST_F(BattleLoad, ShortOrMissingMapNamesLoadNoModel)
{
    StartBattle({});
    // A null line means that nothing is asked of the log for that name.
    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {{"ab", nullptr}, {"map/ab.it3", nullptr}, {"zzzz", "Load is Failed"}};
    for (const Case& c : cases) {
        int32_t answer = 0;
        const std::string log = Capture([&] { answer = m_battle->LoadBattleMap(c.name); }).log;
        // The loader answers 1 even without a model, so callers cannot tell from the answer
        // whether a map is there; m_pRoot shows it.
        EXPECT_EQ(answer, 1) << c.name;
        EXPECT_EQ(m_battle->m_BattleMap.m_pRoot, nullptr) << c.name;
        EXPECT_EQ(m_battle->m_BattleMap.m_nMapTex, 0) << c.name;
        if (c.line != nullptr) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
    }
}

TEST_F(BattleLoad, MapTextureListKeepsSixtyFourAndReleasesTheRest)
{
    // Six more than the 64 the list can hold.
    constexpr int kTextures = 70;
    std::vector<CMaterial> materials(kTextures);
    // One picture serves all files; only the names have to differ, since textures are looked up by
    // name.
    const std::string picture = WriteItp(1004, MakeTexturePicture(16, 16, 16, false));
    for (int i = 0; i < kTextures; ++i) {
        materials[i].InitFlags();
        // The names run from t00 to t69 and must match the .itp files written below, digit for
        // digit.
        std::snprintf(materials[i].m_tex1, sizeof(materials[i].m_tex1), "t%02d", i);
        WriteData("map/battle/t" + std::to_string(i / 10) + std::to_string(i % 10) + ".itp",
                  picture);
    }
    const std::vector<CVertex> vertices = {CVertex(0, 0, 0), CVertex(1, 0, 0), CVertex(0, 1, 0)};
    It3Writer model;
    model.Info("many").Chunk("MAT3", it3chunk::Materials(materials, false));
    model.PacksPerMaterial(vertices, {0, 1, 2}, kTextures);
    WriteData("map/battle/many.it3", std::string(model.Bytes().begin(), model.Bytes().end()));
    StartBattle({});
    // Textures are searched for in this folder, so it has to be set before the model is loaded.
    m_g->m_Window.SetTexDir(m_g->m_Window.MakeDataPath("map/battle"));
    const std::string log = Capture([&] { m_battle->LoadBattleMap("many"); }).log;
    ASSERT_NE(m_battle->m_BattleMap.m_pRoot, nullptr) << log;
    EXPECT_EQ(m_battle->m_BattleMap.m_nMapTex, 64) << log;
    EXPECT_NE(log.find("map texture count (LoadBattleMap): 64"), std::string::npos) << log;
    // Asks the texture manager itself instead of the battle's list. Textures that were merely left
    // off the list would still be held here, and the count would be 70.
    int held = 0;
    for (int i = 0; i < kTextures; ++i) {
        char key[8];
        std::snprintf(key, sizeof(key), "t%02d", i);
        held += m_g->m_TexMgr.FindSlot(key) >= 0 ? 1 : 0;
    }
    EXPECT_EQ(held, 64) << "the six slots the list cannot keep are released";
}

// The sample battle, loose and from the map pack.
class BattleLoadModes : public BattleRootTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BattleLoadModes, LoadsMapGridTexturesAndActors)
{
    const bool packed = GetParam();
    // Has to come before StartBattle and the request, which then find the map in a pack.
    if (packed) {
        UsePackedMap();
    }
    StartBattle({sample_scene::kEnemyId});
    int32_t answer = 0;
    bool registered = false;
    // The slot is looked at between the wait and the load because the load gives it up again. With
    // loose files the same calls run and the slot stays empty.
    m_log = Capture([&] {
                m_battle->RequestMapPack();
                m_battle->WaitMapPack();
                registered = CSafeFile::GetCCLmCount(4) > 0;
                answer = m_battle->LoadBattleData();
            }).log;
    ASSERT_EQ(answer, 1) << m_log;
    EXPECT_EQ(registered, packed) << "the map pack sits in file slot 4 during the load";
    EXPECT_EQ(CSafeFile::GetCCLmCount(4), 0) << "and is gone after it";
    EXPECT_NE(m_battle->m_BattleMap.m_pRoot, nullptr) << m_log;
    // The outermost line on each side is closed, as in the ring case of the bounds test.
    EXPECT_EQ(std::vector<int32_t>(m_battle->m_anGridBounds, m_battle->m_anGridBounds + 4),
              (std::vector<int32_t>{1, 16, 1, 16}));
    // Slots 0 to 3 hold shared textures, 4 + n the symbol of unit n, and 27 onwards the faces.
    // Note that slot 1 is "battle2" and slot 2 "battle1", not the other way round.
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_GE(m_battle->m_anTexSlot[slot], 0) << slot;
    }
    EXPECT_EQ(m_battle->m_anTexSlot[1], m_g->m_TexMgr.FindSlot("battle2"));
    EXPECT_EQ(m_battle->m_anTexSlot[2], m_g->m_TexMgr.FindSlot("battle1"));
    EXPECT_EQ(m_battle->m_anTexSlot[3], m_g->m_TexMgr.FindSlot("tile"));
    EXPECT_EQ(m_battle->m_nTexNumbers, m_g->m_TexMgr.FindSlot("number"));
    EXPECT_GE(m_battle->m_nTexNumbers, 0);
    // Two party members and the one enemy, which takes the first enemy slot, 8.
    for (const int actor : {0, 1, 8}) {
        EXPECT_FALSE(m_battle->m_aChrWork[actor].IsEmptySlot()) << actor << "\n" << m_log;
        EXPECT_GE(m_battle->m_anTexSlot[4 + actor], 0) << "symbol of " << actor;
        EXPECT_TRUE(m_battle->m_aScript[actor].m_aThread[0].IsRunning())
            << "function 0 of " << actor << " idles on thread 0";
    }
    EXPECT_GE(m_battle->m_anTexSlot[27], 0) << "face of character 0";
    EXPECT_GE(m_battle->m_anTexSlot[28], 0) << "face of character 1";
    // With only two characters in the party, the third face has no texture and keeps -1.
    EXPECT_EQ(m_battle->m_anTexSlot[29], -1);
    for (const BtChrObj& body : m_battle->m_aChrObj) {
        EXPECT_EQ(body.m_pModelRoot, nullptr) << "no polygon enemy, no polygon model";
    }
    if (packed) {
        EXPECT_NE(m_log.find("BCM(0x"), std::string::npos) << m_log;
    }
}

// The prefixes keep the two runs apart in the test names, so a failure shows at once whether files
// or pack were used.
INSTANTIATE_TEST_SUITE_P(Loose, BattleLoadModes, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Packed, BattleLoadModes, ::testing::Values(true));

TEST_F(BattleLoad, PolygonEnemiesGetTheirFixedModels)
{
    // Borrows a valid model from the sample map, since any loadable .it3 will do for this test. If
    // the map held several, the last would be used.
    const std::string model = [] {
        std::string bytes;
        for (const auto& [name, data] : sample_battle::MapFiles()) {
            if (name.ends_with(".it3")) {
                bytes = data;
            }
        }
        return bytes;
    }();
    // The folder follows the enemy's id, but the file in it carries a number 50 higher: 89900
    // loads ch89950 and 89800 loads ch89850.
    WriteData("monster/ch89900/ch89950.it3", model);
    WriteData("monster/ch89800/ch89850.it3", model);
    // Enemies fill the slots from 8 in list order, so the two polygon enemies are units 9 and 10,
    // and the ordinary one in slot 8 must stay without a model.
    StartBattle({sample_scene::kEnemyId, 0x30089900, 0x30089800});
    ASSERT_EQ(LoadBattle(), 1) << m_log;
    EXPECT_EQ(m_battle->m_aChrObj[8].m_pModelRoot, nullptr);
    for (const int actor : {9, 10}) {
        const BtChrObj& body = m_battle->m_aChrObj[actor];
        EXPECT_NE(body.m_pModelRoot, nullptr) << actor << "\n" << m_log;
        EXPECT_EQ(body.m_wFlags2 & 0x40, 0x40) << actor;
    }
    EXPECT_NE(m_log.find("LoadPolyChr(9): \"monster/ch89900/ch89950.it3\""), std::string::npos)
        << m_log;
}

TEST_F(BattleLoad, AMapPackThatNeverArrivesIsGivenUpAfterFiveSeconds)
{
    StartBattle({});
    m_battle->m_nMapPackState = 1; // requested, no callback
    // An empty sleep lets the five-second limit run out without really waiting.
    SetPackWaitSleep([] {});
    // Starts as true, so the check below only passes if WaitMapPack returned false.
    bool arrived = true;
    const std::string log = Capture([&] { arrived = m_battle->WaitMapPack(); }).log;
    // Restored right after the call, because the hook is set through a free function and would
    // otherwise reach into later tests.
    SetPackWaitSleep(nullptr);
    EXPECT_FALSE(arrived);
    EXPECT_NE(log.find("did not arrive within 5 s"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_pMapPackKeep, nullptr);
}

} // namespace
