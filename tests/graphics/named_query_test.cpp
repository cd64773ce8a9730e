/*
 * Checks how a segment is tested against a model: the bare segment and triangle test, the query
 * that picks nodes by name pattern and flag mask, and the box test on kind nodes. The tree tests
 * write a model, load it into m_root, then run BuildNodeLists and Update, in that order, before
 * they query. Each wall has its own x, so the hit point tells which node answered. One test
 * repeats the query on a duplicated tree that has been moved away from the first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "graphics/segment_hit.h"
#include "platform/cwindow.h"
#include "support/it3_motion_writer.h"
#include "support/load_it3_fixture.h"
#include "support/shape_model_writer.h"
#include "system/cmatrix.h"

namespace {

TEST(SegmentHitsTriangle, CrossesInsideOnlyAndNeverAlongThePlane)
{
    // The triangle lies in the plane x = 0, so the crossing point of a hit must have x = 0
    // whatever the segment.
    const CVector v0(0, -1, -1);
    const CVector v1(0, 1, -1);
    const CVector v2(0, 0, 1);
    struct Case {
        CVector a;
        CVector b;
        bool hit;
    };
    const Case cases[] = {
        {CVector(-1, 0, 0), CVector(1, 0, 0), true},
        {CVector(1, 0, 0), CVector(0, 0, 0), true},    // ends on the plane
        {CVector(-1, 0, 0), CVector(-0.1f, 0, 0), false}, // stops short
        {CVector(-1, 2, 0), CVector(1, 2, 0), false},  // beside the triangle
        {CVector(0, -2, 0), CVector(0, 2, 0), false},  // along the plane
    };
    for (const Case& c : cases) {
        // The start value 9 is no valid answer, so a hit that leaves the point unwritten fails the
        // check on x.
        CVector point(9, 9, 9);
        EXPECT_EQ(SegmentHitsTriangle(c.a, c.b, v0, v1, v2, &point), c.hit);
        if (c.hit) {
            EXPECT_NEAR(point.x, 0.0f, 1e-6f);
        }
    }
}

class NamedQueries : public LoadIt3Test {
protected:
    // Walls (planes x = 0 in node space, 10 x 10) of special nodes along x.
    void LoadWalls(const std::vector<std::pair<std::string, float>>& walls, int32_t group)
    {
        std::vector<std::string> names;
        for (const auto& wall : walls) {
            names.push_back(wall.first);
        }
        // The names are gathered first because the root's child list is written ahead of the nodes
        // it names.
        It3Writer w;
        w.Info("root").Children(names);
        const std::vector<CVertex> quad = {CVertex(0, -5, -5), CVertex(0, 5, -5), CVertex(0, 5, 5),
                                           CVertex(0, -5, 5)};
        for (const auto& wall : walls) {
            // The group goes to "WC9" alone; the other walls are written with group 0.
            WriteNodeInfo(w, wall.first, MakeTranslateMatrix(wall.second, 0, 0),
                          CModelNode::kFlagSpecial, wall.first == "WC9" ? group : 0);
            // The two triangles share the diagonal from corner 0 to corner 2, which runs through
            // the middle of the wall. A query along y = z = 0 crosses exactly there, so a point on
            // an edge has to count as inside.
            w.Mesh("VPA8", quad, {0, 1, 2, 0, 2, 3});
        }
        ASSERT_EQ(Load("walls.it3", w), 1);
        ASSERT_EQ(m_root->BuildNodeLists(nullptr, 0, 0, 0), 1);
        // With an identity matrix the walls stand in the world at the x they were given.
        m_root->Update(CMatrix().SetIdentity(), nullptr, nullptr, 0, nullptr, 0);
    }
};

TEST_F(NamedQueries, PatternsAndMasksPickTheNodes)
{
    // "CDL05-WA4" comes after "WA1" in the list but stands nearer, so an answer of 5 shows that
    // distance decides and not list order. "WC9" at 2 is nearer still and is passed over because
    // of its group.
    LoadWalls({{"WA1", 10}, {"WB2", 20}, {"XA3", 30}, {"CDL05-WA4", 5}, {"WC9", 2}}, 1);
    struct Case {
        const char* p1;
        uint32_t include1;
        uint32_t exclude1;
        const char* p2;
        float x; // 0: no hit
    };
    // The walls' flags hold 0x4 and not 0x8. Excluding 0x4 therefore rules out the first pattern,
    // and the second, with masks of 0, finds "WB2" at 20. For "XA" with "WA" the nearer walls at 5
    // and 10 start with W, not X, so the answer is 30.
    const Case cases[] = {
        {"WA", 0, 0, "ZZ", 5},          // the cell prefix is skipped
        {"W*", 0, 0, "ZZ", 5},
        {"WA", 0, 0x4, "WB", 20},       // first pattern excluded, second matches
        {"XA", 0, 0, "WA", 30},         // the first letter must match the first pattern
        {"WA", 0x8, 0, "ZZ", 0},        // no node has the include bit
        {"WA", 0x4, 0, "ZZ", 5},
        {"WC", 0, 0, "ZZ", 0},          // a node of a group never answers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.p1) + " " + c.p2);
        CVector hit;
        const int answer = m_root->QuerySegmentNamed(c.p1, c.include1, c.exclude1, c.p2, 0, 0,
                                                     CVector(0, 0, 0), CVector(40, 0, 0), &hit, 0,
                                                     1);
        EXPECT_EQ(answer, c.x != 0.0f ? 1 : 0);
        if (c.x != 0.0f) {
            EXPECT_NEAR(hit.x, c.x, 1e-4f);
        }
    }
    // Without lists only the receiver is tried; it has no triangles.
    EXPECT_EQ(m_root->QuerySegmentNamed("**", 0, 0, "**", 0, 0, CVector(), CVector(40, 0, 0),
                                        nullptr, 0, 0),
              0);
    // Cell 5 unmarked while the cell test is on: the next wall answers.
    m_window->m_cellsValid = 1;
    CVector hit;
    EXPECT_EQ(m_root->QuerySegmentNamed("WA", 0, 0, "ZZ", 0, 0, CVector(), CVector(40, 0, 0),
                                        &hit, 0, 1),
              1);
    EXPECT_NEAR(hit.x, 10.0f, 1e-4f);
    m_window->m_cellsValid = 0;
}

TEST_F(NamedQueries, ACopiedTreeAnswersAsTheOriginal)
{
    LoadWalls({{"WA1", 10}, {"WB2", 20}}, 0);
    CModelNode* copy = NewModelNode("copy");
    ASSERT_EQ(copy->DuplicateTree(m_root, 0, 0), 1);
    ASSERT_EQ(copy->BuildNodeLists(nullptr, 0, 0, 0), 1);
    // The copy is moved to z = 100, where its walls span z 95 to 105. The originals end at z = 5,
    // so the query below can only be answered by the copy.
    copy->Update(MakeTranslateMatrix(0, 0, 100), nullptr, nullptr, 0, nullptr, 0);
    const CModelNode* wall = m_root->Find("WB2", 0);
    const CModelNode* copied = copy->Find("WB2", 0);
    ASSERT_EQ(copied->m_numvpacksp, wall->m_numvpacksp);
    // The counts agree but the pointers differ: the copy has an index array of its own and does
    // not lean on the original's.
    EXPECT_NE(copied->m_vpackindexsp, wall->m_vpackindexsp);
    CVector hit;
    EXPECT_EQ(copy->QuerySegmentNamed("WB", 0, 0, "ZZ", 0, 0, CVector(0, 0, 100),
                                      CVector(40, 0, 100), &hit, 0, 1),
              1);
    EXPECT_EQ(hit, CVector(20, 0, 100));
    copy->Release(0);
    DeleteModelNode(copy);
}

TEST_F(NamedQueries, KindBoxesAnswerBoxAndSphereNodes)
{
    // The nodes stand 20 apart in y, so a segment along x meets at most one of them.
    const It3Writer w = ShapeModel({
        {"box", 0x200, 0, CVector(10, 0, 0), CVector(-1, -1, -1), CVector(1, 1, 1), {}},
        {"big", 0x400, 0, CVector(10, 20, 0), CVector(-5, -5, -5), CVector(5, 5, 5), {}},
        {"column", 0x800, 0, CVector(10, 40, 0), CVector(-1, -1, -1), CVector(1, 1, 1), {}},
    });
    ASSERT_EQ(Load("kinds.it3", w), 1);
    ASSERT_EQ(m_root->BuildNodeLists(nullptr, 0, 0, 0), 1);
    m_root->Update(CMatrix().SetIdentity(), nullptr, nullptr, 0, nullptr, 0);
    struct Case {
        CVector a;
        CVector b;
        int hit;
    };
    // "big" spans x 5 to 15. A segment ending at x = 10 is 5 inside and gives no hit, while one
    // ending at 5.5 does. At y = 2 the segment passes above "box", whose top is at y = 1.
    const Case cases[] = {
        {CVector(0, 0, 0), CVector(20, 0, 0), 1},
        {CVector(0, 2, 0), CVector(20, 2, 0), 0},
        {CVector(0, 20, 0), CVector(10, 20, 0), 0},   // ends deep inside
        {CVector(0, 20, 0), CVector(5.5f, 20, 0), 1}, // ends 0.5 inside a face
        {CVector(0, 40, 0), CVector(20, 40, 0), 0},   // cylinders are not kinds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_root->HitKindBoxes(c.a, c.b), c.hit);
    }
}

} // namespace
