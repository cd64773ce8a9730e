#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chr_move_fixture.h"
#include "game/main/effect/cbattleeffect.h"
#include "support/op2_writer.h"
#include "support/room_writer.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kPlank = 0;
constexpr int kTurner = 1;

// The field with one placed object in place of the sample's: a plank 6
// long across x and 0.5 deep across y, 1 above its place, that takes
// points into its own frame (flag 0x10), so its turn shows in its box.
class ChrFacingTest : public ChrMoveTest {
protected:
    void SetUp() override
    {
        ChrMoveTest::SetUp();
        WriteSampleField();
        room::stNode plank;
        plank.name = "plank";
        plank.renderType = 8;
        room::AddQuad(plank.corners, {-3.0f, -0.25f, 1.0f}, {3.0f, -0.25f, 1.0f},
                      {3.0f, 0.25f, 1.0f}, {-3.0f, 0.25f, 1.0f}, {0.0f, 0.0f, 1.0f});
        const It3Writer model = room::Write({plank}, stRoomOptions{});
        WriteData("map/objects/plank.it3", std::string(model.Bytes().begin(), model.Bytes().end()));
        Op2ObjectDesc object;
        object.name = "plank.it3";
        object.flags = 0x10;
        Op2Desc desc;
        desc.objects = {object};
        WriteData(sample_field::kPlacementName, WriteOp2(desc));
        ASSERT_EQ(LoadMap(), 0) << m_log;
        ASSERT_EQ(LoadPlacement(), 0) << m_log;
    }
};

// Where a matrix carries a direction, in the level plane, as a unit vector.
CVector LevelDirection(const CVector& v, const CMatrix& m)
{
    const CVector t = TransformDir(v, m);
    const float length = std::sqrt(t.x * t.x + t.y * t.y);
    return CVector(t.x / length, t.y / length, t.z / length);
}

// A character lying in the world that carries the plank (linked as the link
// command leaves it, its angles cleared) is turned by the scenario: its chip,
// the plank as drawn, the plank's collision box and an effect attached with
// the character's full rotation all turn by that one facing.
TEST_F(ChrFacingTest, AScriptTurnIsDrawnCollidedAndCarriedAlike)
{
    ChrWork& chr = Place(kTurner, 4.0f, 2.0f, 0.0f);
    chr.m_afRot[0] = chr.m_afRot[1] = chr.m_afRot[2] = 0.0f;
    Obj(kTurner).m_btMapObject = kPlank;
    for (const float facing : {90.0f, 30.0f, 225.0f}) {
        SCOPED_TRACE(facing);
        const CVector ahead(std::sin(facing * kDegToRad), std::cos(facing * kDegToRad), 0.0f);
        const CVector right(ahead.y, -ahead.x, 0.0f);
        const float point[3] = {chr.m_afPos[0] + ahead.x * 5.0f, chr.m_afPos[1] + ahead.y * 5.0f,
                                0.0f};
        m_g->m_Script.TurnToPointNow(&Obj(kTurner), point);
        ASSERT_NEAR(chr.m_fFacing, facing, 1e-3f);

        m_g->CalcFieldChrVisibility();
        const CVector chip = LevelDirection(CVector(1.0f, 0.0f, 0.0f), chr.m_mWorld);
        EXPECT_NEAR(chip.x, right.x, 1e-4f) << "the chip's width lies across the facing";
        EXPECT_NEAR(chip.y, right.y, 1e-4f);

        m_g->m_bMapRefresh = 1;
        m_g->UpdateMapModel(&Map());
        const stObject& plank = Object(kPlank);
        const CVector drawn = LevelDirection(CVector(1.0f, 0.0f, 0.0f), plank.m_mWorld);
        EXPECT_NEAR(drawn.x, right.x, 1e-4f) << "the plank is drawn across the facing";
        EXPECT_NEAR(drawn.y, right.y, 1e-4f);
        const CVector at = plank.m_mWorld.GetTranslation() + CVector(0.0f, 0.0f, 1.0f);
        EXPECT_EQ(m_g->TestObjectBox(&plank, at + right * 2.5f, 0.1f, 1), 1)
            << "the plank's end, where it is drawn, is solid";
        EXPECT_EQ(m_g->TestObjectBox(&plank, at + ahead * 2.5f, 0.1f, 1), 0)
            << "ahead of the character is free";

        CBattleEffect work;
        work.Reset();
        work.m_pOwner = &chr;
        work.m_wFlags = CBattleEffect::kFaceStep | CBattleEffect::kFaceYaw;
        work.UpdateAttach(1);
        CVector forward; // effect order: the height second
        CYr6Calc::TransformW(forward, CVector(0.0f, 0.0f, 1.0f), work.m_mRotate);
        EXPECT_NEAR(forward.x, ahead.x, 1e-4f) << "an offset ahead of the work stays ahead";
        EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
        EXPECT_NEAR(forward.z, ahead.y, 1e-4f);
        const CVector across = LevelDirection(CVector(1.0f, 0.0f, 0.0f), work.m_mPartRotate);
        EXPECT_NEAR(across.x, right.x, 1e-4f) << "its parts turn as the chip";
        EXPECT_NEAR(across.y, right.y, 1e-4f);
    }
}

} // namespace
