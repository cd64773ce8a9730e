/*
 * Checks how a character moves: step length, walk animation, collision with other characters,
 * ground and walls. A character is a pair of works with the same index: position, animation and
 * frame are in the ChrWork, speed, heading and the landed and in-air bits in the ObjectWork.
 * MoveChrForward changes the place in the level plane and UpdateChrGround then settles the height,
 * an order the last test repeats for 300 steps. Tests that need ground or walls load the sample
 * field first, the others run without it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chr_move_fixture.h"
#include "graphics/cmodelnode.h"
#include "system/sintable.h"

namespace {

constexpr uint16_t kParty = ChrWork::kFlagPartySide;
constexpr uint16_t kMonster = ObjectWork::kFlagMonster;
constexpr float kWallX = 20.0f; // the sample map's wall

TEST_F(ChrMoveTest, StepLengthAndTheWalkOrRunChoice)
{
    Obj(1).m_fSpeed = 0.03f;
    // Speed times clock step over ten: 0.03 * 33 / 10 = 0.099.
    EXPECT_FLOAT_EQ(m_g->GetMoveStep(&Obj(1)), 0.099f);

    struct Case {
        float speed;
        uint16_t flags;
        uint16_t anime;
        float rate;
    };
    // 0.019 is the last speed that walks; just above it the party side changes to animation 1,
    // while a character without that flag keeps 0. The playing rate depends on the speed alone,
    // 1.3 for both.
    for (const Case& c : {Case{0.019f, kParty, 0, 1.2f}, Case{0.0191f, kParty, 1, 1.3f},
                          Case{0.0191f, 0, 0, 1.3f}, Case{0.01f, kParty, 0, 1.1f}}) {
        Place(1, 0, 0, 0, c.flags);
        Chr(1).m_wAnime = 0;
        Obj(1).m_fSpeed = c.speed;
        m_g->SelectWalkAnime(&Obj(1));
        EXPECT_EQ(Chr(1).m_wAnime, c.anime) << c.speed;
        EXPECT_FLOAT_EQ(Chr(1).m_fAnimeSpeed, c.rate) << c.speed;
    }
    // The script's fixed animation is left alone.
    Place(1, 0, 0, 0, kParty | ChrWork::kFlagAnimeFixed);
    Chr(1).m_fAnimeSpeed = 0.5f;
    m_g->SelectWalkAnime(&Obj(1));
    EXPECT_EQ(Chr(1).m_wAnime, 0);
    EXPECT_FLOAT_EQ(Chr(1).m_fAnimeSpeed, 0.5f);
}

TEST_F(ChrMoveTest, TheWalkCycleWrapsAndAChangeOfAnimationRestartsIt)
{
    ChrWork& chr = Place(1, 0, 0, 0);
    chr.m_fAnimeSpeed = 1.0f;
    chr.m_fFramePos = 75.0f;
    // Each step adds 33 / 10 = 3.3 at rate 1. The cycle is 80 long with 8 entries of 10 each, so
    // 78.3 falls into entry 7, which shows frame 3.
    m_g->StepChrAnime(&chr); // 78.3: cycle entry 7
    EXPECT_EQ(chr.m_wFrame, 3);
    m_g->StepChrAnime(&chr); // 81.6 wraps to 1.6: entry 0
    EXPECT_EQ(chr.m_wFrame, 0);
    EXPECT_NEAR(chr.m_fFramePos, 1.6f, 1e-4);

    // While the animation is held, a step must not advance the cycle.
    chr.m_wFlags = ChrWork::kFlagAnimeHeld;
    m_g->StepChrAnime(&chr);
    EXPECT_NEAR(chr.m_fFramePos, 1.6f, 1e-4);

    // Setting the animation that is already running keeps the cycle position, so repeating the
    // call does not freeze the walk on its first frame.
    CGlobal::SetChrAnime(&chr, 0);
    EXPECT_NEAR(chr.m_fFramePos, 1.6f, 1e-4);
    CGlobal::SetChrAnime(&chr, 1);
    EXPECT_EQ(chr.m_fFramePos, 0.0f);
    EXPECT_EQ(chr.m_wAnime, 1);
}

TEST_F(ChrMoveTest, CharactersBlockOnlyWhenCloseOnEveryAxis)
{
    struct Case {
        const char* what;
        float dx, dy, dz;
        uint16_t moverFlags, moverObject, otherFlags, otherObject;
        bool free;
    };
    // Offsets of 0.4 and 0.4 are 0.57 apart and block; 0.59 and 0.59 are 0.83 apart and pass,
    // although each axis alone is close enough.
    const Case cases[] = {
        {"near in x and y, far in z", 0.59f, 0.59f, 1.3f, 0, 0, 0, 0, true},
        {"within the circle", 0.4f, 0.4f, 0.0f, 0, 0, 0, 0, false},
        {"in the square, outside the circle", 0.59f, 0.59f, 0.0f, 0, 0, 0, 0, true},
        {"two party-side characters", 0.1f, 0.0f, 0.0f, kParty, 0, kParty, 0, true},
        {"party side through a monster", 0.1f, 0.0f, 0.0f, kParty, 0, 0, kMonster, true},
        {"a monster through the party side", 0.1f, 0.0f, 0.0f, 0, kMonster, kParty, 0, true},
        {"a monster against an NPC", 0.1f, 0.0f, 0.0f, 0, kMonster, 0, 0, false},
        {"the other is off", 0.1f, 0.0f, 0.0f, 0, 0, ChrWork::kFlagOff, 0, true},
        {"the mover has no collision", 0.1f, 0.0f, 0.0f, ChrWork::kFlagNoCollision, 0, 0, 0,
         true},
    };
    for (const Case& c : cases) {
        Place(1, 0, 0, 0, c.moverFlags, c.moverObject);
        Place(2, c.dx, c.dy, c.dz, c.otherFlags, c.otherObject);
        // TestChrHit answers non-zero when the way is free and 0 when somebody blocks it.
        EXPECT_EQ(m_g->TestChrHit(&Chr(1), 0, 0, 0) != 0, c.free) << c.what;
    }
    // While an event runs the party side passes everybody.
    Place(1, 0, 0, 0, kParty);
    Place(2, 0.1f, 0, 0);
    EXPECT_EQ(m_g->TestChrHit(&Chr(1), 0, 0, 0), 0);
    m_g->m_SaveData.SetMode(0x80);
    EXPECT_EQ(m_g->TestChrHit(&Chr(1), 0, 0, 0), 1);
}

TEST_F(ChrMoveTest, ASmallDropIsSteppedDownAndAHighOneFallsUntilTheFourthStep)
{
    LoadSampleField();
    ChrWork& chr = Place(1, 0, 0, 0.5f);
    EXPECT_EQ(m_g->UpdateChrGround(&chr, 0, 0), 0);
    EXPECT_NEAR(chr.m_afPos[2], 0.0f, 1e-4);
    EXPECT_NE(Obj(1).m_wFlags & ObjectWork::kFlagLanded, 0);

    // Placing the character again also writes 0 to its object flags, so the landed bit of the
    // first part cannot satisfy the checks below.
    Place(1, 0, 0, 1.0f);
    // Uneven on purpose: the first three steps add up to 100 ms, and the character must still be
    // in the air then. It lands on the fourth, at 133.
    const float steps[] = {33, 33, 34, 33};
    for (int i = 0; i < 4; ++i) {
        m_g->m_Clock.m_fStep = steps[i];
        m_g->UpdateChrGround(&chr, 0, 0);
        if (i < 3) {
            EXPECT_GT(chr.m_afPos[2], 0.01f) << "step " << i + 1;
            EXPECT_NE(Obj(1).m_wFlags & ObjectWork::kFlagInAir, 0) << "step " << i + 1;
        }
    }
    EXPECT_NEAR(chr.m_afPos[2], 0.0f, 1e-4);
    EXPECT_EQ(Obj(1).m_wFlags & ObjectWork::kFlagInAir, 0);
    EXPECT_NE(Obj(1).m_wFlags & ObjectWork::kFlagLanded, 0);
}

TEST_F(ChrMoveTest, TheGroundNumberUnderPartySlotsZeroToTwoIsKeptForTheirFootsteps)
{
    LoadSampleField();
    // Gives every child mesh of every collision root the same number, so it does not matter which
    // piece lies under the character.
    const auto number = [&](int32_t n) {
        for (int i = 0; i < m_g->m_Map.m_nHitMesh; ++i) {
            CModelNode* root = m_g->m_Map.m_apHitMesh[i];
            for (int32_t k = 0; k < root->m_numlist0; ++k) {
                root->m_list0[k]->m_group = n;
            }
        }
    };
    number(8);
    ChrWork& chr = Place(1, 0, 0, 0.5f);
    m_g->UpdateChrGround(&chr, 0, 0);
    EXPECT_EQ(m_g->m_StepEffect.GetMaterial(1), 8);
    number(-1);
    m_g->UpdateChrGround(&chr, 0, 0);
    EXPECT_EQ(m_g->m_StepEffect.GetMaterial(1), 8) << "a negative number is no step id";
}

TEST_F(ChrMoveTest, GroundHandlingSkipsAndRestoresWhereItMust)
{
    LoadSampleField();
    // Snapping puts the feet on the ground also from above a step.
    ChrWork& chr = Place(1, 0, 0, 0.9f);
    // With the second argument set, a drop of 0.9 is closed in a single call and the height is
    // exact, not merely near.
    EXPECT_EQ(m_g->UpdateChrGround(&chr, 1, 0), 0);
    EXPECT_EQ(chr.m_afPos[2], 0.0f);
    // No ground handling, an attachment, or the debug switch keep the height.
    Place(1, 0, 0, 0.5f, ChrWork::kFlagNoGround);
    m_g->UpdateChrGround(&chr, 0, 0);
    EXPECT_EQ(chr.m_afPos[2], 0.5f);
    Place(1, 0, 0, 0.5f);
    m_g->m_Script.m_apAttachNode[1] = Object(1).m_pModel;
    m_g->UpdateChrGround(&chr, 0, 0);
    EXPECT_EQ(chr.m_afPos[2], 0.5f);
    // Removed again so that the next check depends on the debug switch alone.
    m_g->m_Script.m_apAttachNode[1] = nullptr;
    m_g->m_Debug.m_bNoGround = 1;
    m_g->UpdateChrGround(&chr, 0, 0);
    EXPECT_EQ(chr.m_afPos[2], 0.5f);
    m_g->m_Debug.m_bNoGround = 0;
    // Landing on another character restores the whole position.
    Place(2, 0, 0, 0);
    EXPECT_EQ(m_g->UpdateChrGround(&chr, 0, 0), 1);
    EXPECT_EQ(chr.m_afPos[2], 0.5f);
}

TEST_F(ChrMoveTest, AWallAheadTakesTheFirstFreeCandidateHeading)
{
    LoadSampleField();
    // One step of 0.99: straight on and 18 degrees either side the capsule
    // of radius 0.5 reaches the wall, at 36 degrees off it does not.
    const float x0 = kWallX - 0.5f - 0.99f * 0.88f;
    ChrWork& chr = Place(1, x0, 0, 0);
    Obj(1).m_fSpeed = 0.3f;
    Obj(1).m_fMoveYaw = 90.0f;
    ASSERT_EQ(m_g->MoveChrForward(&Obj(1), 0), 1);
    // Two candidates of 18 degrees on the plus side make 126 degrees, so plus is tried before
    // minus. The expected place uses the same sine table as the move, as exact sines could differ
    // by its resolution.
    const int i = AngleTableIndex(90.0f * 0.017453292f + 2.0f * 0.3141594f);
    EXPECT_FLOAT_EQ(chr.m_afPos[0], x0 + 0.99f * SinTable[i]);
    EXPECT_FLOAT_EQ(chr.m_afPos[1], 0.99f * CosTable[i]);
    // A non-zero flag moves nothing.
    EXPECT_EQ(m_g->MoveChrForward(&Obj(1), 1), 0);
}

TEST_F(ChrMoveTest, WalkedIntoAWallTheCharacterStopsShortAndSlidesAlongIt)
{
    LoadSampleField();
    ChrWork& chr = Place(0, 15, 0, 0, kParty, ObjectWork::kFlagOnObject);
    Obj(0).m_fSpeed = 0.03f;
    Obj(0).m_fMoveYaw = 30.0f;
    const float step = m_g->GetMoveStep(&Obj(0));
    for (int n = 0; n < 300; ++n) {
        m_g->MoveChrForward(&Obj(0), 0);
        m_g->UpdateChrGround(&chr, 0, 0);
    }
    // A step that would come closer than the radius of 0.5 is not taken, so the gap left over can
    // be up to one step wider.
    const float gap = kWallX - chr.m_afPos[0];
    EXPECT_GE(gap, 0.5f);
    EXPECT_LE(gap, 0.5f + step);
    // At heading 30 a step gains 0.0495 in x, so the wall is reached after about 91 steps with y
    // near 7.8. Getting past 20 takes the slide of the remaining steps.
    EXPECT_GT(chr.m_afPos[1], 20.0f); // slid along the wall
    EXPECT_NEAR(chr.m_afPos[2], 0.0f, 1e-4);
}

} // namespace
