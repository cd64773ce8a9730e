// Registration of the pack cache's whole packs with the file layer's pack
// slots 5-31, and their unhooking around block moves.
#include <iterator>

#include "system/ccc.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/pack_cache_link.h"

namespace {

constexpr int kLog = 6;
// A pack slot in use holds up a registration for at most this many sleeps.
constexpr int kRegisterWaitLimit = 2001;
// The starts of the file-slot groups; a group runs to the next start less one.
constexpr int kGroupStarts[] = {5, 6, 7, 8, 10, 27, 28, 29, 30, 31, 32};

// Start 10 gives 26 and start 31 gives 31. The final 32 serves just as a bound, so the loop stops
// before it; a start that is not listed counts as a group of one slot.
int GroupEnd(int start)
{
    for (size_t i = 0; i + 1 < std::size(kGroupStarts); ++i) {
        if (kGroupStarts[i] == start) {
            return kGroupStarts[i + 1] - 1;
        }
    }
    return start;
}

} // namespace

// Sleeps in PackWait while the pack slot has users and logs the first time round. Returns false
// once the sleep limit is reached with the slot still in use.
bool CCC::WaitFileSlot(int packSlot, const CCLmImage* image)
{
    int sleeps = 0;
    while (CSafeFile::IsCCLmSet(packSlot)) {
        if (sleeps == 0) {
            DebugPrintLv(kLog, "\n ...CCLmSet(%p,%d) Blocking...\n\n",
                         static_cast<const void*>(image), packSlot);
        }
        if (sleeps >= kRegisterWaitLimit) {
            DebugPrintLv(kLog, "CCLmSet Blocking Force Canceled\n\n");
            return false;
        }
        PackWait();
        ++sleeps;
    }
    return true;
}

// A null image stands for removal, as with CSafeFile::SetCCLm.
bool CCC::CCLmSet(CCLmImage* image, int slot)
{
    return image != nullptr ? Register(image, slot) : Unregister(slot);
}

// Picks a file slot within the group for this controller slot and hands the image to the file
// layer. Archives, and images for which FindFileSlot finds a place, count as done.
bool CCC::Register(CCLmImage* image, int slot)
{
    stSlot& s = m_slots[slot];
    int packSlot = -1;
    if ((s.record[0].flags & kArchive) != 0 || FindFileSlot(image, slot, &packSlot)) {
        return true;
    }
    int first = GetFileSlotGroup(slot, m_layout);
    int last = GroupEnd(first);
    for (int i = first; i <= last && packSlot < 0; ++i) {
        // A file slot this controller slot already owns is taken first, so a new image replaces
        // its old one instead of occupying a second slot.
        if (m_fileSlots[i].owner == slot) {
            packSlot = i;
        }
    }
    if (packSlot < 0) {
        packSlot = first;
        for (int i = first + 1; i <= last; ++i) {
            // Otherwise the oldest registration gives way. Emptied entries carry stamp 0 and the
            // comparison is strict, so with stamps 40, 25 and 25 in slots 10 to 12, slot 11 is
            // chosen.
            if (m_fileSlots[i].stamp < m_fileSlots[packSlot].stamp) {
                packSlot = i;
            }
        }
    }
    // The result can be ignored because SetCCLm itself refuses to replace a different image in a
    // slot that is still in use.
    WaitFileSlot(packSlot, image);
    if (CSafeFile::SetCCLm(image, packSlot) != 1) {
        DebugPrintLv(kLog, ">> CCLm => pack slot %d refused CCLm[%d] %s\n", packSlot, slot,
                     s.read.path);
        return false;
    }
    // Written after SetCCLm has accepted the image, so a refusal leaves the previous owner on
    // record. On success that owner loses the slot.
    m_fileSlots[packSlot] = stFileSlot{image, slot, PackClockNow()};
    m_unhooked.reset(static_cast<size_t>(packSlot));
    DebugPrintLv(kLog, ">> CCLm => CSafeFile::SetCCLm(%p, %d); // CCLm[%d] %s\n",
                 static_cast<void*>(image), packSlot, slot, s.read.path);
    return true;
}

// Goes through all file slots, as one controller slot may own several. It stops at the first that
// is still in use; those emptied before it stay empty.
bool CCC::Unregister(int slot)
{
    for (int packSlot = 0; packSlot < kFileSlots; ++packSlot) {
        stFileSlot& entry = m_fileSlots[packSlot];
        if (entry.owner != slot) {
            continue;
        }
        WaitFileSlot(packSlot, entry.image);
        // An unhooked slot has already been emptied in the file layer, so only the bookkeeping
        // remains to be cleared.
        if (!m_unhooked.test(static_cast<size_t>(packSlot)) &&
            CSafeFile::SetCCLm(nullptr, packSlot) != 1) {
            DebugPrintLv(kLog, ">> CCLm => pack slot %d is still read; CCLm[%d] stays\n",
                         packSlot, slot);
            return false;
        }
        DebugPrintLv(kLog, ">> CCLm => CSafeFile::SetCCLm(NULL(%p), %d); // CCLm[%d] %s\n",
                     static_cast<void*>(entry.image), packSlot, slot, m_slots[slot].read.path);
        entry = stFileSlot{nullptr, -1, 0};
        m_unhooked.reset(static_cast<size_t>(packSlot));
    }
    return true;
}

// Removes the registrations and then frees the image. With wait false it gives up at once if one
// of its file slots is in use; a null image counts as released.
bool CCC::ReleaseImage(int slot, bool wait)
{
    stSlot& s = m_slots[slot];
    if (s.image == nullptr) {
        return true;
    }
    if (!wait) {
        for (int packSlot = 0; packSlot < kFileSlots; ++packSlot) {
            if (m_fileSlots[packSlot].owner == slot && CSafeFile::IsCCLmSet(packSlot)) {
                return false;
            }
        }
    }
    // On failure the pointer is kept so that the release can be tried again. It is cleared only
    // after DeleteCCLm has freed the block.
    if (!Unregister(slot) || CSafeFile::DeleteCCLm(s.image) != 1) {
        DebugPrintLv(kLog, ">> CCC[%d] : the pack is still read; it is kept. %s\n", slot,
                     s.read.path);
        return false;
    }
    s.image = nullptr;
    return true;
}

// While a file slot is hooked, the file layer holds pointers into the image, so its block must
// stay where it is.
bool CCC::IsPinned(int slot) const
{
    for (int packSlot = 0; packSlot < kFileSlots; ++packSlot) {
        if (m_fileSlots[packSlot].owner == slot && m_fileSlots[packSlot].image != nullptr &&
            !m_unhooked.test(static_cast<size_t>(packSlot))) {
            return true;
        }
    }
    return false;
}

// Takes images out of the file layer but keeps the owners on record, marking the slots in
// m_unhooked for RehookFileSlots to restore.
void CCC::UnhookFileSlots()
{
    for (int packSlot = kFirstFileSlot; packSlot < kFileSlots; ++packSlot) {
        stFileSlot& entry = m_fileSlots[packSlot];
        if (entry.owner < 0 || entry.image == nullptr ||
            m_unhooked.test(static_cast<size_t>(packSlot))) {
            continue;
        }
        // Does not wait: a slot in use stays hooked, and IsPinned goes on answering true for its
        // owner.
        if (CSafeFile::IsCCLmSet(packSlot) || CSafeFile::SetCCLm(nullptr, packSlot) != 1) {
            DebugPrintLv(kLog, ">> CCC : pack slot %d is read; CCLm[%d] stays in place\n",
                         packSlot, entry.owner);
            continue;
        }
        m_unhooked.set(static_cast<size_t>(packSlot));
    }
}

void CCC::RehookFileSlots()
{
    for (int packSlot = kFirstFileSlot; packSlot < kFileSlots; ++packSlot) {
        if (!m_unhooked.test(static_cast<size_t>(packSlot))) {
            continue;
        }
        m_unhooked.reset(static_cast<size_t>(packSlot));
        stFileSlot& entry = m_fileSlots[packSlot];
        // The address comes from the controller slot, not from the file-slot entry, because the
        // block may have moved in between.
        CCLmImage* image = entry.owner >= 0 ? m_slots[entry.owner].image : nullptr;
        if (image == nullptr || CSafeFile::SetCCLm(image, packSlot) != 1) {
            // With no image left, or one the file layer refuses, the entry is given up and its
            // stamp of 0 makes it an early choice for Register.
            entry = stFileSlot{nullptr, -1, 0};
            continue;
        }
        entry.image = image;
    }
}
