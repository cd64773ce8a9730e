#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/field/itc_file.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

// Loading a character's frames from its ".itc" container into the table.

namespace {

constexpr int32_t kMaskBytes = ItcHeader::kFrames / 8;
constexpr int32_t kUnreadFrameCount = ItcHeader::kPlaneFrames;

const char* FolderOf(int kind)
{
    switch (kind) {
    case 9:
        return "monster";
    case 8:
        return "apl";
    default:
        return "chr";
    }
}

bool Selected(const uint8_t* mask, int32_t frame)
{
    return mask == nullptr || (mask[frame / 8] >> (frame % 8) & 1) != 0;
}

// A frame to store and the entry it goes to.
struct stPlannedFrame {
    int32_t frame;
    int32_t entry;
};

// The frames a load stores: the selected frames are visited by bit, then by
// byte (0, 8, 16 ... 152, 1, 9 ...), each taking the next free entry, also
// those without data, whose entry stays free. `complete` is false when the
// free entries ran out.
struct stLoadPlan {
    stPlannedFrame frames[ItcHeader::kFrames];
    int32_t count = 0;
    bool complete = true;
};

stLoadPlan PlanFrames(const ItcHeader& header, const uint8_t* mask, const int32_t* freeEntries,
                      int32_t freeCount)
{
    stLoadPlan plan;
    int32_t taken = 0;
    for (int32_t bit = 0; bit < 8; ++bit) {
        for (int32_t byte = 0; byte < kMaskBytes; ++byte) {
            const int32_t frame = bit + 8 * byte;
            if (!Selected(mask, frame) || frame >= header.frameCount) {
                continue;
            }
            if (taken == freeCount) {
                plan.complete = false;
                return plan;
            }
            const int32_t entry = freeEntries[taken++];
            if (header.offset[frame] != 0) {
                plan.frames[plan.count++] = {frame, entry};
            }
        }
    }
    return plan;
}

bool ReadAt(CSafeFile& file, uint32_t offset, void* buffer, int32_t bytes)
{
    return file.Seek(offset, 0) == 0 && file.Read(buffer, 1, bytes) == bytes;
}

} // namespace

const char* CGlobal::GetChrTexName(int id)
{
    static char s_name[16];
    std::snprintf(s_name, sizeof(s_name), "ch%05x", static_cast<unsigned>(id) & 0xFFFFF);
    return s_name;
}

int CGlobal::IsChrTexLoaded(int id, int kind) const
{
    return m_ChrTex.HasCharacter(ChrTexTable::ChrKey(id, kind)) ? 1 : 0;
}

int CGlobal::LoadChrTex(int id, int kind, const uint8_t* mask, int quiet)
{
    char path[128];
    std::snprintf(path, sizeof(path), "%s/%s.itc", m_Window.MakeDataPath(FolderOf(kind)),
                  GetChrTexName(id));
    const uint32_t chrKey = ChrTexTable::ChrKey(id, kind);
    if (m_ChrTex.HasCharacter(chrKey)) {
        return 1;
    }
    if (quiet == 0 && m_Window.m_loadingCallback != nullptr) {
        m_Window.m_loadingCallback(nullptr, 0, 0);
    }
    int32_t freeEntries[ItcHeader::kFrames];
    int32_t freeCount = 0;
    for (int32_t e = 0; e < ChrTexTable::kEntries && freeCount < ItcHeader::kFrames; ++e) {
        if (m_ChrTex.m_key[e] == 0) {
            freeEntries[freeCount++] = e;
        }
    }
    // Nothing is read when the first selected frame lies past the frames a
    // container may have before its header is read.
    int32_t first = 0;
    while (first < ItcHeader::kFrames && !Selected(mask, first)) {
        ++first;
    }
    if (first >= kUnreadFrameCount) {
        return 1;
    }

    CPU::Print("LoadChrTex \"%s\"\n", path);
    // A name whose case differs from the stored file's is reported; the file
    // layer still finds it.
    if (!CDebug::FileExistsExact(path)) {
        DebugPrint("%s is not found.\n", path);
    }
    if (!CDebug::FileExists(path)) {
        return -1;
    }
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        return -1;
    }
    ItcHeader header;
    if (!ReadItcHeader(file, file.GetSize(), path, &header)) {
        return -1;
    }
    const stLoadPlan plan = PlanFrames(header, mask, freeEntries, freeCount);

    // All frames are read in one piece that begins with the lowest frame
    // stored, whose entry owns the block; a masked load gives each frame a
    // block of its own.
    uint32_t low = 0;
    uint32_t high = 0;
    int32_t owner = -1;
    for (int32_t i = 0; i < plan.count; ++i) {
        const int32_t frame = plan.frames[i].frame;
        if (owner < 0 || header.offset[frame] < low) {
            low = header.offset[frame];
            owner = i;
        }
        if (header.offset[frame] + header.size[frame] > high) {
            high = header.offset[frame] + header.size[frame];
        }
    }
    uint8_t* block = nullptr;
    if (mask == nullptr && plan.count > 0) {
        uint8_t** handle = &m_ChrTex.m_data[plan.frames[owner].entry];
        const auto bytes = static_cast<int32_t>(high - low);
        if (CPU::NewMovable(handle, bytes, "texitc") == nullptr) {
            DebugPrint("LoadChrTex: no room for the %d bytes of \"%s\"\n", bytes, path);
            return -1;
        }
        block = *handle;
        if (!ReadAt(file, low, block, bytes)) {
            DebugPrint("LoadChrTex: \"%s\" could not be read, refused\n", path);
            CPU::DelMovable(block);
            *handle = nullptr;
            return -1;
        }
    }
    for (int32_t i = 0; i < plan.count; ++i) {
        const int32_t frame = plan.frames[i].frame;
        const int32_t e = plan.frames[i].entry;
        const uint32_t offset = header.offset[frame];
        const auto size = static_cast<int32_t>(header.size[frame]);
        if (block != nullptr) {
            m_ChrTex.m_ownsData[e] = i == owner ? 1 : 0;
            if (i != owner) {
                CPU::AttachMovable(&m_ChrTex.m_data[e], block, static_cast<int32_t>(offset - low),
                                   0);
            }
        } else {
            if (CPU::NewMovable(&m_ChrTex.m_data[e], size, "texitc") == nullptr ||
                !ReadAt(file, offset, m_ChrTex.m_data[e], size)) {
                DebugPrint("LoadChrTex: frame %d of \"%s\" could not be read\n", frame, path);
                CPU::DelMovable(m_ChrTex.m_data[e]);
                m_ChrTex.m_data[e] = nullptr;
                return -1;
            }
            m_ChrTex.m_ownsData[e] = 1;
        }
        m_ChrTex.m_size[e] = size;
        m_ChrTex.m_key[e] = ChrTexTable::FrameKey(id, kind, frame);
        header.FrameParams(frame, m_ChrTex.m_param[e]);
        m_ChrTex.m_cacheSlot[e] = -1;
    }
    if (header.paletteBytes > 0) {
        CPaletteMgr& palettes = m_TexMgr.m_paletteMgr;
        const int32_t palette =
            palettes.CreateFromMemory(path, header.palette, header.paletteBytes);
        if (palette >= 0) {
            palettes.SetGroup(palette, 1);
        } else {
            DebugPrint("LoadChrTex: the palette of \"%s\" was not kept\n", path);
        }
    }
    file.Close();
    return plan.complete ? 1 : -1;
}
