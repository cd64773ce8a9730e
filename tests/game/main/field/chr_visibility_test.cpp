/*
 * Steps CGlobal::CalcFieldChrVisibility one call at a time and reads back what it leaves in each
 * ChrWork: fade, shown mark, lit colours and world matrix. The tests write positions, flags and
 * camera straight into the global object's arrays, so character 0 has to be placed first where the
 * view is judged from the leader. State carries over between calls, which is why the order of
 * calls and the number of them matter here. FindChipGround, which finds where a shadow lies, is
 * tested on its own with a cache filled by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "field_chr_fixture.h"
#include "game/main/cglobal.h"

namespace {

class ChrVisibilityTest : public FieldChrTest {
protected:
    // Character i in use at (x, y, z), fully shown.
    ChrWork& Place(int i, float x, float y, float z, uint16_t objFlags = 0)
    {
        // The reference points into m_chr, so a test can move the character between steps and read
        // the results through it. m_bShown and m_btVisibilityStep are not reset here; a test that
        // depends on their earlier value has to set it.
        ChrWork& chr = m_chr[static_cast<size_t>(i)];
        chr.m_afPos[0] = x;
        chr.m_afPos[1] = y;
        chr.m_afPos[2] = z;
        chr.m_wFlags = 0;
        chr.m_fVisibility = 1.0f;
        m_obj[static_cast<size_t>(i)].m_wFlags = objFlags;
        return chr;
    }

    // Steps until the character is no longer shown; the steps taken.
    int StepsUntilHidden(const ChrWork& chr, int limit = 30)
    {
        // Counting starts at 1, so the result is the number of calls made, including the one that
        // hid the character. If it is still shown after limit calls the result is -1, which
        // matches no expected count.
        for (int n = 1; n <= limit; ++n) {
            m_g->CalcFieldChrVisibility();
            if (chr.m_bShown == 0) {
                return n;
            }
        }
        return -1;
    }
};

TEST_F(ChrVisibilityTest, LeavingTheViewFadesOutInTenStepsAndBackInInFive)
{
    Place(0, 0.0f, 0.0f, 0.0f);
    ChrWork& npc = Place(8, 100.0f, 100.0f, 0.0f);
    // A call takes 0.1 off, so 1.0 is 0.9 after the first and 0 after the tenth. The same call
    // that reaches 0 clears m_bShown.
    EXPECT_EQ(StepsUntilHidden(npc), 10);
    EXPECT_EQ(npc.m_btVisibilityStep, 1);
    EXPECT_EQ(npc.m_fVisibility, 0.0f);

    // Back beside the leader the character resumes from the hidden state left above. It has to
    // count as shown from the first of the five calls, or the start of the fade in would not be
    // drawn.
    npc.m_afPos[0] = 1.0f;
    npc.m_afPos[1] = 1.0f;
    for (int n = 1; n <= 5; ++n) {
        m_g->CalcFieldChrVisibility();
        EXPECT_EQ(npc.m_bShown, 1) << "step " << n;
        EXPECT_EQ(npc.m_btVisibilityStep, 0);
    }
    EXPECT_FLOAT_EQ(npc.m_fVisibility, 1.0f);
}

TEST_F(ChrVisibilityTest, PartyMembersNeverFade)
{
    Place(0, 0.0f, 0.0f, 0.0f);
    // Index 5 is a party place, while index 8 used for the other characters is not. The position
    // is further out than the one that faded above, and 12 calls are more than a full fade needs.
    ChrWork& member = Place(5, 200.0f, -200.0f, 40.0f);
    for (int n = 0; n < 12; ++n) {
        m_g->CalcFieldChrVisibility();
    }
    EXPECT_EQ(member.m_fVisibility, 1.0f);
    EXPECT_EQ(member.m_bShown, 1);
    EXPECT_EQ(member.m_btVisibilityStep, 0);
}

TEST_F(ChrVisibilityTest, AnNpcFarAboveTheLeaderFadesAMonsterDoesNot)
{
    Place(0, 0.0f, 0.0f, 0.0f);
    // All three stand 1 unit from the leader on the ground, so height alone decides. The limit is
    // 2: the NPC at 2.5 starts to fade, the one at 1.5 does not, and the monster at 2.5 is exempt
    // by its object flag.
    ChrWork& npc = Place(8, 1.0f, 0.0f, 2.5f, ObjectWork::kFlagNpc);
    ChrWork& monster = Place(9, 1.0f, 0.0f, 2.5f, ObjectWork::kFlagMonster);
    ChrWork& level = Place(10, -1.0f, 0.0f, 1.5f, ObjectWork::kFlagNpc);
    m_g->CalcFieldChrVisibility();
    EXPECT_FLOAT_EQ(npc.m_fVisibility, 0.9f);
    EXPECT_EQ(npc.m_btVisibilityStep, 1);
    EXPECT_EQ(monster.m_fVisibility, 1.0f);
    EXPECT_EQ(monster.m_btVisibilityStep, 0);
    EXPECT_EQ(level.m_fVisibility, 1.0f) << "within 2 of the leader's height";
}

TEST_F(ChrVisibilityTest, AnEyeLevelWithTheLookAtTakesTheWidestBox)
{
    Place(0, 0.0f, 0.0f, 0.0f);
    // Monsters skip the screen test, so only the box decides beyond 11.
    ChrWork& ahead = Place(8, 19.0f, 0.0f, 0.0f, ObjectWork::kFlagMonster);
    // The box reaches 12 from the origin, and 12 + 8 = 20 toward the eye at positive x. So 19
    // ahead is inside while 12.5 behind is already outside.
    ChrWork& behind = Place(9, -12.5f, 0.0f, 0.0f, ObjectWork::kFlagMonster);
    CCamera& camera = m_g->m_Camera;
    camera.m_vLookAt = CVector(0.0f, 0.0f, 0.0f);
    camera.m_vEye = CVector(10.0f, 0.0f, 0.0f);
    m_g->CalcFieldChrVisibility();
    EXPECT_EQ(ahead.m_btVisibilityStep, 0) << "12 and 8 more on the eye's side";
    EXPECT_EQ(behind.m_btVisibilityStep, 1);

    // No direction at all: still the widest box, never a division by zero.
    camera.m_vEye = camera.m_vLookAt;
    // With eye and look-at equal, no side gets the extra 8 and the box is 12 all round. The new
    // character at 11.5 stays, and the one at 19, kept by the step before, now begins to fade.
    ChrWork& edge = Place(10, 11.5f, 0.0f, 0.0f, ObjectWork::kFlagMonster);
    m_g->CalcFieldChrVisibility();
    EXPECT_EQ(edge.m_btVisibilityStep, 0);
    EXPECT_EQ(ahead.m_btVisibilityStep, 1);
}

TEST_F(ChrVisibilityTest, HiddenAndOffCharactersAreNotMarkedShown)
{
    Place(0, 0.0f, 0.0f, 0.0f);
    ChrWork& hidden = Place(8, 1.0f, 0.0f, 0.0f);
    hidden.m_wFlags = 0x08;
    ChrWork& off = Place(9, 1.0f, 0.0f, 0.0f);
    off.m_wFlags = 0x80;
    // Set beforehand so that the check below proves the step clears the mark, not that it was
    // clear from the start.
    off.m_bShown = 1;
    m_g->CalcFieldChrVisibility();
    EXPECT_EQ(hidden.m_fVisibility, 0.0f) << "starts from 0 when shown again";
    EXPECT_EQ(off.m_bShown, 0);
    // The hidden flag is still set in this second step. The character is marked shown with
    // visibility 0, so m_bShown alone does not mean that it is drawn.
    m_g->CalcFieldChrVisibility();
    EXPECT_EQ(hidden.m_bShown, 1) << "the draw skips it by its flag";
    EXPECT_FLOAT_EQ(hidden.m_fVisibility, 0.0f);
}

TEST_F(ChrVisibilityTest, LitColoursTakeTheMapColourUnlessUnlit)
{
    m_g->m_Map.m_vColor = CVector(0.5f, 0.25f, 1.0f, 1.0f);
    // An ambient of 1 leaves the map colour as the factor. For 0x80FF8040, red 255 x 0.5 gives
    // 0x80, green 128 x 0.25 gives 0x20, blue 64 x 1 stays 0x40, and alpha 0x80 is kept.
    std::fill(std::begin(m_g->m_Map.m_OPS.m_afAmbient), std::end(m_g->m_Map.m_OPS.m_afAmbient),
              1.0f);
    ChrWork& lit = Place(8, 1.0f, 0.0f, 0.0f);
    lit.m_dwColor = 0x80FF8040u;
    lit.m_dwColor2 = 0x11223344u;
    ChrWork& unlit = Place(9, -1.0f, 0.0f, 0.0f);
    unlit.m_wFlags = 0x2000;
    unlit.m_dwColor = 0xFF102030u;
    m_g->CalcFieldChrVisibility();
    EXPECT_EQ(lit.m_dwLitColor, 0x80802040u);
    EXPECT_EQ(lit.m_dwLitColor2, 0xFF223344u) << "the placement's second colour is opaque";
    EXPECT_EQ(unlit.m_dwLitColor, 0xFF102030u);

    // Four times brighter, red would be 510 and blue 256, both cut to 255, while green is 128.
    // Without the cut a channel would spill into its neighbour in the packed colour.
    m_g->m_EffectMngr.m_fChrBrightness = 4.0f;
    m_g->CalcFieldChrVisibility();
    EXPECT_EQ(lit.m_dwLitColor, 0x80FF80FFu) << "at most 255";
}

TEST_F(ChrVisibilityTest, ShadowGroundAtTheFeetCachedWhileStandingAndOverAHole)
{
    ChrWork& chr = Place(8, 3.0f, 4.0f, 1.0f);
    CVector ground;
    // This kind is answered with the character's own height.
    chr.m_btSpriteKind = 0x10;
    ASSERT_EQ(m_g->FindChipGround(&chr, nullptr, chr.Position(), &ground), 1);
    EXPECT_EQ(ground.z, 1.0f);

    // Standing where the last query was made: the cached point, no query
    // (the field map has no hit meshes that could answer).
    chr.m_btSpriteKind = 0x08;
    // The query lies 0.01 from the character in x and y, near enough to count as the same place.
    // The point's height of 0.99 differs from the character's 1.0, so the result shows which of
    // the two was used.
    const float query[4] = {3.01f, 4.01f, 1.0f, 0.0f};
    const float point[4] = {3.0f, 4.0f, 0.99f, 0.0f};
    std::copy(query, query + 4, chr.m_afGroundQuery);
    std::copy(point, point + 4, chr.m_afGroundPoint);
    ASSERT_EQ(m_g->FindChipGround(&chr, nullptr, chr.Position(), &ground), 1);
    EXPECT_EQ(ground.z, 0.99f);
    EXPECT_EQ(chr.m_afGroundQuery[0], 3.01f);

    // Over a hole: the first frame at a new height draws nothing and asks
    // again next time; the next one draws at the character.
    chr.m_afPos[0] = 9.0f;
    chr.m_afPos[2] = 2.0f;
    EXPECT_EQ(m_g->FindChipGround(&chr, nullptr, chr.Position(), &ground), 0);
    // The failed query leaves a position far from the character, so the next call cannot take the
    // cached point by mistake.
    EXPECT_EQ(chr.m_afGroundQuery[0], -10000.0f);
    ASSERT_EQ(m_g->FindChipGround(&chr, nullptr, chr.Position(), &ground), 1);
    EXPECT_EQ(ground.x, 9.0f);
    EXPECT_EQ(ground.z, 2.0f);
}

} // namespace

namespace {

TEST_F(ChrVisibilityTest, CameraFacingChipsStandUprightAndFaceTheCameraAtAnyHeading)
{
    Place(0, 0.0f, 0.0f, 0.0f);
    ChrWork& chr = Place(8, 0.5f, 0.5f, 0.0f);
    chr.m_wFlags = 0x100;
    CCamera& camera = m_g->m_Camera;
    for (float yaw : {0.0f, 90.0f, 200.0f}) {
        camera.SetAngles(yaw, 45.0f, 0.0f);
        camera.Update(0, 0);
        m_g->CalcFieldChrVisibility();
        ASSERT_EQ(chr.m_bShown, 1);
        const CMatrix& m = chr.m_mWorld;
        // Rows 0 and 1 of the world matrix are the chip's across and up axes. Turned into view
        // space, across must lie wholly along x. The rows carry the chip's scale, so their length
        // is not 1.
        const CVector across =
            TransformDir(CVector(m.m[0][0], m.m[0][1], m.m[0][2]), camera.m_mView);
        const CVector up = TransformDir(CVector(m.m[1][0], m.m[1][1], m.m[1][2]), camera.m_mView);
        EXPECT_GT(across.x, 4.0f) << "yaw " << yaw << ": along the screen's right";
        EXPECT_NEAR(across.y, 0.0f, 1e-3f) << "yaw " << yaw;
        EXPECT_NEAR(across.z, 0.0f, 1e-3f) << "yaw " << yaw;
        EXPECT_GT(m.m[1][2], 0.0f) << "yaw " << yaw << ": stands up";
        EXPECT_GT(up.y, 0.0f) << "yaw " << yaw << ": upright on screen";
    }
}

} // namespace

namespace {

// A figure standing in the world (no camera-facing flag) that turns to face
// the leader, as a talk turns it, still stands: its chip's up axis keeps
// the 20 degree lean of its rotation, whichever side the leader is on.
TEST_F(ChrVisibilityTest, AFigureInTheWorldTurnedToTheLeaderStaysUpright)
{
    ChrWork& leader = Place(0, 0.0f, 0.0f, 0.0f);
    ChrWork& figure = Place(8, 1.0f, 1.0f, 0.0f);
    // TurnToChrNow is given objects, not characters, so both objects need the link to their
    // ChrWork.
    m_obj[0].m_pChrWork = &leader;
    m_obj[8].m_pChrWork = &figure;
    const float lean = std::cos(20.0f * 0.017453292f);
    // Seen from the figure at (1, 1) the leader stands at (0, -3), (2, 0), (-2, 2) and (-3, -2),
    // so the turn is tried toward different sides.
    for (const auto& [x, y] : {std::pair{1.0f, -2.0f}, {3.0f, 1.0f}, {-1.0f, 3.0f}, {-2.0f, -1.0f}}) {
        leader.m_afPos[0] = x;
        leader.m_afPos[1] = y;
        m_g->m_Script.TurnToChrNow(&m_obj[8], &m_obj[0]);
        m_g->CalcFieldChrVisibility();
        ASSERT_EQ(figure.m_bShown, 1);
        const CMatrix& m = figure.m_mWorld;
        const CVector up(m.m[1][0], m.m[1][1], m.m[1][2]);
        // Dividing by the length removes the chip's scale and leaves the cosine of the lean, about
        // 0.94 for 20 degrees. A figure tipped over by the turn would give a smaller or negative
        // value.
        EXPECT_NEAR(up.z / up.Length(), lean, 1e-3f)
            << "facing " << figure.m_fFacing << ": the head stays above the feet";
    }
}

} // namespace
