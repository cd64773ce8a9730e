/*
 * Serves queries and settings on a model tree: playing and reading animation keys, counting
 * triangles on screen, adding up memory, and changing texture levels and material visibility.
 * Counting, memory and texture levels cover the node and its children by recursion, material
 * visibility does so on request, and the animation calls concern only the node itself. Screen
 * counts come from the mesh part's boxes and buffers, so they rely on the world matrices and the
 * visited flag being current. A small token reader for text stands apart from the rest.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/cboneset.h"
#include "graphics/cindexpacksp.h"
#include "graphics/cmaterial.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/ctexmgr.h"
#include "graphics/cvptree.h"
#include "graphics/frame_controller.h"
#include "platform/cvertex.h"
#include "platform/cwindow.h"

namespace {

// Plug slots that may hold a controller, in order of preference: GetCurrentAnimeKey answers from
// the first one with a valid key.
constexpr int32_t kControllerSlots[] = {6, 7};

// Starts inside out, so the first point added sets both ends. A box without points counts as off
// screen.
struct ScreenBox {
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};

    void Add(const CVector& p, const CMatrix& m)
    {
        const CVector q = TransformPoint(p, m);
        // Points are divided by w to reach screen space; a w of 0 is replaced by 1 to avoid
        // dividing by zero.
        const float w = q.w != 0.0f ? q.w : 1.0f;
        const float v[3] = {q.x / w, q.y / w, q.z / w};
        for (int32_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
    }
    bool OnScreen() const
    {
        // The visible range is -1 to 1 in x and y and 0 to 1 in z, edges excluded. Only the bounds
        // are compared, so a slanted triangle near a corner can count although it misses the
        // screen.
        return lo[0] < 1.0f && hi[0] > -1.0f && lo[1] < 1.0f && hi[1] > -1.0f && lo[2] < 1.0f &&
               hi[2] > 0.0f;
    }
};

} // namespace

FrameController* CModelNode::GetFrameController(int32_t slot) const
{
    // The type is checked before the cast, since the slot may hold another kind of plug. The
    // returned pointer leads into the plug's own data and is valid only as long as that is.
    if (slot < 0 || slot >= kPlugSlots || m_plugtype[slot] != stFrameControllerPlug::kPlugType ||
        m_plugdata[slot] == nullptr) {
        return nullptr;
    }
    return &reinterpret_cast<stFrameControllerPlug*>(m_plugdata[slot])->m_controller;
}

int CModelNode::PlayAnimeKey(const char* segment, int32_t startTime, int32_t index)
{
    for (int32_t slot : kControllerSlots) {
        FrameController* controller = GetFrameController(slot);
        if (controller == nullptr) {
            continue;
        }
        // Index 0 starts a new sequence and clears the old one; higher indices add to it. A
        // sequence must therefore be pushed from 0 upwards.
        if (index == 0) {
            controller->Clear();
        }
        controller->PushAnimeKey(index, segment, startTime);
    }
    return 0;
}

int CModelNode::GetCurrentAnimeKey(float time, const char** nameOut)
{
    *nameOut = nullptr;
    for (int32_t slot : kControllerSlots) {
        const FrameController* controller = GetFrameController(slot);
        if (controller == nullptr) {
            continue;
        }
        int32_t entry = -1;
        // The time gives an entry and the entry gives a key, and both are range-checked before the
        // name is read. The caller gets the entry as the result, or -1 with a null name.
        controller->GetTime(time, &entry, nullptr);
        if (entry >= 0 && entry < FrameController::kMaxEntry) {
            const int32_t key = controller->m_entry[entry];
            if (key >= 0 && key < FrameController::kMaxKey) {
                *nameOut = controller->m_keyName[key];
                return entry;
            }
        }
    }
    return -1;
}

// Sums triangles over the subtree: total for all that are eligible, shown for entries whose box is
// on screen, visible for single triangles on screen. `total` may be null, the other two may not.
int CModelNode::CalcScreenStats(const CMatrix& view, const CMatrix& projection, int32_t* visible,
                                int32_t* shown, int32_t* total)
{
    int32_t sumVisible = 0;
    int32_t sumShown = 0;
    int32_t sumTotal = 0;
    CWindow* window = CWindow::Device();
    if (window != nullptr && window->m_renderTargetNumber == 1) {
        *visible = 0;
        *shown = 0;
        if (total != nullptr) {
            *total = 0;
        }
        return 0;
    }
    // The children are counted before the node's own flags are looked at, so a hidden node does
    // not hide them from the result.
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            int32_t v = 0;
            int32_t s = 0;
            int32_t t = 0;
            m_child[j]->CalcScreenStats(view, projection, &v, &s, &t);
            sumVisible += v;
            sumShown += s;
            sumTotal += t;
        }
    }
    // Triangles are weighted by these two settings, which multiply: 100 triangles with render type
    // 23 and a glow mode count as 400.
    int32_t weight = m_rendertype == 23 || m_rendertype == 24 ? 2 : 1;
    if (m_glowmode != 0) {
        weight *= 2;
    }
    const CMeshPart* part = m_meshpart;
    if ((m_flags & kFlagHidden) == 0 && part != nullptr && (m_flags2 & kFlag2Visited) != 0 &&
        part->m_count > 0 && part->m_numVertex > 0 && part->m_numIndex > 0 &&
        part->m_indexStart != nullptr && window != nullptr && window->GetTexMgr() != nullptr) {
        const CMatrix m = m_world.Multiply(view).Multiply(projection);
        std::vector<CVertex> vertices(static_cast<size_t>(part->m_numVertex));
        std::vector<uint16_t> indices(static_cast<size_t>(part->m_numIndex));
        // If the buffers cannot be read, this node adds nothing to visible, while shown and total
        // still come from the boxes.
        const bool read =
            window->GetTexMgr()->BufPool()->Read(
                part->m_buffer, vertices.data(),
                static_cast<int32_t>(vertices.size() * sizeof(CVertex)), indices.data(),
                static_cast<int32_t>(indices.size() * sizeof(uint16_t))) != 0;
        for (int32_t e = 0; e < part->m_count; ++e) {
            // The range is held inside the index buffer, so the reads below stay within it.
            // Indices 30 to 100 give 70 / 3, that is 23 triangles.
            const int32_t start = std::max(part->m_indexStart[e], 0);
            const int32_t end = std::min(part->m_indexEnd[e], part->m_numIndex);
            const int32_t triangles = std::max(end - start, 0) / 3;
            sumTotal += triangles * weight;
            ScreenBox box;
            const CVector& lo = part->m_box[e][0];
            const CVector& hi = part->m_box[e][1];
            for (int32_t corner = 0; corner < 8; ++corner) {
                // The three bits of `corner` choose low or high for each axis: corner 5 takes high
                // x, low y and high z.
                box.Add(CVector((corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                                (corner & 4) != 0 ? hi.z : lo.z, 1.0f),
                        m);
            }
            if (!box.OnScreen()) {
                continue;
            }
            sumShown += triangles * weight;
            for (int32_t t = 0; read && t < triangles; ++t) {
                ScreenBox tri;
                bool inside = true;
                for (int32_t c = 0; c < 3; ++c) {
                    const uint16_t index = indices[static_cast<size_t>(start + 3 * t + c)];
                    // Once one index is out of range `inside` stays false, and the triangle is
                    // left out.
                    inside = inside && index < part->m_numVertex;
                    if (inside) {
                        tri.Add(vertices[index].m_pos, m);
                    }
                }
                if (inside && tri.OnScreen()) {
                    sumVisible += weight;
                }
            }
        }
    }
    *visible = sumVisible;
    *shown = sumShown;
    if (total != nullptr) {
        *total = sumTotal;
    }
    return 1;
}

// Adds up sizes from the counts kept in the node, without asking the allocator. withDynamic also
// takes in the mesh part, its buffers and the stored animation frames.
int64_t CModelNode::CalcMemorySize(int32_t withDynamic) const
{
    int64_t bytes = sizeof(CModelNode);
    if (m_vpackindexsp != nullptr) {
        // Uses the lists' own count, because m_numvpack is -1 once the source packs are released.
        bytes += static_cast<int64_t>(m_numvpacksp) * sizeof(CIndexPackSP);
        for (int32_t p = 0; p < m_numvpacksp; ++p) {
            bytes += static_cast<int64_t>(m_vpackindexsp[p].m_num) * sizeof(stCollisionTri);
        }
    }
    if (m_vptree != nullptr) {
        bytes += sizeof(CVPTree) + static_cast<int64_t>(m_vptree->m_numPrim) * sizeof(stVPPrim) +
                 static_cast<int64_t>(m_vptree->m_numNode) * sizeof(stVPNode);
    }
    bytes += static_cast<int64_t>(m_maxchild) * sizeof(CModelNode*);
    bytes += m_ik != nullptr ? sizeof(CIKJoint) : 0;
    bytes += static_cast<int64_t>(m_nummaterial) * sizeof(CMaterial);
    bytes += m_matrixhist != nullptr ? kPoseTableSize * sizeof(CMatrix) : 0;
    for (int32_t g = 0; g < kPlugSlots; ++g) {
        if (m_plugdata[g] != nullptr) {
            int32_t size = 0;
            // Each plug block begins with its size as a 32-bit number. Copying it out avoids
            // reading through a pointer of the wrong type.
            std::memcpy(&size, m_plugdata[g], sizeof(size));
            bytes += size;
        }
    }
    if (m_bone != nullptr) {
        bytes += sizeof(CBoneSet) +
                 (m_bone->m_block != nullptr ? CBoneSet::BlockBytes(m_bone->m_maxbone + CBoneSet::kSpare)
                                             : 0);
    }
    bytes += m_cdlo != nullptr ? 6144 : 0;
    bytes += (static_cast<int64_t>(m_numlist0) + m_numlist1 + m_numlist2) * sizeof(CModelNode*);
    bytes += m_glowkey != nullptr ? 24 : 0;
    if (withDynamic != 0) {
        if (m_meshpart != nullptr) {
            bytes += sizeof(CMeshPart) + static_cast<int64_t>(m_meshpart->m_count) * CMeshPart::kEntryBytes +
                     GetMeshBufferSize(m_meshpart);
        }
        bytes += static_cast<int64_t>(m_numanimat) * sizeof(CMatrix);
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            bytes += m_child[j]->CalcMemorySize(withDynamic);
        }
    }
    return bytes;
}

namespace {

using LevelCall = int (CTexMgr::*)(int32_t slot, int32_t level);

// One walk for both raising and clearing; `call` picks the texture manager method. Children come
// first, so the early return for a node without mesh or materials does not cut them off.
void ApplyTextureLevels(CModelNode* node, int32_t level, LevelCall call)
{
    for (int32_t j = 0; j < node->m_numchild; ++j) {
        if (node->m_child[j] != nullptr) {
            ApplyTextureLevels(node->m_child[j], level, call);
        }
    }
    CTexMgr* texMgr = CTexMgr::Instance();
    const CMeshPart* part = node->m_meshpart;
    if (texMgr == nullptr || part == nullptr || part->m_materialid == nullptr ||
        node->m_material == nullptr) {
        return;
    }
    for (int32_t e = 0; e < part->m_count; ++e) {
        const int32_t index = part->m_materialid[e];
        // Entries whose material index lies outside the node's table are skipped, since the names
        // below are read from that table.
        if (index < 0 || index >= node->m_nummaterial) {
            continue;
        }
        const CMaterial& material = node->m_material[index];
        // A texture is touched only if the material names one and the slot lies between 0 and
        // 9998. The second slot, m_tex2, goes with the name in m_tex3.
        if (material.m_tex1[0] != '\0' && part->m_tex[e] >= 0 && part->m_tex[e] <= 9998) {
            (texMgr->*call)(part->m_tex[e], level);
        }
        if (material.m_tex3[0] != '\0' && part->m_tex2[e] >= 0 && part->m_tex2[e] <= 9998) {
            (texMgr->*call)(part->m_tex2[e], level);
        }
    }
}

} // namespace

int CModelNode::RaiseTextureLevels(int32_t level)
{
    ApplyTextureLevels(this, level, &CTexMgr::RaiseLoadLevel);
    return 1;
}

int CModelNode::ClearTextureLevels(int32_t level)
{
    ApplyTextureLevels(this, level, &CTexMgr::ClearLoadLevel);
    return 1;
}

// Applies to every material whose whole name matches, by switching the hidden bit of the mesh
// entries that use it. The bits are kept in the mesh part, so other nodes using the same part see
// the change as well.
int CModelNode::ShowMaterial(const char* materialName, int32_t show, int32_t recursive)
{
    const CMeshPart* part = m_meshpart;
    for (int32_t i = 0; m_material != nullptr && i < m_nummaterial; ++i) {
        // A node without vertex packs is passed over, which includes one whose packs
        // BuildSplitIndexLists has released.
        if (std::strncmp(m_material[i].m_name, materialName, CMaterial::kTextBytes) != 0 ||
            m_vpack == nullptr || part == nullptr || part->m_matFlags == nullptr) {
            continue;
        }
        for (int32_t e = 0; e < part->m_count; ++e) {
            if (part->m_materialid[e] != i) {
                continue;
            }
            if (show != 0) {
                part->m_matFlags[e] &= ~CMaterial::kHidden;
            } else {
                part->m_matFlags[e] |= CMaterial::kHidden;
            }
        }
    }
    for (int32_t j = 0; recursive != 0 && j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->ShowMaterial(materialName, show, 1);
        }
    }
    return 1;
}

// Reads the next word from *position and leaves the position just behind it: " ab cd" from 0 gives
// "ab" and position 3. `output` needs 128 bytes. At the end of the text the result is an empty
// string and 0.
int ReadToken(char* output, const char* text, int32_t* position)
{
    auto isBlank = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
    int32_t at = *position;
    while (text[at] != '\0' && isBlank(text[at])) {
        ++at;
    }
    int32_t length = 0;
    while (text[at] != '\0' && !isBlank(text[at]) && length < 127) {
        output[length++] = text[at++];
    }
    output[length] = '\0';
    *position = at;
    // A word of 127 characters or more also gives 0. Its first 127 are already in `output`, and
    // the next call goes on with what remains.
    return length > 0 && length < 127 ? 1 : 0;
}
