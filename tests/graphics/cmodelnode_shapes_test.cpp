/*
 * Tests the overlap queries between shape nodes: a point or a segment against one model, and one
 * model's shapes against another's. Place writes shapes to a file, loads them, builds the node
 * lists and updates the world matrices, and the queries depend on that order. Answers come back as
 * return codes, output lists and counts, while reported contacts go through the window's hit
 * callback into g_hits. The callback is installed and the record emptied before each test. The
 * collision tests also carry a path of positions and an index that the query itself changes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "platform/cwindow.h"
#include "support/load_it3_fixture.h"
#include "support/shape_model_writer.h"
#include "system/cmatrix.h"

namespace {

struct stHitCall {
    int code;
    CModelNode* node;
    int id;
    int mode;
};
// At file scope because the callback is a plain function without a user pointer to carry a
// fixture.
std::vector<stHitCall> g_hits;

int RecordHit(int code, CModelNode* node, int id, int mode)
{
    g_hits.push_back({code, node, id, mode});
    return 0;
}

// Boxes reach 1 to each side of their position, so a box at x 20 spans 19 to 21.
const CVector kBoxMin(-1, -1, -1);
const CVector kBoxMax(1, 1, 1);

class ShapeQueries : public LoadIt3Test {
protected:
    void SetUp() override
    {
        LoadIt3Test::SetUp();
        m_other = NewModelNode("other");
        g_hits.clear();
        m_window->m_hitcallback = RecordHit;
    }
    // The callback is taken out and m_other is emptied, then deleted, while the base fixture is
    // still up.
    void TearDown() override
    {
        m_window->m_hitcallback = nullptr;
        m_window->m_boneshapes = 0;
        m_other->Release(1);
        DeleteModelNode(m_other);
        LoadIt3Test::TearDown();
    }
    // Loads the shapes into `node` through the file layer, lists them and
    // places the model at `at`.
    void Place(CModelNode* node, const std::string& file, const std::vector<stShapeNode>& shapes,
               const CVector& at)
    {
        const It3Writer writer = ShapeModel(shapes);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // LoadIt3 opens it.
        std::ofstream(m_dir / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(writer.Bytes().data()),
                   static_cast<std::streamsize>(writer.Bytes().size()));
        // A failing ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(LoadIt3(node, file.c_str(), 0, 0, 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(node->BuildNodeLists(nullptr, 0, 0, 0), 1);
        node->Update(MakeTranslateMatrix(at.x, at.y, at.z), nullptr, nullptr, 0, nullptr, 0);
    }
    static stShapeNode Box(const char* name, const CVector& position)
    {
        return {name, 0x200, 0, position, kBoxMin, kBoxMax, CVector()};
    }
    static stShapeNode Sphere(const char* name, const CVector& position)
    {
        return {name, 0x400, 0, position, kBoxMin, kBoxMax, CVector(0, 0, 0, 1)};
    }

    CModelNode* m_other = nullptr;
};

TEST_F(ShapeQueries, PointTestListsSpheresAndAnswersZeroForTheParent)
{
    Place(m_root, "spheres.it3",
          {Sphere("s1", CVector()), Sphere("s2", CVector(1, 0, 0)), Box("b", CVector())},
          CVector(10, 0, 0));
    CModelNode* s1 = m_root->Find("s1", 0);
    ASSERT_NE(s1, nullptr);
    CModelNode* list[4] = {};
    int32_t count = 0;
    // The model stands at x 10, which puts s1 at 10 and s2 at 11, each 0.5 from the point. With a
    // list the call answers 0 and the hits are read from count; without one it answers 1 itself.
    // The box at x 10 is not counted.
    EXPECT_EQ(m_root->HitShapeSphere(CVector(10.5f, 0, 0), 0.1f, list, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0], s1);
    EXPECT_EQ(m_root->HitShapeSphere(CVector(10.5f, 0, 0), 0.1f, nullptr, nullptr), 1);
    EXPECT_EQ(m_root->HitShapeSphere(CVector(12.0f, 0, 0), 0.1f, nullptr, nullptr), 0);

    // Marked as a bone, s1 drops out and leaves one hit.
    s1->m_isbone = 1;
    count = 0;
    m_root->HitShapeSphere(CVector(10.5f, 0, 0), 0.1f, list, &count);
    EXPECT_EQ(count, 1);
    m_window->m_boneshapes = 1;
    s1->m_flags2 &= ~0x1u;
    // The last count was 1 too, so without this reset a call that wrote nothing would pass.
    count = 0;
    m_root->HitShapeSphere(CVector(10.5f, 0, 0), 0.1f, list, &count);
    EXPECT_EQ(count, 1);
}

TEST_F(ShapeQueries, SegmentTestMeasuresFromTheNodePosition)
{
    Place(m_root, "spheres.it3", {Sphere("s1", CVector()), Sphere("s2", CVector(1, 0, 0))},
          CVector(10, 0, 0));
    CModelNode* list[4] = {};
    int32_t count = 0;
    CVector closest;
    // Widened by 5 the segment's box spans y 0 to 10, and node positions at y 0, right on its
    // edge, still count. The closest point ends up above s2 at x 11, not above s1 at x 10.
    EXPECT_EQ(m_root->HitShapeSegment(CVector(8, 5, 0), CVector(12, 5, 0), 5.0f, list, &count,
                                      &closest, nullptr),
              0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(closest, CVector(11, 5, 0));
    // Widened by 4.5 the segment's box ends at y 0.5: both lie outside,
    // though their spheres reach the widened segment.
    count = 0;
    EXPECT_EQ(m_root->HitShapeSegment(CVector(8, 5, 0), CVector(12, 5, 0), 4.5f, list, &count,
                                      &closest, nullptr),
              0);
    EXPECT_EQ(count, 0);
}

TEST_F(ShapeQueries, TouchStopsAtAShapeWithoutItsGroupBitAndReports)
{
    Place(m_root, "mover.it3", {Box("f", CVector())}, CVector());
    Place(m_other, "room.it3", {Box("g1", CVector(20, 0, 0)), Box("g2", CVector(21.5f, 0, 0))},
          CVector());
    // The mover's 0x14 has 4 in its low half and the room's 0x41 has 4 in its high half. That is
    // the 0x40 bit whose absence in g1 ends the look further down.
    m_root->m_list0[0]->m_groupmask = 0x14;
    CModelNode* g1 = m_other->Find("g1", 0);
    CModelNode* g2 = m_other->Find("g2", 0);
    g1->m_groupmask = 0x41;
    g2->m_groupmask = 0x41;
    g2->m_shapeid = 12;
    const CVector base(20, 0, 0);
    EXPECT_EQ(m_root->TouchShapes(base, m_other, base, CVector(), 0), -1);
    EXPECT_TRUE(g_hits.empty());
    // Moved by 1.4 the mover spans x 20.4 to 22.4 and overlaps both g1 (19 to 21) and g2 (20.5 to
    // 22.5), yet one hit is reported: the first contact ends the search. The mode, 3, is handed on
    // to the callback.
    EXPECT_EQ(m_root->TouchShapes(base, m_other, base, CVector(1.4f, 0, 0), 3), -1);
    ASSERT_EQ(g_hits.size(), 1u);
    EXPECT_EQ(g_hits[0].code, 99995);
    EXPECT_EQ(g_hits[0].node, nullptr);
    EXPECT_EQ(g_hits[0].mode, 3);
    // Placed past g1 only g2 overlaps, but g1 lacks 0x40 and ends the look.
    g1->m_groupmask = 0x01;
    EXPECT_EQ(m_root->TouchShapes(base, m_other, base, CVector(2.5f, 0, 0), 3), 0);
    g1->m_groupmask = 0x41;
    EXPECT_EQ(m_root->TouchShapes(base, m_other, base, CVector(2.5f, 0, 0), 3), -1);
    EXPECT_EQ(g_hits.back().id, 12);
    // With no offset the mover would touch g1, but a position 301 away in y gives 0.
    EXPECT_EQ(m_root->TouchShapes(base, m_other, CVector(20, 301, 0), CVector(), 3), 0);
}

// One mover box at the origin against one room box at x 1.5: they span -1 to 1 and 0.5 to 2.5, an
// overlap of 0.5.
class CollideShapes : public ShapeQueries {
protected:
    void SetUp() override
    {
        ShapeQueries::SetUp();
        Place(m_root, "mover.it3", {{"f", 0x200 | 0x100, 0, CVector(), kBoxMin, kBoxMax, {}}},
              CVector());
        Place(m_other, "room.it3", {Box("g", CVector(1.5f, 0, 0))}, CVector());
        m_f = m_root->m_list0[0];
        m_g = m_other->m_list0[0];
    }
    // Positions, index and ground matrix are members that the call writes to, so a second Collide
    // goes on from where the first one stopped unless the test resets them.
    int Collide(int32_t mode, int32_t respond, int32_t* ground = nullptr, uint32_t exclude = 0)
    {
        return m_root->CollideShapes(CMatrix().SetIdentity(), m_other, m_positions.data(),
                                     static_cast<int32_t>(m_positions.size()), &m_index, mode,
                                     ground, respond, &m_groundMatrix, exclude);
    }

    CModelNode* m_f = nullptr;
    CModelNode* m_g = nullptr;
    // The first position touches g; the second, spanning x 4 to 6, is clear of it.
    std::vector<CVector> m_positions{CVector(), CVector(5, 0, 0)};
    int32_t m_index = 0;
    CMatrix* m_groundMatrix = nullptr;
};

TEST_F(CollideShapes, PushesOutOneUnitAtATime)
{
    EXPECT_EQ(Collide(0, 1), 0);
    // An overlap of 0.5 still moves the position a whole unit, to x -1, where the mover spans -2
    // to 0.
    EXPECT_EQ(m_positions[0], CVector(-1, 0, 0));
    EXPECT_EQ(m_index, 0);
}

TEST_F(CollideShapes, AdvancesWithoutResponseAndEndsAnInseparablePair)
{
    m_g->m_group = 2;
    EXPECT_EQ(Collide(0, 1), -2);
    // For group 2 the contact moves the index on, where the push in the test above left it at 0.
    EXPECT_EQ(m_index, 1);

    // Group 1 straight below: each push goes up and z is reset.
    m_g->m_group = 1;
    m_g->m_world.SetTranslation(CVector(0, 0, 0));
    m_positions = {CVector(0, 0, 0.5f), CVector()};
    m_index = 0;
    EXPECT_EQ(Collide(0, 1), -1);
    // 2 is the number of positions: the path is used up because pushing never parts the pair.
    EXPECT_EQ(m_index, 2);
}

TEST_F(CollideShapes, GroundContactGivesTheGroundMatrix)
{
    m_g->m_flags |= CModelNode::kFlagGround;
    int32_t ground = 0;
    EXPECT_EQ(Collide(0, 0, &ground), -1);
    EXPECT_EQ(ground, 1);
    // The pointer leads to g's own matrix, not to a copy, so it is valid only as long as g is.
    EXPECT_EQ(m_groundMatrix, &m_g->m_world);
    // Excluded by its flags, the ground shape is not looked at.
    ground = 0;
    EXPECT_EQ(Collide(0, 0, &ground, CModelNode::kFlagGround | 0x200), 0);
    EXPECT_EQ(ground, 0);
}

TEST_F(CollideShapes, ReactionMasksReportBothCodes)
{
    m_f->m_reactmask = 0x11;
    m_g->m_reactmask = 0x11;
    m_f->m_shapeid = 3;
    m_g->m_shapeid = 95;
    EXPECT_EQ(Collide(1, 0), -2);
    ASSERT_EQ(g_hits.size(), 1u);
    EXPECT_EQ(g_hits[0].code, 99995);
    // Code 99995 carries the room shape's id, 95; code 99999 below carries the mover's, 3.
    EXPECT_EQ(g_hits[0].id, 95);

    m_f->m_reactmask = 0x12;
    // The call above can leave the index past the first position, and this one has to start there
    // again.
    m_index = 0;
    EXPECT_EQ(Collide(1, 1), 0);
    ASSERT_EQ(g_hits.size(), 2u);
    EXPECT_EQ(g_hits[1].code, 99999);
    EXPECT_EQ(g_hits[1].id, 3);
    // Although respond is 1, the position stays put: 0x12 against 0x11 reports the contact but
    // does not push.
    EXPECT_EQ(m_positions[0], CVector());
    // Mode -1 without matching reactions leaves the pair alone too.
    EXPECT_EQ(Collide(-1, 1), 0);
    EXPECT_EQ(m_positions[0], CVector());
}

} // namespace
