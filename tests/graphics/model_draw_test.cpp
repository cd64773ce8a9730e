/*
 * Draws small node trees through a window on a null device and checks what was recorded. A test
 * hangs nodes under m_root, gives them fake parts, calls one of the draw entry points and then
 * counts the draw commands issued since Mark or reads the window's shadow registers. The cases run
 * from cell visibility and fading through the deferred draw list, fog, masks and colours to
 * whole-tree and projected drawing. The draw list and the window state are shared by these calls,
 * so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/cmodelnode.h"
#include "graphics/model_draw_list.h"
#include "host/device/host_device_constants.h"
#include "platform/cdrawenv.h"
#include "support/fake_mesh_part.h"
#include "support/texmgr_window.h"

namespace {

// Owns whatever the nodes only point at: the fake parts and the flat node list. TearDown therefore
// has to detach those pointers before the tree is released.
class ModelDraw : public NullTexMgrWindowTest {
protected:
    void SetUp() override
    {
        NullTexMgrWindowTest::SetUp();
        ASSERT_EQ(m_window->PumpMessages(), 1);
        // The glow test relies on this 15, which must read the same after a draw that used a lower
        // alpha reference.
        m_window->m_drawThreshold[0] = 15;
        m_window->m_drawThreshold[1] = 240;
        m_window->SetGuState(17, 0, 0);
        ResetModelDrawList();
        m_root = NewModelNode("root");
        ASSERT_NE(m_root, nullptr);
        std::strcpy(m_root->m_name, "root");
    }
    void TearDown() override
    {
        // List entries refer to nodes of this tree, so the list is emptied before the tree goes.
        ResetModelDrawList();
        for (CModelNode* node : m_drawable) {
            // The part belongs to m_parts and not to the node, so Release must not find it.
            node->m_meshpart = nullptr;
            node->m_numvpack = 0;
        }
        // Points at a table local to a test body, which is already destroyed when TearDown runs.
        m_root->m_cdlo = nullptr;
        // This array is the storage of m_list, so the node must not release it.
        m_root->m_list1 = nullptr;
        m_root->m_numlist1 = 0;
        m_root->m_haslists = 0;
        m_root->Release(0);
        DeleteModelNode(m_root);
        m_window->SetGuState(23, 0, 0);
        m_window->SetGuState(21, 0, 0);
        NullTexMgrWindowTest::TearDown();
    }
    // Gives `node` a one-entry part and marks it updated this frame.
    void Drawable(CModelNode* node, int32_t renderType = 0)
    {
        // Held through unique_ptr so that a part keeps its address when the vector grows and nodes
        // already point at earlier ones.
        m_parts.push_back(std::make_unique<FakePart>(1));
        node->m_meshpart = &m_parts.back()->part;
        node->m_meshready = 1;
        node->m_numvpack = 1;
        node->m_flags2 |= CModelNode::kFlag2Visited;
        node->m_rendertype = static_cast<uint8_t>(renderType);
        m_drawable.push_back(node);
    }
    // The flat form over `nodes`.
    void Flat(std::vector<CModelNode*> nodes)
    {
        // Moved into the fixture because the node keeps a bare pointer to the elements, which must
        // outlive this call.
        m_list = std::move(nodes);
        m_root->m_haslists = 1;
        m_root->m_list1 = m_list.data();
        m_root->m_numlist1 = static_cast<int32_t>(m_list.size());
    }
    // Remembers how many commands the cue holds now; Draws starts counting from there.
    void Mark() { m_mark = static_cast<size_t>(m_window->Cue().Count(0)); }
    // Counts the commands of kind 1 from the mark onward. It does not move the mark, so a second
    // call without a new Mark includes the draws already counted.
    int32_t Draws()
    {
        int32_t n = 0;
        std::vector<stCueCommand> all = Recorded();
        for (size_t i = m_mark; i < all.size(); ++i) {
            n += all[i].kind == 1 ? 1 : 0;
        }
        return n;
    }
    // The default mask of -1 has every bit set. The result is that of the root's Draw.
    int DrawTree(const CVector* colour = nullptr, const CVector* add = nullptr,
                 int32_t mask = -1, const CVector* addOverride = nullptr)
    {
        const CMatrix identity = MakeIdentityMatrix();
        return m_root->Draw(identity, identity, MakePerspectiveMatrix(10, 1000, 1), nullptr, mask,
                            colour, add, -1, -1, addOverride);
    }
    // The register as last loaded.
    std::vector<float> Register(int32_t reg) const
    {
        return std::vector<float>(m_window->m_vsConstShadow[reg],
                                  m_window->m_vsConstShadow[reg] + 4);
    }

    CModelNode* m_root = nullptr;
    std::vector<std::unique_ptr<FakePart>> m_parts;
    // Nodes whose part TearDown must detach.
    std::vector<CModelNode*> m_drawable;
    std::vector<CModelNode*> m_list;
    size_t m_mark = 0;
};

// A cell table with the given lists and boxes.
struct CellTable {
    // 64 list records of 64 bytes fill the first 4096 bytes, and 64 boxes of 32 bytes fill the
    // remaining 2048.
    CellTable() : bytes(6144, 0) {}
    // Cell 2 with four numbers, for example, has its count at byte 128, the numbers from 129 on
    // and its box at 4096 + 64 = 4160. A record has room for 63 numbers after the count.
    void Cell(int32_t c, std::vector<uint8_t> list, CVector min, CVector max)
    {
        bytes[static_cast<size_t>(c * 64)] = static_cast<uint8_t>(list.size());
        std::copy(list.begin(), list.end(), bytes.begin() + c * 64 + 1);
        const float box[8] = {min.x, min.y, min.z, 0, max.x, max.y, max.z, 0};
        std::memcpy(&bytes[static_cast<size_t>(4096 + c * 32)], box, sizeof(box));
    }
    std::vector<uint8_t> bytes;
};

TEST_F(ModelDraw, CellsSeenFromTheLookAtPoint)
{
    CellTable table;
    table.Cell(2, {2, 5, 6, 7}, CVector(0, 0, 0), CVector(10, 10, 10));
    table.Cell(3, {9, 70}, CVector(10, 0, 0), CVector(20, 10, 10)); // 70 is no cell
    table.Cell(4, {}, CVector(0, 0, 0), CVector(100, 100, 100));    // an empty list
    table.Cell(8, {1}, CVector(50, 0, 0), CVector(60, 10, 10));
    table.bytes[20 * 64] = 200; // a count past the record: held to 63 numbers, all cell 0
    const float far[8] = {0, 0, 0, 0, 100, 100, 100, 0};
    // Written by hand because Cell derives the count from the list's size and could not produce a
    // count of 200.
    std::memcpy(&table.bytes[4096 + 20 * 32], far, sizeof(far));
    m_root->m_cdlo = table.bytes.data();
    m_window->m_lookAt = CVector(10, 10, 10); // on the faces of cells 2 and 3
    // A mark left from an earlier frame; it is missing from the expected list because the update
    // clears old marks first.
    m_window->m_cellVisible[40] = 1;
    ASSERT_EQ(m_root->UpdateVisibleCells(), 1);
    std::vector<int32_t> marked;
    for (int32_t c = 0; c < 64; ++c) {
        if (m_window->m_cellVisible[c] != 0) {
            marked.push_back(c);
        }
    }
    // The point lies in the boxes of cells 2, 3, 4 and 20. Cell 2 gives 2, 5, 6 and 7; cell 3
    // gives itself and 9, while 70 is dropped; cell 20 gives itself and 0. Cell 4 holds the point
    // too, but with an empty list it does not even mark itself.
    EXPECT_EQ(marked, (std::vector<int32_t>{0, 2, 3, 5, 6, 7, 9, 20}));

    // The reflection pass looks from its own point.
    m_window->m_reflectPass = 1;
    // Inside the box of cell 8, whose list names cell 1, and outside that of cell 2.
    m_window->m_envVector = CVector(55, 5, 5);
    m_root->UpdateVisibleCells();
    EXPECT_EQ(m_window->m_cellVisible[1], 1);
    EXPECT_EQ(m_window->m_cellVisible[2], 0);

    CModelNode* plain = m_root->AddChild("plain", -1);
    ASSERT_NE(plain, nullptr);
    // A node without a cell table has nothing to mark and answers 0.
    EXPECT_EQ(plain->UpdateVisibleCells(), 0);
}

TEST_F(ModelDraw, UnmarkedCellsFadeOutAndBackIn)
{
    CModelNode* node = m_root->AddChild("CDL05-wall", -1);
    ASSERT_NE(node, nullptr);
    node->m_cell = 5;
    m_window->m_cellsValid = 1;
    // The level falls by one a call, from 30 to 0. The thirtieth call takes it from 1 to 0 and
    // still answers true; the next one finds it at 0 with the cell unmarked and answers false.
    for (int32_t i = 0; i < 30; ++i) {
        EXPECT_TRUE(node->StepCellFade());
    }
    EXPECT_EQ(node->m_cellfade, 0);
    EXPECT_FALSE(node->StepCellFade());
    m_window->m_cellVisible[5] = 1;
    // Already true on the step that lifts the level from 0 to 1.
    EXPECT_TRUE(node->StepCellFade());
    EXPECT_EQ(node->m_cellfade, 1);
    // Without valid marks, or outside the 64 cells, the level stays.
    m_window->m_cellsValid = 0;
    m_window->m_cellVisible[5] = 0;
    EXPECT_TRUE(node->StepCellFade());
    EXPECT_EQ(node->m_cellfade, 1);
    node->m_cell = CModelNode::kCellUnknown;
    EXPECT_TRUE(node->StepCellFade());
    // An unknown cell puts the level straight to its full 30 instead of climbing step by step.
    EXPECT_EQ(node->m_cellfade, 30);
}

TEST_F(ModelDraw, DrawListKeepsOneHundredTwentySevenEntries)
{
    Drawable(m_root);
    const CVector one(1, 1, 1, 1);
    // One more than the list takes; the 128th is dropped without disturbing the others.
    for (int32_t i = 0; i < 128; ++i) {
        AddModelDrawList(m_root, nullptr, nullptr, nullptr, one, CVector(), 3);
    }
    const CMatrix identity = MakeIdentityMatrix();
    Mark();
    // Entries were added for layer 3, so a pass over layer 2 draws none and leaves them in place
    // for the next call.
    DrawModelDrawList(identity, identity, identity, nullptr, 2);
    EXPECT_EQ(Draws(), 0);
    DrawModelDrawList(identity, identity, identity, nullptr, 3);
    EXPECT_EQ(Draws(), 127);
}

TEST_F(ModelDraw, GlowEntriesDrawDimmedWithALowerReference)
{
    Drawable(m_root);
    m_root->m_glowmode = 1;
    m_root->m_glow = 0.5f;
    const CVector one(1, 1, 1, 1);
    AddModelDrawList(m_root, nullptr, nullptr, nullptr, one, CVector(), 0); // not for the glow
    // The entry that gets drawn is the one added while this is 1.
    m_window->m_renderTargetNumber = 1;
    AddModelDrawList(m_root, nullptr, nullptr, nullptr, one, CVector(), 0);
    const CMatrix identity = MakeIdentityMatrix();
    Mark();
    DrawModelDrawList(identity, identity, identity, nullptr, 0);
    EXPECT_EQ(Draws(), 1);
    // White times the glow of 0.5 gives 0.5 in the three colour channels, while alpha stays at 1.
    EXPECT_EQ(Register(95), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaRef], 7u);
    // Only the device state was lowered; the window's threshold reads 15 again for later draws.
    EXPECT_EQ(m_window->m_drawThreshold[0], 15);
    m_window->m_renderTargetNumber = 0;
}

TEST_F(ModelDraw, FogsetRootsApplyTheirFog)
{
    m_root->m_light[0] = 0.5f; // density
    m_root->m_light[3] = 20.0f;
    m_root->m_light[4] = 120.0f;
    struct Case {
        const char* name;
        float density;
        float scale; // 0: not applied
    };
    // With density 1 the scale is 1 / (120 - 20) = 0.01. It does not simply follow density: 0
    // gives 0.005, which is more than the 1/300 for 0.5. The names show that extra characters
    // after the word are accepted and that capitals are accepted in "fogSET" but not in "Fogset".
    const Case cases[] = {
        {"fogset01", 1.0f, 0.01f},
        {"fogsetX", 0.0f, 0.005f},
        {"fogSET", 0.5f, 1.0f / 300.0f},
        {"Fogset", 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        std::strcpy(m_root->m_name, c.name);
        m_root->m_light[0] = c.density;
        // Cleared for each case, so that a scale left by the one before cannot satisfy the check.
        m_window->m_fogParam[1] = 0.0f;
        EXPECT_EQ(DrawTree(), 1);
        EXPECT_FLOAT_EQ(m_window->m_fogParam[1], c.scale) << c.name;
    }
    // A child named "fogset" has a parent.
    CModelNode* child = m_root->AddChild("fogset", -1);
    ASSERT_NE(child, nullptr);
    // The root gives up its fog name, so the child is the only candidate left.
    std::strcpy(m_root->m_name, "root");
    m_window->m_fogParam[1] = 0.0f;
    DrawTree();
    EXPECT_EQ(m_window->m_fogParam[1], 0.0f);

    // An empty range turns fog off for the tree only.
    std::strcpy(m_root->m_name, "fogset");
    // Near and far are now both 20, which leaves no range to divide by.
    m_root->m_light[4] = 20.0f;
    Drawable(m_root, 0);
    m_window->m_fogOn = 1;
    Mark();
    DrawTree();
    EXPECT_EQ(m_window->m_fogParam[1], 0.0f);
    EXPECT_EQ(Draws(), 1);
    // Switched back on after the draw, so trees drawn later keep their fog.
    EXPECT_EQ(m_window->m_fogOn, 1);
}

TEST_F(ModelDraw, NodeMaskAndDeferral)
{
    CModelNode* a = m_root->AddChild("a", -1);
    CModelNode* b = m_root->AddChild("b", -1);
    CModelNode* c = m_root->AddChild("c", -1);
    ASSERT_NE(c, nullptr);
    Drawable(a);
    Drawable(b);
    Drawable(c);
    a->m_flags = 0;
    b->m_flags = 0x8;
    c->m_flags = CModelNode::kFlagDeferred | 0x1;
    // Lands in layer 5: the 0x100 bit does not count towards the layer, as the two list draws
    // below show.
    c->m_group = 0x105;
    Flat({a, b, c});
    Mark();
    DrawTree(nullptr, nullptr, 1);
    EXPECT_EQ(Draws(), 1); // a (flags 0); b fails the mask; c waits for its layer
    const CMatrix identity = MakeIdentityMatrix();
    Mark();
    DrawModelDrawList(identity, identity, identity, nullptr, 4);
    EXPECT_EQ(Draws(), 0);
    DrawModelDrawList(identity, identity, identity, nullptr, 5);
    EXPECT_EQ(Draws(), 1);

    Mark();
    // Now b passes as well, while c goes to the list again instead of being drawn: two draws.
    DrawTree(nullptr, nullptr, -1);
    EXPECT_EQ(Draws(), 2);
}

TEST_F(ModelDraw, ColoursOfNodesAndChildren)
{
    Drawable(m_root, 51);
    // The root's own colours are set so that the child's hook would notice if they were handed
    // down.
    m_root->m_coloradd = CVector(0.1f, 0.1f, 0.1f, 0);
    m_root->m_color = CVector(0.5f, 0.5f, 0.5f, 1);
    CModelNode* child = m_root->AddChild("child", -1);
    ASSERT_NE(child, nullptr);
    Drawable(child, 1);
    const CVector colour(1, 1, 1, 0.5f);
    const CVector add(0.2f, 0, 0, 0);
    const CVector override(0, 0.3f, 0, 0);
    std::vector<float> rootC95;
    child->m_drawfunc = [](CModelNode*, const CMatrix&, const CMatrix&, const CMatrix&,
                           CDrawEnv*, int32_t, const CVector& c, const CVector& a) {
        EXPECT_EQ(c, CVector(1, 1, 1)); // the caller's, not the parent's
        // Checked apart because the comparison above passes although alpha is 0.5, so it does not
        // cover w.
        EXPECT_EQ(c.w, 0.5f);
        EXPECT_EQ(a, CVector(0.2f, 0, 0));
    };
    Mark();
    DrawTree(&colour, &add, -1, &override);
    // The root and the child; the child's hook runs beside the draw of its part and does not
    // replace it.
    EXPECT_EQ(Draws(), 2);
    // The child (render type 1) took the caller's add into pixel c0; the
    // root (render type 51) drew first with the override as its add and
    // alpha 0.5 in c95.
    EXPECT_EQ(Register(95), (std::vector<float>{1.0f, 1.0f, 1.0f, 0.5f}));
}

TEST_F(ModelDraw, DrawAtTimeUpdatesAndDrawsTheTreeLeavingOutUnmarkedCells)
{
    CellTable table;
    table.Cell(2, {2}, CVector(0, 0, 0), CVector(10, 10, 10));
    m_root->m_cdlo = table.bytes.data();
    m_window->m_lookAt = CVector(5, 5, 5);
    m_root->m_matrix = MakeTranslateMatrix(1, 0, 0);
    CModelNode* a = m_root->AddChild("a", -1);
    CModelNode* b = m_root->AddChild("b", -1);
    CModelNode* hidden = m_root->AddChild("CDL05-wall", -1);
    CModelNode* shown = m_root->AddChild("CDL02-floor", -1);
    ASSERT_TRUE(a != nullptr && b != nullptr && hidden != nullptr && shown != nullptr);
    CModelNode* inside = hidden->AddChild("inside", -1);
    ASSERT_NE(inside, nullptr);
    hidden->m_cell = 5;
    shown->m_cell = 2;
    a->m_matrix = MakeTranslateMatrix(0, 2, 0);
    for (CModelNode* node : {m_root, a, b, hidden, shown, inside}) {
        Drawable(node);
        node->m_flags = node == b ? 0 : 0x40;
        // Takes back the visited mark that Drawable set, so a node can be drawn only if DrawAtTime
        // updates it first.
        node->m_flags2 = 0;
    }
    const CMatrix identity = MakeIdentityMatrix();
    const CMatrix projection = MakePerspectiveMatrix(10, 1000, 1);
    Mark();
    EXPECT_EQ(m_root->DrawAtTime(identity, identity, projection, nullptr, -1, 0, nullptr,
                                 nullptr, -1, -1),
              1);
    EXPECT_EQ(Draws(), 3); // the root, a and the marked cell's node
    // The root's x of 1 and the node's own y of 2 combine, which shows that parents are updated
    // before their children.
    const CVector at = a->m_world.GetTranslation();
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    // With flags 0 this node is updated but not drawn.
    EXPECT_NE(b->m_flags2 & CModelNode::kFlag2Visited, 0u);
    // The walk stops at the unmarked cell, so nodes below it are not even updated.
    EXPECT_EQ(inside->m_flags2 & CModelNode::kFlag2Visited, 0u);
    // The marks hold for this call alone; a later tree must not be judged by them.
    EXPECT_EQ(m_window->m_cellsValid, 0);

    // A node kept out of the reflection pass is not drawn there, nor is its
    // subtree.
    m_root->m_flags |= 0x20000;
    m_window->m_reflectPass = 1;
    // Inside cell 2, so the cells do not hide the root and the absence of draws comes from the
    // flag.
    m_window->m_envVector = CVector(5, 5, 5);
    Mark();
    EXPECT_EQ(m_root->DrawAtTime(identity, identity, projection, nullptr, -1, 0, nullptr,
                                 nullptr, -1, -1),
              1);
    m_window->m_reflectPass = 0;
    EXPECT_EQ(Draws(), 0);
}

// At namespace scope so that the hook, a lambda without captures, can record into it. The test
// clears it before use.
std::vector<CModelNode*> g_projectedHooks;

TEST_F(ModelDraw, ProjectedPassDrawsMarkedNodesThroughTheProjector)
{
    CModelNode* plain = m_root->AddChild("plain", -1);
    ASSERT_NE(plain, nullptr);
    Drawable(m_root);
    Drawable(plain);
    m_root->m_flags = 0x50;
    plain->m_flags = 0x40; // without 0x10: not drawn, its hook still runs
    g_projectedHooks.clear();
    const auto hook = [](CModelNode* node, const CModelNode::stProjectedPass& pass) {
        EXPECT_FLOAT_EQ(pass.fade, 0.25f);
        g_projectedHooks.push_back(node);
    };
    m_root->m_drawfunc2 = hook;
    plain->m_drawfunc2 = hook;
    const CVector light[3] = {CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), CVector(0, 0, 1, 0)};
    const CVector from(10, 50, 0, 1);
    // Deliberately not of unit length; the projection checked below must come out right all the
    // same.
    const CVector direction(0, -2, 0, 0);
    Mark();
    EXPECT_EQ(m_root->DrawProjectedPass(MakeIdentityMatrix(), MakePerspectiveMatrix(10, 1000, 1),
                                        from, direction, 120.0f, light, 0.25f, -1),
              1);
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(g_projectedHooks, (std::vector<CModelNode*>{plain, m_root})); // children first
    // One minus the fade of 0.25.
    EXPECT_EQ(Register(91), (std::vector<float>{0.75f, 0.75f, 0.75f, 1.0f}));
    // The pass must leave plain blending and wrapped texture addressing behind for the draws that
    // follow.
    EXPECT_EQ(m_window->m_blendMode, 0);
    EXPECT_EQ(m_window->m_sampShadow[0][HostSamp::AddressU], HostAddress::Wrap);
    // A point on the projector's axis lands in the middle of the texture.
    const float point[4] = {10.0f, 0.0f, 0.0f, 1.0f};
    float out[4] = {};
    // Registers 92 to 95 each hold one row of the projection, so each output component is a dot
    // product of the point with one register.
    for (int32_t c = 0; c < 4; ++c) {
        for (int32_t i = 0; i < 4; ++i) {
            out[c] += point[i] * m_window->m_vsConstShadow[92 + c][i];
        }
    }
    // Guards the perspective divides below.
    ASSERT_NE(out[3], 0.0f);
    EXPECT_NEAR(out[0] / out[3], 0.5f, 1e-4f);
    EXPECT_NEAR(out[1] / out[3], 0.5f, 1e-4f);
    m_root->m_drawfunc2 = nullptr;
    plain->m_drawfunc2 = nullptr;
}

} // namespace
