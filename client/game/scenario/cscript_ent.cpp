/*
 * Loads a map's .ent file into the script's exit table and the camera's preset nodes, and hands
 * out exit records by index. LoadEN2 reads the file into the shared pack buffer, checks both
 * record counts against the bytes that were read, and then releases the old table and converts the
 * records in place of it. A file that fails to open, read or check leaves the earlier table and
 * node count as they were. The exit count and the camera's node count are reset together, since
 * both come from the same file.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/camera_node_preset.h"
#include "game/scenario/cscript.h"
#include "game/scenario/stentry.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_system.h"
#include "system/le_bytes.h"

// The map's entry file, little-endian: N, the number of bytes that follow;
// then the exit count E, E exit records of 68 bytes, the camera-preset count
// C and C presets of 60 bytes.
namespace {

// FillExit takes nothing from the first 16 bytes of a record, the 4 at 0x2C or the 4 at 0x40.
constexpr uint32_t kExitBytes = 68;
constexpr uint32_t kPresetBytes = 60;
constexpr float kDegree = 0.0174533f;

void ReadFloats(const uint8_t* p, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        out[i] = ReadLEFloat(p + 4 * i);
    }
}

// Where the records of a checked file lie in its N bytes.
struct EntLayout {
    uint32_t exits = 0;
    uint32_t presets = 0;
    const uint8_t* exit = nullptr;
    const uint8_t* preset = nullptr;
};

// Checks the counts and records against the N bytes; false (logged) when a
// count or its records reach past them.
bool CheckEntBody(const uint8_t* body, uint32_t n, const char* path, EntLayout* out)
{
    if (n < 4) {
        DebugPrint("LoadEN2: \"%s\" holds %u bytes, no exit count\n", path, n);
        return false;
    }
    // The counts are widened to 64 bits so that the products cannot wrap. In 32 bits, 63161284
    // exits of 68 bytes would come to 16 and pass the test below.
    const uint64_t exits = ReadLE32(body);
    const uint64_t presetAt = 4 + exits * kExitBytes;
    // The preset count's own 4 bytes must fit as well, so a map without presets still stores a
    // zero. With 2 exits the count lies at 4 + 136 = 140 and n must be at least 144.
    if (presetAt + 4 > n) {
        DebugPrint("LoadEN2: \"%s\": %llu exits reach past its %u bytes\n", path,
                   static_cast<unsigned long long>(exits), n);
        return false;
    }
    const uint64_t presets = ReadLE32(body + presetAt);
    if (presetAt + 4 + presets * kPresetBytes > n) {
        DebugPrint("LoadEN2: \"%s\": %llu camera presets reach past its %u bytes\n", path,
                   static_cast<unsigned long long>(presets), n);
        return false;
    }
    out->exits = static_cast<uint32_t>(exits);
    out->presets = static_cast<uint32_t>(presets);
    out->exit = body + 4;
    out->preset = body + presetAt + 4;
    return true;
}

// Reads N and the N bytes of the file into the pack buffer; false (logged)
// when N reaches past the file or the buffer.
bool ReadEntFile(CSafeFile& file, const char* path, uint8_t* buffer, uint32_t* n)
{
    const int32_t size = file.GetSize();
    uint8_t head[4];
    if (size < 4 || file.Read(head, 1, 4) != 4) {
        DebugPrint("LoadEN2: \"%s\" is too short for its byte count\n", path);
        return false;
    }
    *n = ReadLE32(head);
    // The size is at least 4 here, so the cast of size - 4 cannot turn a negative number into a
    // huge limit. Bytes after the first N are ignored.
    if (*n > static_cast<uint32_t>(size - 4) || *n > static_cast<uint32_t>(kMaxPackBuffSize)) {
        DebugPrint("LoadEN2: \"%s\" gives %u bytes, the file holds %d and the buffer %d\n", path,
                   *n, size - 4, kMaxPackBuffSize);
        return false;
    }
    // N = 0 passes here without a read; CheckEntBody then refuses it for want of an exit count.
    if (*n > 0 && file.Read(buffer, 1, static_cast<int32_t>(*n)) != static_cast<int32_t>(*n)) {
        DebugPrint("LoadEN2: \"%s\" could not be read whole\n", path);
        return false;
    }
    return true;
}

void FillExit(const uint8_t* r, STEntry* e)
{
    ReadFloats(r + 0x10, e->m_afPos, 4);
    float size[3];
    ReadFloats(r + 0x20, size, 3);
    e->m_fHeight = size[2];
    e->m_nTargetFile = static_cast<int32_t>(ReadLE32(r + 0x30));
    e->m_wAngle = ReadLE16(r + 0x34);
    e->m_wChange = ReadLE16(r + 0x36);
    e->m_wFlags = ReadLE16(r + 0x38);
    e->m_wNorth = ReadLE16(r + 0x3A);
    e->m_wTargetEntry = ReadLE16(r + 0x3C);
    e->m_wPlace = ReadLE16(r + 0x3E);
    const float halfX = size[0] * 0.5f;
    const float halfY = size[1] * 0.5f;
    const bool cylinder = (e->m_wFlags & STEntry::kCylinder) != 0;
    // The squared radius of the circle around the footprint, seen from above. A box of 4 by 6
    // gives 2 * 2 + 3 * 3 = 13, a cylinder 4 wide gives 4.
    e->m_fRadius2 = cylinder ? halfX * halfX : halfX * halfX + halfY * halfY;
    // A cylinder uses its first size for both ground axes, so the second has no effect on it.
    const CMatrix scale = MakeScaleMatrix(size[0], cylinder ? size[0] : size[1], size[2]);
    CMatrix boxToWorld = scale.Multiply(MakeRotateZMatrix(e->m_wAngle * kDegree));
    boxToWorld.SetTranslation(CVector(e->m_afPos[0], e->m_afPos[1], e->m_afPos[2]));
    // Built from box to world and then inverted, so that the stored matrix takes a world point
    // into the box's own units. ReinitEntry inverts it again to get back to the world.
    e->m_mWorldToBox = MatrixInverse(boxToWorld);
}

void FillPreset(const uint8_t* r, CameraNodePreset* p)
{
    ReadFloats(r + 0, p->m_afTarget, 4);
    ReadFloats(r + 16, p->m_afBase, 4);
    ReadFloats(r + 32, p->m_afAngle, 4);
    p->m_fDistance = ReadLEFloat(r + 48);
    p->m_fFov = ReadLEFloat(r + 52);
    p->m_wFlags = ReadLE16(r + 56);
    p->m_wBlendTime = ReadLE16(r + 58);
}

} // namespace

void CScript::LoadEN2(const char* map)
{
    char relative[kPathBytes];
    std::snprintf(relative, sizeof(relative), "%s/%s.ent", "ent", map != nullptr ? map : "");
    char path[kPathBytes];
    NormalizePath(path, g_pGlobal->m_Window.MakeDataPath(relative));
    DebugPrint("LoadEN2 %s\n", path);

    // Held to the end of the function, because the layout's record pointers lead into the pack
    // buffer until the last preset is converted.
    FileLockHold bufferHold(1);
    uint8_t* buffer = GetMaxPackBuff();
    CSafeFile file;
    uint32_t n = 0;
    EntLayout layout;
    // The order matters: the file is read only when it is open and the buffer exists, and the body
    // is checked only once n and the bytes are there.
    if (file.Open(path, "rb") == 0 || buffer == nullptr || !ReadEntFile(file, path, buffer, &n) ||
        !CheckEntBody(buffer, n, path, &layout)) {
        DebugPrint("Miss!!!!!!\n");
        return;
    }
    file.Close();

    ReleaseEntryTable();
    // Room for at least one entry is requested, so a map with no exits does not ask for zero
    // bytes.
    const int32_t bytes =
        static_cast<int32_t>(std::max<uint32_t>(layout.exits, 1) * sizeof(STEntry));
    if (CPU::NewMovable(&m_pEntryTable, bytes, "STEntry") == nullptr) {
        DebugPrint("LoadEN2: no room for %u exits, the map has none\n", layout.exits);
    } else {
        // Fields that FillExit does not set stay zero.
        std::memset(static_cast<void*>(m_pEntryTable), 0, static_cast<size_t>(bytes));
        for (uint32_t i = 0; i < layout.exits; ++i) {
            FillExit(layout.exit + i * kExitBytes, &m_pEntryTable[i]);
        }
        m_wEntryNum = static_cast<uint16_t>(layout.exits);
    }

    CCamera& camera = g_pGlobal->m_Camera;
    uint32_t presets = layout.presets;
    if (presets > kCameraNodePresets) {
        DebugPrint("LoadEN2: %u camera presets, the %u past %d are left out\n", presets,
                   presets - kCameraNodePresets, kCameraNodePresets);
        presets = kCameraNodePresets;
    }
    // Without a preset array the node count becomes 0 and the loop below does not run.
    if (camera.m_pPresets == nullptr) {
        presets = 0;
    }
    for (uint32_t i = 0; i < presets; ++i) {
        FillPreset(layout.preset + i * kPresetBytes, &camera.m_pPresets[i]);
    }
    camera.m_nNodeCount = static_cast<uint8_t>(presets);
}

void CScript::ReleaseEntryTable()
{
    if (m_pEntryTable != nullptr) {
        CPU::DelMovable(m_pEntryTable);
        m_pEntryTable = nullptr;
    }
    m_wEntryNum = 0;
    g_pGlobal->m_Camera.m_nNodeCount = 0;
}

// The pointer leads into the table itself, so it must not be kept past ReleaseEntryTable or the
// next load. A missing table or an index outside the count gives null.
const STEntry* CScript::GetExitRecord(int n) const
{
    if (m_pEntryTable == nullptr || n < 0 || n >= m_wEntryNum) {
        return nullptr;
    }
    return &m_pEntryTable[n];
}
