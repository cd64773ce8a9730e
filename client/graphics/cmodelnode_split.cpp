/*
 * Turns the indexed triangles of a node's vertex packs into ready-made collision triangles, each
 * with its corners, plane and padded box. They all sit in one block, headers first, with a box
 * around each pack's triangles in its header. The triangles are copies, so the source packs can be
 * released afterwards, provided that the registry counts a single user. Building must therefore
 * come before releasing, and a second build after the release finds no packs and drops the lists.
 * One entry point handles a single node, the other a whole subtree.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/cindexpacksp.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvertexpack.h"
#include "graphics/cvpackregistry.h"
#include "graphics/cvptree.h"
#include "system/cplane.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// Added on every side of a triangle's box. It also makes up for the fraction, less than one unit,
// lost in truncation.
constexpr int32_t kTrianglePad = 40;

// A coordinate truncated toward zero and moved by `pad`, held to the 16-bit
// range.
int16_t BoxBound(float value, int32_t pad)
{
    const double truncated = std::trunc(static_cast<double>(value));
    // With a pad of -40, 12.7 becomes -28 and -12.7 becomes -52; 40000 with a pad of 40 ends at
    // 32767. The last clamp keeps the value inside int16_t, which the cast needs.
    const double moved = std::clamp(truncated, -65536.0, 65536.0) + pad;
    return static_cast<int16_t>(std::clamp(moved, -32768.0, 32767.0));
}

void FillTriangle(stCollisionTri& tri, const CVertex* vertex, const uint32_t* index)
{
    for (int32_t c = 0; c < 3; ++c) {
        const CVector& p = vertex[index[c]].m_pos;
        tri.m_v[c].Set4(p.x, p.y, p.z, 0.0f);
    }
    CPlane plane;
    MakePlane(plane, tri.m_v[0], tri.m_v[1], tri.m_v[2]);
    tri.m_plane.Set4(plane.a, plane.b, plane.c, plane.d);
    // Reads x, y and z as three consecutive floats, so this depends on the member order of the
    // vector type. In m_box the lows are entries 0 to 2 and the highs 3 to 5.
    const float* axis[3] = {&tri.m_v[0].x, &tri.m_v[1].x, &tri.m_v[2].x};
    for (int32_t a = 0; a < 3; ++a) {
        const float v0 = axis[0][a];
        const float v1 = axis[1][a];
        const float v2 = axis[2][a];
        tri.m_box[a] = BoxBound(std::min({v0, v1, v2}), -kTrianglePad);
        tri.m_box[a + 3] = BoxBound(std::max({v0, v1, v2}), kTrianglePad);
    }
}

void WidenBox(CIndexPackSP& header, const stCollisionTri& tri, bool first)
{
    float* lo = &header.m_min.x;
    float* hi = &header.m_max.x;
    for (int32_t a = 0; a < 3; ++a) {
        const auto tlo = static_cast<float>(tri.m_box[a]);
        const auto thi = static_cast<float>(tri.m_box[a + 3]);
        // The first triangle replaces the zeroed bounds. Taking the minimum at once would keep the
        // origin in the box: a low of 60 would become 0.
        lo[a] = first ? tlo : std::min(lo[a], tlo);
        hi[a] = first ? thi : std::max(hi[a], thi);
    }
}

} // namespace

int CModelNode::BuildSplitIndexLists(int32_t keepVertexData)
{
    int built = 0;
    if (IsSpecial() != 0) {
        if (m_vpackindexsp != nullptr) {
            CPU::Del(m_vpackindexsp);
            m_vpackindexsp = nullptr;
        }
        if (m_numvpack > 0 && m_vpack != nullptr && m_vpackindex != nullptr) {
            // Summed in 64 bits so that large packs reach the size check below without
            // overflowing. Leftover indices are ignored: 10 make 3 triangles, and a negative count
            // makes none.
            int64_t bytes = static_cast<int64_t>(m_numvpack) * sizeof(CIndexPackSP);
            for (int32_t p = 0; p < m_numvpack; ++p) {
                bytes += static_cast<int64_t>(std::max(m_vpackindex[p].m_num, 0) / 3) *
                         sizeof(stCollisionTri);
            }
            auto* block = bytes <= CPU::kMaxNewSize
                              ? static_cast<uint8_t*>(CPU::New(static_cast<int32_t>(bytes),
                                                               "m_vpackindexsp"))
                              : nullptr;
            if (block == nullptr) {
                DebugPrint("CModelNode::BuildSplitIndexLists: no room for the lists of \"%s\"\n",
                           m_name);
            } else {
                std::memset(block, 0, static_cast<size_t>(bytes));
                m_vpackindexsp = reinterpret_cast<CIndexPackSP*>(block);
                m_numvpacksp = m_numvpack;
                // The triangles follow the last header, pack after pack. m_tri points into this
                // block, so deleting m_vpackindexsp frees them too, and they must not be freed
                // singly.
                auto* tri = reinterpret_cast<stCollisionTri*>(block + m_numvpack *
                                                                          sizeof(CIndexPackSP));
                for (int32_t p = 0; p < m_numvpack; ++p) {
                    CIndexPackSP& header = m_vpackindexsp[p];
                    header.m_own = 0;
                    header.m_num = std::max(m_vpackindex[p].m_num, 0) / 3;
                    header.m_tri = tri;
                    for (int32_t t = 0; t < header.m_num; ++t) {
                        FillTriangle(tri[t], m_vpack[p].m_vertex, m_vpackindex[p].m_index + 3 * t);
                        WidenBox(header, tri[t], t == 0);
                    }
                    tri += header.m_num;
                }
                built = 1;
            }
        }
    }
    CVPackRegistry* registry = CVPackRegistry::Instance();
    // The packs go when the caller does not want them or when no lists were built, but only if
    // this node is their last user; otherwise another node would lose its data.
    if ((keepVertexData == 0 || built == 0) && m_meshpart != nullptr && registry != nullptr &&
        registry->GetRefCount(m_meshpart->m_shareSlot) == 1) {
        const int32_t slot = m_meshpart->m_shareSlot;
        // The registry slot is emptied before the packs are freed, so that no later lookup gets
        // dead pointers.
        registry->m_numvpack[slot] = -1;
        registry->m_vpack[slot] = nullptr;
        registry->m_vpackindex[slot] = nullptr;
        ReleaseVertexPacks(m_vpack, m_numvpack);
        ReleaseIndexPacks(m_vpackindex, m_numvpack);
        if (m_vpack != nullptr) {
            CPU::Del(m_vpack);
        }
        if (m_vpackindex != nullptr) {
            CPU::Del(m_vpackindex);
        }
        m_vpack = nullptr;
        m_vpackindex = nullptr;
        // Reset only now, because the release calls above need the old count.
        m_numvpack = -1;
    }
    // Without new lists the old ones and the tree are dropped together, so no stale collision data
    // survives.
    if (built == 0) {
        if (m_vpackindexsp != nullptr) {
            CPU::Del(m_vpackindexsp);
            m_vpackindexsp = nullptr;
        }
        if (m_vptree != nullptr) {
            m_vptree->Release();
            CPU::Del(m_vptree);
            m_vptree = nullptr;
        }
    }
    return built;
}

// A special node that still has its packs gets its lists built afresh here; lists are removed only
// where nothing can be built.
int CModelNode::ClearSplitIndexLists()
{
    BuildSplitIndexLists(0);
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->ClearSplitIndexLists();
        }
    }
    return 1;
}
