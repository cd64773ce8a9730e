/*
 * Keeps pairs of vertex and index buffers in a fixed array of slots and hands the draw code either
 * the system-memory pair or a video-memory copy made on demand. Alloc fills a slot, Write and Read
 * work on the system pair, and GetDeviceBuffers makes or reuses the copy, dropping copies of other
 * slots when the budget or the device has no room. A slot counts as used while its m_vertices
 * handle is set, and m_total must match the sizes of the live copies. Init comes first, since it
 * supplies the window whose device and queue the rest uses.
 */
#include "platform/cbufpool.h"

#include <algorithm>
#include <cstring>

#include "system/debug_print.h"
#include "platform/cwindow.h"

namespace {

bool InRange(int32_t slot)
{
    return slot >= 0 && slot < CBufPool::kSlots;
}

// The next multiple of 256 above the size: 256 becomes 512, 0 becomes 256.
int32_t RoundSize(int32_t bytes)
{
    // The result is larger than the input, so an empty buffer still gets 256 bytes; 1000 gives (3
    // + 1) * 256 = 1024.
    return (bytes / 256 + 1) * 256;
}

} // namespace

// Without a window the work runs on the spot. The callers' lambdas capture locals by reference and
// their results are read right afterwards, so the work must be finished when this returns.
template <class F> void CBufPool::OnDeviceThread(F&& work)
{
    if (m_window != nullptr) {
        m_window->Cue().Call(work);
    } else {
        work();
    }
}

// Empties the handles without releasing the buffers behind them, so a pool that still holds
// buffers has to go through ReleaseAll first. m_budget and m_copies keep their values.
void CBufPool::Init(CWindow* window)
{
    m_window = window;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        m_vertices[slot] = {};
        m_indices[slot] = {};
        m_videoVertices[slot] = {};
        m_videoIndices[slot] = {};
        m_vertexSize[slot] = 0;
        m_indexSize[slot] = 0;
        m_age[slot] = 0;
        m_systemOnly[slot] = 0;
    }
    m_total = 0;
}

int32_t CBufPool::Alloc(HostBuffer* vertices, int32_t vertexBytes, HostBuffer* indices,
                        int32_t indexBytes)
{
    // Checked before rounding: with both sizes at most 64 MiB, the rounded sizes and their sum
    // stay well inside int32_t.
    if (vertexBytes < 0 || indexBytes < 0 || vertexBytes > kMaxBytes || indexBytes > kMaxBytes) {
        DebugPrint("CBufPool::Alloc: buffer sizes %d and %d refused\n", vertexBytes, indexBytes);
        return -1;
    }
    const int32_t vertexSize = RoundSize(vertexBytes);
    const int32_t indexSize = RoundSize(indexBytes);
    HostDevice* device = m_window != nullptr ? m_window->GetDevice() : nullptr;
    if (device == nullptr) {
        return -1;
    }
    int32_t found = -1;
    // Finding the slot and filling it are one piece of work, so no other work on the device thread
    // can take the slot in between.
    OnDeviceThread([&] {
        int32_t slot = 0;
        while (slot < kSlots && m_vertices[slot]) {
            ++slot;
        }
        if (slot == kSlots) {
            return;
        }
        HostBuffer vb =
            device->CreateBuffer({HostBufferKind::Vertex, vertexSize, HostPool::System});
        if (!vb) {
            return;
        }
        HostBuffer ib =
            device->CreateBuffer({HostBufferKind::Index16, indexSize, HostPool::System});
        if (!ib) {
            // No slot holds the vertex buffer yet, so it would be lost if it were not released
            // here.
            device->Release(vb);
            return;
        }
        // Setting m_vertices marks the slot as used, which is why it waits until both buffers
        // exist.
        m_vertices[slot] = vb;
        m_indices[slot] = ib;
        m_systemOnly[slot] = 0;
        m_vertexSize[slot] = vertexSize;
        m_indexSize[slot] = indexSize;
        found = slot;
    });
    if (found >= 0) {
        if (vertices != nullptr) {
            *vertices = m_vertices[found];
        }
        if (indices != nullptr) {
            *indices = m_indices[found];
        }
    }
    return found;
}

// Takes the slot's sizes off m_total, so they must still be the sizes the copies were made with:
// 1024 and 512 lower it by 1536. A slot without copies only has its age reset, so a repeated call
// subtracts nothing twice.
void CBufPool::DropCopies(int32_t slot)
{
    HostDevice* device = m_window != nullptr ? m_window->GetDevice() : nullptr;
    if (m_videoVertices[slot] || m_videoIndices[slot]) {
        if (device != nullptr) {
            device->Release(m_videoVertices[slot]);
            device->Release(m_videoIndices[slot]);
        }
        m_videoVertices[slot] = {};
        m_videoIndices[slot] = {};
        m_total -= m_vertexSize[slot] + m_indexSize[slot];
    }
    m_age[slot] = 0;
}

int CBufPool::Free(int32_t slot)
{
    if (!InRange(slot)) {
        return 0;
    }
    OnDeviceThread([&] {
        // The copies go first, while the slot's sizes still match what m_total counted for them; a
        // later Alloc overwrites those sizes.
        DropCopies(slot);
        HostDevice* device = m_window != nullptr ? m_window->GetDevice() : nullptr;
        if (device != nullptr) {
            device->Release(m_vertices[slot]);
            device->Release(m_indices[slot]);
        }
        m_vertices[slot] = {};
        m_indices[slot] = {};
    });
    return 1;
}

int CBufPool::Write(int32_t slot, const void* vertexData, int32_t vertexBytes,
                    const void* indexData, int32_t indexBytes)
{
    if (!InRange(slot)) {
        return 0;
    }
    HostDevice* device = m_window != nullptr ? m_window->GetDevice() : nullptr;
    bool written = false;
    OnDeviceThread([&] {
        if (device == nullptr || !m_vertices[slot]) {
            return;
        }
        auto fill = [device](HostBuffer buffer, const void* data, int32_t bytes, int32_t size) {
            if (data == nullptr || bytes <= 0) {
                return;
            }
            void* memory = device->LockBuffer(buffer, false);
            if (memory != nullptr) {
                // Clipping keeps the copy inside the buffer: 2000 bytes offered to a 1024-byte
                // buffer copy 1024, and a shorter source writes just its own length.
                std::memcpy(memory, data, static_cast<size_t>(std::min(bytes, size)));
                device->UnlockBuffer(buffer);
            }
        };
        fill(m_vertices[slot], vertexData, vertexBytes, m_vertexSize[slot]);
        fill(m_indices[slot], indexData, indexBytes, m_indexSize[slot]);
        DropCopies(slot);
        written = true;
    });
    return written ? 1 : 0;
}

int CBufPool::Read(int32_t slot, void* vertexOut, int32_t vertexBytes, void* indexOut,
                   int32_t indexBytes)
{
    if (!InRange(slot)) {
        return 0;
    }
    HostDevice* device = m_window != nullptr ? m_window->GetDevice() : nullptr;
    bool read = false;
    OnDeviceThread([&] {
        if (device == nullptr || !m_vertices[slot]) {
            return;
        }
        auto copy = [device](HostBuffer buffer, void* out, int32_t bytes, int32_t size) {
            if (out == nullptr || bytes <= 0) {
                return true;
            }
            const void* memory = device->LockBuffer(buffer, false);
            if (memory == nullptr) {
                return false;
            }
            std::memcpy(out, memory, static_cast<size_t>(std::min(bytes, size)));
            device->UnlockBuffer(buffer);
            return true;
        };
        // The index buffer is not tried when the vertex buffer cannot be read. If only the index
        // buffer fails, vertexOut has already been filled although the answer is 0.
        read = copy(m_vertices[slot], vertexOut, vertexBytes, m_vertexSize[slot]) &&
               copy(m_indices[slot], indexOut, indexBytes, m_indexSize[slot]);
    });
    return read ? 1 : 0;
}

// With ages 2, 5 and 5 in slots 0, 1 and 2, the answer is slot 2 when laterWins is set and slot 1
// otherwise. The age must exceed minAge, so -1 admits every slot that has copies.
int32_t CBufPool::Victim(int32_t keep, int32_t minAge, bool laterWins) const
{
    int32_t victim = -1;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (slot == keep || !m_videoVertices[slot] || m_age[slot] <= minAge) {
            continue;
        }
        if (victim < 0 || m_age[slot] > m_age[victim] ||
            (laterWins && m_age[slot] == m_age[victim])) {
            victim = slot;
        }
    }
    return victim;
}

int CBufPool::GetDeviceBuffers(int32_t slot, HostBuffer* vertices, HostBuffer* indices)
{
    HostDevice* device = m_window != nullptr ? m_window->GetDevice() : nullptr;
    if (!InRange(slot) || device == nullptr || !m_vertices[slot]) {
        return 0;
    }
    // The device-refusal loops below pass this zero to Victim as the minimum, so they give up only
    // slots whose age is at least 1.
    m_age[slot] = 0;
    if (m_copies == 0 || m_systemOnly[slot] != 0) {
        *vertices = m_vertices[slot];
        *indices = m_indices[slot];
        return 1;
    }
    if (m_videoVertices[slot]) {
        *vertices = m_videoVertices[slot];
        *indices = m_videoIndices[slot];
        return 1;
    }
    auto system = [&] {
        *vertices = m_vertices[slot];
        *indices = m_indices[slot];
        return 1;
    };
    const int32_t vertexSize = m_vertexSize[slot];
    const int32_t indexSize = m_indexSize[slot];
    // With a budget of 4096, a total of 3072 and a pair of 1024 + 512, the sum is 4608; dropping a
    // victim of 1024 brings it to 3584, which fits. The 64-bit sum cannot overflow.
    while (static_cast<int64_t>(m_total) + vertexSize + indexSize > m_budget) {
        int32_t victim = Victim(slot, -1, true);
        if (victim < 0) {
            return system();
        }
        DropCopies(victim);
    }
    HostBuffer vb;
    // The device may refuse even within the budget. Copies of age 0, asked for since the latest
    // new copy was made, are spared here; once no older one is left, the slot is drawn from system
    // memory.
    while (!(vb = device->CreateBuffer({HostBufferKind::Vertex, vertexSize, HostPool::Video}))) {
        int32_t victim = Victim(slot, m_age[slot], false);
        if (victim < 0) {
            return system();
        }
        DropCopies(victim);
    }
    HostBuffer ib;
    while (!(ib = device->CreateBuffer({HostBufferKind::Index16, indexSize, HostPool::Video}))) {
        int32_t victim = Victim(slot, m_age[slot], false);
        if (victim < 0) {
            device->Release(vb);
            return system();
        }
        DropCopies(victim);
    }
    // Stored and counted before they are filled, so that DropCopies can release them and correct
    // m_total if the fill fails.
    m_videoVertices[slot] = vb;
    m_videoIndices[slot] = ib;
    m_total += vertexSize + indexSize;

    auto copy = [device](HostBuffer from, HostBuffer to, int32_t size) {
        void* source = device->LockBuffer(from, false);
        if (source == nullptr) {
            return false;
        }
        void* target = device->LockBuffer(to, true);
        if (target == nullptr) {
            device->UnlockBuffer(from);
            return false;
        }
        std::memcpy(target, source, static_cast<size_t>(size));
        device->UnlockBuffer(to);
        device->UnlockBuffer(from);
        return true;
    };
    if (!copy(m_vertices[slot], vb, vertexSize) || !copy(m_indices[slot], ib, indexSize)) {
        // Copies that were never filled must not be answered later.
        DropCopies(slot);
        return 0;
    }
    // Ages grow only when a new copy is made, not with each draw or frame, so an age tells how
    // many copies were made since the slot was last asked for.
    for (int32_t& age : m_age) {
        ++age;
    }
    m_age[slot] = 0;
    *vertices = vb;
    *indices = ib;
    return 1;
}

void CBufPool::ReleaseCopies()
{
    OnDeviceThread([&] {
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            DropCopies(slot);
        }
        m_total = 0;
    });
}

// Clearing m_vertices makes every slot free for Alloc again; the old sizes stay behind until Alloc
// overwrites them.
void CBufPool::ReleaseAll()
{
    OnDeviceThread([&] {
        HostDevice* device = m_window != nullptr ? m_window->GetDevice() : nullptr;
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            DropCopies(slot);
            if (device != nullptr) {
                device->Release(m_vertices[slot]);
                device->Release(m_indices[slot]);
            }
            m_vertices[slot] = {};
            m_indices[slot] = {};
        }
        m_total = 0;
    });
}
