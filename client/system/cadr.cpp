/*
 * Serves single entries out of a pack file through a small state machine. A request only stores a
 * path and a state; Step carries it on, and the read callbacks open the file and fetch the bytes.
 * The directory comes first, then an entry is read into a heap block, unpacked if it was packed,
 * lent to the file cache as slot 0 and loaded from there. A request that arrives during a
 * directory read waits in a single queued place, where a later one overwrites it. The read mark is
 * shared between archives, so the paths that end a read have to drop it.
 */
#include "system/cadr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "system/async_read.h"
#include "system/cclm_format.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/file_names.h"
#include "system/file_system.h"
#include "system/handheld_calls.h"
#include "system/le_bytes.h"
#include "system/lzcodec.h"
#include "system/pack_cache_link.h"

// OnListRead fills a fixed buffer of kDirectoryBytes and indexes it with these two format sizes,
// so a change to either must stop the build rather than run past the buffer.
static_assert(CADR::kDirectoryBytes ==
              static_cast<int>(kCCLmHeaderSize + kCCLmEntrySize * CADR::kMaxEntries));

namespace {

// Set while any archive reads.
int32_t g_readMark = 0;

void CopyPath(char (&out)[CADR::kPathSize], const char* path)
{
    // A null path becomes an empty string, and a path longer than 259 characters is cut.
    std::snprintf(out, sizeof(out), "%s", path != nullptr ? path : "");
}

} // namespace

void CADR::ClearReadMark()
{
    g_readMark = 0;
}

bool CADR::IsReadMarkSet()
{
    return g_readMark != 0;
}

// Sets m_data to null without freeing it, so an archive that still holds a block must go through
// Unload first.
void CADR::Init()
{
    for (auto& name : m_names) {
        name[0] = '\0';
    }
    std::memset(m_unpacked, 0, sizeof(m_unpacked));
    std::memset(m_stored, 0, sizeof(m_stored));
    std::memset(m_offsets, 0, sizeof(m_offsets));
    m_archivePath[0] = '\0';
    m_requestPath[0] = '\0';
    m_queuedPath[0] = '\0';
    m_count = 0;
    m_scratch = 0;
    m_state = kIdle;
    m_queuedState = kIdle;
    m_quiet = 0;
    m_readStatus = 0;
    m_result = 0;
    m_savedLoading = 0;
    m_data = nullptr;
    m_readSize = 0;
    m_packed = 0;
    m_clearCache = 0;
    m_stopped = 0;
}

void CADR::RequestList(const char* path)
{
    // OnListRead opens m_requestPath when it runs, so that path has to stay unchanged while the
    // directory is being read.
    if (m_state == kListReading) {
        CopyPath(m_queuedPath, path);
        m_queuedState = kListRequested;
    } else {
        CopyPath(m_requestPath, path);
        m_state = kListRequested;
    }
}

// The name is checked against the directory in memory. StepListRequested sets the count to 0, so a
// request is refused until the callback has filled the directory; after that it is accepted, and
// queued if the state is still kListReading.
bool CADR::RequestData(const char* name, int clearCache)
{
    if (FindEntry(name) < 0) {
        return false;
    }
    // A block read but not yet installed belongs to the pending entry.
    if (m_state != kDataReading) {
        FreeData();
    }
    if (m_state == kListReading || m_state == kDataReading) {
        CopyPath(m_queuedPath, name);
        m_queuedState = kDataRequested;
    } else {
        CopyPath(m_requestPath, name);
        m_state = kDataRequested;
    }
    m_clearCache = clearCache != 0 ? 1 : 0;
    return true;
}

void CADR::Step(int force)
{
    if (m_stopped != 0) {
        return;
    }
    switch (m_state) {
    case kListRequested:
        StepListRequested(force);
        break;
    case kListReading:
        StepListReading();
        break;
    case kDataRequested:
        StepDataRequested(force);
        break;
    case kDataReading:
        StepDataReading();
        break;
    default:
        break;
    }
    // Picks up a request that waited behind a successful read. The failure paths call
    // PromoteQueued themselves.
    if (m_state == kReady && (m_queuedState & (kListRequested | kDataRequested)) != 0) {
        PromoteQueued();
    }
}

void CADR::StepListRequested(int force)
{
    // The old directory goes before the mark is tested, so its entries can no longer be found even
    // while this request waits for its turn.
    m_count = 0;
    m_archivePath[0] = '\0';
    if (force == 0 && g_readMark != 0) {
        return;
    }
    g_readMark = 1;
    BeginLoading();
    m_readStatus = 0;
    m_result = 0;
    // The directory bytes do not come through this call, which passes a size of 0; OnListRead
    // opens the file and reads them. A refused read leaves the state at kListRequested, so the
    // next Step tries again.
    if (AsyncRead(m_requestPath, &m_scratch, 0, &m_readStatus, &CADR::OnListRead, this) < 0) {
        EndLoading();
        g_readMark = 0;
        return;
    }
    m_state = kListReading;
}

void CADR::StepListReading()
{
    // The status word belongs to the read and m_result to OnListRead, and both must be 1. A
    // finished read whose callback has not reported yet simply waits for another Step.
    if (m_readStatus == 1 && m_result == 1) {
        DebugPrintLv(6, ">> ADR LoadList OK : \"%s\"\n", m_requestPath);
        EndLoading();
        g_readMark = 0;
        // Set only after success, so a non-empty archive path means that a directory is held;
        // FailEntry relies on this.
        CopyPath(m_archivePath, m_requestPath);
        m_state = kReady;
    } else if (m_readStatus == -1 || m_result == -1) {
        m_count = 0;
        m_archivePath[0] = '\0';
        EndLoading();
        g_readMark = 0;
        PromoteQueued();
    }
}

void CADR::StepDataRequested(int force)
{
    m_readStatus = 0;
    m_result = 0;
    if (force == 0 && g_readMark != 0) {
        return;
    }
    g_readMark = 1;
    m_readSize = 0;
    // The index was not kept from RequestData, so a directory dropped in the meantime makes the
    // request fail here.
    int index = FindEntry(m_requestPath);
    if (index < 0) {
        m_result = -1;
    } else {
        m_packed = m_stored[index] != 0 ? 1 : 0;
        // A stored size of 0 marks an entry that is not packed. With 5000 unpacked and 1800
        // stored, 1800 bytes are read and unpacked later; with 5000 and 0, the 5000 bytes are read
        // as they are.
        m_readSize = m_packed != 0 ? m_stored[index] : m_unpacked[index];
        if (m_readSize == 0) {
            DebugPrint("ADR: \"%s\" is an empty entry\n", m_requestPath);
            m_result = -2;
        }
    }
    if (m_result < 0) {
        g_readMark = 0;
        FailEntry();
        return;
    }
    m_data = static_cast<uint8_t*>(
        CPU::NewFront(static_cast<int32_t>(m_readSize), "CADR_CCM", nullptr));
    if (m_data == nullptr) {
        DebugPrint("ADR: no room to read \"%s\" (%u bytes)\n", m_requestPath, m_readSize);
        m_readSize = 0;
        g_readMark = 0;
        FailEntry();
        return;
    }
    BeginLoading();
    // On refusal the state stays kDataRequested, so the block is given back here and the next Step
    // allocates a new one.
    if (AsyncRead(m_archivePath, &m_scratch, 0, &m_readStatus, &CADR::OnDataRead, this) < 0) {
        g_readMark = 0;
        EndLoading();
        FreeData();
        return;
    }
    m_state = kDataReading;
}

void CADR::StepDataReading()
{
    if (m_readStatus == 1 && m_result == 1) {
        EndLoading();
        std::string name = GetBaseName(m_requestPath);
        // Reached only with the entry's bytes in hand, so a failed read does not clear the cache.
        if (m_clearCache != 0) {
            ClearFileCache();
        }
        bool installed = (m_packed == 0 || UnpackData(name.c_str())) && Install(name.c_str());
        // Install has ended its lend by now, so the block can go whether or not the entry was
        // installed.
        FreeData();
        g_readMark = 0;
        if (!installed) {
            FailEntry();
            return;
        }
        DebugPrintLv(6, ">> ADR LoadData OK : \"%s\" -> \"%s\"\n",
                     GetBaseName(m_archivePath).c_str(), name.c_str());
        m_state = kReady;
    } else if (m_readStatus == -1 || m_result < 0) {
        EndLoading();
        FreeData();
        g_readMark = 0;
        FailEntry();
    }
}

// A packed entry starts with two little-endian words: the stream length, counted from the second
// word on, and the unpacked size. The size word is part of the stream given to LZUnpack, hence the
// start at byte 4.
bool CADR::UnpackData(const char* name)
{
    if (m_readSize < 8) {
        DebugPrint("ADR: packed entry \"%s\" holds only %u bytes\n", name, m_readSize);
        return false;
    }
    uint32_t length = ReadLE32(m_data);
    uint32_t unpacked = ReadLE32(m_data + 4);
    // The test for 8 bytes above keeps this subtraction from wrapping. For 1800 bytes read, a
    // length of up to 1796 passes.
    if (length > m_readSize - 4) {
        DebugPrint("ADR: packed entry \"%s\" states %u bytes of stream in %u\n", name, length,
                   m_readSize - 4);
        return false;
    }
    if (unpacked == 0 || unpacked > kLZMaxUnpacked) {
        DebugPrint("ADR: packed entry \"%s\" states %u bytes unpacked\n", name, unpacked);
        return false;
    }
    auto* block =
        static_cast<uint8_t*>(CPU::NewFront(static_cast<int32_t>(unpacked), "ADR_UNPK_TMP", nullptr));
    if (block == nullptr) {
        DebugPrint("ADR: no room to unpack \"%s\" (%u bytes)\n", name, unpacked);
        return false;
    }
    uint32_t got = 0;
    {
        FileLockHold hold(1);
        got = LZUnpack(m_data + 4, block, length, unpacked);
    }
    if (got == 0) {
        DebugPrint("ADR: packed entry \"%s\" did not unpack\n", name);
        CPU::Del(block);
        return false;
    }
    // The stream was read out of the old block, so it is dropped only after unpacking has
    // succeeded. On the failures above, StepDataReading frees it.
    FreeData();
    m_data = block;
    m_readSize = got;
    return true;
}

bool CADR::Install(const char* name)
{
    if (ClaimFileCacheSlot(name, m_readSize, m_data, 0) != 0) {
        DebugPrint("ADR: \"%s\" cannot be lent to the file cache\n", name);
        return false;
    }
    LoadToFileCache(m_requestPath, CPU::kPlaceGeneral);
    // The lend must end before the caller frees the block it points to.
    ReleaseFileCacheSlot(0);
    PackTableHold hold;
    // Slot 0 is the lent slot, so only slot 1 or higher counts as a copy held by the cache itself.
    if (FindFileCacheSlot(name) < 1) {
        DebugPrint("ADR: \"%s\" did not reach the file cache\n", name);
        return false;
    }
    return true;
}

void CADR::FailEntry()
{
    m_readSize = 0;
    PromoteQueued();
    // kIdle here means that nothing was queued; the directory is still good, so further entries
    // can be asked for.
    if (m_state == kIdle && m_archivePath[0] != '\0') {
        m_state = kReady;
    }
}

void CADR::FreeData()
{
    if (m_data != nullptr) {
        CPU::Del(m_data);
        m_data = nullptr;
    }
}

void CADR::Stop(bool stop)
{
    if (!stop) {
        m_stopped = 0;
        return;
    }
    // Step does nothing on a stopped archive, so the loop below could never see a busy state end.
    if (m_stopped != 0) {
        return;
    }
    // The wait also covers a queued request, because Step turns kReady into the queued state
    // before it returns.
    while ((m_state & kBusy) != 0) {
        Step(1);
        if ((m_state & kBusy) != 0) {
            PackWait();
        }
    }
    m_stopped = 1;
}

// Does not wait for a read. Stop(true) has to come first, or a callback could still write into the
// block freed here.
void CADR::Unload()
{
    if (m_data != nullptr) {
        DebugPrintLv(6, "ADR unload \"%s\"\n", m_archivePath);
        FreeData();
    }
    m_count = 0;
    m_state = kIdle;
    m_queuedState = kIdle;
    m_requestPath[0] = '\0';
    m_queuedPath[0] = '\0';
    m_archivePath[0] = '\0';
    m_readSize = 0;
    m_stopped = 0;
    m_quiet = 0;
}

int CADR::FindEntry(const char* name) const
{
    if (m_count <= 0 || name == nullptr) {
        return -1;
    }
    // Only the base name counts, so a folder in the request is ignored; of duplicate names the
    // first in the directory wins.
    std::string key = GetBaseName(name);
    for (int i = 0; i < m_count; ++i) {
        if (NameKeyEquals(key, m_names[i], kNameSize)) {
            return i;
        }
    }
    return -1;
}

void CADR::PromoteQueued()
{
    std::memcpy(m_requestPath, m_queuedPath, sizeof(m_requestPath));
    // With nothing queued this yields kIdle and an empty request path, which the failure paths
    // depend on.
    m_state = m_queuedState;
    m_queuedPath[0] = '\0';
    m_queuedState = kIdle;
}

void CADR::BeginLoading()
{
    if (m_quiet == 0) {
        m_savedLoading = GetLoadBusy();
        SetLoadBusy();
    }
}

void CADR::EndLoading()
{
    // If the busy flag was already set when the read began, it belongs to another load and stays
    // set.
    if (m_quiet == 0 && m_savedLoading == 0) {
        ClearLoadBusy();
    }
}

int CADR::OnListRead(int ok, int bytes, int id, void* archive)
{
    (void)bytes;
    (void)id;
    if (ok == 0) {
        return 0;
    }
    auto* self = static_cast<CADR*>(archive);
    // Failure is assumed first, so each early return below reports -1 without further code.
    self->m_result = -1;
    CSafeFile file;
    if (file.Open(self->m_requestPath, "rb") == 0) {
        return 0;
    }
    uint8_t directory[kDirectoryBytes];
    const int32_t got = file.Read(directory, 1, kDirectoryBytes);
    const uint64_t packSize = static_cast<uint64_t>(file.GetSize());
    file.Close();
    if (got < static_cast<int32_t>(kCCLmHeaderSize)) {
        DebugPrint("ADR: \"%s\" is too short for a header (%d bytes)\n", self->m_requestPath, got);
        return 0;
    }
    // The archive holds the first 256 entries of a larger directory; those
    // are checked as the directory of a pack of that many.
    uint32_t count = ReadCCLmCount(directory);
    if (count > static_cast<uint32_t>(kMaxEntries)) {
        DebugPrint("ADR: \"%s\" lists %u entries; the first %d are served\n", self->m_requestPath,
                   count, kMaxEntries);
        count = kMaxEntries;
        WriteCCLmHeader(directory, count);
    }
    if (!CheckCCLmDirectory(directory, static_cast<uint64_t>(got), packSize, self->m_requestPath)) {
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        stCCLmEntry entry = ReadCCLmEntry(directory + kCCLmHeaderSize + kCCLmEntrySize * i);
        std::memcpy(self->m_names[i], entry.name, kNameSize);
        self->m_offsets[i] = entry.offset;
        // Brings both kinds of entry into the form StepDataRequested tests: an entry with 5000
        // stored and 0 unpacked becomes 5000 unpacked and 0 stored.
        if (entry.unpacked == 0) {
            self->m_unpacked[i] = entry.stored;
            self->m_stored[i] = 0;
        } else {
            self->m_unpacked[i] = entry.unpacked;
            self->m_stored[i] = entry.stored;
        }
    }
    // The count is set last, so a directory that was refused leaves no entries to find.
    self->m_count = static_cast<int32_t>(count);
    self->m_result = 1;
    return 0;
}

int CADR::OnDataRead(int ok, int bytes, int id, void* archive)
{
    (void)bytes;
    (void)id;
    if (ok == 0) {
        return 0;
    }
    auto* self = static_cast<CADR*>(archive);
    self->m_result = -1;
    int index = self->FindEntry(self->m_requestPath);
    if (index < 0) {
        return 0;
    }
    CSafeFile file;
    if (file.Open(self->m_archivePath, "rb") == 0) {
        return 0;
    }
    // Added in 64 bits, since offset 0xFFFFFF00 plus size 0x200 would wrap to 0x100 in 32 bits and
    // pass the test.
    uint64_t end = static_cast<uint64_t>(self->m_offsets[index]) + self->m_readSize;
    if (end > static_cast<uint64_t>(file.GetSize())) {
        DebugPrint("ADR: entry \"%s\" lies past the end of \"%s\"\n", self->m_requestPath,
                   self->m_archivePath);
    } else if (file.Seek(self->m_offsets[index], 0) == 0 &&
               file.Read(self->m_data, 1, static_cast<int32_t>(self->m_readSize)) ==
                   static_cast<int32_t>(self->m_readSize)) {
        self->m_result = 1;
    } else {
        DebugPrint("ADR: \"%s\" ended inside entry \"%s\"\n", self->m_archivePath,
                   self->m_requestPath);
    }
    file.Close();
    return 0;
}
