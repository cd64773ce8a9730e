/*
 * Sends one hand-built part through CParticleOne::Draw and checks what arrives in the recording
 * sink as polygons, sprites, quads and state changes. The part points to its definition and its
 * owning work, and the work points to the effect data with the texture ids. The effect manager
 * carries the drawn-part count, the second-pass flag and the previous render flags from one draw
 * to the next, so a test sets the ones it depends on before drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/cparticleone.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effpartwork.h"
#include "support/log_lines.h"
#include "support/null_global_fixture.h"
#include "support/recording_eff_sink.h"

namespace {

// One quad part of a work whose definition has texture 0 = `kTex`.
class PartDrawTest : public NullGlobalTest {
protected:
    static constexpr int32_t kTex = 3;

    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_mngr = &m_g->m_EffectMngr;
        // Slot 0 holds a texture and slot 1 holds none, so m_nTexIndex chooses between the two
        // cases.
        m_data.m_anTexId[0] = kTex;
        m_data.m_anTexId[1] = -1;
        m_def.polyType = 0;
        m_def.m_afCornerA[0] = -1.0f;
        m_def.m_afCornerB[0] = 1.0f;
        m_def.m_afUV[2] = 1.0f;
        m_def.m_afUV[3] = 1.0f;
        m_def.m_fCaptureFactor = 2.0f;
        m_work.m_pDef = &m_data;
        m_part.m_pDef = &m_def;
        m_part.m_pWork = &m_work;
        m_part.m_mWorld = MakeIdentityMatrix();
        m_part.m_vScale = CVector(1.0f, 1.0f, 1.0f, 0.0f);
        m_part.m_dwFinalColor = 0xC8C8C8C8u;
        m_mngr->m_dwPartsDrawn = 0;
        m_mngr->m_bSecondPass = 0;
    }
    void TearDown() override
    {
        // The manager's fields are reset and the static draw tables released while the globals
        // still exist, so the base TearDown comes last.
        m_mngr->m_dwPartsDrawn = 0;
        m_mngr->m_bSecondPass = 0;
        CDrawSubCy::Release();
        CDrawSubSp::Release();
        CDrawSubRT::Release();
        NullGlobalTest::TearDown();
    }

    CEffectMngr* m_mngr = nullptr;
    EffData m_data{};
    EffPartData m_def{};
    CBattleEffect m_work{};
    EffPartWork m_part{};
    RecordingEffSink m_sink;
};

TEST_F(PartDrawTest, TheFrameBudgetIs200PartsAndMarksTheOwnerOfTheNext)
{
    // Starting at 199 makes the first draw part 200, which is still drawn. The second finds the
    // count at 200, so it is refused, leaves the count alone and sets bit 0x04 in its work's
    // m_nDebug.
    m_mngr->m_dwPartsDrawn = 199;
    CParticleOne::Draw(&m_part);
    ASSERT_EQ(m_sink.m_polygons.size(), 1u) << "the 200th part";
    EXPECT_EQ(m_work.m_nDebug & 0x04, 0);
    CParticleOne::Draw(&m_part);
    EXPECT_EQ(m_sink.m_polygons.size(), 1u) << "the 201st part";
    EXPECT_EQ(m_work.m_nDebug & 0x04, 0x04);
    EXPECT_EQ(m_mngr->m_dwPartsDrawn, 200u);

    // A hidden part does not count; a model part without a model does.
    m_mngr->m_dwPartsDrawn = 0;
    m_def.m_dwRenderFlags = 0x1;
    CParticleOne::Draw(&m_part);
    EXPECT_EQ(m_mngr->m_dwPartsDrawn, 0u);
    m_def.m_dwRenderFlags = 0;
    m_def.polyType = EffPartData::kShapeModel;
    CParticleOne::Draw(&m_part);
    EXPECT_EQ(m_mngr->m_dwPartsDrawn, 1u);
    EXPECT_EQ(m_sink.m_polygons.size(), 1u);
}

TEST_F(PartDrawTest, TheSecondPassDrawsOnlyCapturePartsWithTheirColourScaled)
{
    m_mngr->m_bSecondPass = 1;
    // Without flag 0x40000 the part is skipped before it is counted.
    CParticleOne::Draw(&m_part);
    EXPECT_TRUE(m_sink.m_polygons.empty());
    EXPECT_EQ(m_mngr->m_dwPartsDrawn, 0u);

    m_def.m_dwRenderFlags = 0x40000;
    // 0xC8 is 200, and the capture factor 2.0 makes it 400, held at 255 for alpha as well as red.
    CParticleOne::Draw(&m_part);
    ASSERT_EQ(m_sink.m_polygons.size(), 1u);
    const stVertexUVCP& v = m_sink.m_polygons[0].vertices[0];
    EXPECT_EQ(v.r, 255) << "200 x 2.0 is held at 255";
    EXPECT_EQ(v.a, 255);

    // Outside the second pass the colour is the part's own.
    m_mngr->m_bSecondPass = 0;
    CParticleOne::Draw(&m_part);
    EXPECT_EQ(m_sink.m_polygons[1].vertices[0].r, 200);
}

TEST_F(PartDrawTest, EqualFlagsMakeOneStateChange)
{
    // No flags used here equal 0xFFFFFFFF, so the first draw has to set the state. Each recorded
    // pair is the new flags, then the flags before them.
    m_mngr->m_dwPrevRenderFlags = 0xFFFFFFFFu;
    m_def.m_dwRenderFlags = 0x4;
    CParticleOne::Draw(&m_part);
    CParticleOne::Draw(&m_part);
    m_def.m_dwRenderFlags = 0x2;
    CParticleOne::Draw(&m_part);
    CParticleOne::Draw(&m_part);
    EXPECT_EQ(m_sink.m_polygons.size(), 4u);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0x4u, 0xFFFFFFFFu}, {0x2u, 0x4u}};
    EXPECT_EQ(m_sink.m_states, expected);
    EXPECT_EQ(m_mngr->m_dwPrevRenderFlags, 0x2u);
}

TEST_F(PartDrawTest, TexturesFallBackToWhite)
{
    // The setting goes into the global m_nEffectSetting, where bit 0x02 forces white with or
    // without bit 0x01. An index whose slot holds -1 takes white too, so the part is still drawn.
    struct Case {
        const char* name;
        uint8_t texIndex;
        uint32_t renderFlags;
        uint8_t setting;
        bool white;
    };
    const Case cases[] = {
        {"own texture", 0, 0, 0, false},
        {"no texture", 1, 0, 0, true},
        {"haze without a capture", 0, 0x2000, 0, true},
        {"NoTex", 0, 0, 0x02, true},
        {"NoTex + NoClip", 0, 0, 0x03, true},
    };
    ASSERT_GE(m_g->m_nTexWhite, 0);
    for (const Case& c : cases) {
        m_sink.Clear();
        m_def.m_nTexIndex = c.texIndex;
        m_def.m_dwRenderFlags = c.renderFlags;
        m_g->m_Debug.m_nEffectSetting = c.setting;
        CParticleOne::Draw(&m_part);
        ASSERT_EQ(m_sink.m_polygons.size(), 1u) << c.name;
        EXPECT_EQ(m_sink.m_polygons[0].tex, c.white ? m_g->m_nTexWhite : kTex) << c.name;
    }
    m_g->m_Debug.m_nEffectSetting = 0;
}

TEST_F(PartDrawTest, PolyTypesPickTheirBuildersAndUnknownOnesLog)
{
    struct Case {
        uint8_t polyType;
        size_t draws;
    };
    // One part can take several draws: type 3 makes 12 and type 7 makes 2.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 12}, Case{7, 2}, Case{13, 1}, Case{17, 1},
                         Case{20, 1}, Case{21, 1}}) {
        m_sink.Clear();
        m_def.polyType = c.polyType;
        CParticleOne::Draw(&m_part);
        EXPECT_EQ(m_sink.m_polygons.size(), c.draws) << int(c.polyType);
    }
    for (uint8_t unknown : {5, 9, 19, 22}) {
        m_sink.Clear();
        m_def.polyType = unknown;
        // Capturing around a single Draw ties one log line to each unknown type.
        testing::internal::CaptureStderr();
        CParticleOne::Draw(&m_part);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountOf(log, "!!! CParticleOne::Draw  :  unknown polyType !!!"), 1u)
            << int(unknown);
        EXPECT_TRUE(m_sink.m_polygons.empty());
    }
}

TEST_F(PartDrawTest, ScreenLockedRectanglesAreDrawnOnTheScreen)
{
    m_def.m_dwFlags = 0x10000;
    m_def.m_afCornerA[1] = -0.5f;
    m_def.m_afCornerB[1] = 0.5f;
    CParticleOne::Draw(&m_part);
    ASSERT_EQ(m_sink.m_sprites.size(), 1u);
    const auto& v = m_sink.m_sprites[0].vertices;
    // For x, -1 x 274.286 + 240 = -34.286 is cut to -34, and 514.286 to 514. For y, -103.03 + 136
    // = 32.97 is cut to 32.
    EXPECT_EQ(v[0].x, static_cast<int16_t>(-274.286f + 240.0f));
    EXPECT_EQ(v[1].x, static_cast<int16_t>(274.286f + 240.0f));
    EXPECT_EQ(v[0].y, static_cast<int16_t>(-0.5f * 206.0606f + 136.0f));

    // Turned, it goes through the 2D quad.
    m_part.m_vRot.z = 90.0f;
    CParticleOne::Draw(&m_part);
    ASSERT_EQ(m_sink.m_quads.size(), 1u);
    // The part's degrees become radians with the sign turned.
    EXPECT_NEAR(m_sink.m_quads[0].angle, -1.5707963f, 1e-4f);
}

TEST_F(PartDrawTest, ABeamRunsFromItsParentAndNeedsOne)
{
    m_def.polyType = 15;
    m_def.m_afCornerA[0] = -0.5f;
    m_def.m_afCornerB[0] = 0.5f;
    m_part.m_vWorldPos = CVector(3.0f, 0.0f, 0.0f, 0.0f);
    // The flag is set beforehand so that the check at the end shows that drawing the beam clears
    // it.
    m_part.m_nFlags = EffPartWork::kBeamStepped;
    CParticleOne::Draw(&m_part);
    EXPECT_TRUE(m_sink.m_polygons.empty()) << "no parent part";

    EffPartWork parent{};
    parent.m_pDef = &m_def;
    parent.m_mWorld = MakeIdentityMatrix();
    parent.m_mWorld.m[3][2] = 1.0f; // scene height 1: effect-order y 1
    m_part.m_pParent = &parent;
    CParticleOne::Draw(&m_part);
    ASSERT_EQ(m_sink.m_polygons.size(), 1u) << "one band: only the x rails are set";
    const auto& v = m_sink.m_polygons[0].vertices;
    // From (0, 1, 0) to (3, 0, 0) in effect order the length 3.16 rounds up to 4 segments, which
    // makes 5 stations of 2 vertices.
    EXPECT_EQ(v.size(), 10u); // length sqrt(10): 4 segments
    EXPECT_NEAR(v[0].z, 1.0f, 1e-4f) << "starts at the parent";
    EXPECT_NEAR(v.back().x, 3.0f, 1e-2f) << "ends at the part, the rails across the beam";
    EXPECT_NEAR(v.back().z, 0.0f, 1e-2f);
    EXPECT_EQ(m_part.m_nFlags & EffPartWork::kBeamStepped, 0);
    // A beam leaves 0xFFFFFFFF as the previous flags, so a following part with other flags sets
    // its state again.
    EXPECT_EQ(m_mngr->m_dwPrevRenderFlags, 0xFFFFFFFFu);
}

} // namespace
