/*
 * Covers baking a scene's light patterns: a text file with [PTNn] sections says which objects to
 * switch and which light to use, and the bake appends a fixed-size record to test.opp and writes a
 * .vcp file with a two-character suffix. The first test checks the byte layout and suffix alone.
 * The others run BakeSceneLight on a loaded map, placement and script, which SetUp must supply in
 * that order, and then read the files or the changed objects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/scene_light_bake.h"
#include "support/sample_field.h"
#include "support/scene_fixture.h"
#include "system/le_bytes.h"

namespace {

TEST(LightPattern, RecordBytesAndSuffix)
{
    LightPatternRecord record{};
    std::strcpy(record.m_szPlacement, "room");
    record.m_afLight[1] = 0.5f;
    record.m_fValue = 2.0f;
    record.m_nObjects = 3;
    // The last byte of the object table fixes the record's size: the table starts at 40, and 40 +
    // 63 * 36 + 35 = 2343, so a record is 2,344 bytes.
    record.m_abObject[63][35] = 7;
    uint8_t out[sizeof(LightPatternRecord)] = {};
    WriteLightPattern(record, out);
    EXPECT_STREQ(reinterpret_cast<const char*>(out), "room");
    EXPECT_EQ(ReadLE32(out + 20), 0x3F000000u);
    EXPECT_EQ(ReadLE32(out + 32), 0x40000000u);
    EXPECT_EQ(ReadLE32(out + 36), 3u);
    EXPECT_EQ(out[2343], 7);

    const struct {
        int n;
        const char* text;
    } cases[] = {{0, "00"}, {1, "01"}, {10, "0a"}, {36, "10"}, {1295, "zz"}};
    // The suffix is two digits in base 36, 0-9 then a-z: 36 is "10", and 1295 = 35 * 36 + 35 is
    // "zz", the largest that fits. The third char holds the terminator.
    for (const auto& c : cases) {
        char suffix[3];
        LightPatternSuffix(c.n, suffix);
        EXPECT_STREQ(suffix, c.text) << c.n;
    }
}

class SceneLightBake : public SceneFixtureTest {
protected:
    void SetUp() override
    {
        SceneFixtureTest::SetUp();
        // LoadMap takes a writable char pointer, so the constant name is copied together with its
        // terminating zero.
        std::vector<char> name(sample_field::kMapName,
                               sample_field::kMapName + std::strlen(sample_field::kMapName) + 1);
        ASSERT_EQ(m_g->LoadMap(&m_g->m_Map, name.data()), 0);
        const std::string ops = m_g->m_Window.MakeDataPath(sample_field::kPlacementName);
        ASSERT_EQ(m_g->LoadOPS2(&m_g->m_Map.m_OPS, ops.c_str()), 0);
        ASSERT_EQ(m_g->m_Script.ScriptLoad(scene_fixture::kSceneA, 0), 1);
        // ScriptLoad is called directly here, so the test sets the last file id itself.
        m_g->m_Script.m_nLastFileId = static_cast<int32_t>(scene_fixture::kSceneA);
        // In a section, code 0 sets the played-back flag of an object, code 1 clears it and code 3
        // gives the light as three values of up to 255. The tab after the 3 shows that either kind
        // of blank separates fields.
        WriteData("debug/BurnLightMap/m1000.txt",
                  "[PTN0]\n0 0\n3 1 1 1\n[PTN1]\n0 1\n1 0\n3\t255 51 0\n[PTN2]\n0 255\n");
    }
    void TearDown() override
    {
        m_g->ReleaseMap(&m_g->m_Map);
        m_g->m_Script.ClearScript();
        SceneFixtureTest::TearDown();
    }
    std::string Opp() const { return m_folder.ReadFile("user/cclm/map4/test.opp"); }
};

TEST_F(SceneLightBake, PatternSectionSetsObjectsAndLight)
{
    // Starts with the opposite of what the section asks for, so a cleared flag proves that the
    // line "1 0" took effect.
    m_g->m_Map.m_OPS.m_pObject[0].m_dwFlags |= stObject::kPlayedBack;
    m_g->m_nBurnLight = 2;
    m_g->m_Script.BakeSceneLight();
    EXPECT_EQ(m_g->m_Map.m_OPS.m_pObject[0].m_dwFlags & stObject::kPlayedBack, 0u);
    EXPECT_NE(m_g->m_Map.m_OPS.m_pObject[1].m_dwFlags & stObject::kPlayedBack, 0u);
    const CVector& light = *m_g->m_EffectMngr.GetLightRecord().m_pColor;
    // The colours are divided by 255: 255 gives 1.0, 51 gives 0.2. Section PTN0 would have given
    // 1/255 instead, so this also shows that PTN1 was used.
    EXPECT_FLOAT_EQ(light.x, 1.0f);
    EXPECT_FLOAT_EQ(light.y, 0.2f);
    EXPECT_FLOAT_EQ(light.z, 0.0f);
}

TEST_F(SceneLightBake, MissingPatternFileStartsWithAnEmptyRecord)
{
    constexpr size_t kRecord = sizeof(LightPatternRecord);
    m_g->m_nBurnLight = 2;
    m_g->m_Script.BakeSceneLight();
    std::string opp = Opp();
    // The first record is all zeros and only holds the place of pattern 0; the baked pattern
    // follows it and matches the suffix 01.
    ASSERT_EQ(opp.size(), 2 * kRecord);
    EXPECT_EQ(opp.substr(0, kRecord), std::string(kRecord, '\0'));
    EXPECT_STREQ(opp.c_str() + kRecord, "test");
    EXPECT_EQ(ReadLE32(reinterpret_cast<const uint8_t*>(opp.data()) + kRecord + 36),
              static_cast<uint32_t>(m_g->m_Map.m_OPS.m_nObject));
    EXPECT_FALSE(m_folder.ReadFile("user/cclm/map4/test_01.vcp").empty());

    // m_nBurnLight isn't set again: the second bake moves on to the next pattern by itself.
    m_g->m_Script.BakeSceneLight();
    EXPECT_EQ(Opp().size(), 3 * kRecord) << "the next bake appends pattern 2";
    EXPECT_FALSE(m_folder.ReadFile("user/cclm/map4/test_02.vcp").empty());
}

TEST_F(SceneLightBake, BrokenPatternFileIsLeftAlone)
{
    // 100 bytes is not a whole number of 2,344-byte records, so the bake must not append to the
    // file or replace it.
    m_folder.WriteFile("user/cclm/map4/test.opp", std::string(100, 'x'));
    m_g->m_nBurnLight = 1;
    m_g->m_Script.BakeSceneLight();
    EXPECT_EQ(Opp(), std::string(100, 'x'));
}

TEST_F(SceneLightBake, PlacementNameCannotClimbOutOfTheDataRoot)
{
    m_folder.WriteFile("secret.op2", "x");
    WriteData("debug/BurnLightMap/m1000.txt", "[PTN0]\n2 ../../secret\n");
    m_g->m_nBurnLight = 1;
    m_g->m_Script.BakeSceneLight();
    const std::string opp = Opp();
    // Again the zero record and the baked one, whose name field starts the record.
    ASSERT_EQ(opp.size(), 2 * sizeof(LightPatternRecord));
    EXPECT_STREQ(opp.c_str() + sizeof(LightPatternRecord), "test") << "the placement stays";
}

} // namespace
