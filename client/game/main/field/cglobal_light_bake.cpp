#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/main/cglobal.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "platform/cbufpool.h"
#include "platform/ctexmgr_link.h"
#include "platform/cvertex.h"
#include "platform/cwindow.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kBytesPerIndex = 6;

uint8_t ColourByte(float value, float scale)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * scale);
}

// Whether `node` comes earlier in the first `count` entries of `list`.
bool ListedBefore(CModelNode* const* list, int32_t count, const CModelNode* node)
{
    return std::find(list, list + count, node) != list + count;
}

} // namespace

int CGlobal::BurnModelLight(uint8_t** cursor, const uint8_t* end, CModelNode* model)
{
    CWindow* window = CWindow::Device();
    CBufPool* pool = window != nullptr && window->GetTexMgr() != nullptr
                         ? window->GetTexMgr()->BufPool()
                         : nullptr;
    if (model == nullptr || pool == nullptr || model->m_list1 == nullptr) {
        return 1;
    }
    uint8_t* const begin = *cursor;
    uint8_t* out = begin;
    std::vector<CVertex> vertices;
    std::vector<uint16_t> indices;
    for (int32_t i = 0; i < model->m_numlist1; ++i) {
        CModelNode* node = model->m_list1[i];
        if (node == nullptr || ListedBefore(model->m_list1, i, node)) {
            continue;
        }
        const CMeshPart* part = node->m_meshpart;
        if (part == nullptr || part->m_buffer < 0 || part->m_numIndex <= 0 ||
            part->m_numVertex <= 0) {
            continue;
        }
        if ((end - out) / kBytesPerIndex < part->m_numIndex) {
            DebugPrint("BurnModelLight: %s: %d indices of node %s pass the end of the buffer, "
                       "the model is not baked\n",
                       model->m_name, part->m_numIndex, node->m_name);
            *cursor = begin;
            return 0;
        }
        vertices.assign(static_cast<size_t>(part->m_numVertex), CVertex{});
        indices.assign(static_cast<size_t>(part->m_numIndex), 0);
        if (pool->Read(part->m_buffer, vertices.data(),
                       static_cast<int32_t>(vertices.size() * sizeof(CVertex)), indices.data(),
                       static_cast<int32_t>(indices.size() * sizeof(uint16_t))) == 0) {
            DebugPrint("BurnModelLight: %s: the buffers of node %s cannot be read, its colours "
                       "are left 0\n",
                       model->m_name, node->m_name);
            out += static_cast<ptrdiff_t>(kBytesPerIndex) * part->m_numIndex;
            continue;
        }
        static const CVertex kBlank{};
        for (uint16_t index : indices) {
            const CVertex& v = index < vertices.size() ? vertices[index] : kBlank;
            *out++ = ColourByte(v.m_color.x, 128.0f);
            *out++ = ColourByte(v.m_color.y, 128.0f);
            *out++ = ColourByte(v.m_color.z, 128.0f);
            *out++ = ColourByte(v.m_color2.x, 127.0f);
            *out++ = ColourByte(v.m_color2.y, 127.0f);
            *out++ = ColourByte(v.m_color2.z, 127.0f);
        }
    }
    *cursor = out;
    return 1;
}
