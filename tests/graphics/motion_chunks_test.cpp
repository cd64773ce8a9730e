/*
 * Writes small it3 models to disk, loads them and checks the motion data that arrives: key tracks,
 * matrix frames, glow keys and a skinned skeleton. LoadNode fills a one-node file through a
 * callback, Write stores it, and LoadFresh reads it into a new node that TearDown releases. Nodes
 * loaded from the same file share slots in the motion registry, which counts its users. The
 * PoseBlend tests need no files and work on matrices in memory. The skeleton tests need a fixed
 * order: load, set up the hierarchy, start a segment, then update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/cboneset.h"
#include "graphics/ckeyanime2s.h"
#include "graphics/cmodelnode.h"
#include "graphics/cmotionregistry.h"
#include "graphics/cnodeanime.h"
#include "graphics/cvertexpack.h"
#include "graphics/it3_reader.h"
#include "graphics/key_tcb.h"
#include "support/core_arena.h"
#include "support/it3_motion_writer.h"
#include "support/load_it3_fixture.h"

namespace {

// In a rotation track the four values are a quaternion with w last, so (0, 0, 0, 1) is no turn.
stIt3Key Key(int32_t time, float x, float y = 0.0f, float z = 0.0f, float w = 0.0f)
{
    stIt3Key k;
    k.time = time;
    k.value.Set4(x, y, z, w);
    return k;
}

// Position keys 0..2 moving along x and a constant rotation.
It3Tracks MovingTracks()
{
    It3Tracks tracks;
    // x is half the time, so the tests can expect 5 at time 10 and 10 at time 20.
    tracks[0] = {Key(0, 0.0f), Key(10, 5.0f), Key(20, 10.0f)};
    tracks[1] = {Key(0, 0.0f, 0.0f, 0.0f, 1.0f)};
    return tracks;
}

// Loads written models into nodes of their own, beside the fixture's root.
class MotionChunksTest : public LoadIt3Test {
protected:
    void SetUp() override
    {
        LoadIt3Test::SetUp();
        m_registry = CMotionRegistry::Instance();
        ASSERT_NE(m_registry, nullptr);
    }
    void TearDown() override
    {
        // The nodes still hold registry slots, so they are released before the base fixture is
        // torn down.
        for (CModelNode* node : m_nodes) {
            node->Release(1);
            DeleteModelNode(node);
        }
        LoadIt3Test::TearDown();
    }
    void Write(const std::string& name, const It3Writer& writer)
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before it is loaded.
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(writer.Bytes().data()),
                   static_cast<std::streamsize>(writer.Bytes().size()));
    }
    // Loads the model file into a node of its own.
    CModelNode* LoadFresh(const std::string& name, int32_t expected = 1)
    {
        CModelNode* node = NewModelNode("root");
        // The node is recorded before loading, so it is cleaned up even when the model is refused.
        m_nodes.push_back(node);
        EXPECT_EQ(LoadIt3(node, name.c_str(), 0, 0, 0, 0, 0, 0, 0), expected) << name;
        return node;
    }
    // A one-node model "m<n>.it3" whose node carries `chunks`, in a fresh node.
    CModelNode* LoadNode(const std::string& nodeName,
                         const std::function<void(It3Writer&)>& chunks, int32_t expected = 1)
    {
        It3Writer w;
        w.Info(nodeName);
        chunks(w);
        // The counter gives every call its own file, so two LoadNode calls do not load the same
        // model.
        const std::string file = "m" + std::to_string(m_files++) + ".it3";
        Write(file, w);
        return LoadFresh(file, expected);
    }

    CMotionRegistry* m_registry = nullptr;
    std::vector<CModelNode*> m_nodes;
    int32_t m_files = 0;
};

TEST_F(MotionChunksTest, EachKeyEncodingReadsTheSameTrack)
{
    for (const char* tag : {"KAN4", "KAN5", "KAN6"}) {
        CModelNode* node =
            LoadNode("n", [&](It3Writer& w) { WriteKeyTracks(w, tag, MovingTracks()); });
        ASSERT_NE(node->m_anime, nullptr) << tag;
        const CKeyAnime2s& pos = node->m_anime->m_pos;
        ASSERT_EQ(pos.m_num, 3) << tag;
        EXPECT_EQ(pos.m_time[2], 20) << tag;
        EXPECT_FLOAT_EQ(pos.m_value[1].x, 5.0f) << tag;
        // The written node does not carry this flag, so it is set by hand before the local matrix
        // is calculated from the keys.
        node->m_flags |= CModelNode::kFlagAnimated;
        EXPECT_NEAR(node->m_anime->CalcLocalMatrix(20.0f).m[3][0], 10.0f, 1e-4f) << tag;
    }
}

TEST_F(MotionChunksTest, TwoInstancesShareOneController)
{
    It3Writer w;
    w.Info("arm");
    WriteKeyTracks(w, "KAN6", MovingTracks());
    WriteMatrixFrames(w, "MAN2", {MakeTranslateMatrix(1, 0, 0), MakeTranslateMatrix(2, 0, 0)});
    Write("pair.it3", w);
    // Loading the same file twice must give both nodes the same controller and the same frames,
    // each with a count of 2.
    CModelNode* first = LoadFresh("pair.it3");
    CModelNode* second = LoadFresh("pair.it3");
    ASSERT_NE(first->m_anime, nullptr);
    EXPECT_EQ(first->m_anime, second->m_anime);
    EXPECT_EQ(first->m_animat, second->m_animat);
    const int32_t slot = first->m_anime->m_slot;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(m_registry->m_anime.m_ref[slot], 2);
    // Unlike the controller, which stores its own slot, the slot of the frames is read through the
    // node's m_motion pointer.
    EXPECT_EQ(m_registry->m_matrix.m_ref[*first->m_motion], 2);
    // Releasing one user lowers the count to 1 and must leave the data in place, since the second
    // node still plays from it.
    first->Release(1);
    EXPECT_EQ(m_registry->m_anime.m_ref[slot], 1);
    ASSERT_NE(second->m_anime, nullptr);
    second->m_flags |= CModelNode::kFlagAnimated;
    EXPECT_NEAR(second->m_anime->CalcLocalMatrix(10.0f).m[3][0], 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(second->m_animat[1].m[3][0], 2.0f);
}

TEST_F(MotionChunksTest, StillTracksLeaveNoControllerExceptOnCameras)
{
    // One key per track means that nothing moves. The loader then keeps no controller and no
    // registry slot, unless the node is a camera by name or the chunk has colour switched on.
    It3Tracks still;
    still[0] = {Key(0, 1.0f)};
    still[1] = {Key(0, 0, 0, 0, 1)};
    const auto chunks = [&](It3Writer& w) { WriteKeyTracks(w, "KAN6", still); };
    CModelNode* plain = LoadNode("n", chunks);
    EXPECT_EQ(plain->m_anime, nullptr);
    EXPECT_EQ(m_registry->m_anime.CountUsed(), 0);
    EXPECT_NE(LoadNode("camera01", chunks)->m_anime, nullptr);
    It3Modes coloured{1, 0, 0, 0, 0};
    EXPECT_NE(LoadNode("n", [&](It3Writer& w) { WriteKeyTracks(w, "KAN6", still, coloured); })
                  ->m_anime,
              nullptr);
}

TEST_F(MotionChunksTest, MatrixChunkOnACameraIsSkipped)
{
    // Another chunk follows the matrices, so the reader has to step over the skipped data and
    // still return 1.
    CModelNode* camera = LoadNode("camera", [](It3Writer& w) {
        WriteMatrixFrames(w, "MANI", {MakeIdentityMatrix(), MakeIdentityMatrix()});
        w.Info("after");
    });
    EXPECT_EQ(camera->m_animat, nullptr);
    EXPECT_EQ(camera->m_numanimat, 0);
}

TEST_F(MotionChunksTest, EmptyKan4ReadsItsFortyBytes)
{
    testing::internal::CaptureStderr();
    // With no keys at all, a KAN4 chunk is just its 40-byte header. Reading more or less than that
    // would show up as a "read" message in the log.
    CModelNode* node = LoadNode("n", [](It3Writer& w) { WriteKeyTracks(w, "KAN4", {}); });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(node->m_anime, nullptr);
    EXPECT_EQ(log.find("read"), std::string::npos) << log;
}

TEST_F(MotionChunksTest, Kan5TimesBeyondSixteenBitsAreDropped)
{
    It3Tracks tracks;
    // 32767 is the largest signed 16-bit value, so the key at 40000 is dropped and the other three
    // stay.
    tracks[0] = {Key(0, 0.0f), Key(100, 1.0f), Key(32767, 2.0f), Key(40000, 3.0f)};
    CModelNode* node = LoadNode("n", [&](It3Writer& w) { WriteKeyTracks(w, "KAN5", tracks); });
    ASSERT_NE(node->m_anime, nullptr);
    EXPECT_EQ(node->m_anime->m_pos.m_num, 3);
    EXPECT_EQ(node->m_anime->m_pos.m_time[2], 32767);
}

TEST_F(MotionChunksTest, BadMotionChunksRefuseTheModel)
{
    // Ten 32-bit words make up the 40-byte header: the position count first, then nine zeros.
    std::vector<uint8_t> huge;
    It3Writer::Put32(huge, 40000); // n + 1 beyond 16 bits
    for (int32_t i = 0; i < 9; ++i) {
        It3Writer::Put32(huge, 0);
    }
    std::vector<uint8_t> beyond;
    It3Writer::Put32(beyond, 5); // five keys promised, none there
    for (int32_t i = 0; i < 9; ++i) {
        It3Writer::Put32(beyond, 0);
    }
    It3Tracks unsorted;
    // Times must not run backwards; here 5 follows 10.
    unsorted[0] = {Key(10, 0.0f), Key(5, 1.0f)};
    // Promises three matrices and holds none.
    std::vector<uint8_t> matrices;
    It3Writer::Put32(matrices, 3);
    // Promises two matrices, but the packed data unpacks to only one.
    std::vector<uint8_t> packedShort;
    It3Writer::Put32(packedShort, 2);
    const CMatrix one = MakeIdentityMatrix();
    It3Writer::PutPacked(packedShort, &one, sizeof(one));
    const std::vector<std::function<void(It3Writer&)>> cases = {
        [&](It3Writer& w) { w.Chunk("KAN6", huge); },
        [&](It3Writer& w) { w.Chunk("KAN5", beyond); },
        [&](It3Writer& w) { WriteKeyTracks(w, "KAN6", unsorted); },
        [&](It3Writer& w) { WriteKeyTracks(w, "KAN4", unsorted); },
        [&](It3Writer& w) { WriteGlowKeys(w, "GLK3", unsorted[0]); },
        [&](It3Writer& w) { w.Chunk("MANI", matrices); },
        [&](It3Writer& w) { w.Chunk("MAN2", packedShort); },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        testing::internal::CaptureStderr();
        CModelNode* node = LoadNode("n", cases[i], 0);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("file refused"), std::string::npos) << i;
        // A refused model must leave nothing behind: no controller on the node and no slot in use
        // in either registry table.
        EXPECT_EQ(node->m_anime, nullptr) << i;
        EXPECT_EQ(m_registry->m_anime.CountUsed(), 0) << i;
        EXPECT_EQ(m_registry->m_matrix.CountUsed(), 0) << i;
    }
}

TEST_F(MotionChunksTest, GlowValueIsClampedAndNeedsTheGlowTarget)
{
    const It3Track keys = {Key(0, 1.7f), Key(10, -0.3f)};
    for (const char* tag : {"GLK2", "GLK3"}) {
        CModelNode* node = LoadNode("n", [&](It3Writer& w) { WriteGlowKeys(w, tag, keys); });
        ASSERT_EQ(node->m_glowmode, 2) << tag;
        // Without the glow render target the value is -1, which is outside the 0 to 1 range and so
        // cannot be taken for a real glow. With it, 1.7 is held at 1 and -0.3 at 0.
        m_window->m_renderTargetNumber = 1;
        node->m_time = 0.0f;
        EXPECT_FLOAT_EQ(node->GetGlowValue(), 1.0f) << tag;
        node->m_time = 10.0f;
        EXPECT_FLOAT_EQ(node->GetGlowValue(), 0.0f) << tag;
        m_window->m_renderTargetNumber = 0;
        EXPECT_FLOAT_EQ(node->GetGlowValue(), -1.0f) << tag;
    }
}

using PoseBlend = CoreArenaTest;

TEST_F(PoseBlend, SavedPoseFillsThePoseTableUpToSixteen)
{
    CModelNode node;
    CModelNode child;
    CMatrix frames[3] = {MakeIdentityMatrix(), MakeRotateZMatrix(1.0f),
                         MakeTranslateMatrix(4.0f, 0.0f, 0.0f)};
    node.m_animat = frames;
    node.m_numanimat = 3;
    CModelNode* kids[1] = {&child};
    node.m_child = kids;
    node.m_numchild = 1;
    child.m_animat = frames;
    child.m_numanimat = 3;
    // Twenty steps are asked for, but the table holds 16, so entry i stands for i/15 of the way:
    // entry 5 has turned by 1/3 rad and entry 15 by the full 1 rad. The children get tables too.
    ASSERT_EQ(node.SaveBlendPose(-1, 1, 20, nullptr), 1);
    ASSERT_NE(node.m_matrixhist, nullptr);
    ASSERT_NE(child.m_matrixhist, nullptr);
    EXPECT_TRUE(node.m_matrixhist[0].IsIdentity());
    const CMatrix last = node.m_matrixhist[15];
    EXPECT_NEAR(last.m[0][0], std::cos(1.0f), 1e-4f);
    EXPECT_NEAR(node.m_matrixhist[5].m[0][0], std::cos(1.0f / 3), 1e-3f);
    const CMatrix before = node.m_matrixhist[3];
    // Frame 3 is past the last one, 2. The call still returns 1 but leaves the saved poses as they
    // were.
    EXPECT_EQ(node.SaveBlendPose(-1, 3, 4, nullptr), 1);
    EXPECT_EQ(std::memcmp(&before, &node.m_matrixhist[3], sizeof(CMatrix)), 0);
    EXPECT_EQ(node.SaveBlendPose(0, 1, 4, &node), 0);
    // The frames and the child array are locals of this test. They are unhooked first, so that
    // Release deals only with the pose tables that SaveBlendPose allocated.
    for (CModelNode* n : {&node, &child}) {
        n->m_animat = nullptr;
        n->m_numanimat = 0;
        n->m_child = nullptr;
        n->m_numchild = 0;
        n->Release(0);
    }
}

TEST_F(PoseBlend, BlendMatricesRunFromStartToEnd)
{
    CMatrix out[5];
    CMatrix end = MakeRotateZMatrix(1.2f);
    end.SetTranslation(CVector(8.0f, 0.0f, 0.0f));
    BuildBlendMatrices(out, MakeScaleMatrix(2.0f, 2.0f, 2.0f), end, 5, 1);
    EXPECT_NEAR(out[0].m[0][0], 1.0f, 1e-5f); // scale not carried over
    // Entry 2 of 5 is halfway, so it has turned by 0.6 of the 1.2 rad.
    EXPECT_NEAR(out[2].m[0][0], std::cos(0.6f), 1e-4f);
    EXPECT_NEAR(out[0].m[3][0], 0.0f, 1e-4f);
    EXPECT_GT(out[2].m[3][0], out[1].m[3][0]);
    EXPECT_NEAR(out[4].m[3][0], 8.0f, 1e-4f);
    EXPECT_NEAR(out[4].m[0][1], end.m[0][1], 1e-4f);
    // With 0 as the last argument only the rotation is blended: the very first matrix already has
    // the end position.
    BuildBlendMatrices(out, MakeIdentityMatrix(), end, 5, 0);
    EXPECT_FLOAT_EQ(out[0].m[3][0], 8.0f);
}

} // namespace

namespace {

// A Bip01 chain whose arm a "KAN6" track turns by 1 rad about z over the
// segment "wave" (frames 10 to 70, linear keys), and a skinned mesh
// placed on Bip01 with two quads: one on Bip01 (palette entry 0), one on
// the arm (entry 1) whose corner (1, 3, 0) leans 0.75 on the arm. Vertex
// bone words are the shader's register offsets, 3 + 3 x palette entry.
It3Writer SkinnedSkeleton()
{
    It3Writer w;
    WriteNodeInfo(w, "root", MakeIdentityMatrix());
    // Nodes are written depth first, in the order their parents list them: Bip01, its arm, then
    // the skin.
    w.Children({"Bip01", "skin"});
    WriteFrameControllerPlug(w, {{"idle", 0, 10}, {"wave", 10, 70}}, {"idle"}, 0x3);
    WriteNodeInfo(w, "Bip01", MakeTranslateMatrix(0.0f, 0.0f, 1.0f));
    w.Children({"Bip01 Arm"});
    WriteNodeInfo(w, "Bip01 Arm", MakeTranslateMatrix(0.0f, 2.0f, 0.0f),
                  CModelNode::kFlagAnimated);
    It3Tracks turn;
    // A quaternion holds half the angle, so sin 0.5 and cos 0.5 make the turn of 1 rad.
    turn[1] = {Key(10, 0, 0, 0, 1), Key(70, 0, 0, std::sin(0.5f), std::cos(0.5f))};
    // Both position keys repeat the arm's own offset, so only the rotation moves it.
    turn[0] = {Key(10, 0, 2, 0), Key(70, 0, 2, 0)};
    for (stIt3Key& key : turn[1]) {
        key.flags = kKeyLinear;
    }
    WriteKeyTracks(w, "KAN6", turn);
    // The skin has the same placement as Bip01, so mesh and skeleton share one space at rest.
    WriteNodeInfo(w, "skin", MakeTranslateMatrix(0.0f, 0.0f, 1.0f));
    // 3 and 6 are the offsets of palette entries 0 and 1.
    WriteSkinnedPacks(w, {TwoSkinnedQuads(3.0f, 6.0f)});
    WriteBoneSet(w, "Bip01_Body", {"Bip01", "Bip01 Arm"}, {"Bip01"});
    return w;
}

TEST_F(MotionChunksTest, WrittenSkeletonLoadsSetsUpAndPlaysItsSegment)
{
    Write("skel.it3", SkinnedSkeleton());
    CModelNode* root = LoadFresh("skel.it3");
    ASSERT_EQ(root->SetupHierarchy(), 1);
    CModelNode* skin = root->Find("skin", 0);
    CModelNode* arm = root->Find("Bip01 Arm", 0);
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->m_bone, nullptr);
    EXPECT_EQ(skin->m_bone->m_bonenode[1], arm);
    EXPECT_EQ(arm->m_bone->m_skelroot, root->Find("Bip01", 0));
    root->PlayAnimeKey("wave", 0, 0);
    const char* name = nullptr;
    root->GetCurrentAnimeKey(5.0f, &name);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "wave");
    root->UpdateTree(MakeIdentityMatrix(), nullptr, nullptr, 0.0f, nullptr, 0);
    EXPECT_FLOAT_EQ(root->m_time, 10.0f); // "wave" starts at frame 10
    // The skinned node's palette pass brings the skeleton to its time.
    EXPECT_FLOAT_EQ(arm->m_time, 10.0f);
    // The arm's offset of 2 in y and Bip01's 1 in z; nothing has turned yet at the start of the
    // segment.
    EXPECT_NEAR(arm->m_world.m[3][1], 2.0f, 1e-4f);
    EXPECT_NEAR(arm->m_world.m[3][2], 1.0f, 1e-4f);
}

TEST_F(MotionChunksTest, SkinnedVertexFollowsTheTurnedBone)
{
    Write("skinned.it3", SkinnedSkeleton());
    CModelNode* root = LoadFresh("skinned.it3");
    ASSERT_EQ(root->SetupHierarchy(), 1);
    root->PrepareMeshParts(1, 0, 0);
    ASSERT_EQ(root->BuildNodeLists(nullptr, 0, 0, 0), 1);
    root->ClearFlags2(CModelNode::kFlag2Static);
    root->PlayAnimeKey("wave", 0, 0);
    const char* name = nullptr;
    root->GetCurrentAnimeKey(0.0f, &name);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "wave");
    CModelNode* skin = root->Find("skin", 0);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->m_meshready, 1);
    ASSERT_NE(skin->m_bone, nullptr);
    ASSERT_EQ(skin->m_bone->m_numbone, 2);
    // The pointer is taken once and read after both updates, so they must write into this same
    // array.
    const CMatrix* palette = skin->m_bone->m_bonepal;
    ASSERT_NE(palette, nullptr);
    // The counter is shared by all nodes and not reset between tests, so only the difference tells
    // something.
    const int64_t reruns = CModelNode::sm_paletteReruns;

    root->UpdateTree(MakeIdentityMatrix(), nullptr, nullptr, 0.0f, nullptr, 0);
    // At time 0 the skeleton stands at frame 10, still in its rest pose. A vertex must then stay
    // where it is, so both entries are the identity.
    for (int32_t j = 0; j < 2; ++j) {
        for (int32_t r = 0; r < 4; ++r) {
            for (int32_t c = 0; c < 4; ++c) {
                EXPECT_NEAR(palette[j].m[r][c], r == c ? 1.0f : 0.0f, 1e-5f)
                    << j << " [" << r << "][" << c << "]";
            }
        }
    }

    root->UpdateTree(MakeIdentityMatrix(), nullptr, nullptr, 30.0f, nullptr, 0);
    EXPECT_EQ(CModelNode::sm_paletteReruns, reruns); // list 2 has the bones first
    // The corner (1, 3, 0) of the arm's quad: palette entries 1 and 0,
    // weights 0.75 and 0.25.
    const CVector corner(1.0f, 3.0f, 0.0f, 1.0f);
    // Both bones move the same rest position, and the results are added by weight. The weights sum
    // to 1, so no scaling creeps in.
    const int32_t bones[2] = {1, 0};
    const float weights[2] = {0.75f, 0.25f};
    CVector skinned(0.0f, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < 2; ++i) {
        skinned += TransformPoint(corner, palette[bones[i]]) * weights[i];
    }
    const CVector world = TransformPoint(skinned, skin->m_world);
    // Frame 40 is halfway through "wave": the arm has turned by the
    // quaternion (0, 0, sin 0.25, cos 0.25), whose matrix takes x towards
    // -y by 0.5 rad, about its joint at (0, 2) of the mesh; a quarter of the
    // vertex stays put. The mesh sits 1 up in z.
    const float turnedX = std::cos(0.5f) + std::sin(0.5f);
    // From the joint the corner lies at (1, 1), and turning that by -0.5 rad gives (cos + sin, cos
    // - sin) = (1.357, 0.398), so y is 2.398 with the joint's 2 added.
    const float turnedY = 2.0f + std::cos(0.5f) - std::sin(0.5f);
    // The weighted result is x = 0.75 x 1.357 + 0.25 = 1.268 and y = 0.75 x 2.398 + 0.75 = 2.549.
    EXPECT_NEAR(world.x, 0.75f * turnedX + 0.25f * 1.0f, 1e-4f);
    EXPECT_NEAR(world.y, 0.75f * turnedY + 0.25f * 3.0f, 1e-4f);
    EXPECT_NEAR(world.z, 1.0f, 1e-4f);
}

} // namespace
