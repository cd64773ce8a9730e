// Smaller model-library services: matrix animations released but for a
// list, FrameController plugs, default materials and list rebuilds that
// keep the nodes' static marks.
#include <cstring>
#include <vector>

#include "graphics/cmaterial.h"
#include "graphics/cmodelnode.h"
#include "graphics/frame_controller.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// Slot 0 is not in the list, which lets AddFrameControllerPlug return 0 for failure.
constexpr int32_t kControllerSlots[] = {6, 7};
// The bits RebuildNodeLists carries over a rebuild.
constexpr uint32_t kListFlagBits = CModelNode::kFlag2NeverStatic | CModelNode::kFlag2Static;

template <class Visit> void ForEachNode(CModelNode* node, const Visit& visit)
{
    visit(node);
    for (int32_t j = 0; j < node->m_numchild; ++j) {
        if (node->m_child[j] != nullptr) {
            ForEachNode(node->m_child[j], visit);
        }
    }
}

} // namespace

int CModelNode::ReleaseMatrixAnimeExcept(CModelNode* const* list, int32_t count)
{
    ForEachNode(this, [&](CModelNode* node) {
        for (int32_t i = 0; i < count; ++i) {
            if (list[i] == node) {
                // This leaves only the visit of the one node. The walk goes on into its children,
                // which lose their matrix animation unless they are listed too.
                return;
            }
        }
        node->ReleaseMatrixAnime();
    });
    return 1;
}

// Works in two modes: with no block in the slot it returns the size a plug needs, otherwise it
// sets up the block in place and returns 1. The slot pointer itself must not be null.
int InitFrameControllerPlug(uint8_t** slot)
{
    if (*slot == nullptr) {
        return static_cast<int>(sizeof(stFrameControllerPlug));
    }
    auto* plug = reinterpret_cast<stFrameControllerPlug*>(*slot);
    plug->m_controller.Init();
    plug->m_zero[0] = 0;
    plug->m_zero[1] = 0;
    return 1;
}

int32_t CModelNode::AddFrameControllerPlug()
{
    for (int32_t slot : kControllerSlots) {
        if (m_plugtype[slot] == stFrameControllerPlug::kPlugType && m_plugdata[slot] != nullptr) {
            return slot;
        }
        // A slot is free only when both its type and its data are empty, so plugs of other kinds
        // are left alone.
        if (m_plugtype[slot] != 0 || m_plugdata[slot] != nullptr) {
            continue;
        }
        stFrameControllerPlug* plug = NewFrameControllerPlug();
        if (plug == nullptr) {
            DebugPrint("CModelNode::AddFrameControllerPlug: no room in \"%s\"\n", m_name);
            return 0;
        }
        m_plugdata[slot] = reinterpret_cast<uint8_t*>(plug);
        // The data pointer must be stored first, since with an empty slot this call would only
        // report the size.
        InitFrameControllerPlug(&m_plugdata[slot]);
        m_plugtype[slot] = stFrameControllerPlug::kPlugType;
        return slot;
    }
    return 0;
}

// Returns 0 on success as well as on failure, so the result tells a caller nothing. The old list
// is freed only once the new one is ready, and a failure leaves it in use.
int CModelNode::CreateMaterials(int32_t n)
{
    if (n <= 0) {
        return 0;
    }
    // The product is formed in 64 bits so that a large n cannot overflow before it is compared
    // with the limit.
    const int64_t bytes = static_cast<int64_t>(n) * sizeof(CMaterial);
    auto* materials = bytes <= CPU::kMaxNewSize
                          ? static_cast<CMaterial*>(CPU::New(static_cast<int32_t>(bytes),
                                                             "m_material"))
                          : nullptr;
    // The count is stored in 16 bits: 65536 would be kept as 0, so anything above 65535 is refused
    // and its block freed.
    if (materials == nullptr || n > UINT16_MAX) {
        if (materials != nullptr) {
            CPU::Del(materials);
        }
        DebugPrint("CModelNode::CreateMaterials: no room for %d materials in \"%s\"\n", n, m_name);
        return 0;
    }
    std::memset(materials, 0, static_cast<size_t>(bytes));
    // After the clear, colour and alpha would be 0, so each material is set to full white and
    // opaque.
    for (int32_t i = 0; i < n; ++i) {
        CMaterial& m = materials[i];
        m.m_color[0] = m.m_color[1] = m.m_color[2] = 1.0f;
        m.m_alpha = 255;
    }
    if (m_material != nullptr) {
        CPU::Del(m_material);
    }
    m_material = materials;
    m_nummaterial = static_cast<uint16_t>(n);
    return 0;
}

// Counts this node too, so a leaf gives 1.
int32_t CModelNode::CountNodes() const
{
    int32_t count = 1;
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            count += m_child[j]->CountNodes();
        }
    }
    return count;
}

// The two marks are saved before BuildNodeLists and put back after it, whatever it did to them;
// the other m_flags2 bits keep the values the build gave them. Nodes are held by plain pointer, so
// none may be deleted during the build.
int CModelNode::RebuildNodeLists(CModelNode* owner, int32_t a, int32_t b, int32_t c)
{
    std::vector<CModelNode*> nodes;
    std::vector<uint32_t> bits;
    nodes.reserve(static_cast<size_t>(CountNodes()));
    bits.reserve(nodes.capacity());
    ForEachNode(this, [&](CModelNode* node) {
        nodes.push_back(node);
        bits.push_back(node->m_flags2 & kListFlagBits);
    });
    const int result = BuildNodeLists(owner, a, b, c);
    // Both vectors were filled in the same walk, so entry i of bits belongs to entry i of nodes.
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->m_flags2 = (nodes[i]->m_flags2 & ~kListFlagBits) | bits[i];
    }
    return result;
}
