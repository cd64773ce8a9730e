// Memory pressure of the pack cache: when a pack may load, which packs are
// freed to make room, and the moves of pack images, archive objects and the
// file pool's blocks to the ends of the heap.
#include <bitset>
#include <cstring>

#include "host/system/host_time.h"
#include "system/cadr.h"
#include "system/ccc.h"
#include "system/cfilepool.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/file_system.h"
#include "system/pack_cache_link.h"

namespace {

constexpr int kLog = 6;
constexpr uint64_t kKB = 1024;
// Packs of this size or more go first in the battle layout.
constexpr uint32_t kLargePack = 256000;
// Room a pack move needs besides twice the pack.
constexpr uint64_t kMoveMargin = 262144;
// The pool's limits when memory is short and when it is not, and the margin
// above the total reserve below which memory counts as short for it.
constexpr int kPoolLimitShort = 24;
constexpr int kPoolLimitFull = 84;
constexpr uint64_t kPoolMarginKB = 256;
constexpr uint8_t kMaxCompactRetries = 3;
// The draw-state bits of the two display lists.
constexpr int32_t kList0Open = 0x01;
constexpr int32_t kList1Open = 0x02;
constexpr int32_t kList0Submitted = 0x08;
constexpr int32_t kList1Submitted = 0x10;
constexpr int32_t kGuSubmitList1 = 20;
constexpr int32_t kGuWaitList0 = 21;
constexpr int32_t kGuWaitList1 = 22;
constexpr int32_t kGuSubmitList0 = 23;

uint64_t FreeTotal()
{
    return static_cast<uint64_t>(CPU::sm_heap.m_freesize);
}

uint64_t FreeMax()
{
    return static_cast<uint64_t>(CPU::sm_heap.m_maxfree);
}

// Whether the free memory is split into pieces: TFM at least 1.5 times FM,
// or no free block at all.
bool IsSplit()
{
    // The zero test comes first because it guards the division. The ratio is taken in tenths and
    // truncated: 3,000 KB free with a largest block of 2,000 KB gives 15 and counts as split,
    // while 2,999 KB gives 14 and does not.
    return FreeMax() == 0 || FreeTotal() * 10 / FreeMax() >= 15;
}

CFilePool* Pool()
{
    // The link may hold no pool, so every caller tests the result for null.
    return GetPackCacheLink().filePool;
}

uint32_t BlockBytes(const void* payload)
{
    // The size is read from the heap's block header, so the argument must be the start of a heap
    // block's payload, not a pointer into it.
    return CHeapArena::SizeOf(CHeapArena::HeaderOf(payload));
}

} // namespace

// Takes n in bytes but block and total in KB, where 0 selects the stored reserve. With the default
// reserves, n = 500,000 needs a largest block of 2,138,400 bytes and a total of 2,548,000 bytes
// plus what is pending.
int CCC::CheckMemory(uint32_t n, uint32_t block, uint32_t total) const
{
    const uint64_t blockBytes = (block != 0 ? block : m_blockReserve) * kKB;
    const uint64_t totalBytes = (total != 0 ? total : m_totalReserve) * kKB;
    uint64_t pending = 0;
    for (const stSlot& s : m_slots) {
        // Both records count, so a second request queued on an occupied slot also claims its size.
        // Records already loading are left out.
        for (const stRecord& r : s.record) {
            if (r.state == kRequested) {
                pending += r.size;
            }
        }
    }
    int result = 0;
    if (FreeMax() < n + blockBytes) {
        result |= kShortBlock;
    }
    if (FreeTotal() < totalBytes + n + pending) {
        result |= kShortTotal;
    }
    // kNoFit cannot appear without kShortBlock, since n alone is never more than n plus the
    // reserve.
    if (FreeMax() < n) {
        result |= kNoFit;
    }
    return result;
}

// Frees packs one at a time, then compacts by force if the largest block is still too small. The
// result is the shortage that remains, so the caller must test it: 0 means there is room.
int CCC::MakeRoom(uint32_t n, uint32_t block, uint32_t total)
{
    // The defaults are resolved here because the pool test below needs the real total. With 2,000
    // KB the pool is shrunk as soon as less than 2,256 KB is free.
    block = block != 0 ? block : m_blockReserve;
    total = total != 0 ? total : m_totalReserve;
    if (CFilePool* pool = Pool()) {
        if (FreeTotal() / kKB < total + kPoolMarginKB) {
            pool->SetLimit(kPoolLimitShort);
            pool->Shrink();
        } else {
            pool->SetLimit(kPoolLimitFull);
        }
    }
    int result = CheckMemory(n, block, total);
    // Leaving here keeps m_roomFailures as it stands; only the end of the slow path sets it back
    // to 0.
    if (result == 0) {
        return 0;
    }
    bool compacted = false;
    // Each victim is tried once. Without this set, a slot that Unload could not empty would be
    // picked again and the loop might not end; with it there are at most 96 rounds.
    std::bitset<kSlots> tried;
    while (result != 0) {
        // Enough memory in total but no large enough block means the free space is in pieces, so
        // moving blocks is tried, at most once per call and only while no failure is on record.
        if (!compacted && (result & kShortBlock) != 0 && (result & kShortTotal) == 0) {
            compacted = true;
            if (m_roomFailures == 0) {
                BeginCompaction(0, 0);
            }
            ++m_roomFailures;
        }
        int victim = PickVictimSkipping(0, kSlots - 1, tried);
        if (victim < 0) {
            break;
        }
        tried.set(static_cast<size_t>(victim));
        Unload(victim);
        result = CheckMemory(n, block, total);
    }
    if ((result & kShortBlock) != 0) {
        // The forced compaction is limited by the failure count. If the loop has just raised it
        // from 0 to 1, the run here is bracketed by the link's hooks and the count becomes 2.
        // Later calls skip it until the block shortage is gone at this point and the count returns
        // to 0.
        if (m_roomFailures < 2) {
            const stPackCacheLink& link = GetPackCacheLink();
            const bool hooks = m_roomFailures == 1;
            if (hooks && link.preMemMove != nullptr) {
                link.preMemMove();
            }
            BeginCompaction(1, 0);
            if (hooks && link.postMemMove != nullptr) {
                link.postMemMove();
            }
        }
        ++m_roomFailures;
    } else {
        m_roomFailures = 0;
    }
    return CheckMemory(n, block, total);
}

int CCC::PickVictim(int first, int last) const
{
    return PickVictimSkipping(first, last, std::bitset<kSlots>());
}

// Searches in up to three passes, each wider than the last, and stops at the first that finds a
// slot. Within the first two, the lowest class wins, then the oldest stamp, and the lowest index
// on a tie.
int CCC::PickVictimSkipping(int first, int last, const std::bitset<kSlots>& skip) const
{
    if (first < 0 || last >= kSlots || first > last) {
        return -1;
    }
    for (int pass = 0; pass < 3; ++pass) {
        // The pass for large packs runs only in layout 0; other layouts start with packs of any
        // size.
        if (pass == 0 && m_layout != 0) {
            continue;
        }
        int best = -1;
        int bestClass = 2;
        uint32_t bestStamp = 0xFFFFFFFFu;
        for (int i = first; i <= last; ++i) {
            const stSlot& s = m_slots[i];
            const stRecord& r = s.record[0];
            // A lock or forced flag on either record protects the slot, so a queued request can
            // shield the pack that is loaded now.
            if (skip.test(static_cast<size_t>(i)) ||
                ((r.flags | s.record[1].flags) & (kLocked | kForced)) != 0) {
                continue;
            }
            // The last pass also accepts slots that are only requested. Here a later slot must
            // have an older stamp before its class is looked at: class 1 with stamp 50 is kept
            // against a following class 0 with stamp 60, which would win in the earlier passes.
            if (pass < 2) {
                if (r.state == kFree || (r.state & (kRequested | kLoading)) != 0 ||
                    (pass == 0 && r.size < kLargePack)) {
                    continue;
                }
            } else if (r.state == kFree || r.state == kLoading || s.stamp >= bestStamp) {
                continue;
            }
            int cls = ClassOf(r.flags);
            if (cls < bestClass || (cls == bestClass && s.stamp < bestStamp)) {
                best = i;
                bestClass = cls;
                bestStamp = s.stamp;
            }
        }
        if (best >= 0) {
            return best;
        }
    }
    return -1;
}

// Moves archives and pool blocks up first, then images if needed, and runs the heap's compaction
// only if that was not enough or force is set.
void CCC::BeginCompaction(int force, int wait)
{
    // The lock is also set by SetEnabled(0), which turns this call and CompactStep into no-ops.
    if (m_moveLock != 0) {
        return;
    }
    CFilePool* pool = Pool();
    if (pool != nullptr) {
        pool->ReleaseLent();
    }
    m_moveLock = 1;
    MemMove(-1, kMoveUp, 2, wait);
    if (pool != nullptr) {
        pool->MoveBlocks(kMoveUp);
    }
    const uint64_t blockBytes = m_blockReserve * kKB;
    const uint64_t totalBytes = m_totalReserve * kKB;
    if (force != 0 || FreeMax() < blockBytes) {
        MemMove(-1, kMoveUp, 1, wait);
    }
    if (force != 0 || FreeTotal() < totalBytes || FreeMax() < blockBytes || IsSplit()) {
        // CompactStep refuses to run under the lock, so it is opened just for this call. The
        // arguments bypass the retry limit and leave packs and pool blocks unregistered as
        // movable.
        m_moveLock = 0;
        CompactStep(1, 1, 1, 1);
        m_moveLock = 1;
        if (pool != nullptr) {
            pool->MoveBlocks(kMoveDown);
        }
        MemMove(-1, kMoveDown, 3, wait);
        MemMove(-1, kMoveUp, 3, wait);
        if (pool != nullptr) {
            pool->MoveBlocks(kMoveUp);
        }
    }
    m_moveLock = 0;
}

// True means the step ran, not that blocks moved: the heap compaction is still skipped when
// loading is not idle or a display list stays open.
bool CCC::CompactStep(int force, int always, int keepPacks, int keepPool)
{
    // Reads complete inside the read service's call, so no read request is
    // ever pending when a step asks; `force` only matters for that wait.
    (void)force;
    if (m_moveLock != 0) {
        return false;
    }
    const uint64_t blockBytes = m_blockReserve * kKB;
    const uint64_t totalBytes = m_totalReserve * kKB;
    if (FreeTotal() >= totalBytes && FreeMax() >= blockBytes) {
        m_compactRetries = 0;
    }
    if (always == 0) {
        if (FreeTotal() >= totalBytes && !IsSplit()) {
            return false;
        }
        // The count is tested before it is raised, so four attempts pass (counts 0 to 3) and the
        // fifth is refused until enough memory is free to reset it.
        if (m_compactRetries > kMaxCompactRetries) {
            return false;
        }
        ++m_compactRetries;
    }
    CFilePool* pool = Pool();
    // Must stay paired with RestoreAfterMove at the end, which hooks the file slots again and
    // restarts the archives; a return in between would leave them stopped.
    if (keepPacks == 0) {
        MarkMovable();
    }
    if (keepPool == 0 && pool != nullptr) {
        pool->ReleaseLent();
        pool->MarkMovable();
    }
    // Held until the heap work is done. Each path below must reach SignalSema.
    WaitSema(GetAsyncSema());
    const stPackCacheLink& link = GetPackCacheLink();
    if (link.closeDrawList != nullptr) {
        link.closeDrawList(0);
        link.closeDrawList(1);
    }
    if (link.loadingIdle != nullptr && !link.loadingIdle()) {
        DebugPrintLv(kLog, "V-Blank Handler is running\n");
    } else {
        bool reopen[2] = {false, false};
        int32_t bits = CPU::sm_isdraw.load();
        if (link.isDrawLocked != nullptr && link.isDrawLocked()) {
            DebugPrintLv(kLog, "obj is locked, id=%d, CPU::sm_isdraw = %x\n",
                         link.drawListId != nullptr ? link.drawListId() : 0, bits);
            struct stList {
                int32_t open, submitted, submitKind, waitKind;
                const char* submitText;
                const char* waitText;
            };
            const stList lists[2] = {
                {kList0Open, kList0Submitted, kGuSubmitList0, kGuWaitList0,
                 "DMA_SET0 => START0 + WAIT0\n", "DMA_SET0 & START0 => WAIT0\n"},
                {kList1Open, kList1Submitted, kGuSubmitList1, kGuWaitList1,
                 "DMA_SET1 => START1 + WAIT1\n", "DMA_SET1 & START1 => WAIT1\n"},
            };
            // An open list that was not submitted is submitted, waited for and noted for
            // reopening; one already submitted is only waited for. With bits 0x01, list 0 gets
            // kinds 23 and 21 and is reopened; with 0x12, list 1 gets only 22.
            for (int n = 0; n < 2; ++n) {
                const stList& list = lists[n];
                if ((bits & list.open) == 0 || link.setGuState == nullptr) {
                    continue;
                }
                if ((bits & list.submitted) == 0) {
                    DebugPrintLv(kLog, "%s", list.submitText);
                    link.setGuState(list.submitKind);
                    reopen[n] = true;
                } else {
                    DebugPrintLv(kLog, "%s", list.waitText);
                }
                link.setGuState(list.waitKind);
                if (link.clearListSubmitted != nullptr) {
                    link.clearListSubmitted(n);
                }
            }
        } else {
            DebugPrintLv(kLog, "obj is not locked, CPU::sm_isdraw = %x\n", bits);
        }
        // Read again because the link calls above may have changed the bits. Blocks move only when
        // neither list is open.
        bits = CPU::sm_isdraw.load();
        if ((bits & (kList0Open | kList1Open)) == 0) {
            CPU::Compaction(1);
        } else {
            DebugPrintLv(kLog, "\n *** NowDrawing? %s%s%s%s\n\n",
                         (bits & kList0Open) != 0 ? "DMA_SET_0 " : "",
                         (bits & kList1Open) != 0 ? "DMA_SET_1 " : "",
                         (bits & kList0Submitted) != 0 ? "DMA_START_0 " : "",
                         (bits & kList1Submitted) != 0 ? "DMA_START_1 " : "");
        }
        for (int n = 0; n < 2; ++n) {
            if (reopen[n] && link.openDrawList != nullptr) {
                DebugPrintLv(kLog, n == 0 ? "DMA_SET0\n" : "DMA_SET1\n");
                link.openDrawList(n);
            }
        }
    }
    if (FreeTotal() > totalBytes) {
        m_compactRetries = 0;
    }
    SignalSema(GetAsyncSema());
    if (keepPool == 0 && pool != nullptr) {
        pool->ForgetHandles();
    }
    if (keepPacks == 0) {
        RestoreAfterMove();
    }
    return true;
}

void CCC::MarkMovable()
{
    // Comes before any registration, so the file layer does not hold an image's address while the
    // block may move.
    UnhookFileSlots();
    for (int i = 0; i < kSlots; ++i) {
        stSlot& s = m_slots[i];
        if (s.image != nullptr && !IsPinned(i)) {
            CPU::RegisterMovable(&s.image, nullptr, "CCC-CCLmAML");
        }
        if (s.archive != nullptr) {
            // The archive stays stopped until RestoreAfterMove, because its own object may change
            // address.
            s.archive->Stop(true);
            CPU::RegisterMovable(&s.archive, nullptr, "CCC-ADR_AML");
        }
    }
}

void CCC::RestoreAfterMove()
{
    for (stSlot& s : m_slots) {
        if (s.image != nullptr) {
            CPU::ForgetMovable(s.image);
        }
        if (s.archive != nullptr) {
            CPU::ForgetMovable(s.archive);
            s.archive->Stop(false);
        }
    }
    // Last, so that the file slots are hooked with the images' final addresses.
    RehookFileSlots();
}

// A negative slot means all slots. Bit 1 of what selects pack images, bit 2 archive objects.
// Without wait, busy slots and archives are passed over.
void CCC::MemMove(int slot, int mode, int what, int wait)
{
    uint32_t start = HostTickMs();
    if ((what & 1) != 0) {
        UnhookFileSlots();
    }
    int first = slot < 0 ? 0 : slot;
    int last = slot < 0 ? kSlots - 1 : slot;
    for (int i = first; i <= last && i < kSlots; ++i) {
        stSlot& s = m_slots[i];
        if ((what & 1) != 0 && s.image != nullptr && !IsPinned(i)) {
            uint32_t size = BlockBytes(s.image);
            uint16_t state = s.record[0].state;
            bool busy = state == kRequested || state == kLoading;
            // A 300,000-byte image moves only if the largest free block exceeds 862,144 bytes. The
            // sum is done in 64 bits so that a large size cannot wrap.
            if (FreeMax() > 2 * static_cast<uint64_t>(size) + kMoveMargin && (!busy || wait != 0)) {
                if (busy) {
                    WaitSlot(i);
                }
                // Waiting can change the slot, so the image and its pin are tested again and the
                // size is read afresh.
                if (s.image != nullptr && !IsPinned(i)) {
                    MoveBlock(&s.image, "CCC-CCLm", BlockBytes(s.image), mode);
                }
            }
        }
        if ((what & 2) != 0 && s.archive != nullptr) {
            if (wait == 0 && (s.archive->GetState() & CADR::kBusy) != 0) {
                continue;
            }
            s.archive->Stop(true);
            MoveBlock(&s.archive, "CCC-ADR", sizeof(CADR), mode);
            s.archive->Stop(false);
        }
    }
    if ((what & 1) != 0) {
        RehookFileSlots();
    }
    DebugPrintLv(kLog, "MemMove %d %d %d, time = %u.%03d ms\n", slot, mode, what,
                 HostTickMs() - start, 0);
}

// Old and new block exist side by side during the copy, hence the test for a free block of the
// full size. The handle points at a live block on every return.
void CCC::MoveBlock(void** handle, const char* tag, uint32_t size, int mode)
{
    if (handle == nullptr || *handle == nullptr || size == 0 ||
        FreeMax() < static_cast<uint64_t>(size) + 32) {
        return;
    }
    void* old = *handle;
    const auto bytes = static_cast<int32_t>(size);
    if (mode == kMoveDown || mode == kMoveUp) {
        void* block = mode == kMoveDown ? CPU::NewFront(bytes, tag, nullptr) : CPU::NewBack(bytes, tag);
        if (block == nullptr) {
            return;
        }
        // A new place on the wrong side of the old one is given back, so repeated moves in one
        // direction never drift the other way.
        if (mode == kMoveDown ? block > old : block < old) {
            CPU::Del(block);
            return;
        }
        std::memcpy(block, old, size);
        CPU::Del(old);
        *handle = block;
        return;
    }
    if (mode != kMoveDownViaTop && mode != kMoveUpViaBottom) {
        return;
    }
    // Through a temporary block on the far side, so that the final block can
    // take the room the old one leaves.
    const bool down = mode == kMoveDownViaTop;
    // Tracks the block that holds the data now: the old one, or the temporary one once the copy is
    // made. A temporary block on the wrong side is freed and the old one stays the source.
    void* source = old;
    void* temp = down ? CPU::NewBack(bytes, "MovMemBkTmp") : CPU::NewFront(bytes, "MovMemBkTmp", old);
    if (temp != nullptr && (down ? temp > old : temp < old)) {
        std::memcpy(temp, old, size);
        CPU::Del(old);
        source = temp;
    } else if (temp != nullptr) {
        CPU::Del(temp);
    }
    *handle = source;
    // The handle already points at the source, so a failed allocation here simply leaves the data
    // there. If the old block was freed above, its space can now be part of the room found.
    void* final = down ? CPU::NewFront(bytes, tag, nullptr) : CPU::NewBack(bytes, tag);
    if (final == nullptr) {
        return;
    }
    std::memcpy(final, source, size);
    CPU::Del(source);
    *handle = final;
}
