/*
 * Tests the loading of a scene's script files into the slots of CScript. The tests build scenario
 * files in memory, write them loose or into a pack, call Load and then look at the slots, the
 * heaps, the log and the assertion boxes. Slot 0 takes the scene's own file, whose header lists up
 * to several more, which go to the slots from 1 on. A file that is absent or fails its bounds
 * checks makes Load answer 0, and the tests pin down what stays loaded then. The last test covers
 * the way back, when an entry is abandoned after its files are in.
 */
#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "support/scn_file_builder.h"
#include "support/scn_load_fixture.h"
#include "system/cpu.h"
#include "system/handheld_calls.h"

namespace {

constexpr uint32_t kScene = 0x21530000; // m3000

// The number is placed one hex digit up: SubId(2) is 0x21101020, which loads as a0102.bin.
uint32_t SubId(int n)
{
    return 0x21101000u + static_cast<uint32_t>(n) * 0x10u; // a0100 ...
}

// The two functions matter to the pack test, which tells the scene's file from the listed one by
// its function count.
ScnFileBuilder Scene()
{
    ScnFileBuilder scene;
    scene.id = kScene;
    scene.Function({0x00}).Function({0x01, 0x00});
    return scene;
}

using ScriptLoad = ScnLoadTest;

TEST_F(ScriptLoad, AHeaderListingNoFilesLoadsSlot0Only)
{
    ScnFileBuilder scene = Scene();
    scene.modeBits = 0x40;
    // The 0 in the middle shows that an empty id keeps its place: 0x5678 stays at index 2 and does
    // not move up.
    scene.models = {0x1234, 0, 0x5678};
    const std::vector<uint8_t> file = scene.Build();
    WriteScn(kScene, file);
    std::string log;
    ASSERT_EQ(Load(kScene, &log), 1) << log;
    const CScript& script = m_g->m_Script;
    ASSERT_NE(script.m_apScript[0], nullptr);
    EXPECT_EQ(script.m_anScriptSize[0], file.size());
    EXPECT_EQ(std::vector<uint8_t>(script.m_apScript[0], script.m_apScript[0] + file.size()), file);
    for (int slot = 1; slot < CScript::kScriptSlots; ++slot) {
        EXPECT_EQ(script.m_apScript[slot], nullptr) << slot;
    }
    EXPECT_NE(m_g->m_SaveData.TestMode(0x40), 0u) << "the header's mode bits are set";
    EXPECT_EQ(script.m_anModelId[0], 0x1234);
    EXPECT_EQ(script.m_anModelId[1], -1) << "a model id 0 is none";
    EXPECT_EQ(script.m_anModelId[2], 0x5678);
    EXPECT_EQ(script.m_anModelId[3], -1);
    // Entry 0 follows straight after the header, 84 bytes into the slot.
    EXPECT_EQ(script.GetEntry(), script.m_apScript[0] + 84);
}

TEST_F(ScriptLoad, ReserveBudgetTakesSlot0AndThreeFilesAndClearScriptReturnsEach)
{
    ScnFileBuilder scene = Scene();
    // Sizes are chosen against the reserve's 81,920 bytes: slot 0 and three files take 70,000, and
    // a fourth file would need 90,000. Slots 0 to 3 therefore give the mask 0x0F, and slots 4 and
    // 5 go to the general heap.
    scene.padTo = 10000;
    for (int i = 0; i < 5; ++i) {
        scene.subFiles[i] = SubId(i);
        ScnFileBuilder sub;
        sub.Function({0x00});
        sub.padTo = 20000;
        WriteScn(SubId(i), sub.Build());
    }
    WriteScn(kScene, scene.Build());
    // Both figures are taken before the load, so that ClearScript can be checked to bring each
    // heap back to exactly where it was.
    const int32_t reserveFree = m_g->m_Window.m_reserveHeap.m_freesize;
    const int32_t blocks = CPU::sm_totalcount;
    std::string log;
    ASSERT_EQ(Load(kScene, &log), 1) << log;
    EXPECT_EQ(m_g->m_Script.m_btReserveMask, 0x0F) << "10,000 + 3 x 20,000 fit the 81,920 bytes";
    EXPECT_EQ(CPU::sm_totalcount, blocks + 2) << "slots 4 and 5 in the general heap";
    EXPECT_NE(log.find("load script No3-./data/scena/a0102.bin - success! - ReserveNew"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("load script No4-./data/scena/a0103.bin - success! - CPU::New"),
              std::string::npos);
    m_g->m_Script.ClearScript();
    EXPECT_EQ(m_g->m_Window.m_reserveHeap.m_freesize, reserveFree);
    EXPECT_EQ(CPU::sm_totalcount, blocks);
    EXPECT_EQ(m_g->m_Script.m_btReserveMask, 0);
    EXPECT_EQ(m_g->m_Script.m_apScript[4], nullptr);
}

TEST_F(ScriptLoad, FilesServedFromAPackLoadAsLooseOnes)
{
    ScnFileBuilder scene = Scene();
    scene.subFiles[0] = SubId(0);
    ScnFileBuilder sub;
    sub.Function({0x00}).Function({0x00}).Function({0x00});
    PackScn({{kScene, scene.Build()}, {SubId(0), sub.Build()}});
    std::string log;
    ASSERT_EQ(Load(kScene, &log), 1) << log;
    // Two functions belong to the scene and three to the listed file, so the counts also prove
    // that each file reached its own slot.
    EXPECT_EQ(m_g->m_Script.GetFunctionCount(0), 2);
    EXPECT_EQ(m_g->m_Script.GetFunctionCount(1), 3);
}

TEST_F(ScriptLoad, AMissingListedFileRaisesItsAssertionsAndAnswers0)
{
    ScnFileBuilder scene = Scene();
    scene.subFiles[0] = SubId(0);
    scene.subFiles[1] = SubId(1);
    ScnFileBuilder sub;
    sub.Function({0x00});
    WriteScn(SubId(0), sub.Build());
    WriteScn(kScene, scene.Build());
    std::string log;
    EXPECT_EQ(Load(kScene, &log), 0);
    // Two boxes for one file: the first for the file not being found, the second for the load
    // failing because of it. The check is fatal since the lines below index both.
    ASSERT_EQ(s_boxes.size(), 2u) << log;
    EXPECT_NE(s_boxes[0].find("load script No2-./data/scena/a0101.bin not found!"),
              std::string::npos)
        << s_boxes[0];
    EXPECT_NE(s_boxes[1].find("load script No2-./data/scena/a0101.bin - failed!"),
              std::string::npos)
        << s_boxes[1];
    EXPECT_NE(m_g->m_Script.m_apScript[1], nullptr) << "the files already loaded stay";
}

TEST_F(ScriptLoad, AMissingSlot0Answers0)
{
    std::string log;
    EXPECT_EQ(Load(kScene, &log), 0);
    EXPECT_NE(log.find("cannot open [./data/scena/m3000.bin]"), std::string::npos) << log;
    // A missing scene file is only logged, unlike a missing listed file, which raises boxes.
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(ScriptLoad, CorruptFilesAreRefused)
{
    // One record of each kind, so that each table the cases below damage really exists in the
    // file.
    ScnFileBuilder scene = Scene();
    scene.npcs = {ScnNpcSpec{}};
    scene.monsters = {ScnMonsterSpec{}};
    scene.moveData = {{}, {}};
    scene.monsters[0].move2 = 1;
    scene.markers = {ScnMarkerSpec{}};
    scene.triggers = {ScnTriggerSpec{}};
    scene.actionPoints = {ScnActionPointSpec{}};
    scene.models = {1, 2};
    // Build fills in where it put the tables, which lets the cases damage a field inside a record
    // without fixed offsets.
    ScnLayout at;
    const std::vector<uint8_t> good = scene.Build(&at);
    const auto size = static_cast<uint32_t>(good.size());
    struct Case {
        const char* what;
        uint32_t offset;
        uint32_t value;
        int width;
    };
    // Each row overwrites one field, of `width` bits, with a value that leads outside the file.
    // Several miss narrowly: an NPC table starting at size - 27 has 27 bytes left, too few for its
    // one record, and a function table at size - 4 has room for one 4-byte start where two are
    // needed.
    const Case cases[] = {
        {"function table past the end", 0x42, size - 4, 16},
        {"function table size past the end", 0x44, 0xFFFC, 16},
        {"function start past the end", at.functionTable + 4, size, 32},
        {"model list past the end", 0x4C, 200, 8},
        {"NPC table past the end", 0x3A, size - 27, 16},
        {"monster table past the end", 0x3C, size - 31, 16},
        {"event triggers past the end", 0x3E, size - 95, 16},
        {"action points past the end", 0x40, size - 35, 16},
        {"markers past the end", 0x48, size - 19, 16},
        {"battle set-up past the end", at.monsters + 0x10, size - 23, 16},
        {"move data past the end", at.monsters + 0x1C, 1000, 32},
        {"negative move data", at.monsters + 0x18, 0xFFFFFFFF, 32},
        {"unterminated names", 0x34, size - 1, 32},
        {"marker text past the end", at.markers + 0x10, size, 32},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so that each refusal comes from a single damaged field.
        std::vector<uint8_t> file = good;
        if (c.width == 8) {
            file[c.offset] = static_cast<uint8_t>(c.value);
        } else if (c.width == 16) {
            Put16(file, c.offset, static_cast<uint16_t>(c.value));
        } else {
            Put32(file, c.offset, c.value);
        }
        // The name offset points at the last byte of the file, which must not be 0 here, or it
        // would count as the end of an empty name.
        if (std::string(c.what) == "unterminated names") {
            file.back() = 'x';
        }
        WriteScn(kScene, file);
        std::string log;
        EXPECT_EQ(Load(kScene, &log), 0) << c.what;
        EXPECT_NE(log.find("scenario file ./data/scena/m3000.bin refused"), std::string::npos)
            << c.what << "\n"
            << log;
        EXPECT_EQ(m_g->m_Script.m_apScript[0], nullptr) << c.what;
        EXPECT_EQ(m_g->m_Script.GetHeader(), nullptr) << c.what;
    }
    // Entry 0 begins at 84, so 100 bytes hold the header and just 16 bytes of the entry.
    WriteScn(kScene, std::vector<uint8_t>(good.begin(), good.begin() + 100));
    EXPECT_EQ(Load(kScene), 0) << "a file shorter than header and entry 0";
    // Loading the undamaged bytes last shows that the refusals above came from the damage, and
    // that they left nothing behind that stops a later load.
    WriteScn(kScene, good);
    EXPECT_EQ(Load(kScene), 1) << "the unbroken file loads";
}

TEST_F(ScriptLoad, ABadListedFileRaisesFailed)
{
    ScnFileBuilder scene = Scene();
    scene.subFiles[0] = SubId(0);
    ScnFileBuilder sub;
    sub.Function({0x00});
    std::vector<uint8_t> bad = sub.Build();
    // Claims 0x400 bytes of function table, which is 256 starts of 4 bytes, in a file that has one
    // function.
    Put16(bad, 0x44, 0x400);
    WriteScn(SubId(0), bad);
    WriteScn(kScene, scene.Build());
    EXPECT_EQ(Load(kScene), 0);
    // Only one box, as the file was found and just its contents were refused.
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_NE(s_boxes[0].find("load script No1-./data/scena/a0100.bin - failed!"),
              std::string::npos);
    EXPECT_EQ(m_g->m_Script.m_apScript[1], nullptr);
}

} // namespace

namespace {

TEST_F(ScriptLoad, AnAbandonedEntryLeavesNoViewIntoTheSlotsAndTheMarksRestored)
{
    ScnFileBuilder scene = Scene();
    scene.subFiles[0] = SubId(0);
    ScnFileBuilder sub;
    sub.Function({0x00});
    WriteScn(SubId(0), sub.Build());
    WriteScn(kScene, scene.Build());
    std::string log;
    ASSERT_EQ(Load(kScene, &log), 1) << log;
    CScript& script = m_g->m_Script;
    // These three set the state of an entry under way: a remembered scene, the busy mark and
    // volatile mode 0. AbandonEntry has to undo them all, or the next entry would start from them.
    script.m_nLastFileId = static_cast<int32_t>(kScene);
    SetLoadBusy();
    SetVolatileMode0();

    script.AbandonEntry();
    for (int slot = 0; slot < CScript::kScriptSlots; ++slot) {
        EXPECT_EQ(script.m_apScript[slot], nullptr) << slot;
    }
    // These getters answer from the loaded file, so once the slots are released they must answer
    // null and not an old address.
    EXPECT_EQ(script.GetHeader(), nullptr);
    EXPECT_EQ(script.GetEntry(), nullptr);
    EXPECT_EQ(script.GetNpcRecord(0), nullptr);
    EXPECT_EQ(script.m_nLastFileId, -1) << "the next entry loads everything";
    EXPECT_EQ(GetLoadBusy(), 0);
    EXPECT_EQ(GetVolatileMode(), 2);
}

} // namespace
