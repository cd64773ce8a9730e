/*
 * Runs node trees through UpdateTree and checks the world matrices, times, colours, joint angles
 * and bone palettes that come out. The fixture supplies a parent matrix raised 5 in z and a view
 * turned about z, and the tests hang their own nodes under m_root. An update walks the flat list
 * while m_haslists is set and recurses through the children otherwise, so a test must build the
 * list after its last node is added. Points are row vectors: a local matrix stands left of its
 * parent's, and the translation is in row 3.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/cboneset.h"
#include "graphics/ckeyanime2s.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"
#include "graphics/frame_controller.h"
#include "graphics/key_tcb.h"
#include "support/model_root_test.h"
#include "system/cpu.h"

namespace {

void ExpectMatrixNear(const CMatrix& a, const CMatrix& b, float tolerance, const std::string& what)
{
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
        }
    }
}

// The left matrix acts first, so Mul(local, parentWorld) gives a node's world matrix.
CMatrix Mul(const CMatrix& a, const CMatrix& b)
{
    return a.Multiply(b);
}

class ModelUpdateTest : public ModelRootTest {
protected:
    // Position keys along x, linear: (time, x) pairs.
    static void MoveAlongX(CModelNode* node, const std::vector<std::pair<int32_t, float>>& keys)
    {
        ASSERT_EQ(node->CreateAnime(), 1);
        node->m_flags |= CModelNode::kFlagAnimated;
        CKeyAnime2s& pos = node->m_anime->m_pos;
        // Room has to be reserved before keys are pushed; one more than the number of keys is
        // asked for.
        pos.Kakuho(static_cast<int32_t>(keys.size()) + 1, nullptr, 0);
        for (const auto& [time, x] : keys) {
            pos.PushKey(time, CVector(x, 0.0f, 0.0f, 0.0f), 0, kKeyLinear);
        }
    }
    // Writes the plug into the slot without looking at what is there, so the slot should be empty.
    // The returned pointer points into the plug and is valid only as long as the plug is.
    static FrameController* PlugController(CModelNode* node, int32_t slot)
    {
        stFrameControllerPlug* plug = NewFrameControllerPlug();
        node->m_plugdata[slot] = reinterpret_cast<uint8_t*>(plug);
        node->m_plugtype[slot] = stFrameControllerPlug::kPlugType;
        return &plug->m_controller;
    }
    // The flat list: every node after its parent.
    void BuildFlatList()
    {
        std::vector<CModelNode*> order;
        // A lambda has no name for itself inside its own body, so it is passed in as `self` to
        // recurse. A node is pushed before its children, which gives the parent-first order that
        // world matrices need.
        const auto walk = [&](auto& self, CModelNode* n) -> void {
            order.push_back(n);
            for (int32_t j = 0; j < n->m_numchild; ++j) {
                self(self, n->m_child[j]);
            }
        };
        walk(walk, m_root);
        m_root->m_list2 = static_cast<CModelNode**>(
            CPU::New(static_cast<int32_t>(order.size() * sizeof(CModelNode*)), "list"));
        std::memcpy(m_root->m_list2, order.data(), order.size() * sizeof(CModelNode*));
        m_root->m_numlist2 = static_cast<int32_t>(order.size());
        m_root->m_haslists = 1;
    }
    // Passing flat = 0 clears m_haslists, and it stays cleared for later calls. Passing 1 builds
    // nothing: without an earlier BuildFlatList the flag is simply left as it was.
    float Update(float time, int32_t flat = 1)
    {
        if (flat == 0) {
            m_root->m_haslists = 0;
        }
        m_root->UpdateTree(m_parent, &m_view, nullptr, time, nullptr, 0);
        return time;
    }

    CMatrix m_parent = MakeTranslateMatrix(0.0f, 0.0f, 5.0f);
    CMatrix m_view = MakeRotateZMatrix(0.7f);
};

TEST_F(ModelUpdateTest, WorldMatricesFollowTheMotionInBothForms)
{
    for (int32_t flat : {1, 0}) {
        // Empties the tree of the previous round, so that the flat and the recursive form start
        // from the same bare root.
        m_root->Release(0);
        m_root->m_matrix = MakeTranslateMatrix(1.0f, 0.0f, 0.0f);
        CModelNode* arm = m_root->AddChild("arm", -1);
        CModelNode* sign = arm->AddChild("sign", -1);
        CModelNode* rock = m_root->AddChild("rock", -1);
        // The arm moves 50 in 100 frames, so x is half the time; the expected matrix below uses
        // mapped * 0.5.
        MoveAlongX(arm, {{0, 0.0f}, {100, 50.0f}});
        FrameController* controller = PlugController(arm, 6);
        // Starts the controller without keys, so that "walk", the segment from 20 to 100, is the
        // first one pushed.
        controller->m_numKey = 0;
        controller->AddSegment(20, 100, "walk", 0);
        controller->PushAnimeKey(-1, "walk", 0);
        sign->m_matrix = MakeTranslateMatrix(0.0f, 2.0f, 0.0f);
        sign->m_flags |= CModelNode::kFlagBillboard;
        rock->m_matrix = Mul(MakeRotateZMatrix(0.5f), MakeTranslateMatrix(0.0f, 0.0f, 3.0f));
        rock->m_flags2 |= CModelNode::kFlag2Static;
        if (flat != 0) {
            BuildFlatList();
        }
        for (int32_t t = 0; t <= 60; t += 10) {
            Update(static_cast<float>(t), flat);
            const CMatrix root = Mul(MakeTranslateMatrix(1.0f, 0.0f, 0.0f), m_parent);
            // The expected time comes from the controller itself. The test therefore proves that
            // the update uses the controller's time for the arm, not that the mapping is right.
            const float mapped = controller->GetTime(static_cast<float>(t), nullptr, nullptr);
            const CMatrix armWorld = Mul(MakeTranslateMatrix(mapped * 0.5f, 0.0f, 0.0f), root);
            CMatrix signWorld = Mul(sign->m_matrix, armWorld);
            // A billboard keeps its position but takes the transposed 3x3 part of the view. For a
            // pure rotation the transpose is the inverse, so the view's turn is cancelled.
            signWorld.SetTranspose3x3(m_view);
            const std::string what = "flat " + std::to_string(flat) + " t " + std::to_string(t);
            ExpectMatrixNear(m_root->m_world, root, 1e-4f, what + " root");
            ExpectMatrixNear(arm->m_world, armWorld, 1e-4f, what + " arm");
            ExpectMatrixNear(sign->m_world, signWorld, 1e-4f, what + " sign");
            ExpectMatrixNear(rock->m_world, Mul(rock->m_matrix, root), 1e-4f, what + " rock");
            EXPECT_FLOAT_EQ(arm->m_time, mapped) << what;
        }
        EXPECT_EQ(m_window->m_modelTime, 60.0f);
        EXPECT_EQ(rock->IsShown(), 0);
        EXPECT_EQ(arm->IsShown(), 1);
    }
    CModelNode fresh;
    EXPECT_EQ(fresh.IsShown(), 0);
}

TEST_F(ModelUpdateTest, NegativeTimesPickPosesAndFramesClampToTheLast)
{
    m_root->m_matrixhist = static_cast<CMatrix*>(CPU::New(16 * sizeof(CMatrix), "senimat"));
    // The root only borrows these frames, while the pose table above is a CPU block. Poses show in
    // x and frames in y, so the result tells which table was read.
    static CMatrix frames[3];
    for (int32_t k = 0; k < 16; ++k) {
        m_root->m_matrixhist[k] = MakeTranslateMatrix(static_cast<float>(k), 0.0f, 0.0f);
    }
    for (int32_t k = 0; k < 3; ++k) {
        frames[k] = MakeTranslateMatrix(0.0f, static_cast<float>(k), 0.0f);
    }
    m_root->m_animat = frames;
    m_root->m_numanimat = 3;
    // A negative time t picks pose -t - 1, cut to a whole number and held within 0 to 15: -1.5
    // gives 0 and -17 gives 16, held at 15. Other times pick a frame, and 3 and 7.5 are held at
    // the last one, 2.
    const struct {
        float time;
        float x;
        float y;
    } cases[] = {{-1.0f, 0, 0}, {-1.5f, 0, 0}, {-0.5f, 0, 0}, {-17.0f, 15, 0},
                 {1.0f, 0, 1},  {3.0f, 0, 2},  {7.5f, 0, 2}};
    for (const auto& c : cases) {
        Update(c.time, 0);
        EXPECT_FLOAT_EQ(m_root->m_world.m[3][0], c.x) << c.time;
        EXPECT_FLOAT_EQ(m_root->m_world.m[3][1], c.y) << c.time;
    }
    CMatrix relative;
    CModelNode* child = m_root->AddChild("c", -1);
    child->m_matrixhist = static_cast<CMatrix*>(CPU::New(16 * sizeof(CMatrix), "senimat"));
    std::memcpy(child->m_matrixhist, m_root->m_matrixhist, 16 * sizeof(CMatrix));
    child->m_matrix = MakeTranslateMatrix(0.0f, 0.0f, 9.0f);
    // Time 0 uses the child's own matrix (z 9), while negative times read its pose table by the
    // same rule: -20 gives 19, held at 15.
    EXPECT_FLOAT_EQ(m_root->CalcRelativeMatrix(&relative, child, 0)->m[3][2], 9.0f);
    EXPECT_FLOAT_EQ(m_root->CalcRelativeMatrix(&relative, child, -1)->m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(m_root->CalcRelativeMatrix(&relative, child, -20)->m[3][0], 15.0f);
    // The root is not below the child, so there is no path to follow and the result is the
    // identity.
    EXPECT_TRUE(child->CalcRelativeMatrix(&relative, m_root, 0)->IsIdentity());
    // The frames are static storage and not a CPU block, so the root must drop them before
    // teardown releases it.
    m_root->m_animat = nullptr;
    m_root->m_numanimat = 0;
}

TEST_F(ModelUpdateTest, TimeSourcesPlugSlotsAndColours)
{
    CModelNode* arm = m_root->AddChild("arm", -1);
    CModelNode* hand = arm->AddChild("hand", -1);
    float fixed = 30.0f;
    // The node keeps the address and reads the time through it during updates, so `fixed` must
    // outlive them. The hand has no source of its own and takes the arm's 30, not the 12 passed
    // in.
    arm->m_timesrc = &fixed;
    PlugController(m_root, 7)->m_startTime = 5;
    ASSERT_EQ(hand->CreateAnime(), 1);
    hand->m_anime->m_hascolor = 1;
    hand->m_anime->m_coltrack.Kakuho(2, nullptr, 0);
    // The red value lies above 1 and the green one below 0, so both ends of the clamp are seen.
    hand->m_anime->m_coltrack.PushKey(0, CVector(2.0f, -1.0f, 0.5f, 1.0f), 0, 0);
    BuildFlatList();
    Update(12.0f);
    EXPECT_FLOAT_EQ(m_root->m_time, 12.0f); // slot 7 alone maps nothing
    EXPECT_FLOAT_EQ(arm->m_time, 30.0f);
    EXPECT_FLOAT_EQ(hand->m_time, 30.0f);
    EXPECT_FLOAT_EQ(hand->m_color.x, 1.0f);
    EXPECT_FLOAT_EQ(hand->m_color.y, 0.0f);
    // With m_camera0 set, the flat form leaves the colour unclamped as well, and red stays at 2.
    hand->m_camera0 = 1;
    Update(12.0f);
    EXPECT_FLOAT_EQ(hand->m_color.x, 2.0f);
    hand->m_camera0 = 0;
    Update(12.0f, 0);
    EXPECT_FLOAT_EQ(hand->m_color.x, 2.0f); // the recursive form does not clamp
}

TEST_F(ModelUpdateTest, AddChildLimitsAndUniqueNames)
{
    CModelNode* a = m_root->AddChild("x", -1);
    CModelNode* b = m_root->AddChild("x", -1);
    // Index 0 puts the child in front of the others, while -1 appends it. The name is made unique
    // in either case.
    CModelNode* c = m_root->AddChild("x", 0);
    EXPECT_STREQ(a->m_name, "x");
    EXPECT_STREQ(b->m_name, "x(1)");
    EXPECT_STREQ(c->m_name, "x(2)");
    EXPECT_EQ(m_root->m_child[0], c);
    const std::string longName(39, 'n');
    m_root->AddChild(longName.c_str(), -1);
    // A name has 39 characters at most, so the second one is cut to 36 to make room for "(1)".
    CModelNode* cut = m_root->AddChild(longName.c_str(), -1);
    EXPECT_EQ(std::string(cut->m_name), std::string(36, 'n') + "(1)");
    // Five children exist by now, so 59 unnamed ones follow. The first is "none" and the others
    // count from (1), which makes the last one "none(58)".
    while (m_root->m_numchild < 64) {
        ASSERT_NE(m_root->AddChild(nullptr, -1), nullptr);
    }
    // A node takes 64 children; one more is refused with null and the count stays.
    EXPECT_EQ(m_root->AddChild("y", -1), nullptr);
    EXPECT_EQ(m_root->m_numchild, 64);
    EXPECT_STREQ(m_root->m_child[63]->m_name, "none(58)");
}

// A circle is given as x, y and radius. The result is -1 when the outlines do not meet, whether
// one lies inside the other or they are too far apart, 1 when they touch, and otherwise 2.
TEST(CircleIntersect, TableOfCases)
{
    CVector p[2];
    EXPECT_EQ(CircleIntersect2D({0, 0, 1}, {0, 0, 2}, p), -1);
    EXPECT_EQ(CircleIntersect2D({0, 0, 1}, {5, 0, 1}, p), -1);
    EXPECT_EQ(CircleIntersect2D({0, 0, 1}, {2, 0, 1}, p), 1);
    EXPECT_NEAR(p[0].x, 1.0f, 1e-5f);
    // Both radii are 2 and the centres 2 apart, so the points lie at x = 1 and y = +-sqrt(4 - 1).
    ASSERT_EQ(CircleIntersect2D({0, 0, 2}, {2, 0, 2}, p), 2);
    EXPECT_NEAR(p[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(p[0].y), std::sqrt(3.0f), 1e-4f);
    EXPECT_NEAR(p[0].y, -p[1].y, 1e-5f);
}

TEST_F(ModelUpdateTest, SwingTurnsAreLimitedPerFrameAndInTotal)
{
    for (uint32_t stiff : {0u, static_cast<uint32_t>(CModelNode::kFlagStiff)}) {
        m_root->Release(0);
        CModelNode* joint = m_root->AddChild("hair", -1);
        CModelNode* tip = joint->AddChild("tip", -1);
        tip->m_matrix = MakeTranslateMatrix(0.0f, 1.0f, 0.0f);
        joint->m_flags |= CModelNode::kFlagIKParent | stiff;
        ASSERT_EQ(joint->CreateIK(), 1);
        // The largest turn per frame in radians: about 15 degrees, or 6.4 degrees for a stiff
        // joint.
        const float limit = stiff != 0 ? 0.1121997f : 0.2617994f;
        // One update runs before the spring point is set, so that the nodes have world matrices to
        // start from.
        Update(0.0f, 0);
        joint->m_ik->m_vecb.Set3(30.0f, -5.0f, 40.0f); // far off, up and aside
        float previous[2] = {0.0f, 0.0f};
        for (int32_t frame = 0; frame < 20; ++frame) {
            joint->m_ik->m_vecb.Set3(30.0f, -5.0f, 40.0f);
            Update(0.0f, 0);
            const CVector& c = joint->m_ik->m_vecc;
            for (int32_t axis = 0; axis < 2; ++axis) {
                const float angle = axis == 0 ? c.x : c.y;
                // Each frame halves the old angle and then adds a limited turn. From 0.4 a loose
                // joint can reach 0.2 + 0.2618 = 0.4618 at most, so the angle cannot build up
                // beyond twice the limit.
                EXPECT_LE(std::fabs(angle - previous[axis] * 0.5f), limit + 1e-5f) << frame;
                EXPECT_LE(std::fabs(angle), 0.7853982f + 1e-5f) << frame;
                previous[axis] = angle;
            }
            for (int32_t r = 0; r < 4; ++r) {
                EXPECT_TRUE(std::isfinite(joint->m_world.m[r][0]));
            }
        }
        // A child already on the spring point: only the decay remains.
        const CVector before = joint->m_ik->m_vecc;
        // The spring point is put where the tip already is and m_veca is cleared, so there is
        // nothing to turn towards. SolveIK is then called directly, and both angles should simply
        // halve.
        joint->m_ik->m_vecb = tip->m_world.GetTranslation();
        joint->m_ik->m_veca.Clear();
        joint->m_flags |= CModelNode::kFlagSpringFloat;
        m_root->SetFlags2(0);
        m_root->m_haslists = 0;
        joint->SolveIK(m_root->m_world, 0.0f);
        EXPECT_NEAR(joint->m_ik->m_vecc.x, before.x * 0.5f, 2e-3f);
        EXPECT_NEAR(joint->m_ik->m_vecc.y, before.y * 0.5f, 2e-3f);
    }
}

TEST_F(ModelUpdateTest, LookAtSpeedsGrowAndHeadingTurnsSlowly)
{
    CModelNode* head = m_root->AddChild("head", -1);
    head->m_flags |= CModelNode::kFlagLookAt;
    CVector target(-40.0f, 10.0f, 80.0f, 0.0f);
    head->StartLookAt(&target);
    ASSERT_EQ(head->CreateIK(), 1);
    head->m_flags |= CModelNode::kFlagLookAt;
    float lastElevation = 0.0f;
    float lastHeading = 0.0f;
    float expectedSpeed = 0.0f;
    for (int32_t frame = 0; frame < 25; ++frame) {
        Update(0.0f, 0);
        const CIKJoint& ik = *head->m_ik;
        // Two fields carry a speed, and the larger one is compared with the expected growth.
        const float speed = std::max(ik.m_vecc.z, ik.m_veca.y);
        // The speed grows by 0.15 per frame until it reaches 3, which takes about 20 frames, so
        // the 25 frames also cover the time after the cap.
        if (expectedSpeed < 3.0f) {
            expectedSpeed += 0.15f;
        }
        const float elevationStep = std::fabs(ik.m_vecc.y - lastElevation);
        // The step is bounded by the speed: in the first frame 0.15 x 0.12566 = 0.0188 rad. The
        // heading has a fixed bound of 0.03 rad instead.
        EXPECT_LE(elevationStep, expectedSpeed * 0.12566371f + 1e-5f) << frame;
        if (frame < 5) {
            EXPECT_NEAR(speed, expectedSpeed, 1e-4f) << frame;
        }
        EXPECT_LE(std::fabs(ik.m_vecc.x - lastHeading), 0.03f + 1e-6f) << frame;
        lastElevation = ik.m_vecc.y;
        lastHeading = ik.m_vecc.x;
    }
    // Without this check, a head that never turned would pass all the bounds above.
    EXPECT_NE(lastHeading, 0.0f);
}

TEST_F(ModelUpdateTest, LimbReachesOrStraightensTowardsItsTarget)
{
    CModelNode* upper = m_root->AddChild("upper", -1);
    CModelNode* lower = upper->AddChild("lower", -1);
    CModelNode* hand = lower->AddChild("hand", -1);
    lower->m_matrix = MakeTranslateMatrix(0.0f, 2.0f, 0.0f);
    hand->m_matrix = MakeTranslateMatrix(0.0f, 2.0f, 0.0f);
    upper->m_flags |= CModelNode::kFlagIK;
    ASSERT_EQ(upper->CreateIK(), 1);
    Update(0.0f, 0);
    // The test created a joint for the upper node only, yet the lower one must have its own by
    // now.
    ASSERT_NE(lower->m_ik, nullptr);
    // Each segment is 2 long and the limb starts at z 5. The goals include a near one, the same
    // goal twice, the limb's own starting point, where the distance is zero and no direction
    // exists, and one 3 away.
    const CVector goals[] = {{0.5f, 1.0f, 5.0f}, {1.0f, 1.0f, 5.0f}, {1.0f, 1.0f, 5.0f},
                             {0.0f, 0.0f, 5.0f}, {2.0f, 2.0f, 4.0f}};
    for (const CVector& goal : goals) {
        upper->m_ik->m_veca = goal;
        for (int32_t frame = 0; frame < 3; ++frame) {
            Update(0.0f, 0);
        }
        for (const CModelNode* n : {upper, lower, hand}) {
            for (int32_t r = 0; r < 4; ++r) {
                for (int32_t c = 0; c < 4; ++c) {
                    ASSERT_TRUE(std::isfinite(n->m_world.m[r][c])) << goal.x;
                }
            }
        }
    }
    // Out of reach: the limb points straight at the target.
    upper->m_ik->m_veca.Set3(0.0f, 30.0f, 5.0f);
    for (int32_t frame = 0; frame < 3; ++frame) {
        Update(0.0f, 0);
    }
    const CVector root = upper->m_world.GetTranslation();
    CVector toHand = hand->m_world.GetTranslation() - root;
    toHand.Normalize();
    EXPECT_NEAR(toHand.y, 1.0f, 1e-3f);
}

TEST_F(ModelUpdateTest, PalettesFollowTheSwitchAndTheSource)
{
    CModelNode* mesh = m_root->AddChild("mesh", -1);
    CModelNode* bone = m_root->AddChild("Bone01", -1);
    mesh->m_matrix = MakeTranslateMatrix(3.0f, 0.0f, 0.0f);
    bone->m_matrix = Mul(MakeRotateZMatrix(0.4f), MakeTranslateMatrix(0.0f, 1.0f, 0.0f));
    mesh->m_bone = static_cast<CBoneSet*>(CPU::New(sizeof(CBoneSet), "bone"));
    // The memory comes from CPU::New through a cast, so no constructor has run. Init must set the
    // fields before Create or InitMinimal uses them.
    mesh->m_bone->Init();
    ASSERT_EQ(mesh->m_bone->Create(1), 1);
    mesh->m_bone->m_numbone = 1;
    mesh->m_bone->m_bonenode[0] = bone;
    mesh->m_bone->m_linknode[0] = bone;
    bone->m_bone = static_cast<CBoneSet*>(CPU::New(sizeof(CBoneSet), "boneMini"));
    bone->m_bone->Init();
    bone->m_bone->InitMinimal();
    bone->m_bone->m_part = 1;
    BuildFlatList();
    CMatrix& entry = mesh->m_bone->m_bonepal[0];
    // The scale of 7 is a marker: as long as it can be read back, no update has written the entry.
    // That holds with skinning switched off, and also with it on while another node is named as
    // the palette's source.
    entry = MakeScaleMatrix(7.0f, 7.0f, 7.0f);
    m_window->m_skinning = 0;
    Update(0.0f);
    EXPECT_FLOAT_EQ(entry.m[0][0], 7.0f);
    m_window->m_skinning = 1;
    mesh->m_bone->m_palsrc = m_root;
    Update(0.0f);
    EXPECT_FLOAT_EQ(entry.m[0][0], 7.0f);
    mesh->m_bone->m_palsrc = nullptr;
    const int64_t reruns = CModelNode::sm_paletteReruns;
    Update(0.0f);
    EXPECT_EQ(CModelNode::sm_paletteReruns, reruns + 1); // the mesh came before its bone
    // The entry takes a point from the bone's space to the world and from there back into the
    // mesh's space, since the mesh's own world matrix is applied afterwards.
    ExpectMatrixNear(entry, Mul(bone->m_world, MatrixInverse(mesh->m_world)), 1e-5f, "palette");
    mesh->m_bone->m_numbone = 300; // more than the lists hold: only they are written
    Update(0.0f);
}

TEST_F(ModelUpdateTest, SkeletonSetUpBindsBonesByShortenedNames)
{
    CModelNode* bip = m_root->AddChild("Bip01", -1);
    CModelNode* spine = bip->AddChild("Bip01 Spine", -1);
    CModelNode* mesh = m_root->AddChild("body", -1);
    CModelNode* prop = m_root->AddChild("prop", -1);
    spine->m_matrix = MakeTranslateMatrix(0.0f, 0.0f, 2.0f);
    mesh->m_bone = static_cast<CBoneSet*>(CPU::New(sizeof(CBoneSet), "bone"));
    mesh->m_bone->Init();
    ASSERT_EQ(mesh->m_bone->Create(2), 1);
    mesh->m_bone->m_numbone = 2;
    std::strcpy(mesh->m_bone->m_rootname, "Bip01_Body");
    std::strcpy(mesh->m_bone->m_bonename[0], "Bip01");
    std::strcpy(mesh->m_bone->m_bonename[1], "Bip01 Spine");
    std::strcpy(mesh->m_bone->m_linkname[0], "Bip01");
    // The prop is in no bone list, so the set-up must neither mark it as a bone nor change a
    // single byte of its matrix.
    const CMatrix propBefore = prop->m_matrix;
    ASSERT_EQ(m_root->SetupHierarchy(), 1);
    EXPECT_EQ(mesh->m_bone->m_bonenode[0], bip);
    EXPECT_EQ(mesh->m_bone->m_bonenode[1], spine);
    EXPECT_EQ(mesh->m_bone->m_linknode[0], bip);
    ASSERT_NE(spine->m_bone, nullptr);
    EXPECT_EQ(spine->m_bone->m_skelroot, bip);
    EXPECT_EQ(bip->m_bone->m_skelroot, nullptr); // its own root
    EXPECT_EQ(spine->m_isbone, 1);
    EXPECT_EQ(spine->m_boneflags & 1, 1);
    // The spine rests 2 up in z, so the inverse of its rest matrix moves by -2.
    EXPECT_FLOAT_EQ(spine->m_bone->m_invbind.m[3][2], -2.0f);
    EXPECT_EQ(prop->m_bone, nullptr);
    EXPECT_EQ(prop->m_isbone, 0);
    EXPECT_EQ(std::memcmp(&propBefore, &prop->m_matrix, sizeof(CMatrix)), 0);
    spine->m_flags2 |= CModelNode::kFlag2RestLocal;
    // The new name comes first, then the old one. The bone name lists must follow the node's name,
    // or a later binding by name would not find it.
    EXPECT_EQ(m_root->Rename("Bip02", "Bip01"), 1);
    EXPECT_STREQ(mesh->m_bone->m_bonename[0], "Bip02");
}

} // namespace
