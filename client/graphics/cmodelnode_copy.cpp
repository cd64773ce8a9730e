// Copies of loaded models: a deep copy of a tree into another node, its
// geometry (shared through the vertex-pack registry where it can be) and its
// motion (shared through the motion registry unless private).
#include <cstring>
#include <new>

#include "graphics/cboneset.h"
#include "graphics/cindexpacksp.h"
#include "graphics/ckeyanime2s.h"
#include "graphics/cmaterial.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cmotionregistry.h"
#include "graphics/cnodeanime.h"
#include "graphics/cvertexpack.h"
#include "graphics/cvpackregistry.h"
#include "graphics/cvptree.h"
#include "system/cheaparena.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// DuplicateTree empties the target node, copies its plain fields, then has CopyMotionFrom,
// CopyGeometryFrom and DuplicateBones fill in the rest before it does the same for the children.
// Names and flags have to be in place first, because the registries are searched and filled under
// the target's own names and CopyPacks reads its flags. Shared data is taken over by pointer and
// counted in its registry; otherwise new blocks are made and, where a slot is available, entered
// there so that later copies can share them. CopyMotionTree passes on motion alone, matching nodes
// by name.
constexpr uint32_t kFlagOwnPacks = 0x10;

// Returns raw memory: no constructor runs, so callers build objects in it or fill it with bytes.
// The result is null for a size of zero or less, or above the limit, which callers handle like a
// failed allocation.
template <class T> T* NewBlock(int64_t bytes, const char* tag)
{
    // Sizes arrive in 64 bits so that a count times an element size is compared before it is
    // narrowed to the 32 bits the allocator takes.
    if (bytes <= 0 || bytes > CPU::kMaxNewSize) {
        return nullptr;
    }
    return static_cast<T*>(CPU::New(static_cast<int32_t>(bytes), tag));
}

// Clears the caller's pointer as well, so a repeated call does nothing. No destructor runs:
// whatever an object holds has to be released beforehand.
template <class T> void FreeBlock(T*& block)
{
    if (block != nullptr) {
        CPU::Del(block);
        block = nullptr;
    }
}

// A copy of a plug block as large as the block was allocated (its first
// word comes from the file and is not trusted).
uint8_t* CopyPlugBlock(const uint8_t* block)
{
    // The size comes from the heap's own header, so the block must be the start of an arena
    // allocation, not a pointer into one.
    const uint32_t bytes = CHeapArena::SizeOf(CHeapArena::HeaderOf(block));
    auto* copy = NewBlock<uint8_t>(bytes, "->m_plugdata[g]");
    if (copy != nullptr) {
        std::memcpy(copy, block, bytes);
    }
    return copy;
}

// Stops at the first missing name on either side. Names before it have been copied by then, so on
// false the caller has to discard the whole set.
bool CopyBoneNames(char** to, char* const* from, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (to[i] == nullptr || from[i] == nullptr) {
            return false;
        }
        std::memcpy(to[i], from[i], CBoneSet::kNameBytes);
    }
    return true;
}

// Whether `node` is `root` or lies below it.
bool InSubtree(const CModelNode* node, const CModelNode* root)
{
    for (; node != nullptr; node = node->m_parent) {
        if (node == root) {
            return true;
        }
    }
    return false;
}

} // namespace

int CModelNode::DuplicateTree(CModelNode* source, int32_t privateMotions, int32_t packOptions)
{
    // Release below would free a source that lies inside this tree before it could be copied.
    if (source == nullptr || InSubtree(source, this)) {
        DebugPrint("CModelNode::DuplicateTree: \"%s\" cannot copy a node of its own tree\n",
                   m_name);
        return 0;
    }
    Release(0);
    std::memcpy(m_name, source->m_name, sizeof(m_name));
    std::memcpy(m_filename, source->m_filename, sizeof(m_filename));
    std::memcpy(m_motionfile, source->m_motionfile, sizeof(m_motionfile));
    m_matrix = source->m_matrix;
    m_world = source->m_world;
    // The pose table is copied only when both nodes already have one; none is created here.
    if (m_matrixhist != nullptr && source->m_matrixhist != nullptr) {
        std::memcpy(m_matrixhist, source->m_matrixhist, kPoseTableSize * sizeof(CMatrix));
    }
    // The flags must be set before CopyGeometryFrom, because CopyPacks looks at this node's own
    // flag to decide about private packs.
    m_flags = source->m_flags;
    m_flags2 = source->m_flags2;
    m_info = source->m_info;
    m_group = source->m_group;
    m_lightcolor = source->m_lightcolor;
    m_lighttype = source->m_lighttype;
    std::memcpy(m_light, source->m_light, sizeof(m_light));
    m_alpharef = source->m_alpharef;
    m_glowmode = source->m_glowmode;
    m_glow = source->m_glow;
    m_camera0 = source->m_camera0;
    m_camera1 = source->m_camera1;
    m_fov = source->m_fov;
    std::memcpy(m_camera3, source->m_camera3, sizeof(m_camera3));
    m_box[0] = source->m_box[0];
    m_box[1] = source->m_box[1];
    m_sphere = source->m_sphere;
    m_rendertype = source->m_rendertype;
    m_rendertype2 = source->m_rendertype2;
    if (source->m_ik != nullptr) {
        m_ik = NewBlock<CIKJoint>(sizeof(CIKJoint), "dupik");
        if (m_ik != nullptr) {
            // The links into the source's tree are made again by the IK
            // set-up of this tree.
            *m_ik = *source->m_ik;
            m_ik->m_chainroot = nullptr;
            std::memset(m_ik->m_neighbor, 0, sizeof(m_ik->m_neighbor));
            m_ik->m_numneighbor = 0;
        }
    }
    // setAnimated is 0 because the animated flag has already come over with m_flags.
    CopyMotionFrom(source, privateMotions, 0);
    CopyGeometryFrom(source, packOptions);
    DuplicateBones(*source);
    if (source->m_numchild > 0 && source->m_child != nullptr) {
        SetChildCapacity(source->m_numchild, 0);
        // m_child is tested on each pass because SetChildCapacity may have failed to provide the
        // array.
        for (int32_t j = 0; m_child != nullptr && j < source->m_numchild; ++j) {
            if (m_childname != nullptr && source->m_childname != nullptr) {
                std::memcpy(m_childname[j], source->m_childname[j], kNameBytes);
            }
            if (source->m_child[j] == nullptr) {
                continue;
            }
            CModelNode* child = NewModelNode("dup");
            // Running out of memory ends the child loop only: the children made so far stay
            // attached and the call still returns 1.
            if (child == nullptr) {
                DebugPrint("CModelNode::DuplicateTree: no room for a child of \"%s\"\n", m_name);
                break;
            }
            // The child is linked in before it is filled, so this tree already holds it if part of
            // its own copy fails.
            m_child[m_numchild++] = child;
            child->m_parent = this;
            child->DuplicateTree(source->m_child[j], privateMotions, packOptions);
        }
    }
    // The mark came over with m_flags2 and describes a walk of the source, not of this copy.
    m_flags2 &= ~kFlag2Visited;
    return 1;
}

void CModelNode::DuplicateBones(const CModelNode& source)
{
    const CBoneSet* from = source.m_bone;
    if (from == nullptr) {
        return;
    }
    // Only a full set that holds names is copied name by name. The others get the small record
    // below, which carries the matrices and lengths without names.
    if (from->m_minimal == 0 && from->m_numbone != 0 && from->m_block != nullptr) {
        m_bone = NewBlock<CBoneSet>(sizeof(CBoneSet), "bone");
        if (m_bone != nullptr) {
            m_bone->Init();
            // The order protects the copies: Create makes the name tables first, then the bone
            // count is checked against their capacity, and only after that are names written.
            if (m_bone->Create(from->m_maxbone) == 0 ||
                from->m_numbone > from->m_maxbone + CBoneSet::kSpare ||
                !CopyBoneNames(m_bone->m_bonename, from->m_bonename, from->m_numbone) ||
                !CopyBoneNames(m_bone->m_linkname, from->m_linkname, from->m_maxbone)) {
                DebugPrint("CModelNode::DuplicateTree: the bone set of \"%s\" was not copied\n",
                           m_name);
                // After a failure the set stays as an initialised, empty one, so the small record
                // is not made, but the fields at the end are still copied.
                m_bone->ReleaseBlock();
                m_bone->Init();
            } else {
                std::memcpy(m_bone->m_rootname, from->m_rootname, CBoneSet::kNameBytes);
                m_bone->m_numbone = from->m_numbone;
            }
        }
    }
    // Also reached when the full set could not be allocated, so the bind matrix and lengths still
    // get a second chance.
    if (m_bone == nullptr) {
        m_bone = NewBlock<CBoneSet>(sizeof(CBoneSet), "boneMini");
        if (m_bone == nullptr) {
            DebugPrint("CModelNode::DuplicateTree: no room for the bone record of \"%s\"\n",
                       m_name);
            return;
        }
        std::memset(static_cast<void*>(m_bone), 0, sizeof(CBoneSet));
        m_bone->InitMinimal();
    }
    // These apply to both kinds of record. They come last because Init and InitMinimal would
    // otherwise overwrite them.
    m_bone->m_invbind = from->m_invbind;
    m_bone->m_restlen = from->m_restlen;
    m_bone->m_animlen = from->m_animlen;
    m_bone->m_minimal = from->m_minimal;
    m_bone->m_ready = from->m_ready;
}

int CModelNode::CopyGeometryFrom(CModelNode* source, int32_t packOptions)
{
    if (source == nullptr) {
        return 0;
    }
    m_flags2 &= ~kFlag2Visited;
    // A count of -1 marks packs whose vertex data was dropped once the
    // device buffers were built: they can still be shared.
    if (source->m_numvpack != 0 && source != this) {
        CopyPacks(*source, packOptions);
    }
    CopySplitLists(*source);
    // The old tree is released before its block is freed, since FreeBlock does not release what
    // the tree holds.
    if (m_vptree != nullptr) {
        m_vptree->Release();
        FreeBlock(m_vptree);
    }
    if (source->m_vptree != nullptr) {
        m_vptree = NewBlock<CVPTree>(sizeof(CVPTree), "CVPITRoot");
        if (m_vptree != nullptr) {
            // The block is raw memory, so the tree has to be constructed before Init and CopyFrom
            // can use it.
            new (m_vptree) CVPTree();
            m_vptree->Init();
            // If the copy fails the node is left without a box tree rather than with a partly
            // filled one.
            if (m_vptree->CopyFrom(*source->m_vptree) == 0) {
                FreeBlock(m_vptree);
            }
        }
    }
    // This has to follow CopyPacks, which drops the materials when it builds new packs and
    // provides the mesh part needed for the textures.
    if (source->m_material != nullptr && source->m_nummaterial > 0 && source != this) {
        FreeBlock(m_material);
        m_nummaterial = 0;
        const int64_t bytes = static_cast<int64_t>(source->m_nummaterial) * sizeof(CMaterial);
        m_material = NewBlock<CMaterial>(bytes, "m_material");
        if (m_material != nullptr) {
            std::memcpy(m_material, source->m_material, static_cast<size_t>(bytes));
            // The count is set only once the array exists, so a failed allocation leaves a count
            // of 0 beside the null pointer.
            m_nummaterial = source->m_nummaterial;
        }
        if (m_meshpart != nullptr && m_numvpack > 0 && m_material != nullptr) {
            // Textures are looked up through this node's own material array, not the source's.
            m_meshpart->ResolveTextures(m_material, m_nummaterial);
        }
    }
    m_rendertype = source->m_rendertype;
    m_sphere = source->m_sphere;
    m_box[0] = source->m_box[0];
    m_box[1] = source->m_box[1];
    return 1;
}

void CModelNode::CopyPacks(const CModelNode& source, int32_t packOptions)
{
    ReleaseGeometry();
    CVPackRegistry* registry = CVPackRegistry::Instance();
    int32_t slot = -1;
    int32_t found = -1;
    if (registry != nullptr) {
        // Either found names an existing entry, or slot names one reserved for this node. A
        // reservation has to be filled or given back before the method ends.
        found = registry->FindOrReserve(m_filename, m_name, &slot,
                                        packOptions & CVPackRegistry::kNeverShare);
    }
    // Private packs need both the caller's option bit and the node's flag; either one alone still
    // allows sharing.
    const bool ownPacks = (packOptions & 2) != 0 && (m_flags & kFlagOwnPacks) != 0;
    if (found >= 0 && !ownPacks) {
        m_meshpart = registry->m_meshpart[found];
        m_vpack = registry->m_vpack[found];
        m_vpackindex = registry->m_vpackindex[found];
        m_numvpack = static_cast<int16_t>(registry->m_numvpack[found]);
        // The pointers now belong to several nodes, and this count is what records this node as
        // one of them.
        registry->AddRef(m_meshpart, 0, 0, 0);
        return;
    }
    const int32_t n = source.m_numvpack;
    // A dropped count of -1 can be shared above but not copied, since there is no vertex data left
    // to read.
    if (n <= 0 || source.m_vpack == nullptr) {
        DebugPrint("CModelNode::CopyGeometryFrom: the packs of \"%s\" are neither shared nor "
                   "held\n",
                   source.m_name);
        // Gives back the reservation, so that the name does not stay taken by an entry without
        // packs. When found is set, the entry belongs to others and must stay.
        if (registry != nullptr && slot >= 0 && found < 0) {
            registry->m_table.Release(slot);
        }
        return;
    }
    if (m_material != nullptr) {
        FreeBlock(m_material);
        m_nummaterial = 0;
    }
    m_vpack = NewBlock<CVertexPack>(static_cast<int64_t>(n) * sizeof(CVertexPack), "m_vpack");
    m_vpackindex =
        NewBlock<CIndexPack>(static_cast<int64_t>(n) * sizeof(CIndexPack), "m_vpackindex");
    auto* part = NewBlock<CMeshPart>(sizeof(CMeshPart), "CpMCObj");
    // All three blocks or none: a partial set is freed, so the node does not end up with packs
    // that lack a mesh part.
    if (m_vpack == nullptr || m_vpackindex == nullptr || part == nullptr) {
        DebugPrint("CModelNode::CopyGeometryFrom: no room for the packs of \"%s\"\n", m_name);
        FreeBlock(m_vpack);
        FreeBlock(m_vpackindex);
        FreeBlock(part);
        if (registry != nullptr && slot >= 0 && found < 0) {
            registry->m_table.Release(slot);
        }
        return;
    }
    for (int32_t p = 0; p < n; ++p) {
        new (&m_vpack[p]) CVertexPack();
        new (&m_vpackindex[p]) CIndexPack();
        m_vpack[p].CopyFrom(&source.m_vpack[p]);
        if (source.m_vpackindex != nullptr) {
            m_vpackindex[p].CopyFrom(&source.m_vpackindex[p]);
        }
    }
    m_numvpack = static_cast<int16_t>(n);
    std::memset(static_cast<void*>(part), 0, sizeof(CMeshPart));
    new (part) CMeshPart();
    // When an entry already exists but private packs were asked for, the slot is -1, which keeps
    // this copy from replacing the entry others share.
    part->m_shareSlot = found < 0 ? slot : -1;
    m_meshpart = part;
    // The entry is filled only after the packs have been copied, so what later nodes find under
    // this name is complete. The new owner is counted like any later sharer.
    if (registry != nullptr && part->m_shareSlot >= 0) {
        registry->m_meshpart[slot] = part;
        registry->m_vpack[slot] = m_vpack;
        registry->m_vpackindex[slot] = m_vpackindex;
        registry->m_numvpack[slot] = m_numvpack;
        registry->AddRef(part, 0, 0, 0);
    }
}

void CModelNode::CopySplitLists(const CModelNode& source)
{
    if (source.m_vpackindexsp == nullptr || source.m_numvpacksp <= 0 || &source == this) {
        return;
    }
    // The old lists go before the source is checked, so damaged lists or a failed allocation leave
    // the node with none.
    FreeBlock(m_vpackindexsp);
    m_numvpacksp = 0;
    const int32_t lists = source.m_numvpacksp;
    int64_t triangles = 0;
    // A first pass checks the headers and adds up the triangles, so that one allocation of the
    // right size can hold everything.
    for (int32_t p = 0; p < lists; ++p) {
        const CIndexPackSP& header = source.m_vpackindexsp[p];
        if (header.m_num < 0 || (header.m_num > 0 && header.m_tri == nullptr)) {
            DebugPrint("CModelNode::CopyGeometryFrom: damaged collision lists in \"%s\"\n",
                       source.m_name);
            return;
        }
        triangles += header.m_num;
    }
    const int64_t headerBytes = static_cast<int64_t>(lists) * sizeof(CIndexPackSP);
    // Headers come first, then the triangles of the lists in turn. Two lists of 3 and 5 triangles
    // need 2 headers and 8 triangles, with the second list starting at triangle 3.
    auto* block = NewBlock<uint8_t>(headerBytes + triangles * sizeof(stCollisionTri),
                                    "m_vpackindexsp");
    if (block == nullptr) {
        DebugPrint("CModelNode::CopyGeometryFrom: no room for the collision lists of \"%s\"\n",
                   m_name);
        return;
    }
    auto* headers = reinterpret_cast<CIndexPackSP*>(block);
    auto* tri = reinterpret_cast<stCollisionTri*>(block + headerBytes);
    for (int32_t p = 0; p < lists; ++p) {
        const CIndexPackSP& from = source.m_vpackindexsp[p];
        CIndexPackSP* header = new (&headers[p]) CIndexPackSP();
        // The triangles lie in the same block as the headers, so a header has no separate
        // allocation to free.
        header->m_own = 0;
        header->m_num = from.m_num;
        header->m_min = from.m_min;
        header->m_max = from.m_max;
        header->m_tri = tri;
        // An empty list may have a null triangle pointer, which must not reach memcpy even with a
        // size of 0.
        if (from.m_num > 0) {
            std::memcpy(tri, from.m_tri, static_cast<size_t>(from.m_num) * sizeof(stCollisionTri));
        }
        tri += from.m_num;
    }
    m_vpackindexsp = headers;
    m_numvpacksp = static_cast<int16_t>(lists);
}

CMatrix CModelNode::CurrentLocal()
{
    // Starting from the node's own matrix gives the result a defined value before AnimatedLocal is
    // asked to change it.
    CMatrix local = m_matrix;
    AnimatedLocal(m_time, m_blendframes, m_blendframes, false, &local);
    return local;
}

// Returns 0 on every path, so the result does not tell whether something was copied. A null source
// is allowed and clears the plug blocks and matrix frames without bringing in new ones.
int CModelNode::CopyMotionFrom(CModelNode* source, int32_t privateMotions, int32_t setAnimated)
{
    if (source == this) {
        return 0;
    }
    // Taken before the old motion is released, because the pose is computed from it. It is stored
    // further down as the last entry of the pose table.
    const CMatrix pose = CurrentLocal();
    for (int32_t g = 0; g < kPlugSlots; ++g) {
        FreeBlock(m_plugdata[g]);
        m_plugtype[g] = 0;
    }
    ReleaseMatrixAnime();
    if (source == nullptr) {
        return 0;
    }
    // CopyController and CopyMatrixAnime register new motion under this file name, so it has to be
    // copied before they run.
    std::memcpy(m_motionfile, source->m_motionfile, sizeof(m_motionfile));
    for (int32_t g = 0; g < kPlugSlots; ++g) {
        if (source->m_plugdata[g] == nullptr) {
            continue;
        }
        m_plugdata[g] = CopyPlugBlock(source->m_plugdata[g]);
        // If the block could not be copied its type becomes 0, so a type is not left standing
        // without data.
        m_plugtype[g] = m_plugdata[g] != nullptr ? source->m_plugtype[g] : 0;
    }
    if (source->m_anime != nullptr) {
        CopyController(*source->m_anime, privateMotions);
    }
    // The flag is only ever switched on here; a source that is not animated does not clear it.
    if (setAnimated != 0 && (source->m_flags & kFlagAnimated) != 0) {
        m_flags |= kFlagAnimated;
    }
    m_matrix = source->m_matrix;
    if (source->m_animat != nullptr && source->m_numanimat > 0) {
        CopyMatrixAnime(*source, privateMotions);
    }
    if (m_matrixhist != nullptr) {
        m_matrixhist[kPoseTableSize - 1] = pose;
    }
    if (source->m_glowkey != nullptr && CreateGlowKeys() != 0) {
        m_glowkey->CopyFrom(*source->m_glowkey);
    }
    return 0;
}

void CModelNode::CopyController(const CNodeAnime& from, int32_t privateMotions)
{
    ReleaseAnime();
    CMotionRegistry* registry = CMotionRegistry::Instance();
    // A controller outside the registry cannot count a second user: it is
    // copied instead.
    if (privateMotions == 0 && registry != nullptr && from.m_slot >= 0) {
        // Sharing stores the source's own controller, so a change made through either node shows
        // up in both.
        m_anime = const_cast<CNodeAnime*>(&from);
        registry->AddAnimeRef(m_anime);
        return;
    }
    if (CreateAnime() == 0) {
        return;
    }
    CNodeAnime& anime = *m_anime;
    anime.m_pos.CopyFrom(from.m_pos);
    anime.m_rot.CopyFrom(from.m_rot);
    anime.m_scale.CopyFrom(from.m_scale);
    anime.m_coltrack.CopyFrom(from.m_coltrack);
    anime.m_addtrack.CopyFrom(from.m_addtrack);
    anime.m_hascolor = from.m_hascolor;
    anime.m_inheritcolor = from.m_inheritcolor;
    anime.m_hasadd = from.m_hasadd;
    anime.m_inheritadd = from.m_inheritadd;
    // Tracks folded into constants by the loader's optimisation are empty:
    // the constants travel with them.
    anime.m_linearrot = from.m_linearrot;
    anime.m_constflags = from.m_constflags;
    anime.m_constpos = from.m_constpos;
    anime.m_constrot = from.m_constrot;
    anime.m_constscale = from.m_constscale;
    // Without a free slot the copy still works but has a slot of -1, so a later copy of it will be
    // private as well.
    const int32_t slot = registry != nullptr ? registry->FirstFreeAnime() : -1;
    anime.m_slot = slot;
    // Registering the new controller under this node's file and name makes it available for
    // sharing, with this node as its first counted user.
    if (slot >= 0) {
        registry->SetAnimeKey(slot, m_motionfile, m_name);
        registry->m_nodeanime[slot] = m_anime;
        registry->AddAnimeRef(m_anime);
    }
}

void CModelNode::CopyMatrixAnime(const CModelNode& source, int32_t privateMotions)
{
    CMotionRegistry* registry = CMotionRegistry::Instance();
    // m_motion points to the slot number, and a negative number means the frames are not
    // registered, so no second user could be counted.
    if (privateMotions == 0 && registry != nullptr && source.m_motion != nullptr &&
        *source.m_motion >= 0) {
        m_motion = source.m_motion;
        m_animat = source.m_animat;
        m_numanimat = source.m_numanimat;
        registry->AddMatrixRef(m_motion);
        return;
    }
    const int64_t bytes = static_cast<int64_t>(source.m_numanimat) * sizeof(CMatrix);
    // The slot number lives in a block of its own, because sharing nodes hold the same pointer and
    // the registry counts users by it.
    m_motion = NewBlock<int32_t>(sizeof(int32_t), "motion");
    m_animat = NewBlock<CMatrix>(bytes, "m_animat");
    // Either both blocks exist or neither does; m_numanimat is set only after the frames have been
    // copied.
    if (m_motion == nullptr || m_animat == nullptr) {
        DebugPrint("CModelNode::CopyMotionFrom: no room for the frames of \"%s\"\n", m_name);
        FreeBlock(m_motion);
        FreeBlock(m_animat);
        return;
    }
    std::memcpy(m_animat, source.m_animat, static_cast<size_t>(bytes));
    m_numanimat = source.m_numanimat;
    const int32_t slot = registry != nullptr ? registry->FirstFreeMatrix() : -1;
    *m_motion = slot;
    if (slot >= 0) {
        registry->SetMatrixKey(slot, m_motionfile, m_name);
        registry->m_motion[slot] = m_motion;
        registry->m_animat[slot] = m_animat;
        registry->m_numanimat[slot] = m_numanimat;
        registry->AddMatrixRef(m_motion);
    }
}

int CModelNode::CopyMotionTree(CModelNode* other, int32_t privateMotions, int32_t setAnimated)
{
    if (other == nullptr) {
        return 1;
    }
    // The search starts again at the top of the other tree for each node, so the two trees need
    // not have the same shape, only matching names.
    CModelNode* match = other->Find(m_name, 0);
    // A node without a namesake keeps its present motion, and its children are still visited.
    if (match != nullptr) {
        CopyMotionFrom(match, privateMotions, setAnimated);
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->CopyMotionTree(other, privateMotions, setAnimated);
        }
    }
    return 1;
}
