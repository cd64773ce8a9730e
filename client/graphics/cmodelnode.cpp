/*
 * Creates, resets and tears down the nodes of a model tree. NewModelNode builds a node in a block
 * from CPU::New, Init gives it default values, and SetChildCapacity manages its child and name
 * tables. Release frees what the node owns, then its children recursively, and ends with Init so
 * that the node can be used again. Mesh parts and animations may be shared through registries, so
 * those are destroyed just when the registry reports no remaining holder.
 */
#include "graphics/cmodelnode.h"

#include <cstring>
#include <new>

#include "graphics/cboneset.h"
#include "graphics/ckeyanime2s.h"
#include "graphics/cindexpacksp.h"
#include "graphics/cmaterial.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmotionregistry.h"
#include "graphics/cnodeanime.h"
#include "graphics/ctexmgr.h"
#include "graphics/cvertexpack.h"
#include "graphics/cvpackregistry.h"
#include "graphics/cvptree.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// Accepts null and clears the caller's pointer, so a second call does nothing. It runs no
// destructor; an object that needs one must be destroyed first, as ReleaseMeshPart does.
template <class T> void FreeBlock(T*& pointer)
{
    if (pointer != nullptr) {
        CPU::Del(const_cast<void*>(static_cast<const void*>(pointer)));
    }
    pointer = nullptr;
}

} // namespace

// Handles a field that fills all its bytes without a terminator, and cuts names that are too long:
// with size 8, "shoulder_l" becomes "shoulde". The size must be at least 1, since the terminator
// is always written.
void CopyNodeName(char* out, int32_t size, const char* field, int32_t fieldBytes)
{
    int32_t length = 0;
    while (length < fieldBytes && length < size - 1 && field[length] != '\0') {
        ++length;
    }
    std::memcpy(out, field, static_cast<size_t>(length));
    out[length] = '\0';
}

// The memset gives fields that Init does not assign a zero start. It overwrites the whole object,
// so the class and its members must not have virtual functions.
CModelNode::CModelNode()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    Init();
}

CModelNode* NewModelNode(const char* tag)
{
    void* block = CPU::New(sizeof(CModelNode), tag);
    if (block == nullptr) {
        DebugPrint("NewModelNode: no room for node \"%s\"\n", tag != nullptr ? tag : "");
        return nullptr;
    }
    // Constructed in place in a CPU::New block, so the node has to go back through DeleteModelNode
    // and not through delete.
    return new (block) CModelNode();
}

void DeleteModelNode(CModelNode* node)
{
    if (node != nullptr) {
        node->Destroy();
        CPU::Del(node);
    }
}

// Assigns defaults without freeing anything, so whatever the node owns must be released first or
// its pointers are lost.
CModelNode* CModelNode::Init()
{
    m_matrix.SetIdentity();
    m_world.SetIdentity();
    m_world.m[3][0] = 10000.0f;
    std::memset(m_name, 0, sizeof(m_name));
    std::strcpy(m_name, "root");
    std::memset(m_filename, 0, sizeof(m_filename));
    std::memset(m_motionfile, 0, sizeof(m_motionfile));
    m_cell = kCellUnknown;
    m_effectkind = 0;
    m_cellfade = 30;
    m_reactmask = 255;
    m_groupmask = 255;
    m_shapeid = 0;
    m_numlist0 = 0;
    m_numlist1 = 0;
    m_numlist2 = 0;
    m_maxchild = 0;
    m_numchild = 0;
    m_blendframes = 0;
    m_rendertype2 = 0;
    m_lighttype = 224;
    m_camera1 = 0;
    m_fov = 45;
    m_camera3[0] = 0;
    m_camera3[1] = 0;
    m_boneflags = 0;
    m_haslists = 0;
    m_isbone = 0;
    m_camera0 = 0;
    m_nummaterial = 0;
    m_numvpack = 0;
    m_numanimat = 0;
    m_time = 0.0f;
    m_flags = 0;
    m_flags2 = 0;
    m_info = 3.84f;
    m_group = 0;
    m_flagssave = 0;
    m_vpack = nullptr;
    m_vpackindex = nullptr;
    m_vpackindexsp = nullptr;
    m_vptree = nullptr;
    m_drawfunc = nullptr;
    m_drawfunc2 = nullptr;
    m_material = nullptr;
    CWindow* window = CWindow::Device();
    // Points into the window, so the node does not own it and Release does not free it.
    m_env = window != nullptr ? &window->m_defaultLookTarget : nullptr;
    m_userword = 0;
    m_timesrc = nullptr;
    m_motion = nullptr;
    m_animat = nullptr;
    m_offset.Clear();
    m_anime = nullptr;
    m_extmatrix = nullptr;
    m_color.Fill(1.0f);
    m_coloradd.Clear();
    m_alpha = 1.0f;
    m_visible = 1;
    m_ik = nullptr;
    m_cdlo = nullptr;
    m_light[0] = 1.0f;
    m_light[1] = 0.0f;
    m_light[2] = 45.0f;
    m_light[3] = 0.0f;
    m_light[4] = 0.0f;
    m_meshpart = nullptr;
    for (int32_t g = 0; g < kPlugSlots; ++g) {
        m_plugtype[g] = 0;
        m_plugdata[g] = nullptr;
    }
    m_matrixhist = nullptr;
    m_sphere.Clear();
    m_bone = nullptr;
    m_lightcolor.Fill(1.0f);
    m_alpharef = 0;
    m_glowmode = 0;
    m_glow = 0.0f;
    m_glowkey = nullptr;
    m_parent = nullptr;
    m_child = nullptr;
    m_childname = nullptr;
    m_list0 = nullptr;
    m_list1 = nullptr;
    m_list2 = nullptr;
    return this;
}

// Grows the child table, or with a capacity of 0 or less frees the tables but not the child nodes
// themselves. A capacity no larger than the present one changes nothing. The value is stored as a
// uint8_t, so it must not exceed 255.
CModelNode* CModelNode::SetChildCapacity(int32_t capacity, int32_t names)
{
    if (capacity <= 0) {
        if (m_maxchild != 0) {
            FreeBlock(m_childname);
            FreeBlock(m_child);
            m_numchild = 0;
        }
        return this;
    }
    if (capacity <= m_maxchild) {
        return this;
    }
    auto** child = static_cast<CModelNode**>(CPU::New(capacity * sizeof(CModelNode*), "Rsizechil"));
    char (*childname)[kNameBytes] = nullptr;
    if (names != 0) {
        childname = static_cast<char(*)[kNameBytes]>(CPU::New(capacity * kNameBytes, "RChilName"));
    }
    // Both blocks are obtained before the old tables are touched, so on failure the node keeps its
    // children and names as they were.
    if (child == nullptr || (names != 0 && childname == nullptr)) {
        DebugPrint("CModelNode::SetChildCapacity: no room for %d children of \"%s\"\n", capacity,
                   m_name);
        FreeBlock(child);
        FreeBlock(childname);
        return this;
    }
    // Slots beyond the copied ones stay null, which the loops over the children test for.
    std::memset(child, 0, capacity * sizeof(CModelNode*));
    if (childname != nullptr) {
        std::memset(childname, 0, static_cast<size_t>(capacity) * kNameBytes);
    }
    if (m_child != nullptr) {
        std::memcpy(child, m_child, m_maxchild * sizeof(CModelNode*));
        FreeBlock(m_child);
    }
    if (names != 0 && m_childname != nullptr) {
        std::memcpy(childname, m_childname, static_cast<size_t>(m_maxchild) * kNameBytes);
    }
    // Growing without names leaves no name table behind.
    FreeBlock(m_childname);
    m_child = child;
    m_childname = childname;
    m_maxchild = static_cast<uint8_t>(capacity);
    return this;
}

void CModelNode::FreeChildNames()
{
    FreeBlock(m_childname);
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->FreeChildNames();
        }
    }
}

void CModelNode::ReleaseVertexPacks(CVertexPack* packs, int32_t count)
{
    for (int32_t i = 0; packs != nullptr && i < count; ++i) {
        packs[i].Release();
    }
}

void CModelNode::ReleaseIndexPacks(CIndexPack* packs, int32_t count)
{
    for (int32_t i = 0; packs != nullptr && i < count; ++i) {
        packs[i].Release();
    }
}

void CModelNode::ReleaseMeshPart()
{
    if (m_meshpart == nullptr) {
        return;
    }
    CVPackRegistry* registry = CVPackRegistry::Instance();
    // A result above 0 means that other nodes still hold the part. The part and its packs then
    // stay alive, and ReleaseGeometry just drops this node's pointers.
    if (registry != nullptr && registry->Release(m_meshpart, 0) > 0) {
        return;
    }
    m_meshpart->Release();
    m_meshpart->~CMeshPart();
    FreeBlock(m_meshpart);
    ReleaseVertexPacks(m_vpack, m_numvpack);
    ReleaseIndexPacks(m_vpackindex, m_numvpack);
    FreeBlock(m_vpack);
    FreeBlock(m_vpackindex);
    m_numvpack = 0;
}

void CModelNode::ReleaseAnime()
{
    if (m_anime != nullptr) {
        CMotionRegistry* registry = CMotionRegistry::Instance();
        if (registry == nullptr || registry->ReleaseAnime(m_anime) <= 0) {
            m_anime->Release();
            m_anime->~CNodeAnime();
            CPU::Del(m_anime);
        }
    }
    m_anime = nullptr;
}

// The decision made for m_motion also covers m_animat: both are freed or both are left to the
// remaining holders. Without a motion or a registry they are freed at once.
void CModelNode::ReleaseMatrixAnime()
{
    CMotionRegistry* registry = CMotionRegistry::Instance();
    if (m_motion == nullptr || registry == nullptr || registry->ReleaseMatrix(m_motion) <= 0) {
        FreeBlock(m_motion);
        FreeBlock(m_animat);
    }
    m_motion = nullptr;
    m_animat = nullptr;
    m_numanimat = 0;
}

void CModelNode::ReleaseGlowKeys()
{
    if (m_glowkey != nullptr) {
        m_glowkey->Clear();
        m_glowkey->~CKeyAnime2s();
        CPU::Del(m_glowkey);
        m_glowkey = nullptr;
    }
}

void CModelNode::ResetColorTracks()
{
    m_flags2 &= ~kFlag2Visited;
    m_color.Fill(1.0f);
    m_coloradd.Clear();
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->ResetColorTracks();
        }
    }
}

// The texture references this instance took when its materials were
// resolved: each entry's base texture and second texture.
void CModelNode::ReleaseTextureRefs()
{
    CTexMgr* texMgr = CTexMgr::Instance();
    const CMeshPart* part = m_meshpart;
    if (texMgr == nullptr || m_material == nullptr || part == nullptr ||
        part->m_materialid == nullptr) {
        return;
    }
    for (int32_t e = 0; e < part->m_count; ++e) {
        const int32_t index = part->m_materialid[e];
        if (index < 0 || index >= m_nummaterial) {
            continue;
        }
        const CMaterial& material = m_material[index];
        // A reference is given back just when the material names a texture and the slot is valid,
        // so that an entry which took none releases none.
        if ((material.m_tex1[0] != '\0' || material.m_tex2[0] != '\0') && part->m_baseTex[e] >= 0) {
            texMgr->Release(part->m_baseTex[e], 0);
        }
        if (material.m_tex3[0] != '\0' && part->m_tex2[e] >= 0) {
            texMgr->Release(part->m_tex2[e], 0);
        }
    }
}

void CModelNode::ReleaseGeometry()
{
    if (m_meshpart != nullptr) {
        ReleaseMeshPart();
    } else if (m_numvpack > 0) {
        // Packs without a mesh part belong to this node alone.
        DebugPrint("Release miss O : %s(%s)\n", m_name, m_filename);
        ReleaseVertexPacks(m_vpack, m_numvpack);
        ReleaseIndexPacks(m_vpackindex, m_numvpack);
        FreeBlock(m_vpack);
        FreeBlock(m_vpackindex);
    }
    // Needed after a shared part too, where ReleaseMeshPart returns early and leaves these
    // pointers set.
    m_meshpart = nullptr;
    m_vpack = nullptr;
    m_vpackindex = nullptr;
    m_numvpack = 0;
}

CModelNode* CModelNode::Release(int32_t releaseTextures)
{
    CModelNode* parent = m_parent;
    FreeBlock(m_matrixhist);
    // The three lists are treated as one block that starts at the first of them that is not null,
    // so a single free covers them.
    if (m_list0 != nullptr) {
        FreeBlock(m_list0);
    } else if (m_list1 != nullptr) {
        FreeBlock(m_list1);
    } else {
        FreeBlock(m_list2);
    }
    m_list0 = m_list1 = m_list2 = nullptr;
    m_haslists = 0;
    m_numlist0 = 0;
    m_numlist1 = 0;
    ReleaseAnime();
    ReleaseGlowKeys();
    if (m_bone != nullptr) {
        if (m_bone->m_minimal == 0) {
            m_bone->ReleaseBlock();
        }
        FreeBlock(m_bone);
    }
    FreeBlock(m_ik);
    FreeBlock(m_cdlo);
    // Must come before the materials and the mesh part are freed, because it reads the texture
    // names from one and the slots from the other.
    if (releaseTextures != 0) {
        ReleaseTextureRefs();
    }
    FreeBlock(m_material);
    m_nummaterial = 0;
    if (m_motion != nullptr || m_animat != nullptr) {
        ReleaseMatrixAnime();
    }
    FreeBlock(m_vpackindexsp);
    if (m_vptree != nullptr) {
        m_vptree->Release();
        FreeBlock(m_vptree);
    }
    ReleaseGeometry();
    for (int32_t g = 0; g < kPlugSlots; ++g) {
        FreeBlock(m_plugdata[g]);
        m_plugtype[g] = 0;
    }
    // Each child releases its own subtree before its block is freed. The table goes last, since
    // this loop still reads it.
    for (int32_t j = 0; j < m_numchild; ++j) {
        CModelNode* child = m_child[j];
        if (child != nullptr) {
            child->Release(releaseTextures);
            DeleteModelNode(child);
            m_child[j] = nullptr;
        }
    }
    SetChildCapacity(0, 0);
    Init();
    // Init clears the parent link, so it is saved at the start and put back here; the node keeps
    // its place in the tree.
    m_parent = parent;
    return this;
}
