// The pack cache's read-cache ring (whole-file reads that warm the host's
// file cache one at a time while no pack loads) and its volatile sound list.
#include <algorithm>
#include <cstdio>

#include "system/async_read.h"
#include "system/ccc.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"
#include "system/pack_cache_link.h"

namespace {

constexpr int kLog = 6;
// Whole files pass through one temporary block of this size, so warming a large file costs no more
// memory than a small one.
constexpr int32_t kPieceSize = 32768;

// Sound numbers kept out of the volatile list: by hundreds (below 2,000), the
// offsets excluded within that hundred.
struct stExclusions {
    uint16_t hundred;
    // Bounds the search in offsets. Without it the zero-filled tail of a short list would count as
    // offset 0, and 800 would be excluded along with 828.
    uint8_t count;
    uint8_t offsets[18];
};
constexpr stExclusions kExclusions[] = {
    {0, 9, {0, 1, 2, 3, 4, 5, 70, 24, 26}},
    {5, 18, {1, 2, 5, 18, 20, 21, 22, 23, 24, 25, 26, 37, 6, 65, 7, 14, 27, 64}},
    {8, 1, {28}},
};

// Splits the number into hundred and offset and searches the one list for that hundred. 828 gives
// 8 and 28 and is excluded; 928 finds no list for 9 and is not.
bool IsExcluded(uint16_t n)
{
    const int hundred = n / 100;
    const int offset = n % 100;
    for (const stExclusions& list : kExclusions) {
        if (list.hundred == hundred) {
            return std::find(list.offsets, list.offsets + list.count, offset) !=
                   list.offsets + list.count;
        }
    }
    return false;
}

} // namespace

int CCC::ReadAheadPack(uint32_t key, uint16_t subKey, uint8_t kind, int always)
{
    (void)key;
    (void)subKey;
    (void)kind;
    (void)always;
    return 1;
}

// Appends a request at the write index and at once gives the ring a chance to start it. Returns 0
// when the ring is full and the request is dropped, otherwise what StepReadCache returns.
int CCC::QueueReadCache(const char* path, uint32_t size, int secondLevel)
{
    // One entry stays unused, because equal indexes already mean an empty ring. The ring therefore
    // holds at most kRingSize - 1 requests.
    if ((m_ringWrite + 1) % kRingSize == m_ringRead) {
        DebugPrintLv(kLog, "\n\nReadDiscCache cue is full, read canceled : %s, readsize=%u\n\n",
                     path != nullptr ? path : "", size);
        return 0;
    }
    stRingEntry& entry = m_ring[m_ringWrite];
    std::snprintf(entry.path, sizeof(entry.path), "%s", path != nullptr ? path : "");
    int32_t fileSize = CSafeFile::GetFileSize(entry.path);
    uint32_t whole = fileSize > 0 ? static_cast<uint32_t>(fileSize) : 0;
    // A size of 0 asks for the whole file, and a larger request is cut to the file. For a file of
    // 100,000 bytes, 40,000 stays 40,000 and 200,000 becomes 100,000.
    entry.size = size == 0 ? whole : std::min(whole, size);
    entry.scratch = 0;
    entry.secondLevel = secondLevel;
    // The status runs from 0 (waiting) over 1 (read started) to 2 (finished or skipped).
    // StepReadCache removes an entry at 2.
    entry.status = 0;
    m_ringWrite = (m_ringWrite + 1) % kRingSize;
    return StepReadCache();
}

// Works on the front entry alone, so reads run in queue order and one at a time. It must be called
// repeatedly: a call starts at most one read and removes at most one entry.
int CCC::StepReadCache()
{
    if (m_ringRead == m_ringWrite) {
        return 1;
    }
    stRingEntry& entry = m_ring[m_ringRead];
    // Pack loads go first: nothing starts while a controller slot is requested or loading, and the
    // entry keeps status 0 for a later call.
    if (entry.status == 0 && FindSlotByState(kRequested | kLoading, -1) < 0) {
        // Set before the read is issued, so a callback that finishes early can store 2 without
        // being overwritten. If the call fails, the status returns to 0 and a later step tries
        // again.
        entry.status = 1;
        const stPackCacheLink& link = GetPackCacheLink();
        if (entry.secondLevel != 0) {
            // Without a boot medium there is nothing to warm, so the entry is marked finished and
            // leaves the ring below in this same call.
            if (link.bootMedium == nullptr || link.bootMedium() == 0) {
                entry.status = 2;
                DebugPrintLv(kLog, " -> host起動なので飛ばす : %s\n", entry.path);
            } else if (ReadAhead(entry.path, static_cast<int32_t>(entry.size),
                                 &CCC::ReadDiscCache, &entry) == 0) {
                entry.status = 0;
            }
        } else if (AsyncRead(entry.path, &entry.scratch, 0, nullptr, &CCC::ReadDiscCache,
                             &entry) < 0) {
            entry.status = 0;
        }
    }
    if (entry.status == 2) {
        m_ringRead = (m_ringRead + 1) % kRingSize;
    }
    return 1;
}

// Completion callback for both kinds of request. A second-level result is just logged; otherwise
// the file is read here piece by piece and the data thrown away. The entry pointer leads into the
// ring and stays valid because the entry is not removed before status 2.
int CCC::ReadDiscCache(int ok, int bytes, int id, void* entryPointer)
{
    (void)bytes;
    (void)id;
    auto* entry = static_cast<stRingEntry*>(entryPointer);
    if (entry->secondLevel != 0) {
        if (ok != 0) {
            DebugPrintLv(kLog, "ReadDiscCache(second level) Done : \"%s\" readsize=%u\n",
                         entry->path, entry->size);
        } else {
            DebugPrintLv(kLog, "\n\nReadDiscCache(second level) Miss!! \"%s\" readsize=%u\n\n",
                         entry->path, entry->size);
        }
    } else if (ok == 0) {
        DebugPrintLv(kLog, "\n\nReadDiscCache Miss1!! \"%s\" readsize=%u\n\n", entry->path,
                     entry->size);
    } else {
        CSafeFile file;
        void* block = nullptr;
        if (file.Open(entry->path, "rb") == 0) {
            DebugPrintLv(kLog, "\n\nReadDiscCache Miss2!! \"%s\" readsize=%u\n\n", entry->path,
                         entry->size);
        } else if ((block = CPU::New(kPieceSize, "DiscCacheTmp")) == nullptr) {
            DebugPrintLv(kLog, "ReadDiscCache: no room to read \"%s\"\n", entry->path);
        } else {
            uint32_t left = entry->size;
            while (left > 0) {
                // The last piece may be shorter: 70,000 bytes are read as 32,768, 32,768 and
                // 4,464.
                int32_t piece = static_cast<int32_t>(std::min<uint32_t>(left, kPieceSize));
                // A short read ends the loop; otherwise a file that shrank after queuing would
                // keep it running forever.
                if (file.Read(block, 1, piece) != piece) {
                    break;
                }
                left -= static_cast<uint32_t>(piece);
            }
            CPU::Del(block);
            DebugPrintLv(kLog, "ReadDiscCache Done : \"%s\" readsize=%u\n", entry->path,
                         entry->size);
        }
        file.Close();
    }
    // Set on success and on failure alike, since an entry left at 1 would block everything queued
    // behind it.
    entry->status = 2;
    return 0;
}

// Returns the number of entries after the call, or -1 when the sound is already listed or
// excluded.
int CCC::AddVolatileSe(uint16_t n)
{
    if (std::find(m_volatile, m_volatile + m_volatileCount, n) != m_volatile + m_volatileCount ||
        IsExcluded(n)) {
        return -1;
    }
    // A full list takes the new number in place of its last one.
    if (m_volatileCount == kVolatileSize) {
        m_volatile[kVolatileSize - 1] = n;
    } else {
        m_volatile[m_volatileCount++] = n;
    }
    return m_volatileCount;
}

// Empties the list from its end, removing the sounds by file name from the volatile list and
// resetting the freed cells to kNoSound.
void CCC::DelVolatile()
{
    if (m_volatileCount > 0) {
        DebugPrintLv(kLog, "DelVolatile (x%d) CCC\n", m_volatileCount);
    }
    const stPackCacheLink& link = GetPackCacheLink();
    while (m_volatileCount > 0) {
        uint16_t& n = m_volatile[m_volatileCount - 1];
        char name[CCC::kPathSize] = {};
        if (link.seFileName != nullptr) {
            link.seFileName(n, name, sizeof(name));
        }
        DebugPrintLv(kLog, "    \"%s\"\n", name);
        VolatileListRemove(name, 0);
        n = kNoSound;
        --m_volatileCount;
    }
}

void DelVolatile()
{
    // Does nothing when no controller is linked, so callers need not check for one.
    if (CCC* controller = GetPackCacheLink().packCache) {
        controller->DelVolatile();
    }
}
