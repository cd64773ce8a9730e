/*
 * Checks characters against placed objects: bumping into a door, which flags make an obstacle,
 * standing on a platform and being carried by it. A ground query records the node and the object
 * underfoot in the character's work. UpdateStandMapObj compares that node's matrix with the copy
 * remembered in the work and moves the character by the difference. The carrying tests therefore
 * fill in the remembered state first and then change the node's matrix by hand, in place of an
 * animation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chr_move_fixture.h"
#include "game/main/field/chr_move_standins.h"
#include "graphics/cmodelnode.h"

namespace {

constexpr uint16_t kParty = ChrWork::kFlagPartySide;
constexpr int kDoor = 0;
constexpr int kPlatform = 1;

// The sample field: the door's leaf spans x 8-12 about its place (10, 0, 0)
// at height 1, the platform's top is ground at height 1 over x -12 to -8.
class ChrObjectsTest : public ChrMoveTest {
protected:
    void SetUp() override
    {
        ChrMoveTest::SetUp();
        LoadSampleField();
    }
    // Clears what a bump leaves behind.
    void ClearBump()
    {
        // Without this reset a later check could pass on what an earlier bump had set.
        m_g->m_dwInputBlockMs = 0;
        m_g->m_abMapObjPending[kDoor] = 0;
    }
    CModelNode* PlatformTop() { return Object(kPlatform).m_pModel->Find("top", 0); }
};

TEST_F(ChrObjectsTest, BumpingADoorBlocksInputAndOnlyTheLeaderOutsideEventsOpensIt)
{
    Place(0, 7.0f, 0, 0, kParty, ObjectWork::kFlagPlaced);
    Place(1, 7.0f, 1.0f, 0);
    // The answer is 1 for a free way. The leaf begins at x 8 and the radius is 0.5: from 7.0 the
    // character reaches 7.5 and is clear, from 7.6 it reaches 8.1 and is blocked.
    EXPECT_EQ(m_g->TestObjectHit(&Chr(0), 7.0f, 0, 0), 1);
    EXPECT_EQ(m_g->TestObjectHit(&Chr(0), 7.6f, 0, 0), 0);
    EXPECT_EQ(m_g->m_dwInputBlockMs, 150u);
    EXPECT_NE(m_g->m_abMapObjPending[kDoor], 0);

    ClearBump();
    // Character 1 is stopped and blocks input just like the leader, but the door must not be
    // marked for opening.
    EXPECT_EQ(m_g->TestObjectHit(&Chr(1), 7.6f, 1.0f, 0), 0);
    EXPECT_EQ(m_g->m_dwInputBlockMs, 150u);
    EXPECT_EQ(m_g->m_abMapObjPending[kDoor], 0);

    ClearBump();
    m_g->m_SaveData.SetMode(0x80);
    EXPECT_EQ(m_g->TestObjectHit(&Chr(0), 7.6f, 0, 0), 0);
    EXPECT_EQ(m_g->m_abMapObjPending[kDoor], 0);
}

TEST_F(ChrObjectsTest, WhichObjectsAreObstacles)
{
    Place(1, 7.0f, 0, 0);
    Place(2, 7.0f, 0, 0, 0, ObjectWork::kFlagMonster);
    struct Case {
        uint32_t flags;
        bool blocksOthers;
        bool blocksMonsters;
    };
    // Bits 0x2, 0x4 and 0x10000 each take the object out of the way for everybody, while 0x1000000
    // lets other characters through and still stops monsters.
    for (const Case& c : {Case{0x10 | 0x2, false, false}, Case{0x10 | 0x4, false, false},
                          Case{0x10 | 0x10000, false, false},
                          Case{0x10 | 0x1000000, false, true}, Case{0x10, true, true}}) {
        Object(kDoor).m_dwFlags = c.flags;
        EXPECT_EQ(m_g->TestObjectHit(&Chr(1), 7.6f, 0, 0) == 0, c.blocksOthers) << c.flags;
        EXPECT_EQ(m_g->TestObjectHit(&Chr(2), 7.6f, 0, 0) == 0, c.blocksMonsters) << c.flags;
    }
    // The last case left the door solid for both, so passing here is due to the character's own
    // flag.
    Chr(1).m_wFlags = ChrWork::kFlagNoCollision;
    EXPECT_EQ(m_g->TestObjectHit(&Chr(1), 7.6f, 0, 0), 1);
}

TEST_F(ChrObjectsTest, ACharacterStandsOnTheHigherSurfaceAndRecordsItsNode)
{
    // Both the map's ground at 0 and the platform's top at 1 lie below the feet, and the higher
    // one must win.
    ChrWork& chr = Place(1, -10.0f, 0, 1.3f, 0, ObjectWork::kFlagOnObject);
    EXPECT_EQ(m_g->UpdateChrGround(&chr, 0, 0), 0);
    EXPECT_NEAR(chr.m_afPos[2], 1.0f, 1e-4);
    EXPECT_EQ(chr.m_pStandNode, PlatformTop());
    EXPECT_EQ(chr.m_nStandObject, kPlatform);

    // Objects are no ground for characters without the flag.
    Obj(1).m_wFlags = 0;
    CVector out;
    EXPECT_EQ(m_g->QueryObjectGround(&chr, CVector(-10, 0, 2), CVector(-10, 0, -5), &out), 0);

    // A second platform half a unit higher, taking no riders.
    Op2Desc desc = sample_field::Placement();
    Op2ObjectDesc higher = desc.objects[kPlatform];
    higher.pos[2] = 0.5f;
    higher.flags |= 0x400000;
    desc.objects.push_back(higher);
    WriteData(sample_field::kPlacementName, WriteOp2(desc));
    ASSERT_EQ(LoadPlacement(), 0) << m_log;
    Obj(1).m_wFlags = ObjectWork::kFlagOnObject;
    // Emptied so that the node found below can come from this query alone.
    chr.m_pStandNode = nullptr;
    EXPECT_EQ(m_g->QueryObjectGround(&chr, CVector(-10, 0, 2), CVector(-10, 0, -5), &out), 1);
    EXPECT_NEAR(out.z, 1.5f, 1e-4);
    // The lower one carries; the higher one is the ground but takes no rider.
    EXPECT_EQ(chr.m_pStandNode, PlatformTop());
    EXPECT_EQ(chr.m_nStandObject, kPlatform);
}

TEST_F(ChrObjectsTest, AtReEntryTheDoorsWithinReachOpen)
{
    for (float distance : {1.5f, 1.6f}) {
        // Set anew in each round, because a door within reach loses the 0x2 bit. The 1.55 below
        // merely separates the two distances tried.
        Object(kDoor).m_dwFlags = 0x10 | 0x2;
        Place(0, 10.0f - distance, 0, -1.26f, kParty);
        m_g->TouchNearObjects();
        EXPECT_EQ((Object(kDoor).m_dwFlags & 0x2) == 0, distance < 1.55f) << distance;
    }
}

// The leader stands on the platform's top, at 1 from its centre.
class StandMapObjTest : public ChrObjectsTest {
protected:
    void SetUp() override
    {
        ChrObjectsTest::SetUp();
        m_top = PlatformTop();
        ChrWork& chr = Place(0, -9.0f, 0, 1.0f, kParty, ObjectWork::kFlagPlaced);
        chr.m_fFacing = 30.0f;
        chr.m_pStandNode = m_top;
        // The remembered matrix and yaw start equal to the node's, so an update before the node
        // moves carries the character nowhere.
        chr.m_mStandNode = m_top->m_world;
        chr.m_fStandNodeYaw = GetMatrixYaw(m_top->m_world);
        chr.m_nStandObject = kPlatform;
    }
    // Turns the node about z by `a` radians in place.
    void TurnTop(float a)
    {
        // Multiplying the whole matrix would also swing the node's place around the origin, so the
        // place is saved and put back.
        const CVector t = m_top->m_world.GetTranslation();
        m_top->m_world = m_top->m_world.Multiply(MakeRotateZMatrix(a));
        m_top->m_world.SetTranslation(t);
    }

    CModelNode* m_top = nullptr;
};

TEST_F(StandMapObjTest, ASlowDriftBuildsUpThenCarriesAtOnce)
{
    ChrWork& chr = Chr(0);
    m_g->UpdateStandMapObj();
    EXPECT_FLOAT_EQ(chr.m_afPos[0], -9.0f);
    // 0.00006 is too little to carry. The remembered matrix must then stay at -10, so that the
    // next drift adds up to 0.00012, which is enough and is applied whole; updating it each time
    // would lose a slow drift for good.
    m_top->m_world.m[3][0] += 0.00006f;
    m_g->UpdateStandMapObj();
    EXPECT_FLOAT_EQ(chr.m_afPos[0], -9.0f);
    EXPECT_FLOAT_EQ(chr.m_mStandNode.m[3][0], -10.0f);
    m_top->m_world.m[3][0] += 0.00006f;
    m_g->UpdateStandMapObj();
    EXPECT_NEAR(chr.m_afPos[0], -9.0f + 0.00012f, 1e-6);
    EXPECT_EQ(chr.m_mStandNode.m[3][0], m_top->m_world.m[3][0]);
    EXPECT_EQ(chr.m_fDrawFacing, 30.0f);
}

TEST_F(StandMapObjTest, OnlyTheCarriedLeaderPushesATrainPoint)
{
    CPartyTrain& train = m_g->m_PartyTrain;
    m_g->m_Clock.m_wApplied = 33;
    train.Reset();
    m_top->m_world.m[3][0] += 0.5f;
    m_g->UpdateStandMapObj();
    // The counter is one past the newest entry, so 225 means that the leader's place went into
    // entry 224.
    EXPECT_EQ(train.GetCounter(0), 225);
    EXPECT_EQ(train.GetEntry(224).m_afPos[0], Chr(0).m_afPos[0]);
    EXPECT_FLOAT_EQ(Chr(0).m_afPos[0], -8.5f);

    // The same ride for member 1 records nothing.
    Chr(1) = Chr(0);
    // The copied work still carries the leader's index, which has to be corrected before it can
    // stand for member 1. The leader is switched off below so that member 1 rides alone.
    Chr(1).m_nIndex = 1;
    Obj(1).m_wFlags = ObjectWork::kFlagPlaced;
    Obj(0).m_wFlags |= ObjectWork::kFlagNotInUse;
    m_top->m_world.m[3][0] += 0.5f;
    m_g->UpdateStandMapObj();
    EXPECT_FLOAT_EQ(Chr(1).m_afPos[0], -8.0f);
    EXPECT_EQ(train.GetCounter(0), 225);
    // Still the 33 ms of the leader's single ride: carrying member 1 must not advance the train's
    // time either.
    EXPECT_EQ(m_g->m_Clock.m_dwTrainTime, 33u);

    // The dash's call point records the leader.
    PushPartyTrainPoint(0);
    EXPECT_EQ(train.GetCounter(0), 226);
    EXPECT_EQ(train.GetEntry(225).m_wMark, 0);
}

TEST_F(StandMapObjTest, ATurnCarriesTheRiderAndTurnsItOnlyOnTurningObjects)
{
    ChrWork& chr = Chr(0);
    const float before = chr.m_fStandNodeYaw;
    Object(kPlatform).m_dwFlags &= ~stObject::kTurnRiders;
    TurnTop(0.5f);
    const float turn = GetMatrixYaw(m_top->m_world) - before;
    ASSERT_GT(std::fabs(turn), 0.1f);
    m_g->UpdateStandMapObj();
    // The rider stands 1 from the node's centre at x -10, so it has to end at the centre plus that
    // offset, turned with the node.
    CVector offset(1.0f, 0, 0);
    offset.RotateZ(-turn);
    EXPECT_NEAR(chr.m_afPos[0], -10.0f + offset.x, 1e-5);
    EXPECT_NEAR(chr.m_afPos[1], offset.y, 1e-5);
    EXPECT_EQ(chr.m_fFacing, 30.0f);
    // The yaw is remembered even though the facing was left alone. Otherwise the second turn below
    // would add both turns to the facing at once.
    EXPECT_NEAR(chr.m_fStandNodeYaw, before + turn, 1e-6);

    Object(kPlatform).m_dwFlags |= stObject::kTurnRiders;
    TurnTop(0.5f);
    m_g->UpdateStandMapObj();
    EXPECT_NEAR(chr.m_fFacing, 30.0f + turn * 57.29578f, 1e-3);
    EXPECT_EQ(Obj(0).m_fMoveYaw, chr.m_fFacing);

    // A switched-off character is skipped, its drawn facing included.
    Obj(0).m_wFlags |= ObjectWork::kFlagNotInUse;
    // A marker value: any update of this character would overwrite it with the facing.
    chr.m_fDrawFacing = 5.0f;
    TurnTop(0.5f);
    m_g->UpdateStandMapObj();
    EXPECT_EQ(chr.m_fDrawFacing, 5.0f);
}

TEST_F(StandMapObjTest, AnAttachedCharacterSitsOnItsNode)
{
    Chr(1) = Chr(0);
    Chr(1).m_nIndex = 1;
    Obj(1).m_wFlags = ObjectWork::kFlagOnObject;
    // No stand node, so the attachment alone decides the place: the node's centre at x -10, not
    // the old offset at -9.
    Chr(1).m_pStandNode = nullptr;
    m_g->m_Script.m_apAttachNode[1] = m_top;
    m_g->m_Script.m_awAttachObject[1] = kPlatform;
    m_g->UpdateStandMapObj();
    EXPECT_NEAR(Chr(1).m_afPos[0], -10.0f, 1e-4);
    EXPECT_NEAR(Chr(1).m_afPos[1], 0.0f, 1e-4);
    // An attachment to an object past the count leaves the character.
    m_g->m_Script.m_awAttachObject[1] = 9;
    Chr(1).m_afPos[0] = 3.0f;
    m_g->UpdateStandMapObj();
    EXPECT_EQ(Chr(1).m_afPos[0], 3.0f);
    // Releasing the placement must clear attachments as well, since they point to nodes of its
    // models.
    m_g->ReleaseOPS(&Map().m_OPS);
    EXPECT_EQ(m_g->m_Script.m_apAttachNode[1], nullptr);
}

} // namespace
