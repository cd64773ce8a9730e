/*
 * Keeps video-memory copies of system-memory pictures within a byte budget. Alloc hands out a
 * slot, GetCopy fills it on first use and afterwards returns the same copy, and Invalidate or Free
 * empties it again. Once Init has run, copies leave the pool through Drop, which keeps the handle,
 * its size and m_total in step. GetCopy does not switch threads itself, so it must already run on
 * the device's thread.
 */
#include "platform/ctexpool.h"

#include "platform/cwindow.h"

namespace {

bool InRange(int32_t slot)
{
    return slot >= 0 && slot < CTexPool::kSlots;
}

HostFormat CopyFormat(int32_t format)
{
    switch (format) {
    case 1:
        return HostFormat::R5G6B5;
    case 3:
        return HostFormat::X8R8G8B8;
    case 4:
        return HostFormat::A8R8G8B8;
    default:
        return HostFormat::A4R4G4B4;
    }
}

} // namespace

// Callers' lambdas capture locals by reference, so this relies on Call returning only after the
// work has run. With no window set, the work runs on the calling thread.
template <class F> void CTexPool::OnDeviceThread(F&& work)
{
    if (m_window != nullptr) {
        m_window->Cue().Call(work);
    } else {
        work();
    }
}

// Forgets the handles without releasing them, so no copy may be live here. m_budget is left as it
// is.
void CTexPool::Init(CWindow* window)
{
    m_window = window;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        m_used[slot] = 0;
        m_age[slot] = 0;
        m_size[slot] = 0;
        m_copy[slot] = {};
    }
    m_total = 0;
}

int32_t CTexPool::Alloc()
{
    int32_t found = -1;
    OnDeviceThread([&] {
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            if (m_used[slot] == 0) {
                m_used[slot] = 1;
                found = slot;
                return;
            }
        }
    });
    return found;
}

void CTexPool::Drop(int32_t slot)
{
    if (m_copy[slot]) {
        HostDevice* device = m_window != nullptr ? m_window->GetDevice() : nullptr;
        if (device != nullptr) {
            device->Release(m_copy[slot]);
        }
        m_copy[slot] = {};
        // Must come before m_size is cleared, or the bytes would stay counted.
        m_total -= m_size[slot];
    }
    m_size[slot] = 0;
    m_age[slot] = 0;
}

int CTexPool::Invalidate(int32_t slot)
{
    OnDeviceThread([&] {
        if (InRange(slot) && m_used[slot] != 0) {
            Drop(slot);
        }
    });
    return 0;
}

int CTexPool::Free(int32_t slot)
{
    OnDeviceThread([&] {
        if (InRange(slot) && m_used[slot] != 0) {
            Drop(slot);
            m_used[slot] = 0;
        }
    });
    return 0;
}

bool CTexPool::EvictOldest()
{
    int32_t victim = -1;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // A hit in GetCopy does not reset the age, so the victim is the copy made first, not the
        // one least recently drawn. After copies A, B and C the ages are 2, 1 and 0, and A goes.
        if (m_copy[slot] && (victim < 0 || m_age[slot] > m_age[victim])) {
            victim = slot;
        }
    }
    if (victim < 0) {
        return false;
    }
    Drop(victim);
    return true;
}

HostTexture CTexPool::GetCopy(int32_t slot, HostTexture picture, int32_t width, int32_t height,
                              int32_t format)
{
    HostDevice* device = m_window != nullptr ? m_window->GetDevice() : nullptr;
    if (!InRange(slot) || m_used[slot] == 0 || device == nullptr) {
        return {};
    }
    if (m_copy[slot]) {
        return m_copy[slot];
    }
    if (width <= 0 || height <= 0) {
        return {};
    }
    // A 512 x 512 picture counts as 524288 bytes, so a budget of 134217728 holds 256 of them.
    const int64_t size = static_cast<int64_t>(width) * height * 2;
    HostTexture copy;
    for (int32_t attempt = 0;; ++attempt) {
        // Ends when nothing is left to evict, so a picture larger than the whole budget is still
        // tried.
        while (m_total + size > m_budget && EvictOldest()) {
        }
        copy = device->CreateTexture(
            {width, height, CopyFormat(format), HostTextureUsage::Picture, HostPool::Video});
        if (copy) {
            break;
        }
        if (attempt + 1 >= kCreateAttempts) {
            return {};
        }
        // Video memory may be short of what the budget allows: one more out.
        EvictOldest();
    }
    // The slot has not been touched yet, so a failed fill only releases the new texture and the
    // next bind tries again.
    if (!device->UpdateTexture(picture, copy)) {
        device->Release(copy);
        return {};
    }
    for (int32_t& age : m_age) {
        ++age;
    }
    m_age[slot] = 0;
    m_size[slot] = static_cast<int32_t>(size);
    m_total += m_size[slot];
    m_copy[slot] = copy;
    return copy;
}

int CTexPool::ReleaseCopies()
{
    OnDeviceThread([&] {
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            Drop(slot);
        }
    });
    return 0;
}

int CTexPool::ReleaseAll()
{
    OnDeviceThread([&] {
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            Drop(slot);
            m_used[slot] = 0;
        }
        m_total = 0;
    });
    return 0;
}
