#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/stentry.h"
#include "support/ent_file_writer.h"
#include "support/scn_load_fixture.h"
#include "system/log_capture.h"

namespace {

CameraNodePreset Preset(float base)
{
    CameraNodePreset p{};
    for (int i = 0; i < 4; ++i) {
        p.m_afTarget[i] = base + static_cast<float>(i);
        p.m_afBase[i] = base + 10.0f + static_cast<float>(i);
        p.m_afAngle[i] = base + 20.0f + static_cast<float>(i);
    }
    p.m_fDistance = base + 30.0f;
    p.m_fFov = base + 0.5f;
    p.m_wFlags = static_cast<uint16_t>(base);
    p.m_wBlendTime = static_cast<uint16_t>(base + 100.0f);
    return p;
}

// Two exits: a cylinder 2 across and a 2 x 4 box turned by 90 degrees.
EntFileBuilder TwoExits()
{
    EntFileBuilder ent;
    EntExitSpec cylinder;
    cylinder.centre = {1.0f, 2.0f, 3.0f};
    cylinder.size = {2.0f, 7.0f, 4.0f};
    cylinder.flags = STEntry::kCylinder;
    cylinder.target = 0x21530010;
    cylinder.entry = 2;
    cylinder.change = 20;
    cylinder.north = 90;
    cylinder.place = 7;
    EntExitSpec box;
    box.centre = {10.0f, -5.0f, 1.0f};
    box.size = {2.0f, 4.0f, 3.0f};
    box.angle = 90;
    box.flags = STEntry::kKeepChrs;
    box.target = 0x21530020;
    ent.exits = {cylinder, box};
    ent.presets = {Preset(1.0f), Preset(2.0f), Preset(3.0f)};
    return ent;
}

class EntFileTest : public ScnLoadTest {
protected:
    void SetUp() override
    {
        ScnLoadTest::SetUp();
        if (m_g->m_Camera.m_pPresets == nullptr) {
            m_g->m_Camera.SetNodeTable(m_presets.data(), 0);
        }
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_Script.ReleaseEntryTable();
            if (m_g->m_Camera.m_pPresets == m_presets.data()) {
                m_g->m_Camera.SetNodeTable(nullptr, 0);
            }
        }
        ScnLoadTest::TearDown();
    }

    std::string Load(const std::vector<uint8_t>& bytes)
    {
        m_folder.WriteFile("data/ent/m3000.ent", std::string(bytes.begin(), bytes.end()));
        return Capture([&] { m_g->m_Script.LoadEN2("m3000"); }).log;
    }

    CScript& Script() { return m_g->m_Script; }

    std::array<CameraNodePreset, kCameraNodePresets> m_presets{};
};

TEST_F(EntFileTest, ExitsAndPresetsAreBuiltFromTheFile)
{
    const EntFileBuilder ent = TwoExits();
    const std::string log = Load(ent.Build());
    EXPECT_NE(log.find("LoadEN2 "), std::string::npos) << log;
    ASSERT_EQ(Script().m_wEntryNum, 2);

    const STEntry& cylinder = *Script().GetExitRecord(0);
    EXPECT_FLOAT_EQ(cylinder.m_fRadius2, 1.0f) << "(size x / 2)^2 only";
    EXPECT_FLOAT_EQ(cylinder.m_fHeight, 4.0f);
    EXPECT_EQ(cylinder.m_afPos[0], 1.0f);
    EXPECT_EQ(cylinder.m_afPos[1], 2.0f);
    EXPECT_EQ(cylinder.m_afPos[2], 3.0f);
    EXPECT_EQ(cylinder.m_nTargetFile, 0x21530010);
    EXPECT_EQ(cylinder.m_wTargetEntry, 2);
    EXPECT_EQ(cylinder.m_wChange, 20);
    EXPECT_EQ(cylinder.m_wNorth, 90);
    EXPECT_EQ(cylinder.m_wPlace, 7);
    EXPECT_EQ(cylinder.m_wFlags, STEntry::kCylinder);

    const STEntry& box = *Script().GetExitRecord(1);
    EXPECT_FLOAT_EQ(box.m_fRadius2, 5.0f);
    EXPECT_EQ(box.m_wAngle, 90);
    // Turned by 90 degrees, the box's 4-unit side lies along world x.
    for (int corner = 0; corner < 8; ++corner) {
        const float dx = (corner & 1) != 0 ? 2.0f : -2.0f;
        const float dy = (corner & 2) != 0 ? 1.0f : -1.0f;
        const float z = (corner & 4) != 0 ? 4.0f : 1.0f;
        const CVector q = TransformPoint(CVector(10.0f + dx, -5.0f + dy, z), box.m_mWorldToBox);
        EXPECT_NEAR(std::fabs(q.x), 0.5f, 1e-5f) << corner;
        EXPECT_NEAR(std::fabs(q.y), 0.5f, 1e-5f) << corner;
        EXPECT_NEAR(q.z, (corner & 4) != 0 ? 1.0f : 0.0f, 1e-5f) << corner;
    }
    const CVector outside = TransformPoint(CVector(12.2f, -5.0f, 2.0f), box.m_mWorldToBox);
    EXPECT_GT(std::max(std::fabs(outside.x), std::fabs(outside.y)), 0.5f);
    EXPECT_EQ(Script().GetExitRecord(2), nullptr);

    const CCamera& camera = m_g->m_Camera;
    ASSERT_EQ(camera.m_nNodeCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(&camera.m_pPresets[i], &ent.presets[i], sizeof(CameraNodePreset)), 0)
            << i;
    }
}

TEST_F(EntFileTest, NoExitsStillHoldsOneRecordAndPresetsPastEightAreLeftOut)
{
    EntFileBuilder ent;
    for (int i = 0; i < 10; ++i) {
        ent.presets.push_back(Preset(static_cast<float>(i)));
    }
    const std::string log = Load(ent.Build());
    EXPECT_NE(Script().m_pEntryTable, nullptr);
    EXPECT_EQ(Script().m_wEntryNum, 0);
    EXPECT_EQ(m_g->m_Camera.m_nNodeCount, kCameraNodePresets);
    EXPECT_EQ(std::memcmp(&m_g->m_Camera.m_pPresets[7], &ent.presets[7], sizeof(CameraNodePreset)), 0);
    EXPECT_NE(log.find("left out"), std::string::npos) << log;

    Script().ReleaseEntryTable();
    EXPECT_EQ(Script().m_pEntryTable, nullptr);
    EXPECT_EQ(Script().m_wEntryNum, 0);
    EXPECT_EQ(m_g->m_Camera.m_nNodeCount, 0);
}

TEST_F(EntFileTest, MissingOrBrokenFilesAreRefusedAndChangeNothing)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto broken = [](auto change) {
        EntFileBuilder ent = TwoExits();
        change(ent);
        return ent.Build();
    };
    std::vector<uint8_t> cut = TwoExits().Build();
    cut.resize(cut.size() - 30);
    std::vector<uint8_t> overBuffer(600000);
    const uint32_t bigN = 599996;
    std::memcpy(overBuffer.data(), &bigN, 4);
    const std::vector<Case> cases = {
        {"N past the file", broken([](EntFileBuilder& e) { e.byteCount = 100000; })},
        {"N past the pack buffer", overBuffer},
        {"the file cut short", cut},
        {"E overflowing", broken([](EntFileBuilder& e) { e.exitCount = 0x04000000; })},
        {"E past N", broken([](EntFileBuilder& e) { e.exitCount = 3; })},
        {"C = 255", broken([](EntFileBuilder& e) { e.presetCount = 255; })},
        {"no exit count", {0, 0, 0, 0}},
        {"no byte count", {1, 0}},
    };
    for (const Case& c : cases) {
        EntFileBuilder good = TwoExits();
        good.exits.resize(1);
        good.presets.resize(1);
        Load(good.Build());
        ASSERT_EQ(Script().m_wEntryNum, 1);
        const std::string log = Load(c.bytes);
        EXPECT_NE(log.find("Miss!!!!!!\n"), std::string::npos) << c.name << "\n" << log;
        EXPECT_EQ(Script().m_wEntryNum, 1) << c.name;
        EXPECT_EQ(Script().GetExitRecord(0)->m_nTargetFile, 0x21530010) << c.name;
        EXPECT_EQ(m_g->m_Camera.m_nNodeCount, 1) << c.name;
    }
    Script().ReleaseEntryTable();
    const std::string log = Capture([&] { Script().LoadEN2("nothere"); }).log;
    EXPECT_NE(log.find("Miss!!!!!!\n"), std::string::npos) << log;
    EXPECT_EQ(Script().m_wEntryNum, 0);
}

} // namespace
