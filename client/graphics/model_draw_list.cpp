/*
 * Collects model nodes during a frame's passes and draws them later, layer by layer.
 * AddModelDrawList records the node with its colours and the window state of that moment;
 * DrawModelDrawList goes through the entries in the order they were added and draws those of one
 * layer. Drawing does not empty the list, so the same entries can serve several passes until
 * ResetModelDrawList is called. All functions share one static list that holds node pointers, so a
 * node must stay alive until its last draw.
 */
#include "graphics/model_draw_list.h"

#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/node_draw_steps.h"
#include "platform/cdrawenv.h"
#include "platform/cwindow.h"

namespace {

constexpr int32_t kSlots = 128;
constexpr int32_t kLast = kSlots - 1;
// Indices stop at 127, so 255 cannot be mistaken for a real pair or record.
constexpr uint8_t kNone = 255;

struct stDrawListEntry {
    CModelNode* node;
    uint8_t layer;
    uint8_t glow;
    uint8_t reflect;
    uint8_t matrices;
    uint8_t record;
    CVector colour;
    CVector add;
    CVector bulgeCenter;
    float bulgeAmount;
};

struct stMatrixPair {
    CMatrix view;
    CMatrix projection;
};

struct stDrawList {
    stDrawListEntry entries[kSlots];
    stMatrixPair matrices[kSlots];
    CDrawEnv records[kSlots];
    int32_t numEntries = 0;
    int32_t numMatrices = 0;
    int32_t numRecords = 0;
};

stDrawList& List()
{
    static stDrawList list;
    return list;
}

void Advance(int32_t* counter)
{
    // The counter stops at 127. Later adds keep rewriting slot 127, which the draw loop, running
    // below the counter, does not reach; at most 127 entries are drawn.
    if (*counter < kLast) {
        ++*counter;
    }
}

void DrawEntry(CWindow& w, stDrawListEntry& entry, const CMatrix& view,
               const CMatrix& projection, CDrawEnv* env, int32_t savedRef, int32_t savedRef2)
{
    stDrawList& list = List();
    CModelNode& node = *entry.node;
    LoadNodeBones(node);
    const bool noDepthWrite = (node.m_flags & 0x800000) != 0;
    if (noDepthWrite) {
        w.SetGuState(9, 0, 0);
    }
    w.m_bulgeCenter = entry.bulgeCenter;
    w.m_bulgeAmount = entry.bulgeAmount;
    // A node's alpha reference of 0 means it has none: 64 is used as 64, while 0 takes the
    // window's saved value.
    w.m_drawThreshold[1] =
        static_cast<uint8_t>(node.m_alpharef != 0 ? node.m_alpharef : savedRef2);
    // Works on copies because ApplyNodeGlow may change both colours, and the entry may be drawn
    // again in another pass.
    CVector colour = entry.colour;
    CVector add = entry.add;
    ApplyNodeGlow(w, node, &colour, &add, savedRef);
    if (node.m_meshpart != nullptr) {
        // Type 2 is drawn as type 4 with the reflection flag, matrices and record caught when it
        // was added. A missing pair falls back to the pass's matrices, but a missing record stays
        // null and does not fall back to env. Other types use the current pass throughout.
        if (node.m_rendertype == 2) {
            const int32_t reflect = w.m_reflectPass;
            w.m_reflectPass = static_cast<int8_t>(entry.reflect);
            w.SetGuState(10, 2, 0);
            w.SetGuState(0, 0, 0);
            const bool own = entry.matrices != kNone;
            CDrawEnv* record = entry.record != kNone ? &list.records[entry.record] : nullptr;
            node.m_meshpart->Draw(node.m_world, own ? list.matrices[entry.matrices].view : view,
                                  own ? list.matrices[entry.matrices].projection : projection, 4,
                                  record, &colour, &add, -1, -1, 0, 0);
            w.m_reflectPass = reflect;
            w.SetGuState(10, 0, 0);
        } else {
            node.m_meshpart->Draw(node.m_world, view, projection, node.m_rendertype, env, &colour,
                                  &add, -1, -1, 0, 0);
        }
    }
    if (noDepthWrite) {
        w.SetGuState(9, 1, 0);
    }
}

} // namespace

int ResetModelDrawList()
{
    stDrawList& list = List();
    // Resetting the counters is enough, since entries beyond them are not read.
    list.numEntries = 0;
    list.numMatrices = 0;
    list.numRecords = 0;
    return 0;
}

int AddModelDrawList(CModelNode* node, const CDrawEnv* record, const CMatrix* view,
                     const CMatrix* projection, const CVector& colour, const CVector& add,
                     int32_t layer)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr || node == nullptr) {
        return 0;
    }
    stDrawList& list = List();
    stDrawListEntry& entry = list.entries[list.numEntries];
    entry.node = node;
    entry.layer = static_cast<uint8_t>(layer);
    // Remembers whether render target 1 was current, which decides if the entry takes part in the
    // glow pass.
    entry.glow = window->m_renderTargetNumber == 1 ? 1 : 0;
    entry.reflect = static_cast<uint8_t>(window->m_reflectPass);
    entry.matrices = kNone;
    entry.record = kNone;
    entry.colour = colour;
    entry.add = add;
    entry.bulgeCenter = window->m_bulgeCenter;
    entry.bulgeAmount = window->m_bulgeAmount;
    if (record != nullptr) {
        // The record is copied, so the caller may change or free its own afterwards.
        list.records[list.numRecords] = *record;
        entry.record = static_cast<uint8_t>(list.numRecords);
        Advance(&list.numRecords);
    }
    // Both matrices are needed; with just one, the entry is stored as having no pair.
    if (view != nullptr && projection != nullptr) {
        list.matrices[list.numMatrices] = {*view, *projection};
        entry.matrices = static_cast<uint8_t>(list.numMatrices);
        Advance(&list.numMatrices);
    }
    Advance(&list.numEntries);
    return 0;
}

int DrawModelDrawList(const CMatrix&, const CMatrix& view, const CMatrix& projection,
                      CDrawEnv* env, int32_t layer)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr || !ModelDrawOpen()) {
        return 0;
    }
    CWindow& w = *window;
    const bool glow = w.m_renderTargetNumber == 1;
    // DrawEntry overwrites the bulge and threshold values for each node, so they are saved once
    // here and restored after the loop.
    const CVector bulgeCenter = w.m_bulgeCenter;
    const float bulgeAmount = w.m_bulgeAmount;
    const uint8_t savedRef = w.m_drawThreshold[0];
    const uint8_t savedRef2 = w.m_drawThreshold[1];
    const int32_t fogOn = w.m_fogOn;
    if (glow) {
        // Fog is off for the whole glow pass and gets its old value back at the end.
        w.m_fogOn = 0;
    }
    stDrawList& list = List();
    for (int32_t i = 0; i < list.numEntries; ++i) {
        stDrawListEntry& entry = list.entries[i];
        // The layer is cut to a byte as it was when stored, so -1 matches an entry added with -1.
        // The glow pass skips entries added outside it; other passes draw both kinds.
        if (entry.layer != static_cast<uint8_t>(layer) || (glow && entry.glow == 0)) {
            continue;
        }
        DrawEntry(w, entry, view, projection, env, savedRef, savedRef2);
    }
    w.m_bulgeCenter = bulgeCenter;
    w.m_bulgeAmount = bulgeAmount;
    w.m_drawThreshold[0] = savedRef;
    w.m_drawThreshold[1] = savedRef2;
    if (glow) {
        w.m_fogOn = fogOn;
    }
    return 0;
}
