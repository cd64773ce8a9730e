/*
 * Opens a name from the first source that has it and then reads, seeks and tells the same way
 * whatever the source. Open asks the packs held whole in memory, the file cache, the packs read
 * through another CSafeFile, and last the host's files or, when one is mounted, the disc image.
 * m_kind selects the source in the later calls, and a non-zero m_slot marks the file as open.
 * Cache and raw pack files count a use of their slot until Close, while unpacked or copied entries
 * live in a block this object owns.
 */
#include "system/csafefile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/disc_image.h"
#include "system/file_cache.h"
#include "system/file_names.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "system/le_bytes.h"
#include "system/lzcodec.h"
#include "system/packed_block.h"

namespace {

// Results of one step of the name resolution.
constexpr int kNotHere = 0;
constexpr int kOpened = 1;
// Ends the search, unlike kNotHere: an entry that was found but cannot be unpacked is not replaced
// by a file of the same name from a later source.
constexpr int kFailed = -1;

// Folds ASCII letters by hand, so "DISC0:" matches whatever the locale.
bool StartsWithDisc0(const char* path)
{
    static const char kPrefix[] = "disc0:";
    for (size_t i = 0; i < sizeof(kPrefix) - 1; ++i) {
        char c = path[i];
        if (c == '\0') {
            return false;
        }
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (c != kPrefix[i]) {
            return false;
        }
    }
    return true;
}

int64_t Clamp(int64_t value, int64_t low, int64_t high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

CSafeFile::~CSafeFile()
{
    Close();
}

CSafeFile::CSafeFile(CSafeFile&& other) noexcept
{
    *this = std::move(other);
}

CSafeFile& CSafeFile::operator=(CSafeFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_plain = std::move(other.m_plain);
        // The other file is left in the closed state, so its destructor does not release the slot
        // use that moved here.
        OpenState() = std::exchange(other.OpenState(), stSafeFileOpen{});
    }
    return *this;
}

int CSafeFile::Open(const char* path, const char* mode)
{
    Close();
    if (path == nullptr || path[0] == '\0' || mode == nullptr) {
        return 0;
    }
    if (mode[0] == 'w' || mode[0] == 'W') {
        return OpenForWriting(path, mode);
    }
    std::string key = GetBaseName(path);
    int result = kNotHere;
    {
        // One hold covers the search of both memory sources and the counting of a use. It ends
        // before the slower sources, which take it again where they need it.
        PackTableHold hold;
        result = OpenFromWholePacks(key.c_str());
        if (result == kNotHere) {
            result = OpenFromCache(key.c_str());
        }
    }
    // -1 means that the file has no place on the disc to simulate; Seek then leaves m_discPosition
    // alone.
    int64_t discStart = -1;
    if (result == kNotHere) {
        uint32_t sector = 0;
        if (GetSeekSimulate() && FindDiscImageFile(path, &sector, nullptr)) {
            discStart = static_cast<int64_t>(sector) * kDiscSectorSize;
        }
        result = OpenFromDirPacks(key.c_str());
    }
    if (result == kNotHere) {
        // With a disc image mounted the host's own files are not tried, so a name missing from the
        // image fails.
        if (!IsDiscImageMounted()) {
            FileLockHold hold(0);
            if (IsHostReadPathAllowed(path) && m_plain.Open(path, mode, true)) {
                // Sizes and positions are answered as int32_t, so a file above 2,147,483,647 bytes
                // is refused here instead of being told with a wrong size.
                if (m_plain.GetLength() > INT32_MAX) {
                    CPU::Print("File: \"%s\" is too large to read (%lld bytes)\n", path,
                               static_cast<long long>(m_plain.GetLength()));
                    m_plain.Close();
                } else {
                    m_kind = PlainFile;
                    m_slot = 1;
                    result = kOpened;
                }
            }
        } else {
            result = OpenDiscImageFile(path, mode);
        }
    }
    if (result != kOpened) {
        Close();
        return 0;
    }
    m_discStart = discStart;
    m_discPosition = discStart == -1 ? 0 : discStart;
    // The name is kept in m_plain even when the bytes come from memory or the disc image.
    m_plain.SetName(GetBaseNameNoExt(path).c_str());
    return 1;
}

// Expects a closed object, which Open sees to. Packs and cache are not consulted: writing goes to
// a host file alone, and disc0: paths are refused before anything is opened.
int CSafeFile::OpenForWriting(const char* path, const char* mode)
{
    if (StartsWithDisc0(path)) {
        return 0;
    }
    FileLockHold hold(0);
    if (!m_plain.Open(path, mode, false)) {
        return 0;
    }
    m_kind = PlainFile;
    m_slot = 1;
    m_writable = true;
    m_plain.SetName(GetBaseNameNoExt(path).c_str());
    return 1;
}

// unpack fills the block and answers how many bytes it wrote; any other count than the stated one
// is a failure. This method owns the block until SetPrivateCopy takes it, so the failure path
// after the allocation has to delete it.
template <typename Unpack>
int CSafeFile::OpenUnpacked(const char* key, uint32_t unpacked, Unpack unpack)
{
    // Checked before the allocation, because the stated size comes from the pack's entry and is
    // about to be narrowed to int32_t.
    if (unpacked > kLZMaxUnpacked) {
        CPU::Print("File: packed entry \"%s\" states %u bytes unpacked\n", key, unpacked);
        return kFailed;
    }
    auto* block = static_cast<uint8_t*>(CPU::NewBack(static_cast<int32_t>(unpacked), "CSF_VOLA"));
    if (block == nullptr) {
        CPU::Print("File: no room to unpack \"%s\" (%u bytes)\n", key, unpacked);
        return kFailed;
    }
    if (unpack(block) != unpacked) {
        CPU::Print("File: packed entry \"%s\" did not unpack to its %u bytes\n", key, unpacked);
        CPU::Del(block);
        return kFailed;
    }
    SetPrivateCopy(block, unpacked);
    return kOpened;
}

// Runs under the PackTableHold of Open. A raw entry keeps the slot use that the lookup counted; a
// packed one gives it back at the end.
int CSafeFile::OpenFromWholePacks(const char* key)
{
    stCCLmHit hit{};
    if (!FindCCLmEntry(key, kCCLmWhole, true, hit)) {
        return kNotHere;
    }
    const stCCLmEntry& entry = hit.entry;
    if (entry.unpacked == 0) {
        // Raw: read in place; the slot stays in use until the file is closed.
        m_kind = PackFile;
        // Stored plus one, since 0 means closed: pack slot 2 is kept as 3 and read back as m_slot
        // - 1.
        m_slot = static_cast<uint8_t>(hit.slot + 1);
        m_start = entry.offset;
        m_end = entry.stored;
        m_position = 0;
        return kOpened;
    }
    const uint8_t* data = GetCCLmWholeImage(hit.slot) + entry.offset;
    // A packed entry begins with the length of its stream in four little-endian bytes; the stream
    // itself starts at data + 4.
    uint32_t length = ReadLE32(data);
    int result = kFailed;
    if (length > entry.stored - 4) {
        CPU::Print("File: packed entry \"%s\" states %u bytes of stream in %u\n", key, length,
                   entry.stored - 4);
    } else {
        result = OpenUnpacked(key, entry.unpacked, [&](uint8_t* block) {
            return UnpackStream(data + 4, length, block, entry.unpacked, key);
        });
    }
    // The result lives in a private block and no longer refers to the pack's image, so the use
    // ends here, after a failure too.
    AddCCLmSlotUse(hit.slot, -1);
    return result;
}

int CSafeFile::OpenFromCache(const char* key)
{
    int slot = FindFileCacheSlot(key);
    if (slot < 0) {
        return kNotHere;
    }
    m_kind = CacheFile;
    m_slot = static_cast<uint8_t>(slot + 1);
    m_start = 0;
    m_end = GetFileCacheSize(slot);
    m_position = 0;
    // The cache lookup counts no use by itself; this one is matched by the -1 in Close.
    AddFileCacheUse(slot, 1);
    AgeFileCacheExcept(slot);
    return kOpened;
}

int CSafeFile::OpenFromDirPacks(const char* key)
{
    stCCLmHit hit{};
    {
        // The hold covers only the lookup. The slot use counted there lasts through the reading
        // and is given back at the end, whether the entry could be read or not.
        PackTableHold hold;
        if (!FindCCLmEntry(key, kCCLmDirOnly, true, hit)) {
            return kNotHere;
        }
    }
    const stCCLmEntry& entry = hit.entry;
    int64_t base = 0;
    CSafeFile* reader = GetCCLmDirReader(hit.slot, &base);
    int result = kFailed;
    // Entry offsets count from base, and both the raw copy and the unpacking read on from the
    // position set here.
    if (reader == nullptr || reader->Seek(base + entry.offset, 0) != 0) {
        CPU::Print("File: the pack in slot %d cannot reach \"%s\"\n", hit.slot, key);
    } else if (entry.unpacked == 0) {
        uint8_t* block = nullptr;
        // An empty entry allocates nothing: block stays null, Read answers 0, which equals the
        // stored size, and the file opens with size 0.
        if (entry.stored > 0) {
            block = static_cast<uint8_t*>(
                CPU::NewFront(static_cast<int32_t>(entry.stored), "NISEVOLA", nullptr));
        }
        if (entry.stored > 0 && block == nullptr) {
            CPU::Print("File: no room to copy \"%s\" (%u bytes)\n", key, entry.stored);
        } else if (reader->Read(block, 1, static_cast<int32_t>(entry.stored)) !=
                   static_cast<int32_t>(entry.stored)) {
            CPU::Print("File: the pack ended inside \"%s\"\n", key);
            CPU::Del(block);
        } else {
            SetPrivateCopy(block, entry.stored);
            result = kOpened;
        }
    } else {
        result = OpenUnpacked(key, entry.unpacked, [&](uint8_t* block) {
            return reader->ReadPackedWithin(block, entry.unpacked, entry.stored);
        });
    }
    PackTableHold hold;
    AddCCLmSlotUse(hit.slot, -1);
    return result;
}

int CSafeFile::OpenDiscImageFile(const char* path, const char* mode)
{
    if (!CPlainFile::IsReadMode(mode) || GetBaseName(path).empty()) {
        return kFailed;
    }
    uint32_t sector = 0;
    uint32_t size = 0;
    if (!FindDiscImageFile(path, &sector, &size)) {
        return kFailed;
    }
    int64_t start = static_cast<int64_t>(sector) * kDiscSectorSize;
    // The sum is made in 64 bits, so a large start and size cannot wrap round and pass the test.
    if (start + size > GetDiscImageDataLength()) {
        CPU::Print("File: \"%s\" lies past the end of the disc image's data (%lld + %u)\n", path,
                   static_cast<long long>(start), size);
        return kFailed;
    }
    m_kind = DiscImageFile;
    m_slot = 1;
    // These offsets are absolute in the image's data file, unlike those of the other kinds.
    // FromStart takes m_start off again: position 5,000 with a start of 4,096 is told as 904.
    m_start = start;
    m_end = start + size;
    m_position = start;
    FileLockHold hold(0);
    GetDiscImageDataFile()->Seek(start, 0);
    return kOpened;
}

// Takes ownership of the block, which FreePrivate later deletes. The block may be null when size
// is 0.
bool CSafeFile::SetPrivateCopy(uint8_t* block, uint32_t size)
{
    FreePrivate();
    m_private = block;
    m_privateSize = size;
    m_kind = PrivateCopy;
    m_slot = 1;
    m_start = 0;
    m_end = size;
    m_position = 0;
    return true;
}

void CSafeFile::FreePrivate()
{
    if (m_private != nullptr) {
        CPU::Del(m_private);
        m_private = nullptr;
    }
    m_privateSize = 0;
}

// May be called on a closed file, which answers true. Only a plain file can answer false, when
// closing the host file fails.
bool CSafeFile::Close()
{
    bool ok = true;
    if (m_slot != 0) {
        switch (m_kind) {
        case PlainFile:
            ok = m_plain.Close();
            break;
        case CacheFile: {
            PackTableHold hold;
            AddFileCacheUse(m_slot - 1, -1);
            break;
        }
        case PackFile: {
            PackTableHold hold;
            AddCCLmSlotUse(m_slot - 1, -1);
            break;
        }
        // Private copies and disc-image files count no slot use, and the image's data file stays
        // open because other files read through it.
        default:
            break;
        }
    }
    FreePrivate();
    // Comes last, because the release above still needs m_kind and m_slot.
    OpenState() = stSafeFileOpen{};
    return ok;
}

// Answers where the file's first byte lies, so callers add only m_position. Null with 0 available
// means that there is nothing to read from.
const uint8_t* CSafeFile::MemoryData(int64_t* available) const
{
    *available = 0;
    switch (m_kind) {
    case CacheFile: {
        const uint8_t* data = GetFileCacheData(m_slot - 1);
        *available = data != nullptr ? std::min<int64_t>(m_end, GetFileCacheSize(m_slot - 1)) : 0;
        return data;
    }
    case PackFile: {
        const uint8_t* image = GetCCLmWholeImage(m_slot - 1);
        if (image == nullptr) {
            return nullptr;
        }
        *available = m_end;
        return image + m_start;
    }
    case PrivateCopy:
        *available = m_privateSize;
        return m_private;
    default:
        return nullptr;
    }
}

// Answers bytes, not whole items as fread does. A read that crosses the end is cut short, and one
// at the end answers 0.
int32_t CSafeFile::Read(void* buffer, int32_t size, int32_t count)
{
    if (m_slot == 0 || size <= 0 || count <= 0) {
        return 0;
    }
    // Multiplied in 64 bits and capped to fit the answer: 65,536 items of 65,536 bytes become a
    // request for 2,147,483,647.
    int64_t wanted = std::min<int64_t>(static_cast<int64_t>(size) * count, INT32_MAX);
    if (m_kind == PlainFile || m_kind == DiscImageFile) {
        SeekSimulateRead(m_discPosition, m_discStart, wanted, GetName());
    }
    if (m_kind == PlainFile) {
        FileLockHold hold(0);
        return static_cast<int32_t>(m_plain.Read(buffer, wanted));
    }
    if (m_kind == DiscImageFile) {
        FileLockHold hold(0);
        CPlainFile* data = GetDiscImageDataFile();
        // The data file is shared, so another open file may have moved its position since the last
        // read; the lock covers both the move and the read.
        if (data->Tell() != m_position) {
            data->Seek(m_position, 0);
        }
        int64_t got =
            data->Read(buffer, std::max<int64_t>(0, std::min(wanted, m_end - m_position)));
        m_position = data->Tell();
        return static_cast<int32_t>(got);
    }
    int64_t available = 0;
    const uint8_t* data = MemoryData(&available);
    // With 100 bytes available, position 90 and 20 wanted, n is 10. A position past the available
    // bytes gives 0, not a negative count.
    int64_t n = data == nullptr ? 0 : Clamp(std::min(wanted, available - m_position), 0, wanted);
    // With a null buffer nothing is copied, but the position still advances and the count is
    // answered.
    if (buffer != nullptr && n > 0) {
        std::memcpy(buffer, data + m_position, static_cast<size_t>(n));
    }
    m_position += n;
    return static_cast<int32_t>(n);
}

// Except for plain files, a target outside the file is moved to its nearest end and still answers
// 0: in a file of 300 bytes, 10 past the end lands on 300.
int CSafeFile::Seek(int64_t offset, int origin)
{
    if (m_slot == 0 || origin < 0 || origin > 2) {
        return -1;
    }
    int64_t before = m_position;
    if (m_kind == PlainFile) {
        FileLockHold hold(0);
        if (m_plain.Seek(offset, origin) != 0) {
            return -1;
        }
    } else if (m_kind == DiscImageFile) {
        int64_t base = origin == 0 ? m_start : origin == 1 ? m_position : m_end;
        m_position = Clamp(base + offset, m_start, m_end);
        FileLockHold hold(0);
        GetDiscImageDataFile()->Seek(m_position, 0);
    } else {
        int64_t base = origin == 0 ? 0 : origin == 1 ? m_position : m_end;
        m_position = Clamp(base + offset, 0, m_end);
    }
    if (m_discStart != -1 && GetSeekSimulate() &&
        (m_kind == PlainFile || m_kind == DiscImageFile)) {
        if (origin == 0) {
            m_discPosition = m_discStart + offset;
        } else if (origin == 2) {
            m_discPosition = m_discStart + GetSize() + offset;
        } else if (m_kind == DiscImageFile) {
            // The move may have been cut at either end, so the distance really covered is added:
            // 10 bytes before the end, an offset of 50 adds 10.
            m_discPosition += m_position - before;
        } else {
            m_discPosition += offset;
        }
    }
    return 0;
}

int32_t CSafeFile::Tell() const
{
    return m_kind == PlainFile ? FromStart(m_plain.Tell()) : FromStart(m_position);
}

bool CSafeFile::Eof() const
{
    if (m_slot == 0) {
        return false;
    }
    if (m_kind == PlainFile) {
        return m_plain.Eof();
    }
    // True as soon as the position reaches the end, without a short read first; an empty file is
    // at its end right after Open.
    return m_position >= m_end;
}

int32_t CSafeFile::GetSize() const
{
    return m_kind == PlainFile ? FromStart(m_plain.GetLength()) : FromStart(m_end);
}

int32_t CSafeFile::FromStart(int64_t at) const
{
    if (m_slot == 0) {
        return 0;
    }
    return static_cast<int32_t>(m_kind == DiscImageFile ? at - m_start : at);
}

int32_t CSafeFile::Write(const void* buffer, int32_t size, int32_t count)
{
    // Only OpenForWriting sets m_writable, so a file opened as "r+" writes nothing here.
    if (m_slot == 0 || m_kind != PlainFile || !m_writable || size <= 0 || count <= 0) {
        return 0;
    }
    return static_cast<int32_t>(
        m_plain.Write(buffer, static_cast<size_t>(size), static_cast<size_t>(count)));
}

int32_t CSafeFile::GetFileSize(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return 0;
    }
    std::string key = GetBaseName(path);
    // The order depends on the disc image. Without one the cache is asked first and then the file
    // is really opened, which may unpack a whole entry just to learn its size. With one the
    // image's directory comes first, then the cache and the pack tables, and nothing is opened.
    if (!IsDiscImageMounted()) {
        {
            PackTableHold hold;
            int slot = FindFileCacheSlot(key);
            if (slot >= 0) {
                return static_cast<int32_t>(GetFileCacheSize(slot));
            }
        }
        CSafeFile file;
        if (!file.Open(path, "rb")) {
            return 0;
        }
        int32_t size = file.GetSize();
        file.Close();
        return size;
    }
    uint32_t size = 0;
    if (FindDiscImageFile(path, nullptr, &size)) {
        return static_cast<int32_t>(size);
    }
    PackTableHold hold;
    int slot = FindFileCacheSlot(key);
    if (slot >= 0) {
        return static_cast<int32_t>(GetFileCacheSize(slot));
    }
    stCCLmHit hit{};
    // Passing false counts no slot use, so there is none to give back.
    if (FindCCLmEntry(key, kCCLmAnyForm, false, hit)) {
        // Raw entries have 0 as their unpacked size: stored 300 with unpacked 0 answers 300, and
        // with unpacked 900 answers 900.
        return static_cast<int32_t>(hit.entry.unpacked != 0 ? hit.entry.unpacked
                                                            : hit.entry.stored);
    }
    return 0;
}

bool CSafeFile::IsOnMemory(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    std::string key = GetBaseName(path);
    // One hold covers both lookups. The answer can be out of date once it ends, since no use is
    // counted to keep the entry.
    PackTableHold hold;
    stCCLmHit hit{};
    return FindCCLmEntry(key, kCCLmWhole, false, hit) || FindFileCacheSlot(key) >= 0;
}
