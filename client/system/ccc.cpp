/*
 * Manages a fixed set of slots that load packs, or archives of which only the directory is held.
 * Each slot has a current record and a queued one: a request made while the slot is loading goes
 * into the queued record and moves up when the load ends. Step drives the slots from requested
 * through loading to on memory, with the file work done in a read callback, and StartLoad lets
 * only one slot load at a time. Slots are reused by class and by the time stamp of their last use.
 * Whoever waits for a slot has to keep calling Step, since the states do not advance without it.
 */
#include "system/ccc.h"

#include <cstring>
#include <new>

#include "host/system/host_time.h"
#include "system/async_read.h"
#include "system/cadr.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/handheld_calls.h"
#include "system/pack_cache_link.h"

namespace {

constexpr int kLog = 6;

} // namespace

// Overwrites the slots without unloading them, so images and archives still held must be released
// before a second call.
void CCC::Init()
{
    for (stSlot& slot : m_slots) {
        slot = stSlot{};
    }
    for (stFileSlot& entry : m_fileSlots) {
        // The owner is -1 because 0 is a valid slot number.
        entry = stFileSlot{nullptr, -1, 0};
    }
    for (stRingEntry& entry : m_ring) {
        entry = stRingEntry{};
    }
    m_ringRead = 0;
    m_ringWrite = 0;
    m_roomFailures = 0;
    m_compactRetries = 0;
    m_savedLoading = 0;
    m_unhooked.reset();
    for (uint16_t& n : m_volatile) {
        n = kNoSound;
    }
    m_volatileCount = 0;
    // Calls MakeRoom, so the tables above have to be reset before this.
    SetReserve(1600, 2000);
    m_layout = 1;
    SetEnabled(1);
    CADR::ClearReadMark();
}

// Does not look at the state, so callers that must not hit a free record test that as well.
bool CCC::Matches(const stRecord& record, uint32_t key, uint16_t subKey, uint8_t kind) const
{
    return record.key == key && record.subKey == subKey && record.kind == kind;
}

// Ranks a slot for reuse: 0 is given up first and 2 last. kClassLast wins when both bits are set.
int CCC::ClassOf(uint16_t flags)
{
    if ((flags & kClassLast) != 0) {
        return 2;
    }
    return (flags & kClassFirst) != 0 ? 0 : 1;
}

// Returns the slot when the request is taken or the pack is already there, and -1 when the kind is
// not allowed or the slot is out of range. Taking a request does not mean that the load will
// succeed.
int CCC::Request(int slot, uint32_t key, uint16_t subKey, uint32_t size, bool doRegister,
                 uint16_t flags, uint8_t kind)
{
    if (!IsKindAllowed(PackModeWord(), kind, subKey) || !ValidSlot(slot)) {
        return -1;
    }
    uint32_t now = PackClockNow();
    stSlot& s = m_slots[slot];
    stRecord& current = s.record[0];
    // The same pack is already here or on its way, so only its flags and stamp are renewed and no
    // second load starts.
    if ((current.state & (kRequested | kLoading | kOnMemory)) != 0 &&
        Matches(current, key, subKey, kind)) {
        char path[kPathSize] = {};
        MakePackPath(path, key, subKey, kind);
        if (current.state != kOnMemory) {
            DebugPrintLv(kLog, ">> CCLm[%d] now loading : \"%s\"\n", slot, path);
        } else if (s.archive != nullptr) {
            DebugPrintLv(kLog, ">> CCLm[%d] on memory (ADR) : \"%s\"\n", slot, path);
        } else {
            DebugPrintLv(kLog, ">> CCLm[%d] on memory : \"%s\" flag[%d]\n", slot, path,
                         doRegister ? 1 : 0);
        }
        if (current.state == kOnMemory) {
            if (doRegister) {
                CCLmSet(s.image, slot);
            }
        } else if (doRegister) {
            // There is no image yet; FinishLoad registers it once the load is done.
            current.flags |= kRegister;
        } else {
            current.flags &= static_cast<uint16_t>(~kRegister);
        }
        SetFlags(slot, flags);
        s.stamp = now;
        return slot;
    }
    stRecord* target = &current;
    // A running read is not broken off. The new request goes into the queued record and replaces
    // whatever waited there.
    if (current.state == kLoading) {
        target = &s.record[1];
    } else if (current.state == kOnMemory || current.state == kUnloadPending) {
        Unload(slot);
    }
    target->state = kRequested;
    target->subKey = subKey;
    target->key = key;
    target->kind = kind;
    target->size = size;
    target->flags = static_cast<uint16_t>(flags | (doRegister ? kRegister : 0));
    s.stamp = now;
    // Stepping at once lets the load start within this call when no other slot is reading.
    Step(slot, 1);
    return slot;
}

int CCC::RequestRange(int first, int last, uint32_t key, uint16_t subKey, uint16_t flags,
                      uint8_t kind, int mode)
{
    uint32_t size = GetPackSize(key, subKey, kind);
    if (size == 0) {
        return -1;
    }
    int slot = PickSlot(first, last, key, subKey, kind);
    if (slot < 0) {
        return -1;
    }
    int dummy = 0;
    // The pack in this slot is in use through a file slot, so it must not be replaced; the slot
    // only gets a fresh stamp.
    if (FindFileSlot(m_slots[slot].image, slot, &dummy)) {
        m_slots[slot].stamp = PackClockNow();
    } else if (mode == 0 || CheckMemory(size, 0, 0) == 0) {
        return Request(slot, key, subKey, size, false, flags, kind);
    }
    SetFlags(slot, flags);
    if (mode == 2) {
        char path[kPathSize] = {};
        MakePackPath(path, key, subKey, kind);
        QueueReadCache(path, size, 1);
    }
    return -1;
}

int CCC::PickSlot(int first, int last, uint32_t key, uint16_t subKey, uint8_t kind)
{
    if (first < 0 || last >= kSlots || first > last) {
        return -1;
    }
    // Current records are searched in the whole range before queued ones, so a slot that already
    // holds the pack is preferred to one that is only due to load it.
    for (int record = 0; record < 2; ++record) {
        for (int i = first; i <= last; ++i) {
            const stRecord& r = m_slots[i].record[record];
            if ((r.state & (kRequested | kLoading | kOnMemory)) != 0 &&
                Matches(r, key, subKey, kind)) {
                return i;
            }
        }
    }
    int best = -1;
    int bestClass = 2;
    uint32_t bestStamp = 0xFFFFFFFFu;
    for (int i = first; i <= last; ++i) {
        const stSlot& s = m_slots[i];
        int packSlot = 0;
        // Forced packs and those in use through a file slot are passed over. If that rules out the
        // whole range, the result is -1.
        if ((s.record[0].flags & kForced) != 0 || FindFileSlot(s.image, i, &packSlot)) {
            continue;
        }
        // A stamp of 0 marks an unused or unloaded slot, which costs nothing to take.
        if (s.stamp == 0) {
            return i;
        }
        int cls = ClassOf(s.record[0].flags);
        // The lower class goes first, and within a class the older stamp. A class 1 slot stamped
        // 500 is chosen over a class 2 slot stamped 100, but a class 1 slot stamped 300 beats
        // both.
        if (cls < bestClass || (cls == bestClass && s.stamp < bestStamp)) {
            best = i;
            bestClass = cls;
            bestStamp = s.stamp;
        }
    }
    return best;
}

int CCC::Step(int slot, int makeRoom)
{
    // A negative slot steps the whole set and the read cache. makeRoom has an effect only in this
    // form.
    if (slot < 0) {
        if (makeRoom != 0) {
            MakeRoom(0, 0, 0);
        }
        for (int i = 0; i < kSlots; ++i) {
            StepSlot(i);
        }
        StepReadCache();
        return 0;
    }
    if (ValidSlot(slot)) {
        StepSlot(slot);
    }
    return 0;
}

void CCC::StepSlot(int slot)
{
    stSlot& s = m_slots[slot];
    if (s.archive != nullptr) {
        // The archive moves first, so that FinishLoad below sees its new state in the same step.
        s.archive->Step(0);
    }
    stRecord& current = s.record[0];
    switch (current.state) {
    case kFree:
        // An image a reader kept at its unload is freed once it can be.
        if (s.image != nullptr) {
            ReleaseImage(slot, false);
        }
        break;
    case kRequested:
        StartLoad(slot);
        break;
    case kLoading:
        FinishLoad(slot);
        break;
    case kOnMemory:
        // FinishLoad returns for an archive without looking at the queued record, so a request or
        // unload that waited behind it is taken up here.
        if ((s.record[1].state & (kRequested | kUnloadPending)) != 0) {
            PromoteQueued(slot);
        }
        break;
    case kUnloadPending:
        Unload(slot);
        break;
    default:
        break;
    }
}

void CCC::StartLoad(int slot)
{
    stSlot& s = m_slots[slot];
    stRecord& current = s.record[0];
    // An image that cannot be released yet leaves the record at kRequested, and the next step
    // tries again.
    if (s.image != nullptr && !ReleaseImage(slot, true)) {
        return;
    }
    ReleaseArchive(slot);
    // Only one read may run at a time, so the request waits while another slot loads or its
    // archive is busy. This slot's own archive was released just above and cannot block it.
    for (int i = 0; i < kSlots; ++i) {
        const stSlot& other = m_slots[i];
        if ((i != slot && other.record[0].state == kLoading) ||
            (other.archive != nullptr && (other.archive->GetState() & CADR::kBusy) != 0)) {
            return;
        }
    }
    MakePackPath(s.read.path, current.key, current.subKey, current.kind);
    const bool quiet = (current.flags & kQuiet) != 0;
    if ((current.flags & kArchive) != 0) {
        void* block = CPU::NewBack(static_cast<int32_t>(sizeof(CADR)), "CADR");
        if (block == nullptr) {
            DebugPrintLv(kLog, ">> CCC[%d] : no room for the archive of %s\n", slot, s.read.path);
            EndLoadFailed(slot);
            return;
        }
        if (!quiet) {
            SetLoadingFlag();
        }
        // Built in place in a heap block, so ReleaseArchive has to call the destructor and free
        // the block by hand.
        s.archive = new (block) CADR();
        s.archive->Init();
        // Only stores the request. The directory read starts when StepSlot next steps the archive.
        s.archive->RequestList(s.read.path);
        current.state = kLoading;
        return;
    }
    current.state = kLoading;
    s.read.key = current.key;
    // The callback stores the image straight into the slot through this pointer, which is why
    // Unload must not empty a slot that is loading.
    s.read.destination = &s.image;
    s.read.subKey = current.subKey;
    s.read.kind = current.kind;
    s.read.done = 0;
    s.readStatus = 0;
    int room = MakeRoom(current.size, m_blockReserve, m_totalReserve);
    if ((room & kNoFit) != 0) {
        DebugPrintLv(kLog, "CCC: warning: %s (%uk) cannot be allocated\n", s.read.path,
                     current.size / 1024);
    }
    const bool forced = (current.flags & kForced) != 0;
    // A result of 0 means that the pack fits with the reserves kept. Other bits without kNoFit
    // still let a forced pack load, while kNoFit stops even that one.
    if ((room & kNoFit) == 0 && (room == 0 || forced)) {
        if (!quiet) {
            SetLoadingFlag();
        }
        if (AsyncRead(s.read.path, &s.read.scratch, 0, &s.readStatus, &CCC::CCLM_callback,
                      &s.read) < 0) {
            if (!quiet) {
                ClearLoadingFlag();
            }
            // The read was refused, not failed, so the record goes back to kRequested and is tried
            // again on a later step.
            current.state = kRequested;
            return;
        }
        if (room == 0) {
            DebugPrintLv(kLog, ">> CCLm[%d] Load Start (%uk) : \"%s\"\n", slot, current.size / 1024,
                         s.read.path);
        } else {
            DebugPrintLv(kLog, ">> CCLm[%d] Load Start (%uk) : \"%s\" FORCE!! TFM=%d,FM=%d\n", slot,
                         current.size / 1024, s.read.path, CPU::sm_heap.m_freesize / 1024,
                         CPU::sm_heap.m_maxfree / 1024);
        }
        return;
    }
    s.readStatus = -2;
    if ((room & kNoFit) == 0) {
        DebugPrintLv(kLog, "\nCCC:mem sukunai %s, TFM=%d,FM=%d,WANT=%u\n\n",
                     GetBaseName(s.read.path).c_str(), CPU::sm_heap.m_freesize / 1024,
                     CPU::sm_heap.m_maxfree / 1024, current.size / 1024);
    }
    EndLoadFailed(slot);
}

// Moves the queued record up in place of the failed one. If nothing was queued, Unload resets the
// slot; otherwise the next step works on the record that moved up.
void CCC::EndLoadFailed(int slot)
{
    stSlot& s = m_slots[slot];
    s.record[0] = s.record[1];
    s.record[1] = stRecord{};
    if (s.record[0].state == kFree) {
        Unload(slot);
    }
}

void CCC::FinishLoad(int slot)
{
    stSlot& s = m_slots[slot];
    stRecord& current = s.record[0];
    const bool quiet = (current.flags & kQuiet) != 0;
    if (s.archive != nullptr) {
        int state = s.archive->GetState();
        // The directory is still being read, so the slot stays in kLoading.
        if (state == CADR::kListRequested || state == CADR::kListReading) {
            return;
        }
        if (!quiet) {
            ClearLoadingFlag();
        }
        // An archive slot has no image to register, so the wish is dropped.
        current.flags &= static_cast<uint16_t>(~kRegister);
        // With the directory in memory the archive may already be reading
        // an entry that was requested while the directory was read.
        if (state == CADR::kReady || state == CADR::kDataRequested ||
            state == CADR::kDataReading) {
            current.state = kOnMemory;
            return;
        }
        ReleaseArchive(slot);
        EndLoadFailed(slot);
        return;
    }
    // The file was read but LoadCCLm returned null. Setting -1 sends it down the failure branch
    // below, as it would otherwise count as loaded.
    if (s.readStatus == 1 && s.read.done != 0 && s.image == nullptr) {
        DebugPrintLv(kLog, ">> CCLm[%d] opened but did not load : \"%s\"\n", slot, s.read.path);
        s.readStatus = -1;
    }
    if (s.readStatus == 1 && s.read.done != 0) {
        DebugPrintLv(kLog, ">> CCLm[%d] Load OK : \"%s\" %x\n", slot, s.read.path,
                     current.flags & kRegister);
        if (!quiet) {
            ClearLoadingFlag();
        }
        current.state = kOnMemory;
        // The flag is dropped only if registering worked; otherwise it stays set and Touch can try
        // again.
        if ((current.flags & kRegister) != 0 && CCLmSet(s.image, slot)) {
            current.flags &= static_cast<uint16_t>(~kRegister);
        }
        // Quiet applies to one load only. The copy taken at the top still tells whether the
        // loading flag had been set.
        current.flags &= static_cast<uint16_t>(~kQuiet);
        if ((s.record[1].state & (kRequested | kUnloadPending)) != 0) {
            PromoteQueued(slot);
        }
    } else if (s.readStatus == -1) {
        if (!quiet) {
            ClearLoadingFlag();
        }
        current.flags &= static_cast<uint16_t>(~kQuiet);
        EndLoadFailed(slot);
    }
}

int CCC::CCLM_callback(int ok, int bytes, int id, void* record)
{
    (void)bytes;
    (void)id;
    if (ok != 0) {
        auto* read = static_cast<stRead*>(record);
        *read->destination = CSafeFile::LoadCCLm(read->path, CPU::kPlaceBack, "CCC-CCLm");
        DebugPrint("CCLM_callback %s\n", read->path);
        // Set after the image pointer is stored, since FinishLoad takes done as the sign that the
        // image can be looked at. A failed read leaves it at 0.
        read->done = 1;
    }
    return 0;
}

// Returns 1 when the slot was emptied or will be after its load, and 0 when it is locked or out of
// range.
int CCC::Unload(int slot)
{
    if (!ValidSlot(slot)) {
        return 0;
    }
    stSlot& s = m_slots[slot];
    if (s.record[0].state == kLoading) {
        // The running read still writes into this slot, so the unload waits in the queued record.
        // A request queued there is cancelled by this.
        s.record[1].state = kUnloadPending;
        return 1;
    }
    if ((s.record[0].flags & kLocked) != 0) {
        DebugPrintLv(kLog, ">> CCC[%d] : Locked. unload cancel. %s\n", slot, s.read.path);
        return 0;
    }
    if (s.image != nullptr) {
        DebugPrintLv(kLog, ">> CCC[%d] : unload. %s\n", slot, s.read.path);
        // ReleaseImage may leave the image in place while it is in use; StepSlot then keeps trying
        // on the free slot.
        ReleaseImage(slot, true);
    }
    if (s.archive != nullptr) {
        DebugPrintLv(kLog, ">> CCC[%d] : unload ADR. %s\n", slot, s.read.path);
        ReleaseArchive(slot);
    }
    if (s.record[0].state == kRequested) {
        DebugPrintLv(kLog, ">> CCC[%d] : Load Cancel. %s\n", slot, s.read.path);
    }
    // Makes this slot the first choice of PickSlot.
    s.stamp = 0;
    s.readStatus = 0;
    s.record[0] = stRecord{};
    s.record[1] = stRecord{};
    m_roomFailures = 0;
    return 1;
}

void CCC::ReleaseArchive(int slot)
{
    CADR*& archive = m_slots[slot].archive;
    if (archive == nullptr) {
        return;
    }
    // Waits until the archive has no read pending, because its callbacks hold a pointer to this
    // object. The block may be freed only after that, so this call can take as long as the read.
    archive->Stop(true);
    archive->Unload();
    archive->~CADR();
    CPU::Del(archive);
    archive = nullptr;
}

void CCC::PromoteQueued(int slot)
{
    if (!ValidSlot(slot)) {
        return;
    }
    // Only the records move. The old image or archive stays in the slot until StartLoad or Unload
    // releases it.
    m_slots[slot].record[0] = m_slots[slot].record[1];
    m_slots[slot].record[1] = stRecord{};
}

void CCC::Clear(int blocking, uint16_t mask)
{
    DebugPrintLv(kLog, blocking != 0 ? ">> CCC Clear (Blocking)\n" : ">> CCC Clear\n");
    uint32_t start = HostTickMs();
    for (int i = 0; i < kSlots; ++i) {
        const stSlot& s = m_slots[i];
        // For a slot that is loading with something queued, the queued record is tested, as that
        // is what the slot will hold next.
        const stRecord& tested =
            (s.record[0].state == kLoading && s.record[1].state != kFree) ? s.record[1]
                                                                           : s.record[0];
        if (mask == 0 || (tested.flags & mask) != 0) {
            Unload(i);
        }
    }
    if (blocking == 0) {
        return;
    }
    // A slot that is loading cannot be emptied at once, so the loop steps, unloads and waits until
    // no matching slot is left.
    for (;;) {
        Step(-1, 0);
        int found = -1;
        for (int i = 0; i < kSlots && found < 0; ++i) {
            const stRecord& r = m_slots[i].record[0];
            if (r.state != kFree && (mask == 0 || (r.flags & mask) != 0) &&
                (r.flags & kLocked) == 0) {
                found = i;
            }
        }
        if (found < 0) {
            break;
        }
        Unload(found);
        PackWait();
    }
    BeginCompaction(1, 1);
    DebugPrintLv(kLog, ">> CCC Clear (Blocking) OK, time=%ums\n", HostTickMs() - start);
}

int CCC::WaitSlot(int slot)
{
    if (!ValidSlot(slot)) {
        return 0;
    }
    for (;;) {
        // Steps the whole set and not just this slot, because its load may be waiting for another
        // slot's read to finish.
        Step(-1, 1);
        uint16_t state = m_slots[slot].record[0].state;
        if (state != kRequested && state != kLoading) {
            break;
        }
        PackWait();
    }
    // A load that failed leaves the slot free and gives 0.
    return m_slots[slot].record[0].state != kFree ? 1 : 0;
}

void CCC::Touch(int slot)
{
    if (!ValidSlot(slot)) {
        return;
    }
    stSlot& s = m_slots[slot];
    int packSlot = 0;
    // Tested in order: there is nothing to register, the image is registered already, or
    // registering it now works. Only then is the pending flag dropped.
    bool registered = s.image == nullptr || FindFileSlot(s.image, slot, &packSlot) ||
                      CCLmSet(s.image, slot);
    if (registered) {
        s.record[0].flags &= static_cast<uint16_t>(~kRegister);
    }
    s.stamp = PackClockNow();
}

// Returns 1 when the file is in memory, 2 when it was requested without waiting, and 0 when it was
// refused or did not load.
int CCC::RequestADRFile(int slot, const char* name, int clearCache, int wait)
{
    if (CSafeFile::IsOnMemory(name)) {
        return 1;
    }
    // A state of 0 also stands for a slot without an archive, so the pointer can be used below.
    if (!ValidSlot(slot) || GetADRState(slot) == 0) {
        return 0;
    }
    stSlot& s = m_slots[slot];
    s.stamp = PackClockNow();
    s.archive->SetQuiet((s.record[0].flags & kQuiet) != 0);
    if (!s.archive->RequestData(name, clearCache)) {
        return 0;
    }
    if (wait == 0) {
        return 2;
    }
    for (;;) {
        Step(-1, 1);
        // Stepping may unload the slot, so the archive pointer is tested again each time round.
        if (s.archive == nullptr || (s.archive->GetState() & CADR::kBusy) == 0) {
            break;
        }
        PackWait();
    }
    // Asks the cache and not the archive's state, since an archive whose entry failed returns to
    // kReady too.
    return CSafeFile::IsOnMemory(name) ? 1 : 0;
}

int CCC::GetSlotState(int slot) const
{
    return ValidSlot(slot) ? m_slots[slot].record[0].state : 0;
}

// Looks at current records only; a pack that is merely queued is not found.
int CCC::FindSlot(uint32_t key, uint16_t subKey, uint8_t kind) const
{
    for (int i = 0; i < kSlots; ++i) {
        const stRecord& r = m_slots[i].record[0];
        if (r.state != kFree && Matches(r, key, subKey, kind)) {
            return i;
        }
    }
    return -1;
}

int CCC::FindSlotByState(uint16_t mask, int except) const
{
    for (int i = 0; i < kSlots; ++i) {
        if (i != except && (m_slots[i].record[0].state & mask) != 0) {
            return i;
        }
    }
    return -1;
}

bool CCC::IsOnMemory(uint32_t key, uint16_t subKey, uint8_t kind) const
{
    int slot = FindSlot(key, subKey, kind);
    return slot >= 0 && m_slots[slot].record[0].state == kOnMemory;
}

uint32_t CCC::GetPackSize(uint32_t key, uint16_t subKey, uint8_t kind) const
{
    if (!IsKindAllowed(PackModeWord(), kind, subKey)) {
        return 0;
    }
    for (const stSlot& s : m_slots) {
        for (const stRecord& r : s.record) {
            // A size already known from a record saves asking the file system. A missing file and
            // a kind that is not allowed both give 0, which RequestRange takes as a refusal.
            if (Matches(r, key, subKey, kind) && r.size != 0) {
                return r.size;
            }
        }
    }
    char path[kPathSize] = {};
    MakePackPath(path, key, subKey, kind);
    int32_t size = CSafeFile::GetFileSize(path);
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

int CCC::GetFileSlot(int slot) const
{
    for (int i = 0; i < kFileSlots; ++i) {
        if (m_fileSlots[i].owner == slot && m_fileSlots[i].image != nullptr) {
            return i;
        }
    }
    return -1;
}

bool CCC::FindFileSlot(const CCLmImage* image, int slot, int* out) const
{
    // Unused file slots hold a null image, so a null argument must not reach the comparison.
    if (image == nullptr) {
        return false;
    }
    for (int i = kFirstFileSlot; i < kFileSlots; ++i) {
        // Both the image and its owner must match. The output is left untouched when nothing is
        // found.
        if (m_fileSlots[i].image == image && m_fileSlots[i].owner == slot) {
            *out = i;
            return true;
        }
    }
    return false;
}

bool CCC::HasADR(int slot) const
{
    return ValidSlot(slot) && m_slots[slot].archive != nullptr;
}

int CCC::GetADRState(int slot) const
{
    return HasADR(slot) ? m_slots[slot].archive->GetState() : 0;
}

uint16_t CCC::GetFlags(int slot, int record) const
{
    return (ValidSlot(slot) && (record == 0 || record == 1)) ? m_slots[slot].record[record].flags
                                                             : 0;
}

void CCC::SetFlags(int slot, uint16_t bits)
{
    if (!ValidSlot(slot)) {
        return;
    }
    // Both records get the bits, so a flag set during a load also holds for the request queued
    // behind it. Free records are skipped.
    for (stRecord& r : m_slots[slot].record) {
        if (r.state != kFree) {
            r.flags |= bits;
        }
    }
    if ((bits & kLocked) != 0) {
        DebugPrintLv(kLog, "\n>> CCC[%d] Lock. %s\n\n", slot, m_slots[slot].read.path);
    }
}

void CCC::ClearFlags(int slot, uint16_t bits)
{
    if (!ValidSlot(slot)) {
        return;
    }
    for (stRecord& r : m_slots[slot].record) {
        if (r.state != kFree) {
            r.flags &= static_cast<uint16_t>(~bits);
        }
    }
}

uint16_t CCC::GetFlagsByKey(uint32_t key, uint16_t subKey, uint8_t kind) const
{
    // Within a slot the current record is tried before the queued one, and the first match
    // decides.
    for (const stSlot& s : m_slots) {
        for (const stRecord& r : s.record) {
            if (r.state != kFree && Matches(r, key, subKey, kind)) {
                return r.flags;
            }
        }
    }
    return 0;
}

void CCC::ClearFlagsByKey(uint32_t key, uint16_t subKey, uint8_t kind, uint16_t bits)
{
    for (stSlot& s : m_slots) {
        for (stRecord& r : s.record) {
            if (Matches(r, key, subKey, kind)) {
                r.flags &= static_cast<uint16_t>(~bits);
            }
        }
    }
}

void CCC::SetReserve(uint32_t block, uint32_t total)
{
    // The block reserve is held to the total: 2500 and 2000 are kept as 2000 and 2000.
    m_blockReserve = block < total ? block : total;
    m_totalReserve = total;
    MakeRoom(0, 0, 0);
}

void CCC::SetLoadingFlag()
{
    // One saved word is enough because StartLoad lets only one slot load at a time.
    m_savedLoading = GetLoadBusy();
    SetLoadBusy();
}

void CCC::ClearLoadingFlag()
{
    // If the busy flag was set before this load began, whoever set it is still to clear it.
    if (m_savedLoading == 0) {
        ClearLoadBusy();
    }
    m_savedLoading = 0;
}
