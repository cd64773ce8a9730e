/*
 * Checks how a single effect part turns its own values, its work and the camera into a world
 * matrix, a packed colour and a hit on a monster symbol. The part, the work and both definitions
 * are members of the fixture and wired together by hand, so CalcMatrix and CalcColor run directly,
 * without a manager starting anything. Positions are kept in effect order and the matrix in scene
 * order, which swaps y and z.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/effect_fixture.h"
#include "game/main/effect/effpartwork.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/savedata/chrwork.h"
#include "support/monster_scene.h"
#include "support/scn_file_builder.h"

namespace {

constexpr float kTol = 1e-4f;

void ExpectVec(const CVector& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
    EXPECT_NEAR(v.z, z, kTol);
}

// One part of a work at the origin with identity matrices and white
// colours; the camera at (0, -10, 0) in scene order, looking along +y.
class PartTransformTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        m_work.Reset();
        for (CMatrix* m : {&m_work.m_mTranslate, &m_work.m_mRotate, &m_work.m_mPartRotate,
                           &m_work.m_mScale}) {
            m->SetIdentity();
        }
        m_work.m_vScale = CVector(1.0f, 1.0f, 1.0f);
        for (int i = 0; i < 4; ++i) {
            m_work.m_afColor[i] = 1.0f;
            m_work.m_afLightColor[i] = 1.0f;
        }
        // The work and the part read different definitions: tests that set flags on m_def change
        // the part and leave the work's own definition alone.
        m_work.m_pDef = &m_workDef;
        m_part.m_pDef = &m_def;
        m_part.m_pWork = &m_work;
        m_part.m_vScale = CVector(1.0f, 1.0f, 1.0f);
        m_part.m_mBase.SetIdentity();
        m_g->m_Camera.m_vEye = CVector(0.0f, -10.0f, 0.0f);
        m_g->m_Camera.m_vLookAt = CVector();
        m_g->m_Camera.m_vViewDir = CVector(0.0f, 1.0f, 0.0f);
    }

    void TearDown() override
    {
        // The definition is a member of this fixture, not one the manager loaded, so the work lets
        // go of it before the base fixture tears down.
        m_work.m_pDef = nullptr;
        EffectTest::TearDown();
    }

    void SetKeyColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        // The key colour is four bytes in memory in the order alpha, red, green, blue. Copying
        // bytes keeps that order whatever the machine's byte order, which a plain integer
        // assignment would not.
        const uint8_t bytes[4] = {a, r, g, b};
        std::memcpy(&m_part.m_dwColor, bytes, sizeof(bytes));
    }

    EffData m_workDef{};
    EffPartData m_def{};
    CBattleEffect m_work{};
    EffPartWork m_part{};
};

TEST_F(PartTransformTest, APlainPartAtTheOriginIsTranslatedByItsSceneOrderPosition)
{
    m_part.m_vPos = CVector(1.0f, 2.0f, 3.0f);
    m_part.CalcMatrix(33.3f);
    ExpectVec(m_part.m_vWorldPos, 1.0f, 2.0f, 3.0f);
    // The position (1, 2, 3) becomes the translation (1, 3, 2), with height moved to the second
    // place.
    ExpectVec(m_part.m_mWorld.GetTranslation(), 1.0f, 3.0f, 2.0f);
    // With the translation taken out, what remains must be the identity, so no stray turn or scale
    // can hide behind it.
    CMatrix rotation = m_part.m_mWorld;
    rotation.SetTranslation(CVector());
    EXPECT_TRUE(rotation.IsIdentity());

    // The work's position is added before the swap: (1, 2, 3) plus (10, 0, 5) is (11, 2, 8), which
    // the matrix holds as (11, 8, 2).
    m_work.m_vPos = CVector(10.0f, 0.0f, 5.0f);
    m_part.CalcMatrix(33.3f);
    ExpectVec(m_part.m_vWorldPos, 11.0f, 2.0f, 8.0f);
    ExpectVec(m_part.m_mWorld.GetTranslation(), 11.0f, 8.0f, 2.0f);
}

TEST_F(PartTransformTest, ACameraAnchoredPartIgnoresTheWork)
{
    m_def.m_dwFlags = 0x10000;
    m_part.m_vPos = CVector(1.0f, 0.0f, 0.0f);
    m_part.CalcMatrix(33.3f);
    // Eye (0, -10, 0) in effect order is (0, 0, -10); 11 along the view.
    ExpectVec(m_part.m_vWorldPos, 1.0f, 0.0f, 1.0f);
    // Kept from the run with a neutral work. The comparison below is byte for byte, so the changed
    // position, scale and matrices of the work must not enter the result at all.
    const CMatrix alone = m_part.m_mWorld;

    m_work.m_vPos = CVector(50.0f, 5.0f, 5.0f);
    m_work.m_vScale = CVector(3.0f, 3.0f, 3.0f);
    m_work.m_mRotate.m[0][0] = -1.0f;
    m_work.m_mScale.m[1][1] = 3.0f;
    m_part.CalcMatrix(33.3f);
    ExpectVec(m_part.m_vWorldPos, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(std::memcmp(&alone, &m_part.m_mWorld, sizeof(CMatrix)), 0);
}

TEST_F(PartTransformTest, AnUnmovedMotionAlignedPartHasNoTranslation)
{
    m_def.m_wExtraFlags = 0x10;
    m_part.m_vPos = CVector(4.0f, 5.0f, 6.0f);
    // Equal previous and current positions give no direction to align to. The matrix is then left
    // without a translation, though the world position is still updated.
    m_part.m_vPrevWorldPos = m_part.m_vPos;
    m_part.CalcMatrix(33.3f);
    ExpectVec(m_part.m_mWorld.GetTranslation(), 0.0f, 0.0f, 0.0f);
    ExpectVec(m_part.m_vWorldPos, 4.0f, 5.0f, 6.0f);
}

TEST_F(PartTransformTest, ABeamPartMarksWhetherItStepped)
{
    m_def.polyType = 15;
    m_part.CalcMatrix(33.3f);
    EXPECT_NE(m_part.m_nFlags & EffPartWork::kBeamStepped, 0);
    // A time of 0 must clear the mark the first call set, so it tells about the latest call only.
    m_part.CalcMatrix(0.0f);
    EXPECT_EQ(m_part.m_nFlags & EffPartWork::kBeamStepped, 0);
}

TEST_F(PartTransformTest, ASymbolHitPartHitsOnceAndOnlyOnTheField)
{
    // One monster symbol (character 8) at the part's place, facing north,
    // with the leader 3 units behind it.
    ScnMonsterSpec monster;
    monster.battleSet = MonsterBehaviourBytes({});
    ScnFileBuilder builder;
    builder.monsters = {monster};
    std::vector<uint8_t> file = builder.Build(nullptr);
    CScript& script = m_g->m_Script;
    script.m_apScript[0] = file.data();
    script.m_anScriptSize[0] = static_cast<uint32_t>(file.size());
    std::vector<ChrWork> chr(9);
    std::vector<ObjectWork> obj(9);
    for (int i = 0; i < 9; ++i) {
        chr[i].m_nIndex = i;
        chr[i].m_fRadius = 0.5f;
        obj[i].m_pChrWork = &chr[i];
    }
    chr[0].m_afPos[1] = -3.0f;
    obj[8].m_wFlags = ObjectWork::kFlagMonster;
    obj[8].m_btSymbolState = kSymbolWander;
    CSSaveData& save = m_g->m_SaveData;
    // The save data and the script point into local vectors, so these must not be resized or
    // destroyed until ReturnSymbolScene runs at the end.
    save.m_ChrWork = chr.data();
    save.m_ObjectWork = obj.data();
    save.m_ChrWorkNum = 9;
    save.m_ObjectWorkNum = 9;
    m_def.m_dwFlags = 0x4000;
    m_def.m_fHitRadius = 0.5f;

    CBattle battle;
    m_g->m_pBattle = &battle;
    m_g->m_BattleState = BattleState::Running;
    // The mode bit, the battle pointer and the battle state are set together, and all three are
    // undone below so that the next call counts as a field effect.
    m_g->m_SaveData.SetMode(0x40000);
    m_part.m_nFlags = EffPartWork::kActive;
    m_part.CalcMatrix(33.3f);
    EXPECT_EQ(obj[8].m_btSymbolState, kSymbolWander) << "a battle effect";
    m_g->m_SaveData.ClearMode(0x40000);
    m_g->m_pBattle = nullptr;
    m_g->m_BattleState = BattleState::None;

    // The same part and symbol now meet on the field. The hit stuns the symbol and clears the
    // part's active flag, and that flag is what stops a second hit after the symbol is set
    // wandering again.
    m_part.CalcMatrix(33.3f);
    EXPECT_EQ(obj[8].m_btSymbolState, kSymbolStunned) << "a hit on its back";
    EXPECT_EQ(m_part.m_nFlags & EffPartWork::kActive, 0);
    obj[8].m_btSymbolState = kSymbolWander;
    m_part.CalcMatrix(33.3f);
    EXPECT_EQ(obj[8].m_btSymbolState, kSymbolWander) << "each part hits once";

    // The part must be made active again by hand before each new attempt. Here the symbol keeps
    // its state, yet the part is used up all the same.
    m_part.m_nFlags = EffPartWork::kActive;
    obj[8].m_btSymbolState = kSymbolRecover;
    m_part.CalcMatrix(33.3f);
    EXPECT_EQ(obj[8].m_btSymbolState, kSymbolRecover);
    EXPECT_EQ(m_part.m_nFlags & EffPartWork::kActive, 0) << "a recovering symbol stops the part";

    m_part.m_nFlags = EffPartWork::kActive;
    // The two radii of 0.5 reach 1.0 together, so at 1.1 there is no contact and the part stays
    // active for a later step.
    chr[8].m_afPos[0] = 1.1f;
    obj[8].m_btSymbolState = kSymbolWander;
    m_part.CalcMatrix(33.3f);
    EXPECT_NE(m_part.m_nFlags & EffPartWork::kActive, 0) << "out of reach";

    ReturnSymbolScene(*m_g);
}

struct ColorCase {
    const char* name;
    uint32_t renderFlags;
    // In the order red, green, blue, alpha, unlike the key colour, which has alpha first. The
    // packed result has alpha in its top byte.
    float workColor[4];
    uint32_t expected;
};

class PartColorTest : public PartTransformTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(PartColorTest, KeyColourTimesWorkColourPacksClampedChannels)
{
    const ColorCase& c = GetParam();
    m_def.m_dwRenderFlags = c.renderFlags;
    for (int i = 0; i < 4; ++i) {
        m_work.m_afColor[i] = c.workColor[i];
    }
    // With every key channel at 255 the result shows the work's factor alone. Half gives 127.5,
    // which is cut to 0x7F, and a factor of 2 gives 510, which is clamped to 0xFF instead of
    // running into the next channel.
    SetKeyColor(0xFF, 0xFF, 0xFF, 0xFF);
    m_part.CalcColor();
    EXPECT_EQ(m_part.m_dwFinalColor, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, PartColorTest,
    ::testing::Values(ColorCase{"HalfAlpha", 0, {1.0f, 1.0f, 1.0f, 0.5f}, 0x7FFFFFFFu},
                      ColorCase{"BrightWorkDoesNotSpill", 0, {2.0f, 0.5f, 1.0f, 1.0f}, 0xFFFF7FFFu},
                      ColorCase{"NegativeIsZero", 0, {-1.0f, 1.0f, 1.0f, 1.0f}, 0xFF00FFFFu},
                      ColorCase{"MultiplyIgnoresTheWork", 0x40, {0.0f, 0.0f, 0.0f, 0.0f}, 0xFFFFFFFFu},
                      ColorCase{"AddTakesTheWork", 0x04, {0.5f, 1.0f, 1.0f, 1.0f}, 0xFF7FFFFFu}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST_F(PartTransformTest, ColourSecondWordFadeAndDrawPhaseTint)
{
    const uint8_t second[4] = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(&m_part.m_dwColor2, second, sizeof(second));
    SetKeyColor(0xFF, 0x80, 0x80, 0x80);
    m_part.CalcColor();
    // The second colour is packed in the same channel order, with its bytes unchanged.
    EXPECT_EQ(m_part.m_dwFinalColor2, 0x11223344u);
    EXPECT_EQ(m_part.m_dwFinalColor, 0xFF808080u);

    // The tint turns red and blue from 0x80 into 0x20 and leaves green and alpha alone. The phase
    // goes back to 0 afterwards so that it does not colour the fade check.
    m_mngr->m_bDrawPhase = 1;
    m_part.CalcColor();
    EXPECT_EQ(m_part.m_dwFinalColor, 0xFF208020u) << "red and blue quartered";
    m_mngr->m_bDrawPhase = 0;

    m_def.m_dwFlags = 0x100000;
    m_def.m_fFadeThreshold = 1.0f;
    m_part.CalcColor();
    EXPECT_EQ(m_part.m_dwFinalColor >> 24, 0u) << "threshold 1 fades fully";

    m_def.m_dwRenderFlags = 0x01;
    // A value that the calculation would not produce here, so finding it unchanged shows that
    // CalcColor wrote nothing.
    m_part.m_dwFinalColor = 0x12345678u;
    m_part.CalcColor();
    EXPECT_EQ(m_part.m_dwFinalColor, 0x12345678u) << "a hidden part keeps its colour";
}

} // namespace
