/*
 * Resolves game paths to a start sector and size through an index held in memory, and keeps one
 * shared data file open for the bytes. Mounting loads the index, then opens the data file; lookups
 * need the index plus either a completed mount or the seek simulation switched on. Mounting and
 * releasing both switch the simulation off, so it has to be enabled afterwards. The simulation
 * keeps a single head position for all files and delays a read by the distance from where the
 * previous one ended.
 */
#include "system/disc_image.h"

#include <cstdlib>
#include <cstring>

#include "host/system/host_time.h"
#include "system/cplainfile.h"
#include "system/cpu.h"
#include "system/file_system.h"
#include "system/le_bytes.h"

namespace {

// Extension numbers must fit the top byte of a record's word 3, where 0 marks a directory.
constexpr int kExtensionWords = 255;
constexpr int kNameBytes = 8;
// Both the point where Folded turns back and the distance scale of the seek delay.
constexpr int64_t kHalfDiscSectors = 442560;
// A shorter move costs no wait, unless the drive has been idle.
constexpr int64_t kSeekSectors = 2000;
constexpr uint32_t kIdleMs = 6000;

// Owned here: allocated with CPU::NewFront, freed with CPU::Del.
uint8_t* g_index = nullptr;
// Counts the leading length word too.
size_t g_indexBytes = 0;
// Length of the index's folder with its separator. Lookups skip this many characters without
// comparing them.
size_t g_prefixLength = 0;
CPlainFile g_dataFile;
bool g_mounted = false;

bool g_seekSimulate = false;
// Already folded, so it can be compared directly with another folded sector.
int64_t g_lastSector = 0;
// Clock time in milliseconds, including any delay charged to that read.
uint32_t g_lastEnd = 0;
SeekClockFn g_clock = nullptr;
SeekSleepFn g_sleep = nullptr;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

uint32_t Word(const uint8_t* index, size_t word)
{
    return ReadLE32(index + 4 * word);
}

// The extension's number in the table (1-255), 0 when it is not there.
int FindExtension(const uint8_t* index, std::string_view path)
{
    size_t base = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i])) {
            base = i + 1;
        }
    }
    std::string_view last = path.substr(base);
    // The first dot counts, as in the tree walk: "a.b.c" asks for the extension "b.c".
    size_t dot = last.find('.');
    if (dot == std::string_view::npos) {
        return 0;
    }
    std::string_view ext = last.substr(dot + 1);
    if (ext.empty() || ext.size() > 3) {
        return 0;
    }
    // The zero fill takes part in the comparison, so a two-letter extension cannot match a
    // three-letter entry that starts with it.
    uint8_t wanted[4] = {};
    std::memcpy(wanted, ext.data(), ext.size());
    for (int word = 1; word <= kExtensionWords; ++word) {
        const uint8_t* entry = index + 4 * word;
        if (Word(index, word) == 0) {
            return 0;
        }
        if (std::memcmp(entry, wanted, 4) == 0) {
            return word;
        }
    }
    return 0;
}

// The drive reaches the second half of the disc from its other side.
int64_t Folded(int64_t sector)
{
    // Sector 442561 folds to 885120 - 442561 = 442559, next to the turning point again.
    return sector <= kHalfDiscSectors ? sector : 2 * kHalfDiscSectors - sector;
}

} // namespace

// Narrows the record range [dir, dirEnd) by one directory per path component until the file is
// found. Names are compared byte for byte, so case matters. Either output may be null, and both
// are written only on success.
bool FindInDiscIndex(const uint8_t* index, size_t bytes, std::string_view path, uint32_t* outSector,
                     uint32_t* outSize)
{
    size_t treeStart = kDiscIndexTreeWord * 4;
    // The smallest usable index is 256 * 4 + 16 = 1040 bytes: the table and a root record.
    if (index == nullptr || bytes < treeStart + kDiscRecordBytes) {
        return false;
    }
    int extension = FindExtension(index, path);
    if (extension == 0) {
        return false;
    }
    const uint8_t* tree = index + treeStart;
    const size_t records = (bytes - treeStart) / kDiscRecordBytes;
    auto recordWord = [&](size_t record, int word) {
        return ReadLE32(tree + record * kDiscRecordBytes + 4 * word);
    };

    size_t dir = 0;
    // The root's own count bounds the whole walk, so it must fit the records really present.
    size_t dirEnd = recordWord(0, 2);
    if (dirEnd < 1 || dirEnd > records) {
        CPU::Print("DiscImage: the root holds %zu records, the index %zu\n", dirEnd, records);
        return false;
    }
    size_t at = 0;
    while (at < path.size()) {
        // Zero-filled like the stored names, so comparing all eight bytes also compares the
        // lengths.
        uint8_t name[kNameBytes] = {};
        size_t length = 0;
        while (at < path.size() && path[at] != '.' && !IsSeparator(path[at])) {
            if (length == kNameBytes) {
                return false;
            }
            name[length++] = static_cast<uint8_t>(path[at++]);
        }
        if (at >= path.size()) {
            return false;
        }
        bool isFile = path[at] == '.';
        ++at;
        uint32_t wantedType = isFile ? static_cast<uint32_t>(extension) : 0;

        size_t record = dir + 1;
        bool matched = false;
        while (record < dirEnd) {
            const uint8_t* raw = tree + record * kDiscRecordBytes;
            uint32_t type = recordWord(record, 3) >> 24;
            if (type == wantedType && std::memcmp(raw, name, kNameBytes) == 0) {
                matched = true;
                break;
            }
            // Jumps over a directory's whole subtree to its next sibling: a directory at record 1
            // spanning 4 records leads to record 5.
            if (type == 0) {
                size_t span = recordWord(record, 2);
                // A span of 0 would loop here forever, and one that is too large would leave the
                // parent's range.
                if (span < 1 || span > dirEnd - record) {
                    CPU::Print(
                        "DiscImage: directory record %zu spans %zu records past its parent\n",
                        record, span);
                    return false;
                }
                record += span;
            } else {
                ++record;
            }
        }
        if (!matched) {
            return false;
        }
        if (isFile) {
            if (outSector != nullptr) {
                *outSector = recordWord(record, 3) & 0xFFFFFF;
            }
            if (outSize != nullptr) {
                *outSize = recordWord(record, 2);
            }
            return true;
        }
        // The matching directory left the loop before its span was checked, so it is checked here
        // before it becomes the new range.
        size_t span = recordWord(record, 2);
        if (span < 1 || span > dirEnd - record) {
            CPU::Print("DiscImage: directory record %zu spans %zu records past its parent\n",
                       record, span);
            return false;
        }
        dir = record;
        dirEnd = record + span;
    }
    return false;
}

// Clears the mounted state first, so any failure leaves nothing mounted. An earlier index survives
// until its replacement has been read completely.
int MountDiscImage(const char* indexPath, const char* dataPath)
{
    g_mounted = false;
    g_seekSimulate = false;
    g_dataFile.Close();
    if (indexPath == nullptr || dataPath == nullptr) {
        return 0;
    }
    std::string_view path(indexPath);
    size_t slash = path.find_last_of("/\\");
    // The folder part becomes the prefix that lookups skip, so a bare file name is refused.
    if (slash == std::string_view::npos) {
        return 0;
    }
    CPlainFile indexFile;
    if (!indexFile.Open(indexPath, "rb", true)) {
        return 0;
    }
    uint8_t lengthWord[4];
    int64_t fileLength = indexFile.GetLength();
    if (indexFile.Read(lengthWord, 4) != 4) {
        CPU::Print("DiscImage: \"%s\" is too short for its length word\n", indexPath);
        indexFile.Close();
        return 0;
    }
    uint32_t length = ReadLE32(lengthWord);
    // Added in 64 bits, so a huge length word cannot wrap around and pass the checks below.
    uint64_t total = 4ull + length;
    if (total > static_cast<uint64_t>(fileLength) ||
        total < kDiscIndexTreeWord * 4 + kDiscRecordBytes) {
        CPU::Print(
            "DiscImage: \"%s\" states %u bytes; the file holds %lld, an index needs at least %zu\n",
            indexPath, length, static_cast<long long>(fileLength - 4),
            kDiscIndexTreeWord * 4 + kDiscRecordBytes - 4);
        indexFile.Close();
        return 0;
    }
    auto* block =
        static_cast<uint8_t*>(CPU::NewFront(static_cast<int32_t>(total), "FileMg", nullptr));
    if (block == nullptr) {
        CPU::Print("DiscImage: no room for the index of \"%s\" (%llu bytes)\n", indexPath,
                   static_cast<unsigned long long>(total));
        indexFile.Close();
        return 0;
    }
    // Keeping the length word in front makes word n lie at byte 4 * n, as Word and the tree offset
    // expect.
    std::memcpy(block, lengthWord, 4);
    int64_t got = indexFile.Read(block + 4, length);
    indexFile.Close();
    if (got != static_cast<int64_t>(length)) {
        CPU::Print("DiscImage: \"%s\" ended after %lld of %u bytes\n", indexPath,
                   static_cast<long long>(got), length);
        CPU::Del(block);
        return 0;
    }
    if (g_index != nullptr) {
        CPU::Del(g_index);
    }
    g_index = block;
    g_indexBytes = static_cast<size_t>(total);
    g_prefixLength = slash + 1;
    if (!g_dataFile.Open(dataPath, "rb", true)) {
        return 0;
    }
    g_mounted = true;
    return 1;
}

// Can be called again: the cleared pointer keeps the index from being freed twice.
void ReleaseDiscImage()
{
    g_dataFile.Close();
    g_mounted = false;
    g_seekSimulate = false;
    if (g_index != nullptr) {
        CPU::Del(g_index);
        g_index = nullptr;
    }
    g_indexBytes = 0;
    g_prefixLength = 0;
}

bool IsDiscImageMounted()
{
    return g_mounted;
}

bool IsDiscIndexLoaded()
{
    return g_index != nullptr;
}

// With an index mounted from "data/data.lst" the prefix is 5 characters, so "data/gfx/a.bin" is
// looked up as "gfx/a.bin".
int FindDiscImageFile(const char* path, uint32_t* outSector, uint32_t* outSize)
{
    if (g_index == nullptr || path == nullptr || (!g_mounted && !g_seekSimulate)) {
        return 0;
    }
    std::string_view text(path);
    if (text.size() < g_prefixLength) {
        return 0;
    }
    return FindInDiscIndex(g_index, g_indexBytes, text.substr(g_prefixLength), outSector, outSize)
               ? 1
               : 0;
}

// The same object across mounts, so the pointer stays valid, though the file behind it may be
// closed.
CPlainFile* GetDiscImageDataFile()
{
    return &g_dataFile;
}

int64_t GetDiscImageDataLength()
{
    return g_dataFile.GetLength();
}

void SetSeekSimulate(bool on)
{
    g_seekSimulate = on;
}

bool GetSeekSimulate()
{
    return g_seekSimulate;
}

void ResetSeekSimulate()
{
    LockSeekState();
    g_lastSector = 0;
    g_lastEnd = 0;
    UnlockSeekState();
}

void SetSeekSimulateClock(SeekClockFn clock, SeekSleepFn sleep)
{
    g_clock = clock;
    g_sleep = sleep;
}

// Works out the delay and moves the head under the lock, then waits outside it so that other
// threads are not held up.
void SeekSimulateRead(int64_t& discPosition, int64_t discStart, int64_t bytes, const char* name)
{
    if (!g_seekSimulate) {
        return;
    }
    LockSeekState();
    uint32_t now = g_clock != nullptr ? g_clock() : HostTickMs();
    bool seek = false;
    int64_t delay = 0;
    // A file that is not on the disc leaves the head alone, yet its read still restarts the idle
    // time.
    if (discStart != -1) {
        int64_t sector = discPosition / kDiscSectorSize;
        int64_t distance = std::llabs(Folded(sector) - g_lastSector);
        seek = distance >= kSeekSectors;
        // In milliseconds: a distance of 221280 sectors gives 925 + 450 = 1375.
        delay = distance * 1850 / kHalfDiscSectors + 450;
        discPosition += bytes;
        g_lastSector = Folded(sector + bytes / kDiscSectorSize);
        // The signed difference survives a wrap of the 32-bit clock, and is negative while an
        // earlier delay is still running. After an idle spell even a read at the head's position
        // waits at least 450 ms.
        if (static_cast<int32_t>(now - g_lastEnd) > static_cast<int32_t>(kIdleMs)) {
            seek = true;
        }
    }
    // The wait has not happened yet, so its length is added in advance.
    g_lastEnd = seek ? now + static_cast<uint32_t>(delay) : now;
    UnlockSeekState();
    if (seek) {
        CPU::PrintLv(1, "Simulate SEEK \"%s\" %1.6fs\n", name, static_cast<double>(delay) / 1000.0);
        if (g_sleep != nullptr) {
            g_sleep(static_cast<uint32_t>(delay));
        } else {
            HostSleepMs(static_cast<uint32_t>(delay));
        }
    }
}
