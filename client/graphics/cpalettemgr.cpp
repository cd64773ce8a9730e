/*
 * Keeps palettes in a fixed set of slots, shared by file base name and counted by reference. Load
 * and CreateFromMemory first look for an existing entry, then check the data and let Store copy it
 * into a free slot. A non-empty name is what marks a slot as taken, so Store writes it last and
 * Clear blanks it. Pinned palettes withstand every kind of release and go only through Clear or
 * ClearAll.
 */
#include "graphics/cpalettemgr.h"

#include <cstring>

#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// The count word plus the largest allowed number of four-byte entries. Load reads no more than
// this, so extra bytes at a file's end are ignored.
constexpr int32_t kFileBytes = 4 + CPaletteMgr::kMaxEntries * 4;

// The count word of ".iro" bytes, -1 when it is outside 0 to 256 or more
// entries are stated than `size` bytes hold.
int32_t CheckedCount(const uint8_t* data, int32_t size, const char* name)
{
    if (size < 4) {
        DebugPrint("Palette \"%s\": %d bytes, no entry count\n", name, size);
        return -1;
    }
    const int32_t count = static_cast<int32_t>(ReadLE32(data));
    // The range is checked before the multiplication, which therefore cannot overflow. A count of
    // 16 needs 4 + 64 = 68 bytes, so 67 bytes are refused.
    if (count < 0 || count > CPaletteMgr::kMaxEntries || 4 + count * 4 > size) {
        DebugPrint("Palette \"%s\": count %d refused (%d bytes)\n", name, count, size);
        return -1;
    }
    return count;
}

} // namespace

void CPaletteMgr::Init()
{
    // Overwrites the pointers without freeing them, so this is for a manager that holds no
    // palettes; ClearAll is the one that frees.
    for (int32_t i = 0; i < kPalettes; ++i) {
        m_entries[i] = nullptr;
        m_refcount[i] = 0;
        m_name[i][0] = '\0';
        m_group[i] = kNoGroup;
    }
}

void CPaletteMgr::ClearAll()
{
    for (int32_t i = 0; i < kPalettes; ++i) {
        Clear(i);
    }
}

void CPaletteMgr::Clear(int32_t index)
{
    if (index < 0 || index >= kPalettes) {
        return;
    }
    if (m_entries[index] != nullptr) {
        CPU::DelMovable(m_entries[index]);
    }
    m_entries[index] = nullptr;
    m_refcount[index] = 0;
    m_group[index] = kNoGroup;
    m_name[index][0] = '\0';
}

// Builds the lookup key: the base name without folder and extension, in lower case, so
// "Pal/Hero.IRO" gives "hero". Files of one name in different folders therefore share a palette. A
// null or empty path is returned as it is, which callers use to detect it; a name that is too long
// leaves the key empty.
const char* CPaletteMgr::MakeKey(char* out, const char* path)
{
    out[0] = '\0';
    if (path == nullptr || path[0] == '\0') {
        return path;
    }
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            base = p + 1;
        }
    }
    // Searching from the base name keeps dots in folder names out of it. Only the last extension
    // goes, so "a.b.iro" keeps "a.b".
    const char* dot = std::strrchr(base, '.');
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - base) : std::strlen(base);
    if (length >= static_cast<size_t>(kNameBytes)) {
        DebugPrint("palettem name too longer \"%.*s\"\n", static_cast<int>(length), base);
        return out;
    }
    for (size_t i = 0; i < length; ++i) {
        const char c = base[i];
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[length] = '\0';
    return out;
}

int32_t CPaletteMgr::Find(const char* path) const
{
    char key[kNameBytes];
    MakeKey(key, path);
    // Free slots have an empty name, so an empty key would match the first of them.
    if (key[0] == '\0') {
        return -1;
    }
    for (int32_t i = 0; i < kPalettes; ++i) {
        if (std::strncmp(m_name[i], key, kNameBytes) == 0) {
            return i;
        }
    }
    return -1;
}

int32_t CPaletteMgr::FindFree()
{
    for (int32_t i = 0; i < kPalettes; ++i) {
        // The slot is not claimed here: it stays free until Store writes the name, so a load that
        // fails later has nothing to undo.
        if (m_name[i][0] == '\0') {
            m_refcount[i] = 0;
            m_entries[i] = nullptr;
            return i;
        }
    }
    return -1;
}

int32_t CPaletteMgr::Store(int32_t index, const char* key, const uint8_t* data, int32_t count)
{
    // The allocator gets the address of the slot's pointer and fills it; nothing else in this
    // function sets m_entries.
    uint8_t* block = CPU::NewMovable(&m_entries[index], 4 + count * 4, "palettem");
    if (block == nullptr) {
        DebugPrint("Palette \"%s\": no room for %d entries\n", key, count);
        return -1;
    }
    WriteLE32(block, static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* from = data + 4 + i * 4;
        uint8_t* to = block + 4 + i * 4;
        // The first and third bytes change places and the fourth stays, so 10 20 30 40 is stored
        // as 30 20 10 40.
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = from[3];
    }
    m_refcount[index] = 1;
    m_group[index] = kNoGroup;
    // Copies the full name field, so key must point to a buffer of kNameBytes, not just to a short
    // string.
    std::memcpy(m_name[index], key, kNameBytes);
    return index;
}

int32_t CPaletteMgr::Load(const char* path)
{
    int32_t index = Find(path);
    if (index >= 0) {
        // kPinned is a special count value, and adding to it would lose the pin. A palette found
        // by name is returned without opening the file.
        if (m_refcount[index] != kPinned) {
            ++m_refcount[index];
        }
        return index;
    }
    char key[kNameBytes];
    if (MakeKey(key, path) == path || key[0] == '\0') {
        return -1;
    }
    index = FindFree();
    if (index < 0) {
        return -1;
    }
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        DebugPrint("Palette \"%s\" cannot load\n", path);
        return -1;
    }
    uint8_t bytes[kFileBytes];
    const int32_t size = file.Read(bytes, 1, kFileBytes);
    file.Close();
    const int32_t count = CheckedCount(bytes, size, path);
    return count < 0 ? -1 : Store(index, key, bytes, count);
}

int32_t CPaletteMgr::CreateFromMemory(const char* name, const void* data, int32_t size)
{
    int32_t index = Find(name);
    if (index >= 0) {
        // As in Load, an existing name wins: the new data is neither checked nor copied.
        if (m_refcount[index] != kPinned) {
            ++m_refcount[index];
        }
        return index;
    }
    char key[kNameBytes];
    if (data == nullptr || MakeKey(key, name) == name || key[0] == '\0') {
        return -1;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    const int32_t count = CheckedCount(bytes, size, name);
    if (count < 0) {
        return -1;
    }
    index = FindFree();
    return index < 0 ? -1 : Store(index, key, bytes, count);
}

void CPaletteMgr::Release(int32_t index, int32_t force)
{
    if (index < 0 || index >= kPalettes || m_refcount[index] == kPinned) {
        return;
    }
    // Only the low byte of force counts, so 0x100 is not a forced release. Without force, a count
    // of 3 drops to 2, while 1 or 0 empties the slot.
    if ((force & 0xFF) != 0 || m_refcount[index] < 2) {
        Clear(index);
    } else {
        --m_refcount[index];
    }
}

void CPaletteMgr::ReleaseAll()
{
    for (int32_t i = 0; i < kPalettes; ++i) {
        Release(i, 1);
    }
}

void CPaletteMgr::Pin(int32_t index)
{
    if (Live(index)) {
        // The reference count is overwritten, so the number of earlier users is lost.
        m_refcount[index] = kPinned;
    }
}

int32_t CPaletteMgr::GetCount(int32_t index) const
{
    if (!Live(index) || m_entries[index] == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(ReadLE32(m_entries[index]));
}

int32_t CPaletteMgr::GetEntries(void* out, int32_t index) const
{
    const int32_t count = GetCount(index);
    // With a null out the caller still gets the count and can size a buffer of count * 4 bytes
    // before asking again.
    if (count > 0 && out != nullptr) {
        std::memcpy(out, m_entries[index] + 4, static_cast<size_t>(count) * 4);
    }
    return count;
}

void CPaletteMgr::SetGroup(int32_t index, uint8_t group)
{
    if (Live(index)) {
        m_group[index] = group;
    }
}

void CPaletteMgr::ReleaseGroup(uint8_t group, int32_t force)
{
    for (int32_t i = 0; i < kPalettes; ++i) {
        // Without force each member loses one reference, and those still in use stay in the group.
        // Passing kNoGroup reaches the palettes that have no group.
        if (m_group[i] == group) {
            Release(i, force);
        }
    }
}

void CPaletteMgr::RenameGroup(uint8_t from, uint8_t to)
{
    for (int32_t i = 0; i < kPalettes; ++i) {
        // If the target group already has members, the two groups merge and cannot be told apart
        // afterwards.
        if (m_group[i] == from) {
            m_group[i] = to;
        }
    }
}
