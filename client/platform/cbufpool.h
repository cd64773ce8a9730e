#pragma once

#include <cstdint>

#include "host/device/host_device.h"

class CWindow;

// The vertex and 16-bit index buffers of the meshes: 512 slots, each with a
// pair of system-memory buffers and, on demand, their video-memory copies,
// made when the render thread first draws the slot and dropped for the
// budget (least recently drawn first), when the slot is rewritten and
// before a device reset.
//
// Every member runs on the device's thread: GetDeviceBuffers during the
// replay, the others through the queue's Call when the game thread calls
// them.
class CBufPool {
public:
    static constexpr int32_t kSlots = 512;
    // The largest buffer a slot may ask for.
    static constexpr int32_t kMaxBytes = 64 * 1024 * 1024;

    void Init(CWindow* window);
    // A slot with a vertex and an index buffer of the sizes rounded up to the
    // next multiple of 256 above them; -1 when no slot is free or the device
    // refuses. The buffers are answered through the out pointers.
    int32_t Alloc(HostBuffer* vertices, int32_t vertexBytes, HostBuffer* indices,
                  int32_t indexBytes);
    // Releases the slot's buffers; 0 for a slot outside 0-511, else 1.
    int Free(int32_t slot);
    // Copies data into the slot's system-memory buffers (clipped to their
    // sizes; null leaves a buffer as it is) and drops its copies, so the next
    // draw copies the new contents. 0 for an unused slot, else 1.
    int Write(int32_t slot, const void* vertexData, int32_t vertexBytes, const void* indexData,
              int32_t indexBytes);
    // Copies the slot's system-memory buffers out (clipped to their sizes;
    // a null output is skipped), never a video-memory copy. 0 for an unused
    // slot or a buffer that cannot be read, else 1.
    int Read(int32_t slot, void* vertexOut, int32_t vertexBytes, void* indexOut,
             int32_t indexBytes);
    // Render thread: the buffers to draw slot `slot` with, copied to video
    // memory on first use when copies are allowed. 0 (outputs untouched) for
    // a slot outside 0-511 or when a copy cannot be filled.
    int GetDeviceBuffers(int32_t slot, HostBuffer* vertices, HostBuffer* indices);
    // Drops every copy; the system-memory buffers stay.
    void ReleaseCopies();
    // Releases every buffer of every slot.
    void ReleaseAll();

    int32_t m_budget = 0;
    HostBuffer m_vertices[kSlots];
    HostBuffer m_indices[kSlots];
    HostBuffer m_videoVertices[kSlots];
    HostBuffer m_videoIndices[kSlots];
    int32_t m_copies = 0; // 1: video-memory copies may be made
    int32_t m_vertexSize[kSlots] = {};
    int32_t m_indexSize[kSlots] = {};
    int32_t m_age[kSlots] = {};
    int32_t m_total = 0; // bytes of all copies
    uint8_t m_systemOnly[kSlots] = {};
    CWindow* m_window = nullptr;

private:
    template <class F> void OnDeviceThread(F&& work);
    void DropCopies(int32_t slot);
    // The slot other than `keep` with copies and the greatest age above
    // `minAge`; ties go to the later slot when `laterWins`. -1 when none.
    int32_t Victim(int32_t keep, int32_t minAge, bool laterWins) const;
};
