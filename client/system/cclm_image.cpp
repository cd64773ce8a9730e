/*
 * Keeps the table of registered packs and loads, searches and frees their images. An image is
 * either a whole pack in one arena block or a stDirImage, which holds the directory and reads
 * entry data through an open file. LoadCCLm, LoadCCLmDir and OpenNestedCCLm create images, SetCCLm
 * puts one in a slot and indexes its names, FindCCLmEntry searches the slots in number order, and
 * DeleteCCLm frees the image. Slots, indexes and the list of directory images are shared state; a
 * slot's use count keeps SetCCLm and DeleteCCLm from dropping its image.
 */
#include "system/cclm_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_names.h"
#include "system/file_system.h"
#include "system/le_bytes.h"

namespace {

// The tags label the block, but nothing here decides by them: AsDirImage goes by address.
constexpr char kDirTag[16] = "CCLM_VER_DR    ";
constexpr char kNestedTag[16] = "CCLM_VER_DR_DR ";

// A directory-only or nested image. Its header and directory follow it in
// the same block.
struct stDirImage {
    char tag[16];
    CSafeFile file;    // the pack's open file (directory-only images)
    CSafeFile* reader; // what entries are read through: `file`, or the outer image's reader
    int64_t base;      // where the pack begins in the reader's file
    int32_t outerSlot; // nested: the slot of the outer image; else -1
    uint32_t packSize; // bytes of the pack
};

// Rounded up to a multiple of 16, so the directory starts at an aligned offset: a structure of 100
// bytes would give 112.
constexpr size_t kDirImageHeader = (sizeof(stDirImage) + 15) & ~static_cast<size_t>(15);

uint8_t* DirectoryOf(stDirImage* image)
{
    return reinterpret_cast<uint8_t*>(image) + kDirImageHeader;
}

struct stCCLmSlot {
    const uint8_t* wholeDir;   // header of a registered whole pack
    const uint8_t* dirOnlyDir; // header of a registered directory-only or nested image
    int32_t count;
    // Searches in progress, entries kept in use by callers and open nested images. Above zero, the
    // slot cannot take another image or be emptied by SetCCLm.
    int32_t useCount;
    // The pointer as the caller passed it. DeleteCCLm compares it to find the slots that hold an
    // image.
    CCLmImage* image;
};

stCCLmSlot g_slots[kCCLmSlots];

// Per slot, an open-addressed table of entry numbers by name hash (-1 empty),
// so a search does not compare the key with every entry of 32 packs. Only the
// first entry of a name is entered: directory order decides as before.
std::vector<int32_t> g_slotIndex[kCCLmSlots];

// 32-bit FNV-1a over the name with A to Z folded to lower case, so spellings that differ in case
// start at the same bucket. NameKeyEquals then decides the match.
uint32_t HashName(const char* name, size_t length)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// Does no range check; the index must lie below the directory's count.
const uint8_t* EntryOf(const uint8_t* dir, int32_t index)
{
    return dir + kCCLmHeaderSize + static_cast<size_t>(kCCLmEntrySize) * static_cast<size_t>(index);
}

void BuildIndex(int slot, const uint8_t* dir, int32_t count)
{
    std::vector<int32_t>& index = g_slotIndex[slot];
    size_t buckets = 16;
    // The table size is a power of two, so a mask can replace the remainder, and at least twice
    // the count, so free buckets remain to end a probe. 20 entries give 64 buckets.
    while (buckets < static_cast<size_t>(count) * 2) {
        buckets *= 2;
    }
    index.assign(buckets, -1);
    for (int32_t i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(EntryOf(dir, i));
        size_t length = strnlen(name, kCCLmNameSize);
        size_t at = HashName(name, length) & (buckets - 1);
        bool known = false;
        // Probes forward until the name is met or a free bucket is found. A repeated name is left
        // out, which keeps the earlier entry as the answer.
        while (index[at] >= 0 && !known) {
            known = NameKeyEquals(std::string_view(name, length),
                                  reinterpret_cast<const char*>(EntryOf(dir, index[at])),
                                  kCCLmNameSize);
            at = (at + 1) & (buckets - 1);
        }
        if (!known) {
            index[at] = i;
        }
    }
}

// The first entry of the slot's directory named `key`, -1 when none.
int32_t FindInSlot(int slot, const uint8_t* dir, std::string_view key, uint32_t hash)
{
    const std::vector<int32_t>& index = g_slotIndex[slot];
    // An emptied slot has no buckets; the mask would wrap and the probe would read outside the
    // table.
    if (index.empty()) {
        return -1;
    }
    size_t mask = index.size() - 1;
    // Must probe in the same order as BuildIndex. A free bucket proves the name absent, because
    // entries are not removed singly from a table.
    for (size_t at = hash & mask; index[at] >= 0; at = (at + 1) & mask) {
        if (NameKeyEquals(key, reinterpret_cast<const char*>(EntryOf(dir, index[at])),
                          kCCLmNameSize)) {
            return index[at];
        }
    }
    return -1;
}

// Forgets the registration and its index together. The image itself is not freed.
void EmptySlot(int slot)
{
    g_slots[slot] = stCCLmSlot{};
    g_slotIndex[slot].clear();
}

// Every live directory-only and nested image: only these are ever taken for
// one, whatever bytes a block starts with.
std::vector<stDirImage*> g_dirImages;

// Compares addresses without reading through the pointer, so a whole pack can be passed in as
// well; it gives null.
stDirImage* AsDirImage(CCLmImage* image)
{
    auto* candidate = reinterpret_cast<stDirImage*>(image);
    auto found = std::find(g_dirImages.begin(), g_dirImages.end(), candidate);
    return found != g_dirImages.end() ? candidate : nullptr;
}

// Bytes from `p` to the end of the arena block in use that holds it; 0 when
// no block in use holds it.
uint64_t ArenaBytesFrom(const void* p)
{
    // The lock is held until the size is worked out, so that the block found cannot change in the
    // meantime.
    CPU::sm_heaplock.Enter();
    const stMemBlock* block = CPU::sm_heap.FindBlock(p);
    uint64_t bytes = 0;
    if (block != nullptr && CHeapArena::UseOf(block) == 1) {
        auto* payload =
            static_cast<const uint8_t*>(CHeapArena::PayloadOf(const_cast<stMemBlock*>(block)));
        auto* at = static_cast<const uint8_t*>(p);
        const uint32_t size = CHeapArena::SizeOf(block);
        // Addresses in the block's own header are refused. For a payload of 4,096 bytes, an
        // address 96 bytes in gives 4,000.
        if (at >= payload && at < payload + size) {
            bytes = static_cast<uint64_t>(payload + size - at);
        }
    }
    CPU::sm_heaplock.Leave();
    return bytes;
}

// Allocates one block for the structure and its directory. The directory bytes are left for
// ReadDirImage to fill; null means there was no room.
stDirImage* NewDirImage(uint32_t dirBytes, int placement, const char* tag, const char* what)
{
    int64_t total = static_cast<int64_t>(kDirImageHeader) + dirBytes;
    void* block = CPU::New(static_cast<int32_t>(total), tag, placement, nullptr, 1, nullptr);
    if (block == nullptr) {
        CPU::Print("CCLm: no room for the directory of \"%s\" (%lld bytes)\n", what,
                   static_cast<long long>(total));
        return nullptr;
    }
    // Constructed in place because the structure contains a CSafeFile; FreeDirImage runs the
    // destructor before it returns the block.
    auto* image = new (block) stDirImage{};
    image->reader = nullptr;
    image->base = 0;
    image->outerSlot = -1;
    image->packSize = 0;
    return image;
}

void FreeDirImage(stDirImage* image)
{
    image->~stDirImage();
    CPU::Del(image);
}

// Reads the header and directory of a pack that begins at `base` in `reader`
// and holds `packSize` bytes, into a new image.
stDirImage* ReadDirImage(CSafeFile& reader, int64_t base, uint64_t packSize, int placement,
                         const char* tag, const char* what)
{
    uint8_t word[4];
    // The first word alone is read to learn the directory's size. With 3 entries that is 16 + 96 =
    // 112 bytes, which are then read again from the base.
    if (packSize < kCCLmHeaderSize || reader.Seek(base, 0) != 0 || reader.Read(word, 1, 4) != 4) {
        CPU::Print("CCLm: \"%s\" is too short for a header\n", what);
        return nullptr;
    }
    uint64_t dirBytes = CCLmDirectoryBytes(ReadLE32(word));
    if (dirBytes > packSize) {
        CPU::Print("CCLm: \"%s\" states %u entries, more than its %llu bytes hold\n", what,
                   ReadLE32(word), static_cast<unsigned long long>(packSize));
        return nullptr;
    }
    stDirImage* image = NewDirImage(static_cast<uint32_t>(dirBytes), placement, tag, what);
    if (image == nullptr) {
        return nullptr;
    }
    uint8_t* dir = DirectoryOf(image);
    if (reader.Seek(base, 0) != 0 ||
        reader.Read(dir, 1, static_cast<int32_t>(dirBytes)) != static_cast<int32_t>(dirBytes) ||
        !CheckCCLmDirectory(dir, dirBytes, packSize, what)) {
        FreeDirImage(image);
        return nullptr;
    }
    // The reader, base, outer slot and tag are for the caller to set, as is adding the image to
    // g_dirImages.
    image->packSize = static_cast<uint32_t>(packSize);
    return image;
}

} // namespace

// Searches the slots in number order and takes the first match. With keepInUse the slot's use
// count stays raised on a hit, and the caller must give it back with AddCCLmSlotUse(slot, -1).
bool FindCCLmEntry(std::string_view key, int forms, bool keepInUse, stCCLmHit& hit)
{
    // Stored names have at most 15 characters before their zero, so a longer key cannot match.
    if (key.empty() || key.size() >= kCCLmNameSize) {
        return false;
    }
    uint32_t hash = HashName(key.data(), key.size());
    for (int slot = 0; slot < kCCLmSlots; ++slot) {
        stCCLmSlot& s = g_slots[slot];
        const uint8_t* dir = nullptr;
        if ((forms & kCCLmWhole) != 0 && s.wholeDir != nullptr) {
            dir = s.wholeDir;
        } else if ((forms & kCCLmDirOnly) != 0 && s.dirOnlyDir != nullptr) {
            dir = s.dirOnlyDir;
        }
        if (dir == nullptr) {
            continue;
        }
        // Raised around the search, because SetCCLm and DeleteCCLm refuse to drop an image while
        // the count is above zero.
        ++s.useCount;
        int32_t found = FindInSlot(slot, dir, key, hash);
        if (found >= 0) {
            hit.slot = slot;
            // The hit receives a decoded copy, so it does not depend on the directory's memory
            // afterwards.
            hit.entry = ReadCCLmEntry(EntryOf(dir, found));
            if (!keepInUse) {
                --s.useCount;
            }
            return true;
        }
        --s.useCount;
    }
    return false;
}

// Balances the use that FindCCLmEntry leaves raised. A slot number out of range is ignored.
void AddCCLmSlotUse(int slot, int delta)
{
    if (slot >= 0 && slot < kCCLmSlots) {
        g_slots[slot].useCount += delta;
    }
}

// Gives the start of the pack in memory, from which entry offsets count. Empty slots and directory
// images give null.
const uint8_t* GetCCLmWholeImage(int slot)
{
    if (slot < 0 || slot >= kCCLmSlots || g_slots[slot].wholeDir == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const uint8_t*>(g_slots[slot].image);
}

// Gives the file to read entries through and where the pack begins in it; an entry's data lies at
// that base plus its offset. The base is written only on success.
CSafeFile* GetCCLmDirReader(int slot, int64_t* baseOffset)
{
    if (slot < 0 || slot >= kCCLmSlots || g_slots[slot].dirOnlyDir == nullptr) {
        return nullptr;
    }
    stDirImage* image = AsDirImage(g_slots[slot].image);
    if (image == nullptr) {
        return nullptr;
    }
    *baseOffset = image->base;
    return image->reader;
}

// Clears the slots whatever their use counts and frees no images.
void ResetCCLmSlots()
{
    for (int slot = 0; slot < kCCLmSlots; ++slot) {
        EmptySlot(slot);
    }
}

// Reads the whole pack into one arena block and checks its directory. The image is not registered
// yet: the caller owns it, passes it to SetCCLm and later to DeleteCCLm. Null is returned on
// failure, with the file closed and the block freed.
CCLmImage* CSafeFile::LoadCCLm(const char* path, int placement, const char* tag)
{
    CSafeFile file;
    if (path == nullptr || !file.Open(path, "rb")) {
        return nullptr;
    }
    int32_t size = file.GetSize();
    // The cast keeps the comparison signed, so a negative size is refused too instead of turning
    // into a huge unsigned one.
    if (size < static_cast<int32_t>(kCCLmHeaderSize)) {
        CPU::Print("CCLm: \"%s\" is too short for a header (%d bytes)\n", path, size);
        file.Close();
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(
        CPU::New(size, tag != nullptr ? tag : "CCLm", placement, nullptr, 1, nullptr));
    if (block == nullptr) {
        CPU::Print("CCLm: no room to load \"%s\" (%d bytes)\n", path, size);
        file.Close();
        return nullptr;
    }
    int32_t got = file.Read(block, 1, size);
    file.Close();
    if (got != size || !CheckCCLmDirectory(block, static_cast<uint64_t>(size),
                                           static_cast<uint64_t>(size), path)) {
        if (got != size) {
            CPU::Print("CCLm: \"%s\" gave %d of %d bytes\n", path, got, size);
        }
        CPU::Del(block);
        return nullptr;
    }
    return reinterpret_cast<CCLmImage*>(block);
}

// Loads just the header and directory and keeps the file open for reading entries. A pack inside a
// registered directory image takes precedence over a file on disk.
CCLmImage* CSafeFile::LoadCCLmDir(const char* path, int placement, const char* tag)
{
    if (path == nullptr) {
        return nullptr;
    }
    CCLmImage* nested = nullptr;
    // A nonzero answer means the name was found, even if opening failed. The null image is then
    // returned without trying the disk.
    if (OpenNestedCCLm(path, &nested, nullptr, 1) != 0) {
        return nested;
    }
    CSafeFile file;
    if (!file.Open(path, "rb")) {
        return nullptr;
    }
    stDirImage* image = ReadDirImage(file, 0, static_cast<uint64_t>(file.GetSize()), placement,
                                     tag != nullptr ? tag : "CCLm", path);
    if (image == nullptr) {
        file.Close();
        return nullptr;
    }
    // The open file moves into the image, and the reader must point at that copy, since the local
    // object ends with this call.
    image->file = std::move(file);
    image->reader = &image->file;
    std::memcpy(image->tag, kDirTag, sizeof(kDirTag));
    // From here on AsDirImage recognises the image; without this step SetCCLm would treat it as a
    // whole pack.
    g_dirImages.push_back(image);
    return reinterpret_cast<CCLmImage*>(image);
}

// Looks for the path's base name in the registered directory images. Returns the outer slot plus
// one, so that slot 0 differs from 0 for not found. With a null outImage it only reports the size
// and leaves no use behind.
int CSafeFile::OpenNestedCCLm(const char* path, CCLmImage** outImage, uint32_t* outSize,
                              int placement)
{
    if (outImage != nullptr) {
        *outImage = nullptr;
    }
    if (path == nullptr) {
        return 0;
    }
    std::string key = GetBaseName(path);
    PackTableHold hold;
    stCCLmHit hit{};
    // The use is kept on a hit, so the outer image and its reader stay in place while the nested
    // directory is read.
    if (!FindCCLmEntry(key, kCCLmDirOnly, true, hit)) {
        return 0;
    }
    if (outSize != nullptr) {
        *outSize = hit.entry.unpacked != 0 ? hit.entry.unpacked : hit.entry.stored;
    }
    bool keepOuter = false;
    if (outImage != nullptr) {
        int64_t outerBase = 0;
        CSafeFile* reader = GetCCLmDirReader(hit.slot, &outerBase);
        // The directory offsets of a packed entry count in its unpacked bytes, so they could not
        // be used as positions in the outer file.
        if (hit.entry.unpacked != 0) {
            CPU::Print("CCLm: \"%s\" is stored packed and cannot be opened as a nested pack\n",
                       path);
        } else if (reader != nullptr) {
            // Bases add up through the levels: an outer base of 2,048 and an entry offset of 512
            // give 2,560 in the one file that is really open.
            int64_t base = outerBase + hit.entry.offset;
            stDirImage* image =
                ReadDirImage(*reader, base, hit.entry.stored, placement, "DR_DR", path);
            if (image != nullptr) {
                image->reader = reader;
                image->base = base;
                image->outerSlot = hit.slot;
                std::memcpy(image->tag, kNestedTag, sizeof(kNestedTag));
                g_dirImages.push_back(image);
                *outImage = reinterpret_cast<CCLmImage*>(image);
                // The nested image borrows the outer reader, so the use on the outer slot lasts as
                // long as the image does; DeleteCCLm gives it back.
                keepOuter = true;
            }
        }
    }
    if (!keepOuter) {
        AddCCLmSlotUse(hit.slot, -1);
    }
    return hit.slot + 1;
}

// Puts an image in a slot, or empties the slot for null. Returns 1 when done and 0 when refused,
// and a refusal leaves the slot as it was.
int CSafeFile::SetCCLm(CCLmImage* image, int slot)
{
    if (slot < 0 || slot >= kCCLmSlots) {
        return 0;
    }
    stCCLmSlot& s = g_slots[slot];
    // A slot in use may be given the same image again, but not another one or null.
    if (s.useCount != 0 && s.image != image) {
        return 0;
    }
    if (image == nullptr) {
        EmptySlot(slot);
        return 1;
    }
    // Directory images were checked when they were read. A whole pack is checked below, since its
    // bytes come from the caller.
    if (stDirImage* dir = AsDirImage(image)) {
        s.wholeDir = nullptr;
        s.dirOnlyDir = DirectoryOf(dir);
        s.count = static_cast<int32_t>(ReadCCLmCount(s.dirOnlyDir));
    } else {
        auto* bytes = reinterpret_cast<const uint8_t*>(image);
        // The pack's own size is not passed in, so the bytes left in its arena block serve as the
        // limit for the check.
        uint64_t size = ArenaBytesFrom(bytes);
        char what[32];
        std::snprintf(what, sizeof(what), "image in slot %d", slot);
        if (size == 0) {
            CPU::Print("CCLm: the image %p for slot %d is no arena block\n",
                       static_cast<void*>(image), slot);
            return 0;
        }
        if (!CheckCCLmDirectory(bytes, size, size, what)) {
            return 0;
        }
        // One of the two directory pointers is cleared here, since other functions tell the
        // image's form by which one is set.
        s.dirOnlyDir = nullptr;
        s.wholeDir = bytes;
        s.count = static_cast<int32_t>(ReadCCLmCount(bytes));
    }
    s.image = image;
    // The index holds entry numbers of the former directory and has to be rebuilt for the new one.
    BuildIndex(slot, s.wholeDir != nullptr ? s.wholeDir : s.dirOnlyDir, s.count);
    return 1;
}

// Frees an image of either form. Returns 0, with nothing changed, for null or while a slot holding
// it is in use.
int CSafeFile::DeleteCCLm(CCLmImage* image)
{
    if (image == nullptr) {
        return 0;
    }
    for (int slot = 0; slot < kCCLmSlots; ++slot) {
        if (g_slots[slot].image == image && g_slots[slot].useCount >= 1) {
            CPU::Print("DeleteCCLm: slot %d is in use; the image %p is kept\n", slot,
                       static_cast<void*>(image));
            return 0;
        }
    }
    // A second pass, run after all slots have been found unused, so that a refusal cannot leave
    // some of them emptied.
    for (int slot = 0; slot < kCCLmSlots; ++slot) {
        if (g_slots[slot].image == image) {
            CPU::Print("Warning!! DeleteCCLm #%d\n", slot);
            EmptySlot(slot);
        }
    }
    if (stDirImage* dir = AsDirImage(image)) {
        // A nested image gives back its use of the outer slot and leaves the borrowed reader open;
        // a directory-only image closes its own file.
        if (dir->outerSlot >= 0) {
            PackTableHold hold;
            AddCCLmSlotUse(dir->outerSlot, -1);
        } else {
            dir->file.Close();
        }
        // Taken off the list before the block is freed, or a later block at the same address would
        // pass for a directory image.
        g_dirImages.erase(std::find(g_dirImages.begin(), g_dirImages.end(), dir));
        FreeDirImage(dir);
        return 1;
    }
    CPU::Del(image);
    return 1;
}

// Tells whether the slot's image is in use, not merely registered: an image with a use count of 0
// gives false.
bool CSafeFile::IsCCLmSet(int slot)
{
    return slot >= 0 && slot < kCCLmSlots && g_slots[slot].image != nullptr &&
           g_slots[slot].useCount > 0;
}

int CSafeFile::GetCCLmCount(int slot)
{
    return (slot >= 0 && slot < kCCLmSlots) ? g_slots[slot].count : 0;
}

int CSafeFile::ListCCLmEntries(int slot, stCCLmEntry* out, int capacity)
{
    if (slot < 0 || slot >= kCCLmSlots) {
        return 0;
    }
    const stCCLmSlot& s = g_slots[slot];
    // Without room for output the full count is returned, so a caller can ask first and then size
    // its array.
    if (out == nullptr || capacity < 1) {
        return s.count;
    }
    const uint8_t* dir = s.wholeDir != nullptr ? s.wholeDir : s.dirOnlyDir;
    // The lesser of both is copied and returned: 50 entries with a capacity of 20 give the first
    // 20. An empty slot has count 0, so its null directory is not read.
    int listed = std::min(capacity, s.count);
    for (int i = 0; i < listed; ++i) {
        out[i] = ReadCCLmEntry(EntryOf(dir, i));
    }
    return listed;
}
