/*
 * Bakes the two vertex colours of a map and its placed objects into one packed file. BurnMapLight
 * updates the model trees with the current camera, then fills a single buffer: a table of 65
 * little-endian offsets, followed by the colour bytes. BurnModelLight appends one model at a time
 * through a cursor that BurnMapLight carries from the map to each object in turn. Only the used
 * front of the buffer is compressed and written under the user path.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/cmapmodel.h"
#include "game/main/field/ops_info.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "platform/cbufpool.h"
#include "platform/ctexmgr_link.h"
#include "platform/cvertex.h"
#include "platform/cwindow.h"
#include "host/fs/host_path.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"
#include "system/packed_block.h"

namespace {

// Three bytes of the first colour, then three of the second, for each index rather than each
// vertex.
constexpr int32_t kBytesPerIndex = 6;
// The offset table: the map, then up to 64 objects.
constexpr int32_t kBakedObjects = 64;
// 4 bytes for each of 65 entries, 260 in all; offsets in the table count from its own start.
constexpr uint32_t kTableBytes = 4 * (1 + kBakedObjects);
constexpr uint32_t kDataBytes = 8 * 1024 * 1024;

using BakeClock = std::chrono::steady_clock;

void LogSpan(const char* what, BakeClock::time_point from, BakeClock::time_point to)
{
    const auto ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
    // Minutes wrap at 60 and hours are not shown: 125250 ms prints as 02:05:250.
    DebugPrint("---- time [BurnMapLight - %s] %02d:%02d:%03d\n", what, ms / 60000 % 60,
               ms / 1000 % 60, ms % 1000);
}

// The packed block (stream length, then the LZ stream) of `size` bytes,
// written aside and renamed into place under the user folder.
bool WritePackedFile(const char* path, const uint8_t* data, uint32_t size)
{
    const PackedStream packed(data, size, "vcp");
    if (!packed.IsValid()) {
        return false;
    }
    std::vector<uint8_t> file(4 + static_cast<size_t>(packed.GetLength()));
    WriteLE32(file.data(), packed.GetLength());
    std::memcpy(file.data() + 4, packed.GetData(), packed.GetLength());
    const std::string target = path;
    const size_t slash = target.find_last_of('/');
    if (slash != std::string::npos && !HostMakeDirs(target.substr(0, slash))) {
        return false;
    }
    return HostWriteFileAtomic(target, file.data(), file.size());
}

uint8_t ColourByte(float value, float scale)
{
    // Clamping comes first, so the cast cannot leave the byte range. The fraction is cut off: 0.5
    // at scale 127 gives 63, and 1.0 at scale 128 gives 128.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * scale);
}

// Whether `node` comes earlier in the first `count` entries of `list`.
bool ListedBefore(CModelNode* const* list, int32_t count, const CModelNode* node)
{
    return std::find(list, list + count, node) != list + count;
}

} // namespace

// Appends the model's colours at the cursor and moves it past them. The result is 0 only when the
// buffer is too small, and the cursor is then back where it began. A missing model, node list or
// buffer pool gives 1 with the cursor unmoved, so 1 does not prove that bytes were written.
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
        // A node listed twice is baked once, at its first entry. A reader of the data has to walk
        // the list by the same rule, and skip the same empty parts, to stay in step.
        if (node == nullptr || ListedBefore(model->m_list1, i, node)) {
            continue;
        }
        const CMeshPart* part = node->m_meshpart;
        if (part == nullptr || part->m_buffer < 0 || part->m_numIndex <= 0 ||
            part->m_numVertex <= 0) {
            continue;
        }
        // Dividing the room left keeps the test free of a large product: 100 bytes left hold 16
        // indices. It runs before any byte of this node is written.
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
            // The node's span is still stepped over, so the nodes after it stay where their index
            // counts put them: 36 indices move the output on by 216 bytes.
            out += static_cast<ptrdiff_t>(kBytesPerIndex) * part->m_numIndex;
            continue;
        }
        static const CVertex kBlank{};
        // Colours are spread out by index, so a vertex shared by several triangles is written
        // several times. An index past the vertex array takes the blank vertex, which avoids an
        // out-of-range read and still writes its six bytes.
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

// Returns 1 only when the file was written. A model that does not fit is left out with offset 0
// and does not stop the rest.
int CGlobal::BurnMapLight(CMapModel* map, const char* path)
{
    const BakeClock::time_point t0 = BakeClock::now();
    const CMatrix viewProjection = m_Camera.m_mView.Multiply(m_Camera.m_mProjection);
    if (map->m_pRoot != nullptr) {
        map->UpdateTree(m_mIdentity, &viewProjection, &m_Camera.m_mView, map->m_fMapClock,
                        nullptr, 0);
    }
    const BakeClock::time_point t1 = BakeClock::now();

    // The objects' world matrices are those the last map update built.
    const OPSInfo& ops = map->m_OPS;
    const int objects = ops.m_pObject != nullptr ? ops.m_nObject : 0;
    for (int j = 0; j < objects; ++j) {
        stObject& object = ops.m_pObject[j];
        if (object.m_pModel != nullptr) {
            object.m_pModel->UpdateTree(object.m_mWorld, &viewProjection, &m_Camera.m_mView,
                                        object.m_fFrame, nullptr, 0);
        }
    }

    // The nothrow form gives null instead of an exception, which the next test relies on. The
    // trailing parentheses zero the buffer, so table entries for objects that do not exist read as
    // 0.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kTableBytes + kDataBytes]());
    if (buffer == nullptr) {
        DebugPrint("BurnMapLight: no room for the colour buffer, %s not written\n", path);
        return 0;
    }
    uint8_t* const table = buffer.get();
    const uint8_t* const end = table + kTableBytes + kDataBytes;
    uint8_t* cursor = table + kTableBytes;
    // The map's colours start right behind the table, at offset 260. No real offset can be 0,
    // which leaves 0 free to mean not baked.
    WriteLE32(table, kTableBytes);
    if (BurnModelLight(&cursor, end, map) == 0) {
        WriteLE32(table, 0);
    }
    if (objects > kBakedObjects) {
        DebugPrint("BurnMapLight: %d objects, those past %d are not baked\n", objects,
                   kBakedObjects);
    }
    // Entry 0 is the map, so object j uses entry j + 1: object 0 is at byte 4. Objects past the
    // limit have no entry.
    for (int j = 0; j < std::min(objects, kBakedObjects); ++j) {
        CModelNode* model = ops.m_pObject[j].m_pModel;
        uint32_t offset = 0;
        if (model != nullptr) {
            // The start has to be noted before the call, because BurnModelLight moves the cursor.
            const uint8_t* at = cursor;
            if (BurnModelLight(&cursor, end, model) != 0) {
                offset = static_cast<uint32_t>(at - table);
            }
        }
        WriteLE32(table + 4 * (j + 1), offset);
    }

    const std::string target = m_Window.GetUserPath(path);
    // The length runs from the table to the cursor, so the unused rest of the 8 MB data area is
    // not packed.
    const bool written = WritePackedFile(target.c_str(), table, static_cast<uint32_t>(cursor - table));
    if (!written) {
        DebugPrint("BurnMapLight: %s could not be written\n", target.c_str());
    }
    buffer.reset();
    const BakeClock::time_point t2 = BakeClock::now();
    // Both spans start at t0: the second includes the map's tree update as well as the objects,
    // the baking and the writing.
    LogSpan("map", t0, t1);
    LogSpan("obj", t0, t2);
    return written ? 1 : 0;
}
