/*
 * Tests model nodes on small trees built by hand in memory, without loading files. They cover
 * lookup by name and flags, child tables, the lists and cells derived from names and positions,
 * plug data, token reading and memory accounting. Nodes come from NewModelNode and are linked by
 * Add; a tree is taken down with Release on its root and then DeleteModelNode, since Release
 * leaves the root object itself. Several tests compare the count of live blocks before and after,
 * so a block left behind by any step in between fails them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/cindexpacksp.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvertexpack.h"
#include "graphics/frame_controller.h"
#include "support/core_arena.h"
#include "system/cpu.h"

namespace {

class ModelNode : public CoreArenaTest {
protected:
    // A child of `parent` named `name` (the parent's table grows by one).
    CModelNode* Add(CModelNode* parent, const char* name)
    {
        CModelNode* child = NewModelNode(name);
        // NewModelNode does not put its argument into m_name, which starts as "root", so the name
        // has to be copied in here.
        std::strcpy(child->m_name, name);
        // The table must grow before the slot is written. The 0 asks for no name table and drops
        // one that exists.
        parent->SetChildCapacity(parent->m_numchild + 1, 0);
        parent->m_child[parent->m_numchild++] = child;
        child->m_parent = parent;
        return child;
    }
    // Taken before a tree is built and again after it is deleted; a difference means that a block
    // leaked or was freed twice.
    int32_t LiveBlocks() const { return CPU::sm_totalcount; }
};

TEST_F(ModelNode, FreshNodeHasItsInitialState)
{
    CModelNode* node = NewModelNode("fresh");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->m_name, "root");
    // Row 3 of the matrix holds the translation, so a fresh node stands at x 10000.
    EXPECT_EQ(node->m_world.m[3][0], 10000.0f);
    EXPECT_EQ(node->m_cell, 255);
    EXPECT_EQ(node->m_cellfade, 30);
    EXPECT_EQ(node->m_reactmask, 255);
    EXPECT_EQ(node->m_groupmask, 255);
    EXPECT_EQ(node->m_fov, 45);
    EXPECT_EQ(node->m_lighttype, 224);
    EXPECT_FLOAT_EQ(node->m_info, 3.84f);
    EXPECT_EQ(node->m_color, CVector(1, 1, 1, 1));
    EXPECT_EQ(node->m_color.w, 1.0f);
    EXPECT_EQ(node->m_coloradd.w, 0.0f);
    EXPECT_EQ(node->m_rendertype, 0);
    EXPECT_EQ(node->m_numchild, 0);
    for (int32_t g = 0; g < CModelNode::kPlugSlots; ++g) {
        EXPECT_EQ(node->m_plugtype[g], 0u);
        EXPECT_EQ(node->m_plugdata[g], nullptr);
    }
    DeleteModelNode(node);
}

TEST_F(ModelNode, SearchesByNamePrefixSkipAndFlags)
{
    const int32_t before = LiveBlocks();
    CModelNode* root = NewModelNode("root");
    CModelNode* bip = Add(root, "Bip01");
    CModelNode* arm01 = Add(bip, "arm01");
    CModelNode* bip2 = Add(bip, "BIP01 Spine");
    CModelNode* arm = Add(root, "ARM");
    arm->m_flags = 0x20;

    EXPECT_EQ(root->Find("@Bip", 0), bip);
    // "@" asks for a prefix match and ignores case. The second argument is the number of matches
    // to skip, so 1 passes over Bip01 and reaches "BIP01 Spine".
    EXPECT_EQ(root->Find("@Bip", 1), bip2);
    // Without "@" the whole name must match, ignoring case: "arm" finds ARM and not arm01.
    EXPECT_EQ(root->Find("arm", 0), arm);
    EXPECT_EQ(root->Find("arm0", 0), nullptr);
    // The search goes down each branch before the next sibling, so arm01 under Bip01 is met before
    // ARM.
    EXPECT_EQ(root->Find("@arm", 0), arm01);
    // Here a whole-name match wins over a prefix match met earlier, and the prefix counts only
    // when no name fits, as with "@arm0".
    EXPECT_EQ(root->FindExactOrPrefix("@arm", 0), arm);
    EXPECT_EQ(root->FindExactOrPrefix("@arm0", 0), arm01);
    EXPECT_EQ(root->FindByFlags(0x20, 0, nullptr), arm);
    // No bits asked for means that the first node looked at, the root, fits.
    EXPECT_EQ(root->FindByFlags(0, 0, nullptr), root);
    EXPECT_EQ(root->FindParentOf(bip2), bip);
    // The climb from "BIP01 Spine" ends at Bip01 and does not go on to the root.
    EXPECT_EQ(bip2->GetBoneChainTop(), bip);

    root->SetFlags(0x100);
    EXPECT_EQ(arm01->m_flags, 0x100u);
    root->Release(0);
    DeleteModelNode(root);
    EXPECT_EQ(LiveBlocks(), before);
}

TEST_F(ModelNode, ChildCapacityGrowsKeepsAndFrees)
{
    CModelNode node;
    node.SetChildCapacity(2, 1);
    std::strcpy(node.m_childname[1], "kept");
    // The node's own address only serves as a pointer to recognise after the table is moved; the
    // table is freed before the node goes out of scope.
    node.m_child[0] = &node;
    CModelNode** table = node.m_child;
    node.SetChildCapacity(2, 1);
    // Asking for the capacity already there keeps the same table, so pointers into it stay valid.
    EXPECT_EQ(node.m_child, table);
    node.SetChildCapacity(4, 1);
    EXPECT_EQ(node.m_maxchild, 4);
    EXPECT_STREQ(node.m_childname[1], "kept");
    EXPECT_EQ(node.m_child[0], &node);
    node.SetChildCapacity(6, 0);
    EXPECT_EQ(node.m_childname, nullptr);
    node.SetChildCapacity(0, 0);
    EXPECT_EQ(node.m_child, nullptr);
    // Capacity 0 frees the table but leaves m_maxchild at 6, so test m_child and not the capacity
    // before using the table.
    EXPECT_EQ(node.m_maxchild, 6);
}

TEST_F(ModelNode, SplitListsOfASpecialNodeHoldPaddedSaturatedBoxes)
{
    CModelNode* node = NewModelNode("CS_floor");
    std::strcpy(node->m_name, "CS_floor");
    // Three values make one triangle's x coordinates. The last three lie beyond the 16-bit range
    // on purpose.
    const float xs[] = {1.7f, -2.3f, 5.0f, 0.0f, 1.0f, 2.0f, 40000.0f, -40000.0f, 3.0f};
    node->m_numvpack = 2;
    node->m_vpack = static_cast<CVertexPack*>(CPU::New(2 * sizeof(CVertexPack), "pVPack"));
    node->m_vpackindex = static_cast<CIndexPack*>(CPU::New(2 * sizeof(CIndexPack), "pVPackId"));
    const int32_t counts[] = {6, 9};
    for (int32_t p = 0; p < 2; ++p) {
        // CPU::New gives raw memory, so each pack is constructed in place before Alloc is called
        // on it.
        new (&node->m_vpack[p]) CVertexPack();
        new (&node->m_vpackindex[p]) CIndexPack();
        ASSERT_EQ(node->m_vpack[p].Alloc(9), 1);
        for (int32_t v = 0; v < 9; ++v) {
            node->m_vpack[p].m_vertex[v] = CVertex(xs[v], static_cast<float>(v), 0.0f);
        }
        ASSERT_EQ(node->m_vpackindex[p].Alloc(counts[p]), 1);
        for (int32_t i = 0; i < counts[p]; ++i) {
            node->m_vpackindex[p].m_index[i] = static_cast<uint32_t>(i);
        }
    }
    ASSERT_EQ(node->BuildSplitIndexLists(1), 1);
    ASSERT_NE(node->m_vpackindexsp, nullptr);
    EXPECT_EQ(node->m_numvpacksp, 2);
    const CIndexPackSP* sp = node->m_vpackindexsp;
    // Six indices make two triangles and nine make three.
    EXPECT_EQ(sp[0].m_num, 2);
    EXPECT_EQ(sp[1].m_num, 3);
    // Headers and triangles share one block: both headers first, then the triangles of pack 0,
    // then those of pack 1.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(sp[0].m_tri),
              reinterpret_cast<const uint8_t*>(sp) + 2 * sizeof(CIndexPackSP));
    EXPECT_EQ(sp[1].m_tri, sp[0].m_tri + 2);
    // The first triangle has x 1.7, -2.3 and 5. Padded by 40 and cut to whole numbers, its box
    // runs from -42 to 45.
    EXPECT_EQ(sp[0].m_tri[0].m_box[0], -42);
    EXPECT_EQ(sp[0].m_tri[0].m_box[3], 45);
    // 40000 and -40000 stop at the 16-bit limits instead of wrapping round.
    EXPECT_EQ(sp[1].m_tri[2].m_box[3], 32767);
    EXPECT_EQ(sp[1].m_tri[2].m_box[0], -32768);
    // The pack's minimum is the lowest of its triangles: -42 from the first against -40 from the
    // second, whose x starts at 0.
    EXPECT_EQ(sp[0].m_min.x, -42.0f);
    node->Release(0);
    DeleteModelNode(node);
}

TEST_F(ModelNode, AnimeKeysGoToTheFrameControllerPlugs)
{
    CModelNode node;
    const char* name = "x";
    // With no frame controller plugged in the answer is -1 and the name is set to null, not left
    // at "x".
    EXPECT_EQ(node.GetCurrentAnimeKey(0.0f, &name), -1);
    EXPECT_EQ(name, nullptr);
    node.PlayAnimeKey("walk", 0, 0);
    stFrameControllerPlug* plug = NewFrameControllerPlug();
    ASSERT_NE(plug, nullptr);
    plug->m_controller.AddSegment(0, 10, "walk", 0);
    plug->m_controller.AddSegment(10, 20, "run", 0);
    // The type tells how the slot's data is read, so it has to agree with the pointer stored
    // beside it. Slot 6 shows that the plug is found beyond the first slot.
    node.m_plugtype[6] = stFrameControllerPlug::kPlugType;
    node.m_plugdata[6] = reinterpret_cast<uint8_t*>(plug);
    node.PlayAnimeKey("walk", 0, 0);
    // -1 as the last argument adds "run" behind "walk", giving two entries; 0 in the later call
    // replaces them with one.
    node.PlayAnimeKey("run", 0, -1);
    EXPECT_EQ(plug->m_controller.m_numEntry, 2);
    node.PlayAnimeKey("run", 0, 0);
    EXPECT_EQ(plug->m_controller.m_numEntry, 1);
    EXPECT_EQ(node.GetCurrentAnimeKey(1.0f, &name), 0);
    EXPECT_STREQ(name, "run");
    node.Release(0);
    // The node owns its plugs: Release frees the controller and clears the slot.
    EXPECT_EQ(node.m_plugdata[6], nullptr);
}

TEST_F(ModelNode, ReadTokenSkipsBlanksAndStopsAtLongTokens)
{
    char out[128];
    // The position moves on with each call, so the same variable must be passed to read the next
    // token.
    int32_t at = 0;
    const char* text = " \tone\r\ntwo ";
    EXPECT_EQ(ReadToken(out, text, &at), 1);
    EXPECT_STREQ(out, "one");
    EXPECT_EQ(ReadToken(out, text, &at), 1);
    EXPECT_STREQ(out, "two");
    EXPECT_EQ(ReadToken(out, text, &at), 0);
    std::string longToken(130, 'a');
    at = 0;
    // A token of 130 characters does not fit the 128-byte buffer: the call answers 0, but 127
    // characters and the terminator have been written.
    EXPECT_EQ(ReadToken(out, longToken.c_str(), &at), 0);
    EXPECT_EQ(std::strlen(out), 127u);
}

TEST_F(ModelNode, KindsFollowNamesAndFlags)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int geometry;
        int camera;
    };
    // Flag 0x20 takes the geometry from "floor" but not from names starting with "CS_" or "CT_". A
    // leading "CDL03-" or "OvF0001" is passed over before the rest of the name is judged, so
    // "CDL03-CT_x" and "OvF0001camera" are still recognised.
    const Case cases[] = {
        {"Bip01", 0, 0, 0},        {"BoneL", 0, 0, 0},       {"wall", 0x400, 0, 0},
        {"CS_floor", 0x20, 1, 0},  {"floor", 0x20, 0, 0},    {"CDL03-camera01", 0, 1, 1},
        {"CDL03-CT_x", 0x20, 1, 0}, {"OvF0001camera", 0, 1, 1}, {"wall", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModelNode node;
        std::strcpy(node.m_name, c.name);
        node.m_flags = c.flags;
        EXPECT_EQ(node.HasGeometry(), c.geometry);
        EXPECT_EQ(node.IsCamera(), c.camera);
    }
}

TEST_F(ModelNode, NodeListsGiveCellsAndRepeatTheSame)
{
    const int32_t before = LiveBlocks();
    CModelNode* root = NewModelNode("root");
    std::strcpy(root->m_name, "root");
    CModelNode* wall = Add(root, "CDL12-wall");
    CModelNode* door = Add(wall, "door");
    CModelNode* knob = Add(door, "knob");
    CModelNode* crate = Add(root, "OvF0001crate");
    CModelNode* lamp = Add(crate, "lamp");
    CModelNode* rock = Add(root, "rock");
    CModelNode* cam = Add(root, "CDL07-camera");
    door->m_flags = CModelNode::kFlagSphere;
    rock->m_group = 3;
    lamp->m_flags = CModelNode::kFlagLight | CModelNode::kFlagGround | CModelNode::kFlagCylinder;

    ASSERT_EQ(root->BuildNodeLists(nullptr, 0, 0, 0), 1);
    // "CDL12-" gives cell 12 to the wall and everything below it, and the "OvF" crate gives 253 to
    // its lamp in the same way. Nodes with neither prefix, on themselves or above, get 254.
    const std::pair<CModelNode*, int> cells[] = {{wall, 12}, {door, 12}, {knob, 12}, {crate, 253},
                                                 {lamp, 253}, {rock, 254}, {root, 254}, {cam, 7}};
    for (const auto& [node, cell] : cells) {
        EXPECT_EQ(node->m_cell, cell) << node->m_name;
    }
    // Copies the lists, so that the second build can replace the arrays without touching what it
    // is compared with.
    const auto lists = [&] {
        std::vector<std::vector<CModelNode*>> out(3);
        out[0].assign(root->m_list0, root->m_list0 + root->m_numlist0);
        if (root->m_numlist1 > 0) {
            out[1].assign(root->m_list1, root->m_list1 + root->m_numlist1);
        }
        if (root->m_numlist2 > 0) {
            out[2].assign(root->m_list2, root->m_list2 + root->m_numlist2);
        }
        return out;
    };
    const std::vector<std::vector<CModelNode*>> first = lists();
    // This list does not follow tree order: lamp comes first although door is reached earlier.
    EXPECT_EQ(first[0], (std::vector<CModelNode*>{lamp, door}));
    // Ancestors of listed nodes are listed too, each before its children.
    EXPECT_EQ(first[2], (std::vector<CModelNode*>{root, wall, door, crate, lamp, rock}));
    ASSERT_EQ(root->BuildNodeLists(nullptr, 0, 0, 0), 1);
    // A second build has to replace the lists; appending would double them.
    EXPECT_EQ(lists(), first);
    root->Release(0);
    DeleteModelNode(root);
    EXPECT_EQ(LiveBlocks(), before);
}

TEST_F(ModelNode, RemoveChildMovesTheRestDown)
{
    const int32_t before = LiveBlocks();
    CModelNode* root = NewModelNode("root");
    CModelNode* a = Add(root, "a");
    CModelNode* b = Add(root, "b");
    CModelNode* c = Add(root, "c");
    // Names are asked for only after the last Add, since each Add passes 0 and would drop the name
    // table.
    root->SetChildCapacity(4, 1);
    ASSERT_NE(root->m_childname, nullptr);
    std::strcpy(root->m_childname[1], "b");
    std::strcpy(root->m_childname[2], "c");
    CModelNode stranger;
    root->RemoveChild(&stranger, 1);
    EXPECT_EQ(root->m_numchild, 3);
    // With 0 the removed child is freed as well, which is why b is not deleted here.
    root->RemoveChild(b, 0);
    ASSERT_EQ(root->m_numchild, 2);
    EXPECT_EQ(root->m_child[0], a);
    EXPECT_EQ(root->m_child[1], c);
    EXPECT_EQ(root->m_child[2], nullptr);
    // Names move down together with their children, and the freed last slot is cleared in both
    // tables.
    EXPECT_STREQ(root->m_childname[1], "c");
    EXPECT_STREQ(root->m_childname[2], "");
    // With 1 the child is only taken out of the table, so the caller must release and delete it.
    root->RemoveChild(a, 1);
    EXPECT_EQ(root->m_child[0], c);
    a->Release(0);
    DeleteModelNode(a);
    root->Release(0);
    DeleteModelNode(root);
    EXPECT_EQ(LiveBlocks(), before);
}

TEST_F(ModelNode, AssignCellsRenamesFlaggedNodesByPosition)
{
    CModelNode* root = NewModelNode("root");
    CModelNode* inside = Add(root, "tree");
    CModelNode* outside = Add(root, "far");
    CModelNode* unflagged = Add(root, "bush");
    root->m_cdlo = static_cast<uint8_t*>(CPU::New(6144, "CDL"));
    std::memset(root->m_cdlo, 0, 6144);
    // The boxes, a minimum and a maximum each, start after 64 rows of 64 bytes, at byte 4096.
    auto* boxes = reinterpret_cast<CVector(*)[2]>(root->m_cdlo + 4096);
    boxes[2][0] = CVector(0, 0, 0, 1);
    boxes[2][1] = CVector(10, 10, 10, 1);
    boxes[3][0] = CVector(0, 0, 0, 1);
    boxes[3][1] = CVector(100, 100, 100, 1);
    // The first byte of a cell's row is set for the two cells in use; the other rows stay zero.
    root->m_cdlo[2 * 64] = 1;
    root->m_cdlo[3 * 64] = 1;
    for (CModelNode* node : {inside, outside, unflagged}) {
        node->m_flags = node == unflagged ? 0 : CModelNode::kFlagCellByPosition;
        node->m_world.SetIdentity();
    }
    // x 10 lies on the edge of box 2 and inside box 3. The edge counts as inside and cell 2 is
    // taken, so the name becomes "CDL02-tree".
    inside->m_world.m[3][0] = 10.0f;
    outside->m_world.m[3][0] = 500.0f;
    EXPECT_EQ(root->AssignCells(nullptr, nullptr), 1);
    EXPECT_STREQ(inside->m_name, "CDL02-tree");
    // x 500 is outside both boxes, so the name stays. The bush stands at the origin, within both,
    // but lacks the flag.
    EXPECT_STREQ(outside->m_name, "far");
    EXPECT_STREQ(unflagged->m_name, "bush");
    root->Release(0);
    DeleteModelNode(root);
}

TEST_F(ModelNode, MemorySizeCountsWhatTheTreeOwns)
{
    CModelNode* root = NewModelNode("root");
    CModelNode* kid = Add(root, "kid");
    kid->m_cdlo = static_cast<uint8_t*>(CPU::New(6144, "CDL"));
    kid->m_plugdata[2] = static_cast<uint8_t*>(CPU::New(40, "plug"));
    const int32_t size = 40;
    // A plug's data begins with its own size in bytes, which is where the 40 in the total comes
    // from.
    std::memcpy(kid->m_plugdata[2], &size, sizeof(size));
    kid->m_plugtype[2] = 9;
    EXPECT_EQ(root->CalcMemorySize(0),
              2 * static_cast<int64_t>(sizeof(CModelNode)) + sizeof(CModelNode*) + 6144 + 40);
    root->Release(0);
    DeleteModelNode(root);
}

} // namespace
