/*
 * Builds scenario files in memory and checks how scene entry turns their records into characters.
 * SetEntryPoint chooses an entry record and can place the party and the camera, PlayerSec then
 * adds the NPCs and MonsterSec the monsters behind them, all in the two parallel work arrays that
 * ResizeSceneWorks grows. The loaded file is working memory as well: exits are written into entry
 * record 0, and move data indices are replaced by offsets in place. File coordinates are in
 * thousandths and ordered x, height, y, while a character holds x, y, height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/stentry.h"
#include "support/scn_file_builder.h"
#include "support/script_scene_fixture.h"
#include "system/cpu.h"
#include "system/le_bytes.h"
#include "system/sintable.h"

namespace {

// The scene's sections on character works of the heap, as scene entry has
// them: the fixture starts without works and frees what the test made.
class SceneChars : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        InitAngleTables();
        CSSaveData& save = m_g->m_SaveData;
        // Pointers and counts go to zero together, so the first resize starts from nothing instead
        // of the base fixture's records.
        save.m_ChrWork = nullptr;
        save.m_ObjectWork = nullptr;
        save.m_ChrWorkNum = 0;
        save.m_ObjectWorkNum = 0;
        save.m_Party[0] = 0;
        for (int i = 1; i < CSSaveData::kPartySlots; ++i) {
            save.m_Party[i] = CSSaveData::kNoMember;
        }
    }

    void TearDown() override
    {
        CSSaveData& save = m_g->m_SaveData;
        CPU::Del(save.m_ChrWork);
        CPU::Del(save.m_ObjectWork);
        // The exit table may point at an array inside a derived fixture, so the script must let go
        // of it before that fixture is destroyed.
        m_g->m_Script.m_pEntryTable = nullptr;
        m_g->m_Script.m_wEntryNum = 0;
        ScriptSceneTest::TearDown();
    }

    // Slot 0 := the built scene, its model ids in the table as the load
    // puts them (0 free).
    void LoadScene(const ScnFileBuilder& scene, ScnLayout* at = nullptr)
    {
        LoadBytes(0, scene.Build(at));
        CScript& script = Script();
        // Entry record 0 follows the file header directly, so this is the state of a scene entered
        // at record 0.
        script.m_dwEntry = scn::kHeaderSize;
        std::fill(script.m_anModelId, script.m_anModelId + CScript::kModelIds, -1);
        for (size_t i = 0; i < scene.models.size() && i < CScript::kModelIds; ++i) {
            // A free entry is 0 in the file but -1 in the script's table, which also fills the
            // places past the last model.
            script.m_anModelId[i] = scene.models[i] != 0 ? scene.models[i] : -1;
        }
    }

    // Entry point 0 and both sections of a new scene.
    void EnterNewScene()
    {
        // The order matters: the first call creates the party's eight works, the NPCs are added
        // from index 8, and the monsters start where the NPCs end.
        Script().SetEntryPoint(0, 0);
        Script().PlayerSec();
        Script().MonsterSec(1);
    }

    CSSaveData& Save() { return m_g->m_SaveData; }
    // Points at the live file bytes, so tests see what the sections write back into the loaded
    // scenario.
    uint8_t* Slot0() { return m_files[0].data(); }
};

// A function that only ends, for the threads the sections start.
const std::vector<uint8_t> kEndCode = {0x01};

// The function added here has index 0. The NPC and monster records hold the builder's defaults
// until a test changes them.
ScnFileBuilder SceneOf(int npcs, int monsters)
{
    ScnFileBuilder scene;
    scene.Function(kEndCode);
    scene.npcs.assign(static_cast<size_t>(npcs), ScnNpcSpec{});
    scene.monsters.assign(static_cast<size_t>(monsters), ScnMonsterSpec{});
    return scene;
}

TEST_F(SceneChars, FiveMonstersWithoutNpcsStartAtCharacterEight)
{
    ScnFileBuilder scene = SceneOf(0, 5);
    scene.models = {0x100, 0x101, 0x102, 0x103};
    ScnMonsterSpec& first = scene.monsters[0];
    first.pos = {1500, 250, -2000};
    first.facing = 45;
    // 0x8002 does not fit a positive int16_t, hence the cast. Bit 0x8000 must be gone from the
    // character afterwards while 0x2 stays.
    first.flags = static_cast<int16_t>(0x8000 | 0x2);
    // Model 2 becomes sprite slot 64 + 2 = 66, and the texture pair is read from model entries 2
    // and 3, that is 0x102 and 0x103.
    first.model = 2;
    first.battleSet.assign(24, 0);
    // Marking the first and the last of the 24 bytes shows that the battle set is copied at full
    // length and from its start.
    first.battleSet[0] = 0x5A;
    first.battleSet[23] = 0xA5;
    LoadScene(scene);
    EnterNewScene();

    CSSaveData& save = Save();
    EXPECT_EQ(save.m_btFirstNpc, 8);
    // Eight party slots plus five monsters make 13 works, and the object works must match the
    // character works in number.
    EXPECT_EQ(save.m_ChrWorkNum, 13);
    EXPECT_EQ(save.m_ObjectWorkNum, 13);
    EXPECT_EQ(save.m_FieldDrawValue, 13);
    const ChrWork& chr = save.m_ChrWork[8];
    const ObjectWork& object = save.m_ObjectWork[8];
    EXPECT_FLOAT_EQ(chr.m_afPos[0], 1.5f);
    EXPECT_FLOAT_EQ(chr.m_afPos[1], -2.0f) << "the stored order is x, height, y";
    EXPECT_FLOAT_EQ(chr.m_afPos[2], 0.25f);
    EXPECT_FLOAT_EQ(chr.m_fFacing, 45.0f);
    EXPECT_FLOAT_EQ(object.m_fMoveYaw, 45.0f);
    EXPECT_EQ(chr.m_wFlags, 0x2) << "flag 0x8000 cleared";
    EXPECT_EQ(chr.m_wSpriteSlot, 64 + 2);
    EXPECT_EQ(chr.m_adwSpriteTex[0], 0x102u);
    EXPECT_EQ(chr.m_adwSpriteTex[1], 0x103u);
    EXPECT_EQ(object.m_wFlags, ObjectWork::kFlagMonster);
    EXPECT_EQ(object.m_btSymbolState, 100);
    EXPECT_EQ(object.m_abMonster[0], 0x5A);
    EXPECT_EQ(object.m_abMonster[23], 0xA5);
    EXPECT_EQ(object.m_pChrWork, &chr);
    EXPECT_EQ(chr.m_btField0, 1) << "ground snap pending";
}

TEST_F(SceneChars, MoreThan120NpcsLeaveNoRoomForMonsters)
{
    // The works end at 128, so 8 party slots leave room for 120 of the 125 NPCs. Nothing is left
    // for the ten monsters, and no NPC may be overwritten by one.
    LoadScene(SceneOf(125, 10));
    EnterNewScene();
    CSSaveData& save = Save();
    EXPECT_EQ(save.m_btFirstNpc, 128);
    EXPECT_EQ(save.m_ChrWorkNum, 128);
    EXPECT_EQ(save.m_FieldDrawValue, 128);
    EXPECT_NE(save.m_ObjectWork[127].m_wFlags & ObjectWork::kFlagNpc, 0)
        << "the last NPC that fits";
    for (int i = 8; i < 128; ++i) {
        ASSERT_EQ(save.m_ObjectWork[i].m_wFlags & ObjectWork::kFlagMonster, 0) << i;
    }
}

TEST_F(SceneChars, ResizingKeepsTheFirstRecordsAndZeroFillsTheNewOnes)
{
    CScript& script = Script();
    CSSaveData& save = Save();
    ASSERT_TRUE(script.ResizeSceneWorks(8));
    EXPECT_EQ(save.m_ChrWork[5].m_dwColor, 0xFFFFFFFFu) << "fresh works are initialised";
    for (int i = 0; i < 8; ++i) {
        // Both arrays get marks that depend on the index, so a record that is lost or moved to
        // another place is noticed.
        save.m_ChrWork[i].m_nIndex = 1000 + i;
        save.m_ObjectWork[i].m_wBehaviour = static_cast<uint16_t>(2000 + i);
    }
    struct Case {
        int32_t count;
        int kept;
    };
    // Growing from 8 to 40 adds 32 zeroed records, going to 13 keeps the 8 marked ones, and going
    // to 6 cuts into them. The cases build on each other and have to run in this order.
    for (const Case c : {Case{40, 8}, Case{13, 8}, Case{6, 6}}) {
        ASSERT_TRUE(script.ResizeSceneWorks(c.count));
        ASSERT_EQ(save.m_ChrWorkNum, c.count);
        ASSERT_EQ(save.m_ObjectWorkNum, c.count);
        for (int i = 0; i < c.kept; ++i) {
            EXPECT_EQ(save.m_ChrWork[i].m_nIndex, 1000 + i) << c.count;
            EXPECT_EQ(save.m_ObjectWork[i].m_wBehaviour, 2000 + i) << c.count;
        }
        for (int i = c.kept; i < c.count; ++i) {
            const std::vector<uint8_t> zero(sizeof(ChrWork), 0);
            // The whole record is compared with zero bytes. Works added by a later resize are
            // blank, unlike those of the first one, whose colour is preset.
            EXPECT_EQ(std::memcmp(&save.m_ChrWork[i], zero.data(), zero.size()), 0) << i;
            EXPECT_EQ(save.m_ObjectWork[i].m_wFlags, 0) << i;
        }
        for (int i = 0; i < c.count; ++i) {
            // Each object work points at its character work, and these pointers must be set anew
            // because the arrays can move on a resize.
            ASSERT_EQ(save.m_ObjectWork[i].m_pChrWork, &save.m_ChrWork[i]);
        }
    }
}

TEST_F(SceneChars, TheEntryRecordPlacesThePartyAndTheCamera)
{
    ScnFileBuilder scene = SceneOf(0, 0);
    ScnEntrySpec second;
    second.party = {1000, 2000, 3000};
    second.facing = 270;
    second.flags = 0x40;
    second.place = 12;
    scene.entries = {ScnEntrySpec{}, second};
    LoadScene(scene);
    // Record 1 starts one record length after the header. The fields patched here are written
    // straight into the loaded file, after the builder has laid it out.
    const uint32_t at = scn::kHeaderSize + scn::kEntrySize;
    Put32(m_files[0], at + 0x00, 100); // eye offset
    Put32(m_files[0], at + 0x04, -200);
    Put32(m_files[0], at + 0x08, 300);
    Put32(m_files[0], at + 0x0C, 4000); // look-at
    Put32(m_files[0], at + 0x10, 5000);
    Put32(m_files[0], at + 0x14, 6000);
    Put32(m_files[0], at + 0x18, 25000); // distance
    Put32(m_files[0], at + 0x1C, 500);   // field of view
    Put16(m_files[0], at + 0x36, 135);   // north
    // The compass lives on the stack, so the global pointer to it is cleared right after the call,
    // before an assertion could end the test early.
    CCompass compass;
    m_g->m_pCompass = &compass;
    m_g->m_Camera.Init(&m_g->m_SaveData.m_Camera);

    // With 0 as the second argument the party and the camera are placed. A 1 chooses the record
    // without creating any works, as the next test shows.
    Script().SetEntryPoint(1, 0);

    m_g->m_pCompass = nullptr;
    CSSaveData& save = Save();
    EXPECT_EQ(Script().m_dwEntry, at);
    ASSERT_EQ(save.m_ChrWorkNum, 8);
    EXPECT_FLOAT_EQ(save.m_ChrWork[0].m_afPos[0], 1.0f);
    EXPECT_FLOAT_EQ(save.m_ChrWork[0].m_afPos[1], 3.0f);
    EXPECT_FLOAT_EQ(save.m_ChrWork[0].m_afPos[2], 2.0f);
    EXPECT_FLOAT_EQ(save.m_ChrWork[0].m_fFacing, 270.0f);
    const CameraParam& camera = *m_g->m_Camera.m_pParam;
    // The swap of the last two axes applies to the camera too: the eye offset 100, -200, 300
    // becomes 0.1, 0.3, -0.2.
    EXPECT_FLOAT_EQ(camera.m_afBase[0], 0.1f);
    EXPECT_FLOAT_EQ(camera.m_afBase[1], 0.3f);
    EXPECT_FLOAT_EQ(camera.m_afBase[2], -0.2f);
    EXPECT_FLOAT_EQ(camera.m_afTarget[0], 4.0f) << "flag 0x40: the record's look-at";
    EXPECT_FLOAT_EQ(camera.m_afTarget[1], 6.0f);
    EXPECT_FLOAT_EQ(camera.m_afTarget[2], 5.0f);
    EXPECT_FLOAT_EQ(camera.m_fDistance, 25.0f);
    EXPECT_FLOAT_EQ(camera.m_fFov, 0.5f);
    EXPECT_FLOAT_EQ(camera.m_fTargetHeight, 0.5f);
    EXPECT_NE(save.TestMode(CSSaveData::kModeFollowChr), 0u);
    EXPECT_FLOAT_EQ(compass.m_fNorth, 135.0f);
    EXPECT_EQ(save.m_Place, 12);
}

TEST_F(SceneChars, AnEntryPastTheFileTakesRecordZero)
{
    ScnFileBuilder scene = SceneOf(0, 0);
    scene.entries = {ScnEntrySpec{}, ScnEntrySpec{}};
    LoadScene(scene);
    // The first function's code follows the two records: entry 2 would read it.
    for (const int32_t entry : {1, 40, 99, -1}) {
        // Cleared before each call, so an offset left from the previous entry cannot pass for a
        // fresh result.
        Script().m_dwEntry = 0;
        Script().SetEntryPoint(entry, 1);
        // With an 84-byte header and 64-byte records, entry 1 lies at 148. The other numbers are
        // out of range and fall back to record 0 at 84.
        EXPECT_EQ(Script().m_dwEntry, entry == 1 ? 84u + 64u : 84u) << entry;
    }
    EXPECT_EQ(Save().m_ChrWork, nullptr) << "no placement: the works stay as they were";
}

// Three exits; exit 1 is a 2 x 4 box around (10, 20) on the floor, facing 90.
class SceneExits : public SceneChars {
protected:
    void SetUp() override
    {
        SceneChars::SetUp();
        // Scaling comes before the move, so a unit box centred on the origin becomes x 9 to 11 and
        // y 18 to 22 around (10, 20). The exit stores the inverse, which leads from the world into
        // the box.
        const CMatrix boxToWorld =
            MakeScaleMatrix(2.0f, 4.0f, 3.0f).Multiply(MakeTranslateMatrix(10.0f, 20.0f, 0.0f));
        for (STEntry& exit : m_exits) {
            exit = STEntry{};
            exit.m_mWorldToBox = MatrixInverse(boxToWorld);
        }
        m_exits[1].m_wAngle = 90;
        m_exits[1].m_wFlags = 0x2000;
        m_exits[1].m_wPlace = 7;
        m_exits[1].m_wNorth = 30;
        Script().m_pEntryTable = m_exits;
        Script().m_wEntryNum = 3;
        ScnFileBuilder scene = SceneOf(0, 0);
        scene.entries[0].party = {1, 2, 3};
        LoadScene(scene);
        // Exits rewrite part of the entry record. This marker lies outside that part and must come
        // through unchanged.
        Put32(m_files[0], scn::kHeaderSize + 0x18, 12345); // a camera field that stays
    }

    // Returns a copy of record 0, so a test can compare the bytes before and after a call.
    std::vector<uint8_t> EntryRecord() const
    {
        return {m_files[0].begin() + scn::kHeaderSize,
                m_files[0].begin() + scn::kHeaderSize + scn::kEntrySize};
    }

    STEntry m_exits[3];
};

TEST_F(SceneExits, AnExitPutsThePartyOneUnitBeyondItsFrontEdge)
{
    Save().m_btLastExit = 255;
    // Entry numbers from 100 on mean exits, so 101 is exit 1. Its front edge is the middle of the
    // far y side, (10, 22), and one unit along 90 degrees gives (11, 22), stored as 11000 and
    // 22000.
    Script().SetEntryPoint(101, 1);
    const uint8_t* record = Slot0() + scn::kHeaderSize;
    // Front edge (10, 22) at floor height; one unit along 90 degrees: +x.
    EXPECT_NEAR(static_cast<int32_t>(ReadLE32(record + 0x28)), 11000, 2);
    EXPECT_NEAR(static_cast<int32_t>(ReadLE32(record + 0x30)), 22000, 2);
    EXPECT_EQ(static_cast<int32_t>(ReadLE32(record + 0x2C)), 0) << "height";
    EXPECT_EQ(ReadLE16(record + 0x34), 90);
    EXPECT_EQ(ReadLE16(record + 0x36), 30);
    EXPECT_EQ(ReadLE16(record + 0x38), 0x2000);
    EXPECT_EQ(ReadLE16(record + 0x3A), 7);
    EXPECT_EQ(ReadLE32(record + 0x18), 12345u);
    EXPECT_EQ(Save().m_btLastExit, 1);
}

TEST_F(SceneExits, ABadExitNumberChangesNothing)
{
    const std::vector<uint8_t> before = EntryRecord();
    // 103 would be exit 3, one past the three that exist. ReinitEntry takes the exit number
    // without the 100, so -1 is below the range.
    Script().SetEntryPoint(103, 1);
    Script().ReinitEntry(-1);
    EXPECT_EQ(EntryRecord(), before);
    Script().m_pEntryTable = nullptr;
    Script().ReinitEntry(0);
    EXPECT_EQ(EntryRecord(), before) << "no exit table";
}

TEST_F(SceneExits, SettingSystemWorkZeroRebuildsEntryZeroFromTheExit)
{
    // Starting from 0 shows that the call itself moves the entry offset back to record 0.
    Script().m_dwEntry = 0;
    Script().SetSystemWork(0, 102);
    EXPECT_EQ(Save().m_EntryNo, 102);
    EXPECT_EQ(Script().m_dwEntry, scn::kHeaderSize);
    EXPECT_EQ(EntryRecord()[0x34], 0) << "exit 2's angle 0, negated";
    EXPECT_NEAR(static_cast<int32_t>(ReadLE32(Slot0() + scn::kHeaderSize + 0x30)), 23000, 2)
        << "front edge 22, one unit along 0 degrees: +y";
}

TEST_F(SceneChars, NpcsTakeTheirRecordsThreadsTalkFunctionsAndNames)
{
    ScnFileBuilder scene = SceneOf(3, 0);
    scene.Function(kEndCode);
    scene.models = {0x200, 0x201, 0x202, 0x203};
    ScnNpcSpec& walker = scene.npcs[0];
    walker.pos = {-1000, 500, 2000};
    walker.facing = 180;
    walker.flags = 0x10;
    walker.anime = 1;
    walker.frame = 4;
    // The animation number is added to the base: 2 + 1 gives model 3, hence sprite slot 67 and
    // texture 0x203.
    walker.modelBase = 2;
    walker.initSlot = 0;
    // Function 1 exists because the test adds a second function to the one from SceneOf.
    walker.initFunction = 1;
    walker.talkSlot = 0;
    walker.talkFunction = 0;
    walker.chr = 300;
    walker.name = "Walker";
    scene.npcs[1].initSlot = 0;
    // Function byte 0xFF means that no start function is given, so the NPC's thread must stay idle
    // although a script slot is named.
    scene.npcs[1].initFunction = 0xFF;
    // Names keep at most 31 bytes, so this one is cut from 40 to 31 and sets off the assertion for
    // overlong names.
    scene.npcs[1].name = std::string(40, 'a');
    // A two-byte character across the 31st byte is left out whole.
    scene.npcs[2].name = std::string(30, 'b') + "\x82\xA0" + "tail";
    LoadScene(scene);
    Script().SetEntryPoint(0, 0);
    Save().m_ChrWork[9].m_fFramePos = 7.0f;
    Script().PlayerSec();

    CSSaveData& save = Save();
    const ChrWork& chr = save.m_ChrWork[8];
    const ObjectWork& object = save.m_ObjectWork[8];
    EXPECT_FLOAT_EQ(chr.m_afPos[0], -1.0f);
    EXPECT_FLOAT_EQ(chr.m_afPos[1], 2.0f);
    EXPECT_FLOAT_EQ(chr.m_afPos[2], 0.5f);
    EXPECT_FLOAT_EQ(chr.m_fFacing, 180.0f);
    EXPECT_EQ(chr.m_wFlags, 0x10);
    EXPECT_EQ(chr.m_wSpriteSlot, 64 + 3);
    EXPECT_EQ(chr.m_adwSpriteTex[0], 0x203u);
    EXPECT_EQ(chr.m_wChr, 300);
    EXPECT_EQ(chr.m_wAnime, 1);
    EXPECT_EQ(chr.m_wFrame, 4);
    EXPECT_EQ(chr.m_btSpriteKind, 25);
    EXPECT_FLOAT_EQ(chr.m_afDraw3[0], -200000.0f);
    EXPECT_EQ(object.m_wFlags & ~ObjectWork::kFlagInAir, ObjectWork::kFlagNpc)
        << "its landing started";
    EXPECT_FLOAT_EQ(object.m_fSpeed, 0.025f);
    EXPECT_EQ(object.m_btTalkSlot, 0);
    EXPECT_EQ(object.m_btTalkFunc, 0);
    EXPECT_EQ(object.m_btMapObject, ObjectWork::kNone);
    EXPECT_NE(object.m_aThread[0].m_bActive, ScriptThread::kStateIdle);
    // The thread has been started but has not run yet, so its position is still the first byte of
    // function 1.
    EXPECT_EQ(object.m_aThread[0].m_dwPc, Script().GetFunctionAddr(0, 1));

    EXPECT_EQ(save.m_ObjectWork[9].m_aThread[0].m_bActive, ScriptThread::kStateIdle)
        << "function byte 0xFF";
    EXPECT_FLOAT_EQ(save.m_ChrWork[9].m_fFramePos, 0.0f);
    EXPECT_STREQ(chr.m_szName, "Walker");
    ASSERT_EQ(s_boxes.size(), 1u) << "one assertion a scene, however many names are long";
    EXPECT_NE(s_boxes[0].find("PlayerSec: char name is too longer!!"), std::string::npos);
    EXPECT_EQ(std::string(save.m_ChrWork[9].m_szName), std::string(31, 'a'));
    EXPECT_EQ(std::string(save.m_ChrWork[10].m_szName), std::string(30, 'b'));
    EXPECT_EQ(save.m_ChrWork[8].m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(save.m_ChrWork[0].m_dwColor2, 0u);
}

TEST_F(SceneChars, MoveDataIndicesBecomeOffsetsOnce)
{
    ScnFileBuilder scene = SceneOf(1, 2);
    std::array<uint8_t, 12> record{};
    scene.moveData = {record, record, record};
    // An index counts 12-byte records: 0 becomes the table's own offset, 1 becomes that plus 12,
    // and 2 becomes that plus 24.
    scene.monsters[0].move1 = 0;
    scene.monsters[0].move2 = 2;
    scene.monsters[0].flags = 0x40 | 0x1;
    scene.monsters[1].move1 = 1;
    ScnLayout at;
    LoadScene(scene, &at);
    const uint32_t moveData = ReadLE16(Slot0() + scn::kMoveData);
    ASSERT_EQ(moveData, at.moveData);
    // The second monster's index is broken past the file after the load check.
    Put32(m_files[0], at.monsters + 32 + scn::kMonsterMove2, 1000000);
    EnterNewScene();

    const uint8_t* first = Slot0() + at.monsters;
    EXPECT_EQ(ReadLE32(first + scn::kMonsterMove1), moveData);
    EXPECT_EQ(ReadLE32(first + scn::kMonsterMove2), moveData + 24);
    EXPECT_EQ(ReadLE32(first + 32 + scn::kMonsterMove1), moveData + 12);
    EXPECT_EQ(ReadLE32(first + 32 + scn::kMonsterMove2), 0u) << "outside the file: none";
    EXPECT_EQ(Save().m_ChrWork[9].m_wFlags, 0x1) << "flag 0x40 cleared";
    // The one NPC takes character 8, so the monsters are 9 and 10. The second argument picks
    // between the two moves, here the second.
    EXPECT_EQ(Script().GetMonsterMoveData(9, 1), Slot0() + moveData + 24);
    EXPECT_EQ(Script().GetMonsterMoveData(10, 1), nullptr);

    // The file now holds offsets where it held indices. Another pass with 2 must leave them alone,
    // as an offset taken for an index would point far away.
    Script().MonsterSec(2);
    EXPECT_EQ(ReadLE32(first + scn::kMonsterMove2), moveData + 24) << "not converted twice";
}

TEST_F(SceneChars, SpritePairsComeFromTheModelTable)
{
    ScnFileBuilder scene = SceneOf(0, 0);
    scene.models = {0x300, 0x900301, 0};
    LoadScene(scene);
    // One character is shared by all cases, so their order counts: the free entry in the third
    // case must leave the 0x300 and 7 that the first case put into slot 0.
    ChrWork chr{};
    struct Case {
        int index;
        int slot;
        uint32_t id;
        uint16_t kind;
    };
    const Case cases[] = {
        {0, 0, 0x300, 7},
        {1, 1, 0x900301, 9},
        {2, 0, 0x300, 7} /* free entry: kept */,
        {3, 1, 0, 0} /* past the model count */,
        {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Script().SetChrModel(&chr, c.index, c.slot);
        EXPECT_EQ(chr.m_adwSpriteTex[c.slot], c.id) << c.index;
        EXPECT_EQ(chr.m_awSpriteKind[c.slot], c.kind) << c.index;
    }
}

TEST_F(SceneChars, CompactingMovesTheWorksAndRelinksThem)
{
    ASSERT_TRUE(Script().ResizeSceneWorks(20));
    CSSaveData& save = Save();
    // The last of the twenty records is marked, so a copy that stops too early is caught.
    save.m_ChrWork[19].m_nIndex = 77;
    save.m_ObjectWork[19].m_wBehaviour = 88;
    // A null save data stands for the live one in the global object, while the snapshot below is
    // passed by its address.
    EXPECT_EQ(Script().ReallocSaveWork(nullptr, 1, 1), 0);
    EXPECT_EQ(save.m_ChrWork[19].m_nIndex, 77);
    EXPECT_EQ(save.m_ObjectWork[19].m_wBehaviour, 88);
    EXPECT_EQ(save.m_ObjectWork[19].m_pChrWork, &save.m_ChrWork[19]);

    // Another save data (the battle's snapshot) is compacted the same way.
    auto snapshot = std::make_unique<CSSaveData>();
    snapshot->m_ChrWork = static_cast<ChrWork*>(CPU::New(sizeof(ChrWork) * 2, "snapChr"));
    snapshot->m_ObjectWork = static_cast<ObjectWork*>(CPU::New(sizeof(ObjectWork) * 2, "snapObj"));
    snapshot->m_ChrWorkNum = 2;
    snapshot->m_ObjectWorkNum = 2;
    std::memset(static_cast<void*>(snapshot->m_ChrWork), 0, sizeof(ChrWork) * 2);
    std::memset(static_cast<void*>(snapshot->m_ObjectWork), 0, sizeof(ObjectWork) * 2);
    snapshot->m_ChrWork[1].m_nIndex = 5;
    // The old address is kept to prove that the block really moved. After the call it may be
    // compared but no longer read.
    ChrWork* const old = snapshot->m_ChrWork;
    Script().ReallocSaveWork(snapshot.get(), 0, 1);
    EXPECT_NE(snapshot->m_ChrWork, old);
    EXPECT_EQ(snapshot->m_ChrWork[1].m_nIndex, 5);
    EXPECT_EQ(snapshot->m_ObjectWork[1].m_pChrWork, &snapshot->m_ChrWork[1]);
    // The snapshot's arrays come from the CPU heap and are freed by hand here, before the object
    // that holds their pointers goes away.
    CPU::Del(snapshot->m_ChrWork);
    CPU::Del(snapshot->m_ObjectWork);
}

TEST_F(SceneChars, LinkedCharactersMoveTheirPlacedObjects)
{
    ASSERT_TRUE(Script().ResizeSceneWorks(10));
    CSSaveData& save = Save();
    std::vector<stObject> objects(2);
    OPSInfo& ops = m_g->m_Map.m_OPS;
    // The map's own object list is set aside and put back right after the sync, before the checks,
    // because the replacement vector ends with this test.
    stObject* const keepObjects = ops.m_pObject;
    const uint8_t keepCount = ops.m_nObject;
    ops.m_pObject = objects.data();
    ops.m_nObject = 2;
    ChrWork& turner = save.m_ChrWork[8];
    turner.m_afPos[0] = 3.0f;
    turner.m_afPos[1] = 4.0f;
    turner.m_afPos[2] = 5.0f;
    turner.m_fFacing = 90.0f;
    turner.m_afRot[0] = 10.0f;
    turner.m_afRot[1] = 20.0f;
    turner.m_afRot[2] = 30.0f;
    turner.m_wFlags = 0x100;
    save.m_ObjectWork[8].m_btMapObject = 1;
    // The second character is a copy without flag 0x100 and linked to the other object, so the
    // flag alone explains the different yaw.
    save.m_ChrWork[9] = turner;
    save.m_ChrWork[9].m_wFlags = 0;
    save.m_ObjectWork[9].m_btMapObject = 0;
    // With two placed objects the valid links are 0 and 1, so a link of 2 must be passed over
    // without writing behind the list.
    save.m_ObjectWork[0].m_btMapObject = 2; // past the placed objects

    Script().SyncObjectsToMap();
    ops.m_pObject = keepObjects;
    ops.m_nObject = keepCount;
    EXPECT_FLOAT_EQ(objects[1].m_vPos.x, 3.0f);
    EXPECT_FLOAT_EQ(objects[1].m_vPos.z, 5.0f);
    // Degrees become radians: the facing of 90 gives 1.5708, and the rotations of 10, 20 and 30
    // give 0.1745, 0.3491 and 0.5236.
    EXPECT_NEAR(objects[1].m_vRot.z, 1.5708f, 1e-4f) << "flag 0x100: the facing as the yaw";
    EXPECT_NEAR(objects[1].m_vRot.x, 0.1745f, 1e-4f);
    EXPECT_NEAR(objects[1].m_vRot.y, 0.3491f, 1e-4f);
    EXPECT_NEAR(objects[0].m_vRot.z, 0.5236f, 1e-4f) << "else the rotation's yaw";
}

} // namespace
