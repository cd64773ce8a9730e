/*
 * Checks the plain records a model is built from: vertices, vertex and index packs, collision
 * lists, the primitive tree and materials. What matters throughout is who owns an array, which
 * fields a copy or release touches and which input is refused. Tests that allocate run on an arena
 * fixture, and block sizes are read back from the allocator's tag table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/cindexpacksp.h"
#include "graphics/cmaterial.h"
#include "graphics/cvertexpack.h"
#include "graphics/cvptree.h"
#include "support/core_arena.h"
#include "system/math_expect.h"

namespace {

class ModelRecords : public CoreArenaTest {};

// The size New was asked for the block at `payload`.
int32_t BlockSize(const void* payload)
{
    // Finds the tag whose pointer equals the payload. A pointer into the middle of a block does
    // not match and gives -1.
    for (int32_t k = 0; k < CPU::kTagCount; ++k) {
        if (CPU::sm_tagptr[k] == payload) {
            return CPU::sm_tagsize[k];
        }
    }
    return -1;
}

TEST(CVertex, ConstructorsFillEveryElementWithTheDefaults)
{
    CVertex p(1, 2, 3);
    ExpectVec4Near(p.m_pos, 1, 2, 3, 1);
    ExpectVec4Near(p.m_normal, 0, 0, 0, 1);
    ExpectVec4Near(p.m_color, 1, 1, 1, 1);
    ExpectVec4Near(p.m_color2, 0, 0, 0, 0);
    ExpectVec4Near(p.m_weight, 1, 0, 0, 0);

    // The order is position, normal, colour, two weights, two bones.
    CVertex s(1, 2, 3, 0, 0, 1, 0.5f, 0.25f, 0.125f, 1, 0.75f, 0.25f, 6, 9);
    ExpectVec4Near(s.m_color, 0.5f, 0.25f, 0.125f, 1);
    ExpectVec4Near(s.m_bone, 6, 9, 0, 0);
    ExpectVec4Near(s.m_weight, 0.75f, 0.25f, 0, 0);
    ExpectVec4Near(s.m_uv, 0, 0, 0, 0);

    CVertex t(1, 2, 3, 0.5f, 0.75f);
    ExpectVec4Near(t.m_uv, 0.5f, 0.75f, 0, 0);
    // Here the texture coordinates come before the colour, and the normal's w stays at 1.
    t.Set(0, 0, 0, 1, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f);
    ExpectVec4Near(t.m_uv, 0.1f, 0.2f, 0, 0);
    ExpectVec4Near(t.m_color, 0.3f, 0.4f, 0.5f, 0.6f);
    ExpectVec4Near(t.m_normal, 1, 0, 0, 1);
}

TEST_F(ModelRecords, PacksOwnOrBorrowTheirArrays)
{
    CVertexPack pack;
    // A count of 0 still yields an owned, non-null block.
    ASSERT_EQ(pack.Alloc(0), 1);
    EXPECT_EQ(pack.m_numVertex, 0);
    EXPECT_EQ(pack.m_own, 1);
    EXPECT_NE(pack.m_vertex, nullptr);
    // A refused count does not keep the old array: the pack is left without one.
    EXPECT_EQ(pack.Alloc(-1), 0);
    EXPECT_EQ(pack.m_vertex, nullptr);

    CVertex borrowed[3];
    pack.m_vertex = borrowed;
    pack.m_numVertex = 3;
    pack.m_skin = 0x101;
    // A borrowed array on the stack must only be let go, not freed. The count survives although
    // the pointer and skin are cleared, so it says nothing about whether vertices are present.
    pack.Release();
    EXPECT_EQ(pack.m_vertex, nullptr);
    EXPECT_EQ(pack.m_skin, 0);
    EXPECT_EQ(pack.m_numVertex, 3);

    CVertexPack source;
    source.Alloc(2);
    source.m_vertex[1] = CVertex(4, 5, 6);
    source.m_material = 7;
    source.m_extra = 8;
    source.m_bone[7] = 9;
    source.m_cone = CVector(1, 2, 3, 4);
    CVertexPack header;
    header.m_numVertex = 11;
    // Takes the descriptive fields but neither the count nor the vertices, so the 11 stays.
    EXPECT_EQ(header.CopyHeader(&source), 1);
    EXPECT_EQ(header.m_numVertex, 11);
    EXPECT_EQ(header.m_vertex, nullptr);
    EXPECT_EQ(header.m_bone[7], 9);
    EXPECT_EQ(header.CopyHeader(nullptr), 0);

    CVertexPack copy;
    EXPECT_EQ(copy.CopyFrom(&source), 1);
    EXPECT_EQ(copy.m_numVertex, 2);
    EXPECT_EQ(copy.m_extra, 8);
    ExpectVec3Near(copy.m_vertex[1].m_pos, 4, 5, 6);
    // A null source empties the destination instead of leaving its former contents.
    EXPECT_EQ(copy.CopyFrom(nullptr), 0);
    EXPECT_EQ(copy.m_numVertex, 0);
    EXPECT_EQ(copy.m_vertex, nullptr);
    source.Release();

    CIndexPack indices;
    indices.Alloc(6);
    indices.m_index[5] = 42;
    CIndexPack other;
    EXPECT_EQ(other.CopyFrom(&indices), 1);
    EXPECT_EQ(other.m_index[5], 42u);
    indices.Release();
    // A released pack has no array to copy, which counts as a failure and also resets the count.
    EXPECT_EQ(other.CopyFrom(&indices), 0);
    EXPECT_EQ(other.m_num, 0);
}

TEST_F(ModelRecords, CollisionListsFreeOnlyWhatTheyOwn)
{
    stCollisionTri tris[2] = {};
    CIndexPackSP borrowed;
    borrowed.m_tri = tris;
    borrowed.m_num = 2;
    // Unlike a vertex pack, this list keeps a borrowed pointer and its count on release.
    borrowed.Release();
    EXPECT_EQ(borrowed.m_tri, tris);
    EXPECT_EQ(borrowed.m_num, 2);

    CIndexPackSP own;
    ASSERT_EQ(own.Alloc(3), 1);
    EXPECT_EQ(BlockSize(own.m_tri), 3 * 76);
    own.Release();
    EXPECT_EQ(own.m_tri, nullptr);
    EXPECT_EQ(own.m_num, 0);
}

TEST_F(ModelRecords, TreeCopyHoldsTheIndexEntriesItsLeavesList)
{
    stVPPrim prims[12] = {};
    prims[11].m_max[2] = 5.0f;
    stVPNode nodes[3] = {};
    nodes[0].m_child[0] = 1;
    nodes[0].m_child[1] = 2;
    nodes[0].m_first = 77; // not carried for an inner node
    // Leaf 1 covers index entries 0 to 4 and leaf 2, with 7 from entry 5, covers 5 to 11: together
    // exactly the twelve.
    nodes[1].m_numPrim = 5;
    nodes[1].m_child[0] = 9; // not carried for a leaf
    nodes[2].m_numPrim = 7;
    nodes[2].m_first = 5;
    nodes[2].m_max[1] = 3.0f;
    uint16_t index[12];
    for (uint16_t k = 0; k < 12; ++k) {
        index[k] = static_cast<uint16_t>(11 - k);
    }
    CVPTree source{3, 12, prims, nodes, index, nullptr};
    CVPTree copy;
    ASSERT_EQ(copy.CopyFrom(source), 1);
    // Primitives, nodes and indices share one block that starts at m_prim: 912 + 96 + 4 + 24 =
    // 1036 bytes.
    EXPECT_EQ(BlockSize(copy.m_prim), 12 * 76 + 3 * 32 + 4 + 12 * 2);
    EXPECT_EQ(copy.m_index[11], 0);
    EXPECT_EQ(copy.m_prim[11].m_max[2], 5.0f);
    EXPECT_EQ(copy.m_node[0].m_first, 0);
    EXPECT_EQ(copy.m_node[0].m_child[1], 2);
    EXPECT_EQ(copy.m_node[1].m_child[0], 0);
    EXPECT_EQ(copy.m_node[2].m_first, 5);
    EXPECT_EQ(copy.m_node[2].m_max[1], 3.0f);
    EXPECT_EQ(copy.Release(), 0);
    EXPECT_EQ(copy.m_prim, nullptr);
    EXPECT_EQ(copy.m_numNode, 0);

    // 6 + 7 = 13, one more than there are.
    nodes[2].m_first = 6; // runs past the twelve entries
    EXPECT_EQ(copy.CopyFrom(source), 0);
    nodes[2].m_first = 5;
    // Three nodes make 2 the highest valid child number.
    nodes[0].m_child[1] = 3; // no such node
    EXPECT_EQ(copy.CopyFrom(source), 0);
    EXPECT_EQ(copy.m_prim, nullptr);
}

TEST(CMaterial, TheTwoInitialisersDifferInAlphaAndFlags)
{
    CMaterial a;
    // A filler pattern shows which bytes an initialiser leaves alone, such as the second flag byte
    // after Init.
    std::memset(&a, 0xEE, sizeof(a));
    a.Init();
    EXPECT_STREQ(a.m_name, "NoName");
    EXPECT_EQ(a.m_tex1[0], '\0');
    EXPECT_EQ(a.AlphaFloat(), 255.0f);
    EXPECT_EQ(a.m_factor, 1.0f);
    EXPECT_EQ(a.m_color[2], 1.0f);
    EXPECT_EQ(a.m_flags[0], 0);
    EXPECT_EQ(a.m_flags[1], 0xEE);

    CMaterial b;
    std::memset(&b, 0xEE, sizeof(b));
    b.InitFlags();
    // The same field holds an integer 255 here but the bits of the float 255.0 after Init, so the
    // two materials compare as different until the bits are copied over.
    EXPECT_EQ(b.m_alpha, 255u);
    EXPECT_EQ(b.FlagWord(), 0);
    EXPECT_EQ(a.Equals(b), 0); // alpha compared as floats
    b.m_alpha = a.m_alpha;
    EXPECT_EQ(a.Equals(b), 1);

    CMaterial c;
    c.InitColourFlags(0.5f, 0.25f, 0.0f, 3);
    EXPECT_EQ(c.m_alpha, 255u);
    EXPECT_EQ(c.FlagWord(), 3);
    EXPECT_EQ(c.m_factor, 0.0f);
    CMaterial d = c;
    EXPECT_EQ(c.EqualsFlags(d), 1);
    // Flags count for EqualsFlags alone; Equals still sees the two as the same until a texture
    // name differs.
    d.m_flags[1] = 0x10;
    EXPECT_EQ(c.EqualsFlags(d), 0);
    EXPECT_EQ(c.Equals(d), 1);
    std::strcpy(d.m_tex3, "other");
    EXPECT_EQ(c.Equals(d), 0);
}

} // namespace
