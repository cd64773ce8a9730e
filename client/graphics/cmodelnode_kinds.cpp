/*
 * Sorts the nodes of a model tree by kind, computes their bounds, flattens the tree into three
 * lists and changes textures throughout a subtree. Kind tests read a node's flags and the letters
 * after its name prefix. BuildNodeLists walks the tree with ListStep until the entry counts
 * settle, allocates one block for the three lists, then walks again to fill it. A walk also marks
 * nodes, and the m_part it leaves on bone nodes feeds back into NeedsListing. Bounds must be in
 * place before the lists are built, because NeedsListing reshapes the box of cylinder nodes.
 */
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/cboneset.h"
#include "graphics/cmaterial.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"
#include "graphics/cvertexpack.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr float kEmptyMin = 999999.0f;
constexpr float kEmptyMax = -999999.0f;

bool IsCollisionKindLetter(char c)
{
    return c == 'A' || c == 'S' || c == 'T';
}

// "CA", "CS" or "CT" after the prefix: a collision node by name.
bool HasCollisionName(const CModelNode& node)
{
    const char* rest = node.m_name + node.PrefixLength();
    return rest[0] == 'C' && IsCollisionKindLetter(rest[1]);
}

// Radius of the sphere round the box centre that just reaches the corners: extents 2, 3 and 6 have
// a diagonal of 7, giving 3.5.
float HalfDiagonal(const CVector& lo, const CVector& hi)
{
    const CVector d = hi - lo;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * 0.5f;
}

} // namespace

// The "Bip" and "Bone" tests ignore case and look at the start of the whole name, not past the
// prefix. After them a hidden node still counts when it is special, when its name goes on with
// 'C', or when the second letter is A, S or T.
int CModelNode::HasGeometry() const
{
    if (strncasecmp(m_name, "Bip", 3) == 0 || strncasecmp(m_name, "Bone", 4) == 0 ||
        (m_flags & kFlagShapes) != 0) {
        return 0;
    }
    const char* rest = m_name + PrefixLength();
    return (m_flags & kFlagHidden) == 0 || (m_flags & kFlagSpecial) != 0 || rest[0] == 'C' ||
                   (rest[0] != '\0' && IsCollisionKindLetter(rest[1]))
               ? 1
               : 0;
}

// Hidden alone does not rule a node out; besides bones and shape nodes, only kFlagHidden and
// kFlagSpecial together do.
int CModelNode::IsDrawable() const
{
    return m_isbone == 0 && (m_flags & kFlagShapes) == 0 &&
                   (m_flags & (kFlagHidden | kFlagSpecial)) != (kFlagHidden | kFlagSpecial)
               ? 1
               : 0;
}

int CModelNode::IsSpecial() const
{
    return HasCollisionName(*this) || (m_flagssave & kFlagSpecial) != 0 ||
                   (m_flags & (kFlagSpecial | kFlagSpecial2 | kFlagShapes)) != 0
               ? 1
               : 0;
}

int CModelNode::IsLight() const
{
    const char* rest = m_name + PrefixLength();
    return (m_flags & kFlagLight) != 0 || strncasecmp(rest, "omn", 3) == 0 ||
                   strncasecmp(rest, "spot", 4) == 0
               ? 1
               : 0;
}

int CModelNode::IsCamera() const
{
    return m_camera0 != 0 || strncasecmp(m_name + PrefixLength(), "camera", 6) == 0 ? 1 : 0;
}

// Refreshes bounds from the bottom up: vertices give each pack its box and cone centre, the pack
// boxes merge into the node's box, and that gives the sphere. A pack count of -1 leaves the
// existing bounds untouched. An empty pack keeps its inverted box, which changes nothing when
// merged.
int CModelNode::CalcBoundingBox()
{
    if (m_numvpack == -1) {
        return 1;
    }
    CVector lo(kEmptyMin, kEmptyMin, kEmptyMin, 1.0f);
    CVector hi(kEmptyMax, kEmptyMax, kEmptyMax, 1.0f);
    const bool sizedCones = (m_flags & kFlagSpecial) != 0 || HasCollisionName(*this);
    for (int32_t p = 0; m_vpack != nullptr && p < m_numvpack; ++p) {
        CVertexPack& pack = m_vpack[p];
        CVector plo(kEmptyMin, kEmptyMin, kEmptyMin, 1.0f);
        CVector phi(kEmptyMax, kEmptyMax, kEmptyMax, 1.0f);
        for (int32_t v = 0; pack.m_vertex != nullptr && v < pack.m_numVertex; ++v) {
            const CVector& q = pack.m_vertex[v].m_pos;
            plo.Set4(std::min(plo.x, q.x), std::min(plo.y, q.y), std::min(plo.z, q.z), 1.0f);
            phi.Set4(std::max(phi.x, q.x), std::max(phi.y, q.y), std::max(phi.z, q.z), 1.0f);
        }
        pack.m_min = plo;
        pack.m_max = phi;
        // The old w decides whether the pack gets a radius, so it is read before Set4 overwrites
        // it. Zero stays zero unless the node is special or has a collision name.
        const float radius = pack.m_cone.w;
        pack.m_cone.Set4((plo.x + phi.x) * 0.5f, (plo.y + phi.y) * 0.5f, (plo.z + phi.z) * 0.5f,
                         radius);
        if (radius != 0.0f || sizedCones) {
            pack.m_cone.w = HalfDiagonal(plo, phi);
        }
        lo.Set4(std::min(lo.x, plo.x), std::min(lo.y, plo.y), std::min(lo.z, plo.z), 1.0f);
        hi.Set4(std::max(hi.x, phi.x), std::max(hi.y, phi.y), std::max(hi.z, phi.z), 1.0f);
    }
    m_sphere.Set4((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f,
                  HalfDiagonal(lo, hi));
    m_box[0] = lo;
    m_box[1] = hi;
    return 1;
}

// Tells whether the node or anything below it belongs in list 2, stopping at the first child that
// says yes. It also rewrites m_box for cylinder nodes, so it is not a pure query.
int CModelNode::NeedsListing()
{
    if ((m_flags & kFlagCylinder) != 0) {
        const float hx = (m_box[1].x - m_box[0].x) * 0.5f;
        const float hy = (m_box[1].y - m_box[0].y) * 0.5f;
        const float cx = (m_box[0].x + m_box[1].x) * 0.5f;
        const float cy = (m_box[0].y + m_box[1].y) * 0.5f;
        // The x and y extents become one square about the same centre: half extents 3 and 4 give 5
        // * 0.7072, about 3.54, for both.
        const float r = std::sqrt(hx * hx + hy * hy) * 0.7072f;
        m_box[0].x = cx - r;
        m_box[0].y = cy - r;
        m_box[1].x = cx + r;
        m_box[1].y = cy + r;
        m_box[0].w = r;
        m_box[1].w = 0.0f;
    }
    if (m_vptree != nullptr || (m_flags & kFlagShapes) != 0 || m_vpack != nullptr ||
        m_meshpart != nullptr || IsLight() != 0 || m_group != 0 ||
        (m_bone != nullptr && m_bone->m_part != 0) || m_vpackindexsp != nullptr ||
        m_ik != nullptr || (m_flags & (kFlagSpecial2 | kFlagIK)) != 0 ||
        (m_parent != nullptr && (m_parent->m_flags & kFlagIKParent) != 0)) {
        return 1;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr && m_child[j]->NeedsListing() != 0) {
            return 1;
        }
    }
    return 0;
}

void CModelNode::AppendToList(CModelNode** list, int32_t* count)
{
    // A null list makes the call count only, which lets the counting and filling walks share the
    // same code.
    if (list != nullptr) {
        list[*count] = this;
    }
    ++*count;
}

// Visits a node and its subtree, adding to the owner's lists. The outermost call passes zeros; a
// walk entered through a bone set's skeleton has a and b at 1, and c at 1 when it must not enter a
// skeleton again.
void CModelNode::ListStep(CModelNode* owner, int32_t a, int32_t b, int32_t c)
{
    // Static passes from parent to child, so a parent is settled before its children are visited.
    // A controller or matrix animation ends it for the node's whole subtree.
    const bool parentStatic = m_parent == nullptr || (m_parent->m_flags2 & kFlag2Static) != 0;
    if (parentStatic && (m_flags2 & kFlag2NeverStatic) == 0 && m_anime == nullptr &&
        m_animat == nullptr) {
        m_flags2 |= kFlag2Static;
    } else {
        m_flags2 &= ~kFlag2Static;
    }
    m_flags2 &= ~kFlag2WorldValid;
    const bool visited = (m_flags2 & kFlag2Visited) != 0;
    if ((a == 0 && m_bone != nullptr && m_bone->m_minimal != 0) ||
        (visited && m_meshpart == nullptr) ||
        (a != 0 && m_bone != nullptr && b == 0 && m_bone->m_skelroot == nullptr)) {
        return;
    }
    const int32_t prefix = PrefixLength();
    if (prefix == 6) {
        // Characters 3 and 4 are read as decimal digits, so '1' and '2' there give cell 12. A node
        // without a cell prefix takes its parent's cell, which is another reason why parents come
        // first.
        m_cell = static_cast<uint8_t>((m_name[3] - '0') * 10 + (m_name[4] - '0'));
    } else if (prefix == 7) {
        m_cell = kCellSpecial;
    } else {
        m_cell = m_parent != nullptr ? m_parent->m_cell : kCellNone;
    }
    if ((m_vptree != nullptr || m_vpackindexsp != nullptr || (m_flags & kFlagShapes) != 0) &&
        !visited) {
        AppendToList(owner->m_list0, &owner->m_numlist0);
    }
    if ((m_vpack != nullptr || m_meshpart != nullptr) &&
        (m_flags & (kFlagHidden | kFlagShapes)) == 0 && !visited) {
        AppendToList(owner->m_list1, &owner->m_numlist1);
    }
    CBoneSet* bone = m_bone;
    if ((b == 0 || c == 0) && bone != nullptr && bone->m_minimal == 0 && bone->m_numbone != 0 &&
        bone->m_linknode != nullptr && bone->m_linknode[0] != nullptr) {
        CModelNode* skeleton = bone->m_linknode[0];
        if (m_meshpart != nullptr && bone->m_bonenode != nullptr) {
            for (int32_t k = 0; k < bone->m_numbone; ++k) {
                CModelNode* boneNode = bone->m_bonenode[k];
                if (boneNode != nullptr && boneNode->m_bone != nullptr &&
                    boneNode->m_bone->m_part != 2) {
                    // Marks of 2 survive the reset, since they may come from another mesh that
                    // uses the same bones.
                    boneNode->m_bone->m_part = 0;
                }
            }
            if (m_meshpart->m_boneIndex != nullptr) {
                const int32_t entries = m_meshpart->m_count * CMeshPart::kBoneIndexCount;
                const int16_t* index = &m_meshpart->m_boneIndex[0][0];
                for (int32_t e = 0; e < entries; ++e) {
                    // Entries are divided by 3 and shifted down by one: 6 gives bone 1, 3 gives
                    // bone 0, and 0 would give -1 but is raised to 0.
                    const int32_t k = std::max(index[e] / 3 - 1, 0);
                    CModelNode* boneNode = k < bone->m_maxbone + CBoneSet::kSpare
                                               ? bone->m_bonenode[k]
                                               : nullptr;
                    if (boneNode != nullptr && boneNode->m_bone != nullptr) {
                        boneNode->m_bone->m_part = 2;
                    }
                }
            } else {
                DebugPrint("%s.it3\nボーン分割されてない！！！！！！\n", m_filename);
            }
        }
        // A skeleton can be this very node. Passing c = 1 along with b = 1 closes this branch on
        // the next entry, so the walk ends instead of recursing into itself.
        if ((skeleton == m_parent || skeleton == this) && (m_flags2 & kFlag2Visited) != 0) {
            skeleton->ListStep(owner, 1, 1, 1);
        } else {
            m_flags2 |= kFlag2Visited;
            skeleton->ListStep(owner, 1, 1, 0);
        }
        m_flags2 &= ~kFlag2Visited;
        if (skeleton->m_bone != nullptr) {
            skeleton->m_bone->m_owner = this;
        }
        AppendToList(owner->m_list2, &owner->m_numlist2);
        m_flags2 |= kFlag2Visited;
        for (int32_t j = 0; j < m_numchild; ++j) {
            if (m_child[j] != nullptr) {
                m_child[j]->ListStep(owner, a, b, c);
            }
        }
        return;
    }
    const bool colourTracks =
        m_anime != nullptr && (m_anime->m_hascolor != 0 || m_anime->m_hasadd != 0);
    if ((NeedsListing() != 0 || m_vptree != nullptr || colourTracks ||
         (bone != nullptr && bone->m_part != 0) || m_vpack != nullptr || m_meshpart != nullptr ||
         (m_flags & kFlagSpecial2) != 0 || m_vpackindexsp != nullptr || m_ik != nullptr ||
         (m_flags & kFlagIK) != 0 ||
         (m_parent != nullptr && (m_parent->m_flags & kFlagIKParent) != 0)) &&
        (m_flags2 & kFlag2Visited) == 0) {
        AppendToList(owner->m_list2, &owner->m_numlist2);
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->ListStep(owner, a, b, c);
        }
    }
    if (m_drawfunc != nullptr && (m_flags2 & kFlag2Visited) == 0) {
        AppendToList(owner->m_list1, &owner->m_numlist1);
    }
    m_flags2 |= kFlag2Visited;
}

// With an owner given, only adds this subtree to that owner's lists and allocates nothing. Without
// one, the node becomes the owner and rebuilds its lists; 0 means the allocation failed, with the
// counts and m_haslists cleared.
int CModelNode::BuildNodeLists(CModelNode* owner, int32_t a, int32_t b, int32_t c)
{
    if (owner != nullptr) {
        ListStep(owner, a, b, c);
        return 1;
    }
    m_haslists = 1;
    // The three lists share one allocation, so a single Del frees them all.
    if (m_list0 != nullptr) {
        CPU::Del(m_list0);
    } else if (m_list1 != nullptr) {
        CPU::Del(m_list1);
    } else if (m_list2 != nullptr) {
        CPU::Del(m_list2);
    }
    m_list0 = m_list1 = m_list2 = nullptr;
    m_numlist0 = m_numlist1 = m_numlist2 = 0;
    int32_t counts[3] = {-1, -1, -1};
    // One counting walk may not be enough: ListStep changes m_part on bone nodes and NeedsListing
    // goes by it, so the next walk can count differently. Starting from -1 forces the first walk,
    // and the loop ends when a walk repeats the previous counts.
    while (counts[0] != m_numlist0 || counts[1] != m_numlist1 || counts[2] != m_numlist2) {
        counts[0] = m_numlist0;
        counts[1] = m_numlist1;
        counts[2] = m_numlist2;
        m_numlist0 = m_numlist1 = m_numlist2 = 0;
        ResetColorTracks();
        ListStep(this, 0, 0, 0);
    }
    const int64_t total = static_cast<int64_t>(m_numlist0) + m_numlist1 + m_numlist2;
    auto** block = static_cast<CModelNode**>(
        CPU::New(static_cast<int32_t>(std::max<int64_t>(total, 1) * sizeof(CModelNode*)), "FCHILD"));
    if (block == nullptr) {
        DebugPrint("CModelNode::BuildNodeLists: no room for %lld list entries of \"%s\"\n",
                   static_cast<long long>(total), m_name);
        m_numlist0 = m_numlist1 = m_numlist2 = 0;
        m_haslists = 0;
        return 0;
    }
    // The block always starts list 0, so Release frees it through m_list0.
    m_list0 = block;
    // With counts 3, 2 and 4, list 1 starts at entry 3 and list 2 at entry 5 of the nine.
    m_list1 = m_numlist1 > 0 ? block + m_numlist0 : nullptr;
    m_list2 = m_numlist2 > 0 ? block + m_numlist0 + m_numlist1 : nullptr;
    // AppendToList uses the counts as write positions, so they restart at zero for the filling
    // walk.
    m_numlist0 = m_numlist1 = m_numlist2 = 0;
    ResetColorTracks();
    ListStep(this, 0, 0, 0);
    if (m_numlist0 > 1) {
        // Ground nodes move to the front of list 0, and both groups keep their order from the
        // walk.
        std::stable_partition(block, block + m_numlist0, [](const CModelNode* n) {
            return (n->m_flags & kFlagGround) != 0;
        });
    }
    return 1;
}

int32_t CModelNode::CountRenderGroups() const
{
    int32_t count = IsDrawable() != 0 && m_meshpart != nullptr ? m_meshpart->m_count : 0;
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            count += m_child[j]->CountRenderGroups();
        }
    }
    return count;
}

int CModelNode::ReplaceTexture(int32_t oldSlot, int32_t newSlot)
{
    if (m_material != nullptr && m_meshpart != nullptr) {
        m_meshpart->ReplaceTexture(oldSlot, newSlot);
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->ReplaceTexture(oldSlot, newSlot);
        }
    }
    return 1;
}

namespace {

// Every mesh-part entry of the subtree whose material passes `match` draws
// texture `slot`.
template <class Match> void SetEntryTextures(CModelNode* node, const Match& match, int32_t slot)
{
    CMeshPart* part = node->m_meshpart;
    if (node->m_material != nullptr && part != nullptr && part->m_materialid != nullptr) {
        for (int32_t i = 0; i < node->m_nummaterial; ++i) {
            if (!match(node->m_material[i])) {
                continue;
            }
            for (int32_t e = 0; e < part->m_count; ++e) {
                if (part->m_materialid[e] == i) {
                    part->SetTexture(e, slot);
                }
            }
        }
    }
    for (int32_t j = 0; j < node->m_numchild; ++j) {
        if (node->m_child[j] != nullptr) {
            SetEntryTextures(node->m_child[j], match, slot);
        }
    }
}

} // namespace

// Picks materials by their own name, ignoring case; the result is 1 even when none matches.
int CModelNode::SetMaterialTexture(const char* materialName, int32_t slot)
{
    SetEntryTextures(
        this,
        [&](const CMaterial& m) {
            return strncasecmp(m.m_name, materialName, CMaterial::kTextBytes) == 0;
        },
        slot);
    return 1;
}

int CModelNode::SetTextureByTextureName(const char* textureName, int32_t slot)
{
    SetEntryTextures(
        this,
        [&](const CMaterial& m) {
            return strncasecmp(m.m_tex1, textureName, CMaterial::kTextBytes) == 0;
        },
        slot);
    return 1;
}

int CModelNode::ResolveMaterialTextures(int32_t textureWord)
{
    if (m_meshpart != nullptr && m_numvpack != 0 && m_material != nullptr) {
        m_meshpart->ResolveTextures(m_material, m_nummaterial);
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->ResolveMaterialTextures(textureWord);
        }
    }
    return 1;
}
