/*
 * Prepares a node tree for drawing and edits its structure and names. PrepareMeshParts has each
 * node's mesh part built from its vertex packs and reports meshes whose skinning data and render
 * type disagree. The cell methods compare a node's world position with 64 boxes and write the cell
 * found into the node's name, so world matrices must be current before they run. RemoveChild keeps
 * the child table and the optional name table in step.
 */
#include <cstdio>
#include <cstring>

#include "graphics/cboneset.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvertexpack.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// The render types that PrepareMeshParts reports when a mesh without a bone set uses them.
constexpr uint8_t kBoneRenderTypes[] = {0,  1,  2,  3,  4,  5,  6,  18, 19, 23,
                                        27, 28, 38, 44, 45, 46, 54, 58, 59};

bool IsBoneRenderType(uint8_t type)
{
    for (uint8_t bone : kBoneRenderTypes) {
        if (bone == type) {
            return true;
        }
    }
    return false;
}

} // namespace

// The result speaks for this node alone, as the children's results are dropped. The children also
// get force as 0, so a forced build reaches only the node it was called on.
int CModelNode::PrepareMeshParts(int32_t recursive, int32_t force, int32_t extra)
{
    int result = 0;
    m_flags2 &= ~kFlag2WorldValid;
    // A null pack list with a count of -1 is a case of its own: a drawable node is marked ready
    // with nothing to build.
    if (m_vpack == nullptr && m_numvpack == -1) {
        if (IsDrawable() != 0) {
            m_meshready = 1;
            result = 1;
        }
    } else if (m_vpack != nullptr && IsDrawable() != 0 && m_meshpart != nullptr) {
        const int32_t bones = m_bone != nullptr ? m_bone->m_numbone : 0;
        const int built = m_meshpart->Build(m_vpack, m_vpackindex, m_numvpack, m_material,
                                            m_nummaterial, force, m_rendertype, extra, bones);
        if (built == 0 && m_meshpart->m_built == 0) {
            DebugPrint("CModelNode::PrepareMeshParts: the mesh part of \"%s\" (%s) was not built\n",
                       m_name, m_filename);
        }
        if (m_bone == nullptr) {
            for (int32_t p = 0; p < m_numvpack; ++p) {
                if (m_vpack[p].m_skin != 0) {
                    DebugPrint("%s.it3 , %s , isn't bone...\nMaybe corrected when you saved again "
                               "this file.\n",
                               m_filename, m_name);
                    // Without a bone set there are no bones for the pack to refer to, so its skin
                    // mark is cleared.
                    m_vpack[p].m_skin = 0;
                }
            }
        }
        m_meshready = 1;
        result = built;
    }
    // This only reports the mismatch; the render type stays as it is.
    if (IsDrawable() != 0 && m_meshpart != nullptr && m_numvpack > 0 && m_bone == nullptr &&
        IsBoneRenderType(m_rendertype)) {
        DebugPrint("%s.it3 , %s\n\nボーン使ってないメッシュなのに\nボーン用シェーダー ( %d ) "
                   "が設定されています。\n",
                   m_filename, m_name, m_rendertype);
    }
    for (int32_t j = 0; recursive != 0 && j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->PrepareMeshParts(1, 0, extra);
        }
    }
    return result;
}

int CModelNode::HasBones() const
{
    if (m_bone != nullptr) {
        return 1;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr && m_child[j]->HasBones() != 0) {
            return 1;
        }
    }
    return 0;
}

// With keep nonzero the child is only unlinked and its ownership passes to the caller; with 0 it
// is released and deleted. Removing B from A, B, C moves C to slot 1, clears slot 2 and leaves a
// count of 2.
void CModelNode::RemoveChild(CModelNode* child, int32_t keep)
{
    int32_t at = 0;
    while (at < m_numchild && m_child[at] != child) {
        ++at;
    }
    // A null child could have matched an empty slot in the scan, so it is turned away here too.
    if (child == nullptr || at == m_numchild) {
        return;
    }
    if (keep == 0) {
        child->Release(0);
        DeleteModelNode(child);
    }
    for (int32_t j = at; j + 1 < m_numchild; ++j) {
        m_child[j] = m_child[j + 1];
        if (m_childname != nullptr) {
            std::memcpy(m_childname[j], m_childname[j + 1], kNameBytes);
        }
    }
    --m_numchild;
    m_child[m_numchild] = nullptr;
    if (m_childname != nullptr) {
        std::memset(m_childname[m_numchild], 0, kNameBytes);
    }
}

int CModelNode::AssignCells(const CVector (*boxes)[2], const uint8_t* table)
{
    // The block in m_cdlo holds 64 rows of 64 bytes, then the boxes. The children are handed these
    // pointers, so they use this node's cells and not a block of their own.
    if (boxes == nullptr && table == nullptr && m_cdlo != nullptr) {
        table = m_cdlo;
        boxes = reinterpret_cast<const CVector(*)[2]>(m_cdlo + 64 * 64);
    }
    if (table == nullptr) {
        return 1;
    }
    if ((m_flags & kFlagCellByPosition) != 0) {
        AssignCell(boxes, table, nullptr);
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->AssignCells(boxes, table);
        }
    }
    return 1;
}

int CModelNode::AssignCell(const CVector (*boxes)[2], const uint8_t* table, const CMatrix* matrix)
{
    if (boxes == nullptr || table == nullptr) {
        return 0;
    }
    const CVector point = (matrix != nullptr ? *matrix : m_world).GetTranslation();
    for (int32_t cell = 0; cell < 64; ++cell) {
        const CVector& lo = boxes[cell][0];
        const CVector& hi = boxes[cell][1];
        // The first byte of a row tells whether the cell takes part. Bounds are inclusive and the
        // lowest matching cell wins, so a point on a shared face goes to the lower number.
        if (table[cell * 64] == 0 || point.x < lo.x || point.x > hi.x || point.y < lo.y ||
            point.y > hi.y || point.z < lo.z || point.z > hi.z) {
            continue;
        }
        char name[kNameBytes * 2];
        // Cell 7 turns "door" into "CDL07-door". The buffer is twice the name size to hold the
        // prefix, and the copy back is bounded by kNameBytes.
        std::snprintf(name, sizeof(name), "CDL%02d-%s", cell, m_name);
        CopyNodeName(m_name, kNameBytes, name, sizeof(name));
        return 1;
    }
    return 0;
}
