/*
 * Checks what a placement file turns into once loaded: objects, lights, fog, shadow, mode bits and
 * object models, and what is left when the file is refused. Tests write their files through the
 * fixture, then call LoadPlacement and read the result from Map().m_OPS and the save data; one
 * test hands bytes to ParseOp2 directly. Several checks search m_log, so the wording of the
 * loader's messages matters here. The later tests operate on loaded objects through the global
 * object: animation time, door operations, flags and release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/field/op2_file.h"
#include "map_fixture.h"
#include "support/cclm_builder.h"
#include "support/op2_writer.h"
#include "system/ccc.h"

namespace {

// Fields other than the name and the flags keep the descriptor's defaults.
Op2ObjectDesc ObjectNamed(const std::string& name, uint32_t flags = 0)
{
    Op2ObjectDesc object;
    object.name = name;
    object.flags = flags;
    return object;
}

TEST_F(MapTest, ReadsThePlacementFile)
{
    // Has to be set before the load, which derives the attenuation checked at the end from this
    // range.
    m_g->m_SaveData.m_ChrLightRange = 50.0f;
    LoadSampleField();
    const OPSInfo& ops = Map().m_OPS;
    ASSERT_EQ(ops.m_nObject, 2);
    const stObject& door = Object(0);
    EXPECT_STREQ(door.m_szName, "door.it3");
    EXPECT_EQ(door.m_dwFlags, sample_field::kDoorFlags);
    EXPECT_EQ(door.m_wOpen, 30);
    EXPECT_EQ(door.m_fAlpha, 1.0f);
    EXPECT_FLOAT_EQ(door.m_mWorld.m[3][0], sample_field::kDoorX);
    ASSERT_NE(door.m_pModel, nullptr);
    EXPECT_GT(door.m_fRadius, 0.0f);
    // The platform's ground node becomes a special node of its own (0x40).
    CModelNode* top = Object(1).m_pModel->Find("top", 0);
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top->m_flags & 0x40, 0u);
    ASSERT_EQ(ops.m_nLight, 1);
    EXPECT_EQ(ops.m_pLight[0].m_abColor[1], 128);
    // The fog keeps its colour as floats from 0 to 1, so 128 becomes about 0.502, while the light
    // above keeps its bytes.
    EXPECT_FLOAT_EQ(ops.m_afFogColor[0], 128.0f / 255.0f);
    EXPECT_EQ(ops.m_afFogColor[3], 1.0f);
    // The mode bits of the file go into the save data, not into the placement info.
    EXPECT_NE(m_g->m_SaveData.TestMode(0x10), 0u);
    EXPECT_EQ(Map().m_Fog.m_MapFog.m_fFar, 120.0f);
    EXPECT_NE(m_log.find("FogSet! col = 128 128 128 : start = 20.000 : end = 120.000"),
              std::string::npos)
        << m_log;
    // 312.5 / 50².
    EXPECT_FLOAT_EQ(m_g->m_Window.m_light.m_attenuation[2], 0.125f);
}

TEST_F(MapTest, AFileWithoutObjectsStillGivesFogLightsAndModes)
{
    Op2Desc desc = sample_field::Placement();
    desc.objects.clear();
    desc.mode = 0x10 | 0x4;
    WriteData("ops/test.op2", WriteOp2(desc));
    // No objects is a valid file: the load answers 0 and leaves the array null, but the parts
    // behind the objects must still be read.
    ASSERT_EQ(LoadPlacement(), 0) << m_log;
    const OPSInfo& ops = Map().m_OPS;
    EXPECT_EQ(ops.m_nObject, 0);
    EXPECT_EQ(ops.m_pObject, nullptr);
    EXPECT_EQ(ops.m_nLight, 1);
    EXPECT_EQ(ops.m_fFogEnd, 120.0f);
    EXPECT_NE(m_g->m_SaveData.TestMode(0x4), 0u);
}

TEST_F(MapTest, RefusedFilesGiveTheDefaults)
{
    Op2Desc wrongTag = sample_field::Placement();
    wrongTag.tag = "__OPS__VER__3RD_";
    const std::string whole = WriteOp2(sample_field::Placement());
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The tag is 16 characters long, so the last case ends right behind it. The lights come last
    // in the file, so taking one byte off the end cuts into them.
    for (const Case& c :
         {Case{"wrong tag", WriteOp2(wrongTag)}, Case{"cut in the objects", whole.substr(0, 100)},
          Case{"cut in the lights", whole.substr(0, whole.size() - 1)},
          Case{"only the tag", whole.substr(0, 16)}}) {
        WriteData("ops/test.op2", c.bytes);
        EXPECT_EQ(LoadPlacement(), 1) << c.what;
        EXPECT_NE(m_log.find("Miss!!!!!!"), std::string::npos) << c.what;
        const OPSInfo& ops = Map().m_OPS;
        // Nothing read before the cut may survive: the file cut in its lights holds complete
        // objects, yet the count must be 0. Shadow and fog get usable defaults in place of zeros.
        EXPECT_EQ(ops.m_nObject, 0) << c.what;
        EXPECT_EQ(ops.m_nLight, 0) << c.what;
        EXPECT_EQ(ops.m_Shadow.m_byAlpha, 255) << c.what;
        EXPECT_EQ(ops.m_Shadow.m_afDir[2], -1.0f) << c.what;
        EXPECT_EQ(ops.m_fFogStart, 100000.0f) << c.what;
        EXPECT_EQ(ops.m_fOverflow, 0.0f) << c.what;
    }
    // A file that does not exist ends the same way as a refused one, with result 1 and the same
    // message.
    EXPECT_EQ(LoadPlacement("none.op2"), 1);
    EXPECT_NE(m_log.find("Miss!!!!!!"), std::string::npos);
}

// Every cut of a valid file is refused without reading past its end; the
// whole file is read.
TEST(Op2File, EveryCutIsRefused)
{
    Op2Desc desc = sample_field::Placement();
    // With a second light some cuts fall exactly between two complete lights, where no single
    // record looks damaged.
    desc.lights.push_back(MakeLight(1, 2, 3, 4, 5, 6, 0.5f, 10.0f, 2));
    const std::string whole = WriteOp2(desc);
    for (size_t n = 0; n < whole.size(); ++n) {
        // Each cut gets a buffer of exactly n bytes. Passing the whole string with a smaller size
        // would hide a read past the end, as valid bytes would follow. The first round, n = 0,
        // covers empty input.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
        stOp2File file;
        EXPECT_NE(ParseOp2(cut.data(), cut.size(), &file), Op2Result::Ok) << n;
    }
    const std::vector<uint8_t> bytes(whole.begin(), whole.end());
    stOp2File file;
    ASSERT_EQ(ParseOp2(bytes.data(), bytes.size(), &file), Op2Result::Ok);
    ASSERT_EQ(file.lights.size(), 2u);
    EXPECT_EQ(file.lights[1].m_wFlags, 2);
    EXPECT_EQ(file.lights[1].m_fRadius, 10.0f);
    EXPECT_EQ(file.objects[1].endFrame, 60);
}

TEST_F(MapTest, ObjectsPast127AreSkipped)
{
    Op2Desc desc;
    // 130 objects are 3 more than are kept. None of these models exists, and the load still
    // answers 0, so a missing model does not fail the placement.
    for (int i = 0; i < 130; ++i) {
        desc.objects.push_back(ObjectNamed("missing" + std::to_string(i % 10) + ".it3"));
    }
    // 16 characters, one more than the stored name can hold beside its terminator: the final "n"
    // is dropped.
    desc.objects[0].name = "abcdefgh.ijk.lmn";
    WriteData("ops/test.op2", WriteOp2(desc));
    ASSERT_EQ(LoadPlacement(), 0);
    EXPECT_EQ(Map().m_OPS.m_nObject, 127);
    EXPECT_NE(m_log.find("the 3 past 127 are skipped"), std::string::npos) << m_log;
    EXPECT_STREQ(Object(0).m_szName, "abcdefgh.ijk.lm");
}

TEST_F(MapTest, ObjectModelNamesAndSharingModes)
{
    WriteSampleField();
    // The tree file holds the same bytes as the door's model; the test is about names, so the
    // content does not matter.
    WriteData("map/objects/tree.it3", sample_field::Files()[2].second);
    Op2Desc desc;
    // The first two names are not file names as they stand: "tree.1.it3" must load "tree.it3",
    // losing its middle part, and "door" must gain the extension.
    desc.objects = {ObjectNamed("tree.1.it3"), ObjectNamed("door", 0x4000),
                    ObjectNamed("door.it3", 0x40), ObjectNamed("door.it3", 0x10)};
    WriteData("ops/test.op2", WriteOp2(desc));
    ASSERT_EQ(LoadPlacement(), 0) << m_log;
    EXPECT_NE(m_log.find("obj[0] dup[0]        : \"tree.it3\""), std::string::npos) << m_log;
    EXPECT_EQ(m_log.find("Not Found"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("obj[1] dup[0]        : \"door.it3\""), std::string::npos);
    EXPECT_NE(m_log.find("obj[2] dup[2]"), std::string::npos);

    // One light changes how models are shared. The dup number of object 1 goes from 0 to 1 and
    // that of object 2, with flag 0x40, from 2 to 3, while object 3, with flag 0x10, has 0.
    desc.lights = {MakeLight(0, 0, 0, 1, 1, 1, 1, 1)};
    WriteData("ops/test.op2", WriteOp2(desc));
    ASSERT_EQ(LoadPlacement(), 0) << m_log;
    EXPECT_NE(m_log.find("obj[1] dup[1]"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("obj[2] dup[3]"), std::string::npos);
    EXPECT_NE(m_log.find("obj[3] dup[0]"), std::string::npos);
}

// The object models come one at a time out of the placement's pack read as
// an archive. A name that repeats the object before it is not new: the model
// fetched for that object is still cached and is read again without a fetch.
// A new name empties the cache first, so a name met again after another one
// is fetched again.
TEST_F(MapTest, ARepeatedObjectNameReusesTheFetchedModel)
{
    const auto files = sample_field::Files();
    // The map is written as a loose file, but the object models go into the pack alone, so a model
    // that is found came from there.
    WriteData(sample_field::kMapName, files[0].second);
    CCLmBuilder pack;
    pack.Raw("door.it3", files[2].second).Raw("platform.it3", files[3].second);
    char path[CCC::kPathSize] = {};
    CCC::MakePackPath(path, static_cast<uint32_t>(CScript::GetScnFileId("test")), 0, 3);
    m_temp.WriteFile(path, pack.Build());
    m_g->m_dwPackMode = 0xF0A;
    // Too little memory for the whole pack: it is read entry by entry.
    m_g->m_CCC.SetReserve(1, 1000000);

    const std::vector<std::string> names = {"door.it3", "door.it3", "platform.it3", "door.it3"};
    Op2Desc desc;
    for (const std::string& name : names) {
        desc.objects.push_back(ObjectNamed(name));
    }
    WriteData("ops/test.op2", WriteOp2(desc));
    ASSERT_EQ(LoadPlacement(), 0) << m_log;
    ASSERT_EQ(Map().m_OPS.m_nObject, 4);
    for (int i = 0; i < 4; ++i) {
        // "leaf" is a node of the door and "top" one of the platform, so an object given the wrong
        // cached model fails here.
        const char* part = names[i] == "door.it3" ? "leaf" : "top";
        EXPECT_NE(Object(i).m_pModel->Find(part, 0), nullptr) << i;
    }
    EXPECT_EQ(m_log.find("Not Found"), std::string::npos) << m_log;
    auto fetches = [&](const std::string& name) {
        // Fetches are counted by their log line, so a change to this part of the message would
        // make every count 0.
        const std::string line = "-> \"" + name + "\"";
        size_t count = 0;
        for (size_t at = m_log.find(line); at != std::string::npos; at = m_log.find(line, at + 1)) {
            ++count;
        }
        return count;
    };
    // Object 0 fetches the door, object 1 reuses it, object 2 fetches the platform and empties the
    // cache, and object 3 fetches the door again: 2 and 1.
    EXPECT_EQ(fetches("door.it3"), 2u) << m_log;
    EXPECT_EQ(fetches("platform.it3"), 1u) << m_log;
}

TEST_F(MapTest, AnimationDurationFollowsTheSpeed)
{
    LoadSampleField();
    CMapModel* map = &Map();
    struct Case {
        int speed;
        uint32_t ms;
    };
    // The speed counts frames per second: 30 frames take 1000 ms at 30 and 500 ms at 60. Speed 0
    // gives the same time as 30, so it cannot lead to a division by zero.
    for (const Case& c : {Case{30, 1000}, Case{60, 500}, Case{0, 1000}}) {
        m_g->SetMapObjSpeed(map, 0, c.speed);
        m_g->SetMapObjFrame(map, 0, 0);
        m_g->PlayMapObjAnime(map, 0, 30);
        EXPECT_EQ(Object(0).m_dwDuration, c.ms) << c.speed;
    }
    m_g->SetMapObjSpeed(map, 0, 30);
    m_g->PlayMapObjAnime(map, 0, 30);
    // A change of speed during play keeps the share already played: 250 of 1000 ms is a quarter,
    // and so is 125 of 500, so the object does not jump.
    Object(0).m_dwElapsed = 250;
    m_g->SetMapObjSpeed(map, 0, 60);
    EXPECT_EQ(Object(0).m_dwDuration, 500u);
    EXPECT_EQ(Object(0).m_dwElapsed, 125u);
}

TEST_F(MapTest, DoorOperationsKeepTheirRules)
{
    LoadSampleField();
    stObject& door = Object(0);
    m_g->JumpMapObjToEnd(0);
    // A door already at its end must not start playing or be marked pending, as there is nothing
    // left to play.
    m_g->PlayMapObjForward(0); // already open
    EXPECT_EQ(door.m_dwFlags & stObject::kPlaying, 0u);
    EXPECT_EQ(m_g->m_abMapObjPending[0], 0);
    m_g->SetMapObjFrame(&Map(), 0, 0);
    m_g->PlayMapObjBack(0); // already at rest
    EXPECT_EQ(door.m_dwFlags & stObject::kPlaying, 0u);
    m_g->PlayMapObjForward(0);
    EXPECT_NE(door.m_dwFlags & stObject::kPlaying, 0u);
    EXPECT_EQ(door.m_wEnd, 30);
    EXPECT_EQ(m_g->m_abMapObjPending[0], 1);

    // Index 255 addresses all objects. Clearing the bit the same way leaves both without it, so
    // the checks below show that index 2, one past the last, changed neither.
    m_g->SetMapObjFlags(255, 0x4);
    EXPECT_NE(Object(1).m_dwFlags & 0x4, 0u);
    m_g->ClearMapObjFlags(255, 0x4);
    m_g->SetMapObjFlags(2, 0x4); // past the count
    EXPECT_EQ(Object(0).m_dwFlags & 0x4, 0u);
    EXPECT_EQ(Object(1).m_dwFlags & 0x4, 0u);

    // This message goes to stderr and not to m_log, so the capture has to start before the call.
    testing::internal::CaptureStderr();
    m_g->SetMapObjFrame(&Map(), 2, 5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("object 2 of 2 does not exist"),
              std::string::npos);
}

TEST_F(MapTest, ReleaseClearsEveryCharactersStoodOnNode)
{
    LoadSampleField();
    CSSaveData& save = m_g->m_SaveData;
    save.InitPartyWork();
    ASSERT_GE(save.m_ChrWorkNum, 2);
    for (int i = 0; i < 2; ++i) {
        // The node belongs to the placement about to be released. A pointer kept in any character
        // would dangle, also in one that is switched off and might be used again later, so the
        // flags must not matter.
        save.m_ChrWork[i].m_pStandNode = Object(1).m_pModel;
        save.m_ObjectWork[i].m_wFlags = i == 0 ? 0x20 : 0x8000; // standing, switched off
    }
    m_g->ReleaseOPS(&Map().m_OPS);
    EXPECT_EQ(save.m_ChrWork[0].m_pStandNode, nullptr);
    EXPECT_EQ(save.m_ChrWork[1].m_pStandNode, nullptr);
    EXPECT_EQ(Map().m_OPS.m_pObject, nullptr);
}

} // namespace

TEST_F(MapTest, ObjectsOfTheHideMaskGetNoModel)
{
    // Bit n of the mask stands for object n, so this hides object 1. It is set before the load
    // because that is when models are given out.
    m_g->m_Script.m_dwMapObjMask = 1u << 1;
    LoadSampleField();
    ASSERT_EQ(Map().m_OPS.m_nObject, 2);
    EXPECT_NE(Object(0).m_pModel, nullptr);
    EXPECT_EQ(Object(0).m_dwFlags & stObject::kScriptHidden, 0u);
    // The hidden object keeps its entry and is counted, so the indexes of the other objects do not
    // shift.
    EXPECT_EQ(Object(1).m_pModel, nullptr);
    EXPECT_NE(Object(1).m_dwFlags & stObject::kScriptHidden, 0u);
    m_g->m_Script.m_dwMapObjMask = 0;
}
