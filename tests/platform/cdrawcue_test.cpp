/*
 * Checks the queue that carries drawing commands from the recording thread to the render thread. A
 * test opens a list, records into its row, submits it and closes it, then calls Take and compares
 * the calls that reached the null device. Two lists, 0 and 1, each have their own row, so one can
 * be recorded while the other is replayed. Fake texture managers give objects with known numbers
 * or hold the render thread at a chosen point, which makes the handover between the threads
 * repeatable. Reference counts tie the life of pool objects to the rows that name them.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/ctexmgr_link.h"
#include "support/null_window_fixture.h"
#include "system/cpu.h"

namespace {

// A texture manager that hands out fixed device objects for pool slots.
class FakeTexMgr final : public CTexMgrLink {
public:
    // The number tells the kind and the slot apart in a device call: slot 5 gives vertices 1005
    // and indices 2005, and slot 4 gives texture 3004.
    bool GetDeviceBuffers(int32_t slot, HostBuffer* vertices, HostBuffer* indices) override
    {
        *vertices = {static_cast<uint32_t>(1000 + slot)};
        *indices = {static_cast<uint32_t>(2000 + slot)};
        return true;
    }
    HostTexture GetTextureCopy(int32_t slot, HostTexture, int32_t, int32_t, int32_t) override
    {
        return {static_cast<uint32_t>(3000 + slot)};
    }
};

// Holds the render thread inside the replay of the first pool command until
// it is let go.
class GateTexMgr final : public CTexMgrLink {
public:
    // Runs on the render thread. The wait lets go of m_lock, so WaitEntered and Open can take it
    // meanwhile. m_open stays true once set, and later calls pass straight through.
    bool GetDeviceBuffers(int32_t, HostBuffer*, HostBuffer*) override
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(hold, [this] { return m_open; });
        return false;
    }
    // Returns at once when the render thread has already arrived, because m_entered is kept and
    // not only signalled. Calling it before a pool command has been submitted would block for
    // good.
    void WaitEntered()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [this] { return m_entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool IsOpen()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_open;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

// A 2D vertex whose colour tells the copies apart.
struct stTestVertex {
    float x, y, z, rhw;
    uint32_t colour;
};

// What owners' releases were run with, in order.
std::vector<uint64_t> g_released;

// Keeps only the first word, the number the test passed to ReleaseWhenUnused, which is enough to
// tell the releases apart.
void RecordRelease(CWindow*, const uint64_t* words)
{
    g_released.push_back(words[0]);
}

class DrawCueTest : public NullWindowTest {
protected:
    void SetUp() override
    {
        NullWindowTest::SetUp();
        ASSERT_EQ(Start(), 1);
        // Drops the calls made while the device started, so that a test counts only its own.
        m_device->ClearCalls();
    }

    // Records into list `list` with `record`, then submits and closes it.
    template <class Record> void List(int32_t list, Record&& record)
    {
        // The codes come in threes: 17, 23 and 21 open, submit and close list 0, and 18, 20 and 22
        // do the same for list 1. Tests that need the lists to overlap send the codes themselves.
        m_window->SetGuState(list == 0 ? 17 : 18, 0, 0);
        record();
        m_window->SetGuState(list == 0 ? 23 : 20, 0, 0);
        m_window->SetGuState(list == 0 ? 21 : 22, 0, 0);
        Take();
    }

    CDrawCue& Cue() { return m_window->Cue(); }

    // Starts the device again with `texMgr` as its texture manager.
    void RestartWith(CTexMgrLink* texMgr)
    {
        // The old device has to go before the new one is handed over. m_device is read before the
        // move because the window owns the device afterwards. The window also keeps using texMgr,
        // so a test must release the window before its local manager goes out of scope.
        m_window->Release();
        auto device = std::make_unique<NullDevice>();
        m_device = device.get();
        m_window->UseHostDevice(std::move(device));
        ASSERT_EQ(m_window->Init(texMgr, 640, 480, 0, 0), 1);
        m_device->ClearCalls();
    }

    // The colour of the first vertex of every strip the replay drew.
    std::vector<uint32_t> DrawnColours()
    {
        std::vector<uint32_t> colours;
        for (const HostDeviceCall& call : CallsOf(HostCallOp::DrawUser)) {
            // The vertices lie in the call as plain bytes, so the first one is copied out instead
            // of being read through a cast pointer.
            stTestVertex first;
            std::memcpy(&first, call.data.data(), sizeof(first));
            colours.push_back(first.colour);
        }
        return colours;
    }

    static void Fill(stTestVertex* strip, uint32_t colour)
    {
        for (int i = 0; i < 4; ++i) {
            strip[i] = {static_cast<float>(i), 0, 0, 1, colour};
        }
    }
    // Records the four-vertex strip.
    void PushStrip(const stTestVertex* strip)
    {
        // Kind 13 takes the primitive, the primitive count, the vertices and their stride. Two
        // triangles in a strip need the four vertices Fill writes.
        ASSERT_TRUE(Cue().Push(13, HostPrim::TriangleStrip, 2, CueWord(strip),
                               sizeof(stTestVertex)));
    }
    void PushStrip(stTestVertex* strip, uint32_t colour)
    {
        Fill(strip, colour);
        PushStrip(strip);
    }
};

TEST_F(DrawCueTest, AStateSetTwiceRecordsOneCommandAndEveryChangeIsRecorded)
{
    List(0, [&] {
        EXPECT_EQ(m_window->SetRenderState(HostRs::ZFunc, HostCmp::Greater), 1);
        // Setting the value the shadow already holds returns 0 and adds no command.
        EXPECT_EQ(m_window->SetRenderState(HostRs::ZFunc, HostCmp::Greater), 0);
        EXPECT_EQ(Cue().Count(0), 1);
        EXPECT_EQ(m_window->SetSamplerState(1, HostSamp::AddressU, HostAddress::Clamp), 1);
        // Going to Wrap and back to Clamp ends where it began, yet all three changes are recorded,
        // since draws between them could depend on each. Together with the render state that makes
        // 4.
        EXPECT_EQ(m_window->SetSamplerState(1, HostSamp::AddressU, HostAddress::Wrap), 1);
        EXPECT_EQ(m_window->SetSamplerState(1, HostSamp::AddressU, HostAddress::Clamp), 1);
        EXPECT_EQ(Cue().Count(0), 4);
    });
    std::vector<HostDeviceCall> states = CallsOf(HostCallOp::SetRenderState);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].a, HostRs::ZFunc);
    EXPECT_EQ(states[0].b, HostCmp::Greater);
    EXPECT_EQ(CallsOf(HostCallOp::SetSamplerState).size(), 3u);
    EXPECT_EQ(CallsOf(HostCallOp::BeginScene).size(), 1u);
    EXPECT_EQ(CallsOf(HostCallOp::EndScene).size(), 1u);

    // The replay sets only what differs from the device.
    List(0, [&] { m_window->SetRenderState(HostRs::ZFunc, HostCmp::Less); });
    List(0, [&] {
        // Spoiling the shadow makes the window record Less again although the device already has
        // it, so it is the replay's own comparison that has to drop the call.
        m_window->m_rsShadow[HostRs::ZFunc] = 0xFFFFFFFF;
        m_window->SetRenderState(HostRs::ZFunc, HostCmp::Less);
    });
    EXPECT_TRUE(CallsOf(HostCallOp::SetRenderState).empty());
}

TEST_F(DrawCueTest, AOneRegisterConstantTravelsInsideItsCommand)
{
    float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    List(0, [&] {
        m_window->SetVertexShaderConst(7, values, 1);
        // The same values again add nothing, which is why the count stays at 1.
        m_window->SetVertexShaderConst(7, values, 1);
        ASSERT_EQ(Cue().Count(0), 1);
        // Kind 16 carries the four floats itself, in w[3] to w[6]; larger loads use kind 10 and a
        // copy in the row's data.
        const stCueCommand& command = Cue().Commands(0)[0];
        EXPECT_EQ(command.kind, 16);
        EXPECT_EQ(CueFloat(command.w[3]), 1.0f);
        EXPECT_EQ(CueFloat(command.w[6]), 4.0f);
        values[0] = 99.0f; // the caller's array is free again
    });
    std::vector<HostDeviceCall> loads = CallsOf(HostCallOp::SetVertexConstants);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].a, 7u);
    EXPECT_EQ(loads[0].b, 1u);
    float seen[4];
    std::memcpy(seen, loads[0].data.data(), sizeof(seen));
    EXPECT_EQ(seen[0], 1.0f);
    EXPECT_EQ(seen[3], 4.0f);

    // Several registers are copied into the row; loads past c95 are refused.
    float block[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    List(0, [&] {
        m_window->SetVertexShaderConst(94, block, 2);
        EXPECT_EQ(Cue().Commands(0)[0].kind, 10);
        block[0] = 0.0f;
        // Two registers from 94 end at c95, but from 95 they would reach c96. This load and the
        // negative one leave the count at 1.
        m_window->SetVertexShaderConst(95, block, 2);
        m_window->SetVertexShaderConst(-1, block, 1);
        EXPECT_EQ(Cue().Count(0), 1);
    });
    loads = CallsOf(HostCallOp::SetVertexConstants);
    ASSERT_EQ(loads.size(), 1u);
    std::memcpy(seen, loads[0].data.data(), sizeof(seen));
    EXPECT_EQ(seen[0], 5.0f);
}

TEST_F(DrawCueTest, ARowHoldsAtMost131071CommandsAndADroppedSetterForgetsItsShadow)
{
    List(0, [&] {
        // Pushes more commands than the row can take. The surplus at the end is dropped and the
        // earlier ones are kept, so the last format replayed is 131070.
        for (int32_t i = 0; i < CDrawCue::kRowLimit + 4; ++i) {
            Cue().Push(15, static_cast<uint32_t>(i));
        }
        EXPECT_EQ(Cue().Count(0), 131071);
        EXPECT_EQ(m_window->SetRenderState(HostRs::FogEnable, 1), 0);
        // The dropped state must not stay in the shadow, or the next attempt to set it would look
        // redundant and be skipped.
        EXPECT_EQ(m_window->m_rsShadow[HostRs::FogEnable], 0xFFFFFFFFu);
    });
    std::vector<HostDeviceCall> formats = CallsOf(HostCallOp::SetPretransformedFormat);
    ASSERT_EQ(formats.size(), 131071u);
    EXPECT_EQ(formats.back().a, 131070u);
    EXPECT_TRUE(CallsOf(HostCallOp::SetRenderState).empty());

    // Not lost for good: the next list records it again.
    List(0, [&] { EXPECT_EQ(m_window->SetRenderState(HostRs::FogEnable, 1), 1); });
    EXPECT_EQ(CallsOf(HostCallOp::SetRenderState).size(), 1u);
}

TEST_F(DrawCueTest, OnlyTheOpenRowIsWrittenAndAnEmptyListIsNeverHandedOver)
{
    m_window->SetGuState(17, 0, 0);
    EXPECT_TRUE(Cue().Push(11, 1, 0, 0));
    m_window->SetGuState(23, 0, 0);
    EXPECT_FALSE(Cue().Push(11, 1, 0, 0)); // submitted: refused
    // A submitted row belongs to the render thread, so setters are refused as well as direct
    // pushes.
    EXPECT_EQ(m_window->SetRenderState(HostRs::ZEnable, 0), 0);
    m_window->SetGuState(21, 0, 0);
    Take();
    EXPECT_EQ(CallsOf(HostCallOp::Clear).size(), 1u);

    m_window->SetGuState(18, 0, 0);
    m_window->SetGuState(20, 0, 0);
    // With no commands there is nothing to replay, so the row does not become ready and no scene
    // is begun. The list still counts as open until 22 closes it.
    EXPECT_FALSE(Cue().IsReady(1));
    EXPECT_EQ(CPU::sm_isdraw.load(), 0x12);
    m_window->SetGuState(22, 0, 0);
    EXPECT_EQ(CPU::sm_isdraw.load(), 0);
    Take();
    EXPECT_TRUE(CallsOf(HostCallOp::BeginScene).empty());
}

TEST_F(DrawCueTest, DataTravellingWithADrawIsCopiedWhenRecorded)
{
    struct Vertex {
        float x, y, z, rhw;
        uint32_t colour;
    };
    Vertex strip[4] = {{0, 0, 0, 1, 1}, {8, 0, 0, 1, 2}, {0, 8, 0, 1, 3}, {8, 8, 0, 1, 4}};
    uint16_t indices[3] = {0, 1, 2};
    List(1, [&] {
        // The strip has 4 vertices for 2 triangles; the indexed draw names 4 vertices, 1 triangle,
        // the indices and their format before the vertices.
        ASSERT_TRUE(Cue().Push(13, HostPrim::TriangleStrip, 2, CueWord(strip), sizeof(Vertex)));
        ASSERT_TRUE(Cue().Push(12, HostPrim::TriangleList, 4, 1, CueWord(indices), 101,
                               CueWord(strip), sizeof(Vertex)));
        // A point list and a draw without vertices are both refused and leave no command behind.
        EXPECT_FALSE(Cue().Push(13, HostPrim::PointList, 4, CueWord(strip), sizeof(Vertex)));
        EXPECT_FALSE(Cue().Push(13, HostPrim::TriangleList, 1, 0, sizeof(Vertex)));
        // Changes the caller's arrays before the replay. A queue that kept only the pointers would
        // draw colour 99 and index 7.
        strip[0].colour = 99;
        indices[0] = 7;
    });
    std::vector<HostDeviceCall> draws = CallsOf(HostCallOp::DrawUser);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].data.size(), 4 * sizeof(Vertex));
    Vertex first;
    std::memcpy(&first, draws[0].data.data(), sizeof(first));
    EXPECT_EQ(first.colour, 1u);
    std::vector<HostDeviceCall> indexed = CallsOf(HostCallOp::DrawUserIndexed);
    ASSERT_EQ(indexed.size(), 1u);
    EXPECT_EQ(indexed[0].c, 4u);
    uint16_t firstIndex;
    // The call holds the vertices first and the indices behind them, so the first index lies at 4
    // * sizeof(Vertex) = 80.
    std::memcpy(&firstIndex, indexed[0].data.data() + 4 * sizeof(Vertex), 2);
    EXPECT_EQ(firstIndex, 0u);
}

TEST_F(DrawCueTest, PoolCommandsSetTheCurrentObjectsOfTheirRowAndCountReferences)
{
    m_window->Release();
    FakeTexMgr texMgr;
    auto device = std::make_unique<NullDevice>();
    m_device = device.get();
    m_window->UseHostDevice(std::move(device));
    ASSERT_EQ(m_window->Init(&texMgr, 640, 480, 0, 0), 1);
    m_device->ClearCalls();

    CQueueRef texture;
    CQueueRef mesh;
    List(0, [&] {
        Cue().Push(1, HostPrim::TriangleList, 0, 3, 0, 1); // before any buffers: none bound
        // Kind 2 makes the buffers of slot 5 current for the draws after it and counts a reference
        // on the mesh while the row holds the command.
        Cue().Push(2, 5, CueWord(&mesh));
        Cue().Push(1, HostPrim::TriangleList, 0, 3, 0, 1);
        Cue().Push(3, 4, 77, 16, 16, 1, CueWord(&texture));
        // With 0 and 4 the bind takes the current pool texture, here 3004 from slot 4; the next
        // command binds the device texture 55 directly.
        Cue().Push(5, 0, 0, 4);
        Cue().Push(5, 1, 55, 0);
        EXPECT_EQ(texture.m_queueRefs, 1u);
        EXPECT_EQ(mesh.m_queueRefs, 1u);
    });
    EXPECT_EQ(texture.m_queueRefs, 0u);
    EXPECT_EQ(mesh.m_queueRefs, 0u);
    std::vector<HostDeviceCall> streams = CallsOf(HostCallOp::SetStream);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].a, 0u);
    EXPECT_EQ(streams[1].a, 1005u);
    EXPECT_EQ(streams[1].c, 112u);
    EXPECT_EQ(CallsOf(HostCallOp::SetIndices)[1].a, 2005u);
    std::vector<HostDeviceCall> textures = CallsOf(HostCallOp::SetTexture);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].b, 3004u); // the copy the kind 3 produced
    EXPECT_EQ(textures[1].b, 55u);

    // The next row starts with no current texture.
    List(0, [&] { Cue().Push(5, 0, 0, 4); });
    EXPECT_EQ(CallsOf(HostCallOp::SetTexture)[0].b, 0u);
    // The window must let go of texMgr before this local object is destroyed.
    m_window->Release();
}

TEST_F(DrawCueTest, StatesRecordedOutsideASubmittedListAreAppliedByTheFlush)
{
    m_window->SetGuState(17, 0, 0);
    m_window->SetRenderState(HostRs::FogEnable, 1);
    Cue().Push(11, HostClear::Target, 0, 0); // not a state: dropped by the flush
    Cue().FlushStates(0);
    Take();
    ASSERT_EQ(CallsOf(HostCallOp::SetRenderState).size(), 1u);
    EXPECT_TRUE(CallsOf(HostCallOp::Clear).empty());
    EXPECT_EQ(Cue().Count(0), 0);

    // A row released by its wait alone starts again from its first command.
    m_window->SetGuState(17, 0, 0);
    m_window->SetRenderState(HostRs::FogEnable, 0);
    m_window->SetRenderState(HostRs::FogColor, 0x123456);
    m_window->SetGuState(23, 0, 0);
    // Waits for the replay without the closing code 21. The next state must then start a fresh row
    // and not be added behind the two already replayed, so the device sees exactly three calls.
    Cue().Sync(0);
    m_window->SetRenderState(HostRs::FogEnable, 1);
    Cue().FlushStates(0);
    Take();
    std::vector<HostDeviceCall> states = CallsOf(HostCallOp::SetRenderState);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[2].a, HostRs::FogEnable);
    EXPECT_EQ(states[2].b, 1u);
    // The list was not closed with 21, and sm_isdraw is static, so its bits are cleared by hand
    // for the next test.
    CPU::sm_isdraw.store(0);
}

TEST_F(DrawCueTest, TwoThreadsHandRowsOverTenThousandTimesWithoutLosingOrDoublingOne)
{
    // Even numbers go through row 0 and odd ones through row 1, with both rows submitted before
    // either is closed. The replay must therefore give 0, 1, 2 and so on: a gap is a lost row, a
    // repeat one replayed twice.
    for (uint32_t frame = 0; frame < 5000; ++frame) {
        m_window->SetGuState(17, 0, 0);
        Cue().Push(15, frame * 2);
        m_window->SetGuState(23, 0, 0);
        m_window->SetGuState(18, 0, 0);
        Cue().Push(15, frame * 2 + 1);
        m_window->SetGuState(20, 0, 0);
        m_window->SetGuState(21, 0, 0);
        m_window->SetGuState(22, 0, 0);
    }
    Take();
    std::vector<HostDeviceCall> rows = CallsOf(HostCallOp::SetPretransformedFormat);
    ASSERT_EQ(rows.size(), 10000u);
    for (uint32_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].a, i);
    }
    EXPECT_EQ(CallsOf(HostCallOp::BeginScene).size(), 10000u);
}

TEST_F(DrawCueTest, FlushingARowTheRenderThreadReplaysWaitsForItAndWritesNothingIntoIt)
{
    GateTexMgr gate;
    RestartWith(&gate);
    stTestVertex strip[4];
    m_window->SetGuState(18, 0, 0);
    Cue().Push(2, 5, 0); // holds the replay
    PushStrip(strip, 1);
    m_window->SetGuState(20, 0, 0);
    // From here on the render thread stands inside row 1, so the flush can no longer take the row
    // back and has to wait.
    gate.WaitEntered();

    // The flush waits, polling the clock; the first poll lets the replay go.
    m_clock.onSleep = [&] { gate.Open(); };
    Cue().FlushStates(1);
    EXPECT_TRUE(gate.IsOpen()) << "the flush returned while the row was being replayed";
    EXPECT_FALSE(Cue().IsSubmitted(1));

    // Recording into the row again must not reach the replay.
    m_window->SetGuState(18, 0, 0);
    PushStrip(strip, 2);
    // Opening again does no harm, and it frees the render thread even if the flush returned
    // without polling.
    gate.Open();
    Cue().Call([] {}); // the render thread is done with whatever it replays
    Take();
    // The second strip was recorded but not submitted, so colour 2 here would mean it was written
    // into the row still being replayed.
    EXPECT_EQ(DrawnColours(), std::vector<uint32_t>{1u});
    m_window->SetGuState(22, 0, 0);
    // The callback refers to the local gate and must not outlive it.
    m_clock.onSleep = nullptr;
    m_window->Release();
}

TEST_F(DrawCueTest, FlushingARowNotYetReplayedTakesItBackAtOnce)
{
    GateTexMgr gate;
    RestartWith(&gate);
    stTestVertex strip[4];
    m_window->SetGuState(17, 0, 0);
    Cue().Push(2, 5, 0);
    PushStrip(strip, 1);
    m_window->SetGuState(23, 0, 0);
    // Row 1 is submitted after this point, while the render thread is still held in row 0, so its
    // replay cannot have begun.
    gate.WaitEntered(); // the render thread is busy with row 0
    m_window->SetGuState(18, 0, 0);
    PushStrip(strip, 2);
    m_window->SetGuState(20, 0, 0);

    Cue().FlushStates(1);
    EXPECT_EQ(m_clock.m_sleeps, 0u) << "nothing to wait for";
    // Taking the row back empties it, and its strip is gone even though it had been submitted.
    EXPECT_EQ(Cue().Count(1), 0);
    gate.Open();
    m_window->SetGuState(21, 0, 0);
    m_window->SetGuState(22, 0, 0);
    Take();
    EXPECT_EQ(DrawnColours(), std::vector<uint32_t>{1u}) << "the taken-back row draws nothing";
    m_window->Release();
}

TEST_F(DrawCueTest, ScratchComesFromTheOpenListAndLastsUntilThatListCloses)
{
    m_window->SetGuState(17, 0, 0);
    Cue().Push(15, 1);
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(18, 0, 0);
    // List 0 is already submitted, so the memory comes from list 1 and the data count of row 0
    // stays at 0.
    auto* first = static_cast<stTestVertex*>(m_window->AllocCmdData(4 * sizeof(stTestVertex)));
    ASSERT_NE(first, nullptr);
    Fill(first, 1);
    EXPECT_EQ(Cue().DataBytes(0), 0);
    EXPECT_GE(Cue().DataBytes(1), static_cast<int32_t>(4 * sizeof(stTestVertex)));
    // Only the data of list 0 is rewound. The first block belongs to list 1 and must keep its
    // contents, which the colours drawn at the end confirm.
    m_window->SetGuState(21, 0, 0); // list 0 closes and rewinds its data
    auto* second = static_cast<stTestVertex*>(m_window->AllocCmdData(4 * sizeof(stTestVertex)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 16, 0u) << "kept aligned for floats";
    Fill(second, 2);
    PushStrip(first);
    PushStrip(second);
    m_window->SetGuState(20, 0, 0);
    EXPECT_EQ(m_window->AllocCmdData(16), nullptr) << "the open list is submitted";
    EXPECT_EQ(m_window->AllocCmdData(0), nullptr);
    m_window->SetGuState(22, 0, 0);
    Take();
    EXPECT_EQ(DrawnColours(), (std::vector<uint32_t>{1u, 2u}));
}

TEST_F(DrawCueTest, AnOwnersReleaseWaitsForEveryRowThatNamesItsObject)
{
    // The record is global and would still hold entries from an earlier test.
    g_released.clear();
    CQueueRef unnamed;
    Cue().ReleaseWhenUnused(unnamed, RecordRelease, 7);
    EXPECT_EQ(g_released, std::vector<uint64_t>{7u}) << "nothing names it: at once";

    CQueueRef mesh;
    m_window->SetGuState(17, 0, 0);
    Cue().Push(2, 5, CueWord(&mesh));
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(18, 0, 0);
    Cue().Push(2, 5, CueWord(&mesh));
    // One count for each row that names the mesh. Closing list 0 takes away one, and the release
    // runs with 9 when closing list 1 takes away the other.
    EXPECT_EQ(mesh.m_queueRefs, 2u);
    Cue().ReleaseWhenUnused(mesh, RecordRelease, 9);
    m_window->SetGuState(21, 0, 0);
    EXPECT_EQ(g_released.size(), 1u) << "row 1 still names the mesh";
    m_window->SetGuState(20, 0, 0);
    m_window->SetGuState(22, 0, 0);
    EXPECT_EQ(g_released, (std::vector<uint64_t>{7u, 9u}));
    EXPECT_EQ(mesh.m_queueRefs, 0u);

    // Commands left in a row that a list then opens are dropped with their
    // counts.
    Cue().Push(2, 5, CueWord(&mesh));
    m_window->SetGuState(18, 0, 0);
    // Opening the list gives back the count taken by the dropped command; otherwise the mesh could
    // not be released later.
    EXPECT_EQ(mesh.m_queueRefs, 0u);
    m_window->SetGuState(20, 0, 0);
    m_window->SetGuState(22, 0, 0);
}

} // namespace
