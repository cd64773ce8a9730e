#pragma once

#include <cstdint>

#include "host/device/host_device.h"

class CWindow;

// The video-memory copies of system-memory pictures: 512 slots, each holding
// at most one copy, made when the render thread first binds the picture and
// dropped when the picture changes, when the budget needs room (oldest copy
// first) and before a device reset.
//
// Every member runs on the device's thread: GetCopy during the replay, the
// others through the queue's Call when the game thread calls them. A copy is
// therefore never released while the render thread draws a row with it.
class CTexPool {
public:
    static constexpr int32_t kSlots = 512;
    // Failed creations of a copy after which the picture draws untextured.
    static constexpr int32_t kCreateAttempts = 9;

    void Init(CWindow* window);
    // The first free slot, marked in use; -1 when all 512 are.
    int32_t Alloc();
    // Drops the copy of a slot in use; the slot stays allocated and the next
    // bind copies the picture again. Answers 0.
    int Invalidate(int32_t slot);
    // The same, and the slot becomes free. Answers 0.
    int Free(int32_t slot);
    // Render thread: the copy of the picture to draw with, made on first
    // use; none for a free slot or when no copy can be had.
    HostTexture GetCopy(int32_t slot, HostTexture picture, int32_t width, int32_t height,
                        int32_t format);
    // Drops every copy; the slots stay allocated. Answers 0.
    int ReleaseCopies();
    // Drops every copy and frees every slot. Answers 0.
    int ReleaseAll();

    int32_t m_budget = 0;
    int32_t m_total = 0; // bytes of all copies, counted as width x height x 2
    int32_t m_used[kSlots] = {};
    int32_t m_age[kSlots] = {};
    int32_t m_size[kSlots] = {};
    HostTexture m_copy[kSlots];
    CWindow* m_window = nullptr;

private:
    template <class F> void OnDeviceThread(F&& work);
    void Drop(int32_t slot);
    // Drops the oldest copy (the earlier slot of equal ones); false when no
    // slot has one.
    bool EvictOldest();
};
