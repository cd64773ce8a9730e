/*
 * Tests the two pools that keep video-memory copies of system-memory resources within a byte
 * budget: one for vertex and index buffers, one for textures. Both have a fixed number of slots,
 * make a copy when a draw or bind asks for it, and evict another copy when the budget is full.
 * They differ in whom they evict: the buffer pool goes by the last draw and takes the later slot
 * of equals, the texture pool goes by when the copy was made and takes the earlier. Losing a copy
 * never costs a slot its allocation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/texmgr_window.h"
#include "platform/cbufpool.h"
#include "platform/ctexpool.h"

namespace {

class BufPoolTest : public NullTexMgrWindowTest {
protected:
    CBufPool& Pool() { return m_texMgr.m_bufPool; }

    // For tests that need the slot number alone; the two buffer handles that Alloc hands back are
    // dropped here.
    int32_t Alloc(int32_t vertexBytes, int32_t indexBytes)
    {
        HostBuffer vertices;
        HostBuffer indices;
        return Pool().Alloc(&vertices, vertexBytes, &indices, indexBytes);
    }

    // What the replay of a kind 2 would draw with.
    HostBuffer DrawBuffers(int32_t slot)
    {
        HostBuffer vertices;
        HostBuffer indices;
        // The handles are filled in by the lambda and read right after, so this counts on OnDevice
        // having run it by the time it returns.
        OnDevice(
            [&](HostDevice&) { EXPECT_EQ(Pool().GetDeviceBuffers(slot, &vertices, &indices), 1); });
        return vertices;
    }
};

TEST_F(BufPoolTest, SizesRoundUpAndTheSlotsRunOut)
{
    int32_t slot = Alloc(1000, 512);
    ASSERT_EQ(slot, 0);
    // 1000 goes up to 1024, the next multiple of 256. The rule adds 256 and drops the remainder,
    // which is why the exact 512 below ends at 768.
    EXPECT_EQ(Pool().m_vertexSize[slot], 1024);
    EXPECT_EQ(Pool().m_indexSize[slot], 768) << "a multiple of 256 gains 256 more";
    // Slot 0 is taken already. Zero bytes is an accepted size, and the slots are handed out in
    // rising order.
    for (int32_t i = 1; i < CBufPool::kSlots; ++i) {
        ASSERT_EQ(Alloc(0, 0), i);
    }
    EXPECT_EQ(Alloc(16, 16), -1) << "the 513th";
    EXPECT_EQ(Pool().Free(7), 1);
    EXPECT_EQ(Alloc(16, 16), 7) << "a freed slot is taken again";
    // The last slot is 511, so 512 is out of range and Free reports 0.
    EXPECT_EQ(Pool().Free(512), 0);
    EXPECT_EQ(Alloc(-1, 16), -1);
}

TEST_F(BufPoolTest, WithoutCopiesDrawsUseTheSystemBuffers)
{
    Pool().m_copies = 0;
    HostBuffer vertices;
    HostBuffer indices;
    int32_t slot = Pool().Alloc(&vertices, 100, &indices, 100);
    EXPECT_EQ(DrawBuffers(slot), vertices);
    EXPECT_EQ(Pool().m_total, 0);

    // Copies are on again, so the slot's own flag is now the one thing that keeps the draw on the
    // system buffer.
    Pool().m_copies = 1;
    Pool().m_systemOnly[slot] = 1;
    EXPECT_EQ(DrawBuffers(slot), vertices) << "a system-only slot never gets a copy";
    EXPECT_EQ(Pool().m_total, 0);
}

TEST_F(BufPoolTest, TheLeastRecentlyDrawnCopyMakesRoomAndTheLaterOfEqualsGoes)
{
    Pool().m_copies = 1;
    // Each slot's copies take 512 + 256 bytes; the budget holds two.
    Pool().m_budget = 2 * 768;
    // 300 bytes of vertices round up to 512 and 100 of indices to 256, so each slot counts 768 and
    // two of them fill the budget of 1536 exactly.
    const int32_t a = Alloc(300, 100);
    const int32_t b = Alloc(300, 100);
    const int32_t c = Alloc(300, 100);
    std::vector<uint8_t> data(300, 0xAB);
    ASSERT_EQ(Pool().Write(a, data.data(), 300, data.data(), 100), 1);

    HostBuffer copyA = DrawBuffers(a);
    EXPECT_NE(copyA, Pool().m_vertices[a]) << "a video-memory copy";
    std::vector<uint8_t> copied(300);
    OnDevice([&](HostDevice& device) {
        // Reads the copy itself, not the system buffer, to show that the bytes given to Write
        // reached it when the draw made it.
        auto* bytes = static_cast<const uint8_t*>(device.LockBuffer(copyA, false));
        copied.assign(bytes, bytes + 300);
        device.UnlockBuffer(copyA);
    });
    EXPECT_EQ(copied, data);

    DrawBuffers(b);
    EXPECT_EQ(Pool().m_total, 2 * 768);
    // A third copy would bring the total to 2304, so one has to go first. Slot a was drawn before
    // b and is the one dropped.
    DrawBuffers(c);
    EXPECT_FALSE(Pool().m_videoVertices[a]) << "the least recently drawn goes";
    EXPECT_TRUE(Pool().m_videoVertices[b]);
    EXPECT_TRUE(Pool().m_videoVertices[c]);

    // Drawing b again makes it as recent as c: of equals the later slot goes.
    DrawBuffers(b);
    // A draw refreshes the age of a copy that exists. With b and c tied, the next copy has to be
    // decided by slot order, and c is the later slot.
    EXPECT_EQ(Pool().m_age[b], Pool().m_age[c]);
    DrawBuffers(a);
    EXPECT_TRUE(Pool().m_videoVertices[a]);
    EXPECT_TRUE(Pool().m_videoVertices[b]);
    EXPECT_FALSE(Pool().m_videoVertices[c]);
    EXPECT_EQ(Pool().m_total, 2 * 768);

    m_texMgr.ReleasePoolCopies();
    EXPECT_EQ(Pool().m_total, 0);
    EXPECT_TRUE(Pool().m_vertices[a]) << "the system-memory buffers stay";
    EXPECT_NE(DrawBuffers(a), Pool().m_vertices[a]) << "and are copied again";
}

class TexPoolTest : public NullTexMgrWindowTest {
protected:
    CTexPool& Pool() { return m_texMgr.m_texPool; }

    // A 2 x 2 R5G6B5 picture: 8 counted bytes of copy.
    CDxTexture* Picture(const char* name)
    {
        // Two by two texels of two bytes make the 8 bytes that the budget below counts in.
        int32_t slot = m_texMgr.CreateTexture(name, 2, 2, nullptr, nullptr, 3);
        return m_texMgr.GetTexture(slot);
    }

    HostTexture Copy(const CDxTexture* texture)
    {
        // Stays an empty handle unless GetCopy gives one, so callers can test the result as a
        // bool.
        HostTexture copy;
        OnDevice([&](HostDevice&) {
            copy = Pool().GetCopy(texture->m_vmSlot, texture->m_texture, texture->m_width,
                                  texture->m_height, texture->m_format);
        });
        return copy;
    }
};

TEST_F(TexPoolTest, TheOldestCopyMakesRoomAndTheEarlierOfEqualsGoes)
{
    Pool().m_budget = 16; // two copies
    CDxTexture* a = Picture("a");
    CDxTexture* b = Picture("b");
    CDxTexture* c = Picture("c");
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(Copy(a));
    EXPECT_TRUE(Copy(b));
    // Unlike a draw in the buffer pool, asking for a again does not make it recent. It is still
    // older than b and goes when c needs its 8 bytes.
    EXPECT_TRUE(Copy(a)) << "an existing copy keeps its age";
    EXPECT_TRUE(Copy(c));
    EXPECT_FALSE(Pool().m_copy[a->m_vmSlot]) << "a is the oldest copy";
    EXPECT_TRUE(Pool().m_copy[b->m_vmSlot]);
    EXPECT_EQ(Pool().m_used[a->m_vmSlot], 1) << "an evicted slot stays allocated";
    EXPECT_EQ(Pool().m_total, 16);

    // Invalidated: b and c at age 0; of equals the earlier goes.
    Pool().Invalidate(b->m_vmSlot);
    // Invalidating gives the bytes back at once, so the total falls to 0, while the textures keep
    // their slots and get new copies when next asked for.
    Pool().Invalidate(c->m_vmSlot);
    EXPECT_EQ(Pool().m_total, 0);
    EXPECT_TRUE(Copy(b));
    EXPECT_TRUE(Copy(c));
    // The ages are set by hand to force a tie, since b and c were copied one after the other. The
    // copy of a then has to push one out, and b has the lower slot.
    OnDevice([&](HostDevice&) { Pool().m_age[b->m_vmSlot] = Pool().m_age[c->m_vmSlot] = 3; });
    EXPECT_TRUE(Copy(a)) << "copied again at its next bind";
    EXPECT_FALSE(Pool().m_copy[b->m_vmSlot]);
    EXPECT_TRUE(Pool().m_copy[c->m_vmSlot]);
}

TEST_F(TexPoolTest, SlotsRunOutAndAResetDropsEveryCopy)
{
    CDxTexture* a = Picture("a");
    ASSERT_EQ(a->m_vmSlot, 0);
    HostTexture first = Copy(a);
    ASSERT_TRUE(first);

    // The loss is only simulated here; PumpMessages does the recovery, and a frame is presented
    // before the pool is looked at. The copies are gone by then but slot 0 is still in use.
    m_window->SimulateDeviceLoss(0);
    ASSERT_EQ(m_window->PumpMessages(), 1) << "recovered";
    ASSERT_EQ(m_window->Present(), 1);
    EXPECT_EQ(Pool().m_total, 0);
    EXPECT_EQ(Pool().m_used[0], 1);
    HostTexture second = Copy(a);
    EXPECT_TRUE(second) << "made anew after the reset";
    EXPECT_NE(second, first);

    // Slot 0 belongs to a, so the free ones start at 1.
    for (int32_t i = 1; i < CTexPool::kSlots; ++i) {
        ASSERT_EQ(Pool().Alloc(), i);
    }
    EXPECT_EQ(Pool().Alloc(), -1) << "the 513th";
    Pool().Free(3);
    EXPECT_EQ(Pool().Alloc(), 3);
    OnDevice([&](HostDevice&) {
        // The source texture is a valid one in both calls, so the slot number alone, past the end
        // or negative, is what makes GetCopy return an empty handle.
        EXPECT_FALSE(Pool().GetCopy(600, a->m_texture, 2, 2, 1));
        EXPECT_FALSE(Pool().GetCopy(-1, a->m_texture, 2, 2, 1)) << "a texture without a slot";
    });
}

} // namespace
