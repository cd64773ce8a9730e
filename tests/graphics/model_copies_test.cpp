/*
 * Checks how a loaded model tree takes motion, meshes and plugs from somewhere else: a motion
 * file, the cached temp model or a direct copy of another tree. The fixture writes a small body
 * model into m_root, and the tests write further files beside it, run one load or copy call and
 * look at the nodes by name. Whether data is shared or copied is read from pointer equality, the
 * share registry's reference count and the allocator's block count. The temp model outlives the
 * calls that fill it, so it has to be released between tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvertexpack.h"
#include "graphics/frame_controller.h"
#include "graphics/it3_reader.h"
#include "support/load_it3_fixture.h"
#include "support/motion_file_writer.h"
#include "system/cpu.h"

namespace {

class ModelCopies : public LoadIt3Test {
protected:
    void TearDown() override
    {
        // Goes first so that the cached tree is released while the base fixture's environment
        // still stands.
        ReleaseTempModel();
        LoadIt3Test::TearDown();
    }
    // root: Bone_arm (2 frames), Mesh_body (a mesh and a FrameController
    // plug), leg (2 frames), Null_tip.
    void LoadBody(int32_t packOptions = 0, int32_t keepPacks = 0)
    {
        It3Writer w;
        w.Info("root").Children({"Bone_arm", "Mesh_body", "leg", "Null_tip"});
        WriteNodeInfo(w, "Bone_arm", MakeTranslateMatrix(0, 1, 0));
        // Frame k holds k times the given step, so this arm sits at z 0 and then z 1.
        WriteMatrixFrames(w, "MANI", TranslationFrames(2, 0, 0, 1));
        WriteNodeInfo(w, "Mesh_body", MakeTranslateMatrix(0, 0, 2), 0x40);
        w.Mesh("VPA8", Vertices(6), Fan(6));
        WriteFrameControllerPlug(w, {{"walk", 0, 10, 0}}, {"walk"});
        WriteNodeInfo(w, "leg", CMatrix().SetIdentity());
        WriteMatrixFrames(w, "MANI", TranslationFrames(2, 0, 1, 0));
        WriteNodeInfo(w, "Null_tip", CMatrix().SetIdentity());
        ASSERT_EQ(Load("body.it3", w, packOptions, keepPacks), 1);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // load can follow at once. Binary mode keeps newline bytes unchanged.
    void Write(const std::string& name, const It3Writer& writer)
    {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(writer.Bytes().data()),
                   static_cast<std::streamsize>(writer.Bytes().size()));
    }
    CModelNode* Node(const char* name) { return m_root->Find(name, 0); }
    // Both names differ from the model's in the prefix alone: Mesh_arm against Bone_arm, Null_body
    // against Mesh_body. A match therefore depends on the retry that LoadMotion's last argument
    // turns on. The arm brings matrix frames and the body a key track, so both kinds of motion are
    // covered.
    static It3Writer Walk()
    {
        stMotionNode arm;
        arm.name = "Mesh_arm";
        arm.frames = TranslationFrames(3, 1, 0, 0);
        stMotionNode body;
        body.name = "Null_body";
        body.flags = CModelNode::kFlagAnimated;
        body.tracks[0] = {{0, CVector(0, 0, 0)}, {10, CVector(5, 0, 0)}};
        return MotionFile({arm, body});
    }
};

TEST_F(ModelCopies, MotionFileMovesNamedNodesAndStripsTheOthers)
{
    LoadBody();
    Write("walk.it3", Walk());
    // The file was written in lower case, so this also shows that the lookup ignores case.
    ASSERT_EQ(m_root->LoadMotion("WALK.IT3", 0, 1), 1);
    CModelNode* arm = Node("Bone_arm");
    ASSERT_EQ(arm->m_numanimat, 3);
    // Three frames with a step of 1 in x put the last one at x = 2.
    EXPECT_EQ(arm->m_animat[2].GetTranslation(), CVector(2, 0, 0));
    // The name is kept in lower case and without its extension.
    EXPECT_STREQ(arm->m_motionfile, "walk");
    ASSERT_NE(arm->m_matrixhist, nullptr);
    CModelNode* body = Node("Mesh_body");
    ASSERT_NE(body->m_anime, nullptr);
    EXPECT_NE(body->m_flags & CModelNode::kFlagAnimated, 0u);
    EXPECT_EQ(body->m_plugtype[6], 0u); // the file brings no plug for it
    // The leg had two frames from the body file, but the motion file does not name it, so they are
    // taken away.
    EXPECT_EQ(Node("leg")->m_animat, nullptr);

    // Without the retry no prefix matches: the arm is not named and is
    // stripped as well.
    LoadBody();
    ASSERT_EQ(m_root->LoadMotion("walk.it3", 0, 0), 1);
    EXPECT_EQ(Node("Bone_arm")->m_animat, nullptr);
    EXPECT_EQ(Node("Mesh_body")->m_anime, nullptr);
    // A file that cannot be found gives 0.
    EXPECT_EQ(m_root->LoadMotion("missing.it3", 0, 0), 0);
}

TEST_F(ModelCopies, MotionFileRefusesAChunkTheModelReaderRefuses)
{
    LoadBody();
    It3Writer w;
    WriteNodeInfo(w, "leg", CMatrix().SetIdentity());
    w.Chunk("MANI", Word(1000)); // a thousand frames announced, none there
    Write("broken.it3", w);
    EXPECT_EQ(m_root->LoadMotion("broken.it3", 0, 0), 0);
    // The refusal does not roll the tree back: the leg has already lost its two frames, while
    // Bone_arm, which the file does not name, still has its own.
    EXPECT_EQ(Node("leg")->m_animat, nullptr);
    EXPECT_NE(Node("Bone_arm")->m_animat, nullptr);
}

TEST_F(ModelCopies, AModelAppliedToItselfKeepsTheMotionItHolds)
{
    LoadBody();
    const int32_t blocks = CPU::sm_totalcount;
    const CMatrix* frames = Node("leg")->m_animat;
    // This is the file m_root was loaded from, so each node meets its own name.
    ASSERT_EQ(m_root->LoadMotion("body.it3", 0, 0), 1);
    EXPECT_EQ(Node("leg")->m_animat, frames);
    EXPECT_EQ(Node("leg")->m_numanimat, 2);
    // Each named node with frames gained its pose table.
    EXPECT_EQ(CPU::sm_totalcount, blocks + 2);
}

TEST_F(ModelCopies, DuplicateTreeCopiesNodesAndSharesTheMeshPart)
{
    LoadBody();
    CModelNode* body = Node("Mesh_body");
    // The plug's first word comes from the file; the copy does not trust it.
    reinterpret_cast<stFrameControllerPlug*>(body->m_plugdata[6])->m_size = 1000000;
    // Taken after the load and compared again once both copies are released, so a block left
    // behind by either copy shows up as a difference.
    const int32_t blocks = CPU::sm_totalcount;
    CModelNode* copy = NewModelNode("copy");
    // With 0 as the second argument the copy points at the source's matrix frames; the call with 1
    // further down gives the copy its own.
    ASSERT_EQ(copy->DuplicateTree(m_root, 0, 0), 1);
    // Must hold before the loop, which indexes both child arrays with one counter.
    ASSERT_EQ(copy->m_numchild, m_root->m_numchild);
    for (int32_t j = 0; j < m_root->m_numchild; ++j) {
        const CModelNode* a = m_root->m_child[j];
        const CModelNode* b = copy->m_child[j];
        SCOPED_TRACE(a->m_name);
        EXPECT_STREQ(b->m_name, a->m_name);
        EXPECT_EQ(std::memcmp(&b->m_matrix, &a->m_matrix, sizeof(CMatrix)), 0);
        EXPECT_EQ(b->m_flags, a->m_flags);
        EXPECT_EQ(b->m_parent, copy);
        for (int32_t g = 0; g < CModelNode::kPlugSlots; ++g) {
            EXPECT_EQ(b->m_plugtype[g], a->m_plugtype[g]);
            if (a->m_plugdata[g] != nullptr) {
                ASSERT_NE(b->m_plugdata[g], a->m_plugdata[g]);
                // The compared bytes take in m_size, so the copy carries the altered 1000000 as
                // plain data.
                EXPECT_EQ(std::memcmp(b->m_plugdata[g], a->m_plugdata[g],
                                      sizeof(stFrameControllerPlug)),
                          0);
            }
        }
    }
    CModelNode* bodyCopy = copy->Find("Mesh_body", 0);
    EXPECT_EQ(bodyCopy->m_meshpart, body->m_meshpart);
    // One reference for the source and one for the copy; it is back to 1 after the releases at the
    // end.
    EXPECT_EQ(m_texMgr.m_vpackRegistry.GetRefCount(body->m_meshpart->m_shareSlot), 2);
    EXPECT_EQ(copy->Find("leg", 0)->m_animat, Node("leg")->m_animat);

    CModelNode* own = NewModelNode("own");
    own->DuplicateTree(m_root, 1, 0);
    CModelNode* legOwn = own->Find("leg", 0);
    ASSERT_NE(legOwn->m_animat, nullptr);
    EXPECT_NE(legOwn->m_animat, Node("leg")->m_animat);
    EXPECT_EQ(std::memcmp(legOwn->m_animat, Node("leg")->m_animat, 2 * sizeof(CMatrix)), 0);
    // A source that is a child of the destination itself gives 0.
    EXPECT_EQ(copy->DuplicateTree(copy->m_child[0], 0, 0), 0);

    for (CModelNode* node : {copy, own}) {
        node->Release(0);
        DeleteModelNode(node);
    }
    EXPECT_EQ(CPU::sm_totalcount, blocks);
    EXPECT_EQ(m_texMgr.m_vpackRegistry.GetRefCount(body->m_meshpart->m_shareSlot), 1);
}

TEST_F(ModelCopies, NeverSharedPacksAreCopiedWithAPartOfTheirOwn)
{
    // With these options the node keeps a vertex pack of its own beside its part.
    LoadBody(1, 1);
    const CModelNode* body = Node("Mesh_body");
    ASSERT_EQ(body->m_numvpack, 1);
    CModelNode* copy = NewModelNode("copy");
    copy->DuplicateTree(m_root, 0, 1);
    const CModelNode* bodyCopy = copy->Find("Mesh_body", 0);
    ASSERT_NE(bodyCopy->m_meshpart, nullptr);
    EXPECT_NE(bodyCopy->m_meshpart, body->m_meshpart);
    ASSERT_EQ(bodyCopy->m_numvpack, 1);
    // Asserted so that the memcmp below reads six vertices that exist.
    ASSERT_EQ(bodyCopy->m_vpack[0].m_numVertex, 6);
    EXPECT_NE(bodyCopy->m_vpack[0].m_vertex, body->m_vpack[0].m_vertex);
    EXPECT_EQ(std::memcmp(bodyCopy->m_vpack[0].m_vertex, body->m_vpack[0].m_vertex,
                          6 * sizeof(CVertex)),
              0);
    EXPECT_EQ(bodyCopy->m_vpackindex[0].m_num, body->m_vpackindex[0].m_num);
    copy->Release(0);
    DeleteModelNode(copy);
}

TEST_F(ModelCopies, TempMotionCopiesTheCachedMotionByName)
{
    LoadBody();
    It3Writer w;
    w.Info("root").Children({"leg"});
    WriteNodeInfo(w, "leg", CMatrix().SetIdentity());
    WriteMatrixFrames(w, "MANI", TranslationFrames(3, 5, 0, 0));
    Write("kick.it3", w);
    // The 0 is no failure, as the leg has its three new frames afterwards. The second call, which
    // finds the file cached, gives 1.
    EXPECT_EQ(m_root->LoadTempMotion("kick.it3", 0), 0);
    const CModelNode* leg = Node("leg");
    ASSERT_EQ(leg->m_numanimat, 3);
    EXPECT_EQ(leg->m_animat[1].GetTranslation(), CVector(5, 0, 0));
    EXPECT_NE(Node("Bone_arm")->m_animat, nullptr); // not in the cached tree
    EXPECT_EQ(m_root->LoadTempMotion("kick.it3", 1), 1);
    EXPECT_NE(Node("leg")->m_animat, GetTempModel()->Find("leg", 0)->m_animat);
}

TEST_F(ModelCopies, CachedLoadOpensTheFileOnce)
{
    It3Writer w;
    w.Info("root").Children({"kid"}).Info("kid");
    Write("cache.it3", w);
    EXPECT_EQ(m_root->LoadIt3Cached("cache.it3", 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(m_root->m_numchild, 1);
    // With the file gone, the next load can succeed from the cached tree alone. Its different case
    // shows that the cache name is compared without regard to case.
    std::filesystem::remove(m_dir / "cache.it3");
    CModelNode* other = NewModelNode("other");
    EXPECT_EQ(other->LoadIt3Cached("CACHE.it3", 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(other->m_numchild, 1);
    EXPECT_STREQ(other->m_child[0]->m_name, "kid");
    other->Release(0);
    DeleteModelNode(other);

    EXPECT_EQ(m_root->CacheTreeCopy("cache.it3", 0, 0), 1);
    EXPECT_EQ(m_root->CacheTreeCopy("else.it3", 0, 0), 0);
    // Empties the cache, so the next call has to fill it. No else.it3 was ever written, which
    // means the cached tree and its one child come from m_root.
    ReleaseTempModel();
    EXPECT_EQ(m_root->CacheTreeCopy("else.it3", 0, 0), 0);
    ASSERT_NE(GetTempModel(), nullptr);
    EXPECT_STREQ(GetTempModelName(), "else.it3");
    EXPECT_EQ(GetTempModel()->m_numchild, 1);
}

} // namespace
