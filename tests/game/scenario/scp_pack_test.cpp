#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/cscript.h"
#include "support/cclm_builder.h"
#include "support/eff_writer.h"
#include "support/script_pack_scene_fixture.h"
#include "system/ccc.h"
#include "tools/pack_used_lists.h"

namespace {

constexpr uint8_t kEffectKind = 5;
// Packs on (0x02), the event and character packs allowed (0x200, 0x100).
constexpr uint32_t kPackWord = 0x302;

// The pack commands on the script scene with the pack cache running. The
// scene's function 0 has the scene-wide number 1: "preload_pack s 0 t"
// names pack (kMap, 1). The pack word allows the event and character packs
// (with 0x200 the effect load also asks for its pack); the preload bit 0x20
// is off until a test sets it.
class PackCommands : public ScriptPackSceneTest {
protected:
    void SetUp() override
    {
        ScriptPackSceneTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_g->m_dwPackMode = kPackWord;
        WritePack(1, kEffectKind, CCLmBuilder().Raw("a.bin", "pack").Build());
        WritePack(1, 4, CCLmBuilder().Raw("a.bin", "pack").Build());
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_EffectMngr.ReleaseAll();
            m_g->m_EffectMngr.RunDeferredRelease();
        }
        ScriptPackSceneTest::TearDown();
    }
    int SlotOf(uint8_t kind) const { return m_g->m_CCC.FindSlot(kMap, 1, kind); }
    CCC& Ccc() { return m_g->m_CCC; }
};

TEST_F(PackCommands, WithoutThePreloadBitNothingIsRequestedAndTheWaitGoesOn)
{
    Begin("preload_pack 0 0 0\nwait_preload_pack 0 0 0");
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_LT(SlotOf(kEffectKind), 0);
}

TEST_F(PackCommands, TheWaitHoldsWhileThePackLoadsThenLocksItEachTime)
{
    m_g->m_dwPackMode = kPackWord | 0x20;
    // The slot operand is not used: 3 and 0 name the same pack.
    Begin("preload_pack 3 0 2\nwait_preload_pack 0 0 0");
    const uint32_t waitAt = Script().GetFunctionAddr(0, 0) + 5;
    Frame();
    const int slot = SlotOf(kEffectKind);
    ASSERT_GE(slot, 0);
    EXPECT_LT(SlotOf(4), 0) << "type 2 is the effect kind";
    EXPECT_EQ(Work(5), 0);
    EXPECT_EQ(Thread(1, 0).m_dwPc, waitAt);
    Frame();
    EXPECT_EQ(Work(5), 0) << "still loading";

    Ccc().Step(-1, 1);
    ASSERT_EQ(Ccc().GetSlotState(slot), CCC::kOnMemory);
    Ccc().ClearFlags(slot, CCC::kForced);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_NE(Ccc().GetFlags(slot, 0) & CCC::kForced, 0) << "locked against unloading";

    Ccc().ClearFlags(slot, CCC::kForced);
    Begin("wait_preload_pack 9 0 0");
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_NE(Ccc().GetFlags(slot, 0) & CCC::kForced, 0) << "locked again";

    // Type 1 asks for the characters' pack.
    Begin("preload_pack 0 0 1");
    Frame();
    EXPECT_GE(SlotOf(4), 0);
}

TEST_F(PackCommands, UnloadDropsOnlyARequestedPack)
{
    testing::internal::CaptureStderr();
    Begin("unload_pack 0 0 0");
    Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("scp_unload_pack"), std::string::npos);
    EXPECT_EQ(Work(5), 1);

    m_g->m_dwPackMode = kPackWord | 0x20;
    Begin("preload_pack 0 0 0\nwait_preload_pack 0 0 0");
    Frame();
    Ccc().Step(-1, 1);
    Frame();
    const int slot = SlotOf(kEffectKind);
    ASSERT_GE(slot, 0);
    ASSERT_NE(Ccc().GetFlags(slot, 0) & CCC::kForced, 0);
    testing::internal::CaptureStderr();
    Begin("unload_pack 0 0 0");
    Frame();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("scp_unload_pack => "),
              std::string::npos);
    EXPECT_EQ(Ccc().GetSlotState(slot), CCC::kFree) << "the lock is cleared first";
}

TEST_F(PackCommands, EventSoundsReachThePackToolOnlyInItsScan)
{
    ClearUsedSeIds();
    Begin("pack_se 1\npack_se 2\nreserved_e5\nreserved_e6");
    Frame();
    EXPECT_EQ(Work(5), 1) << "no frame is spent";
    EXPECT_EQ(UsedSeIdCount(), 0);

    Load(0, {"pack_se 1\npack_se 2\npack_se 3\npack_se 9\nidle"});
    ASSERT_TRUE(ScanToIdle(1));
    ASSERT_EQ(UsedSeIdCount(), 5);
    const uint16_t want[] = {14, 15, 17, 13, 7};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(UsedSeId(i), want[i]) << i;
    }
    ClearUsedSeIds();
}

// With the effect pack mode bit, loading a definition that is not in
// memory sets the thread's pack flag and runs again each frame until the
// pack is in.
TEST_F(PackCommands, LoadEffectYieldsUntilItsPackIsIn)
{
    EffFileDesc fire;
    fire.tracks[0].life = 0;
    m_temp.WriteFile("data/effect/eff/fire.eff", WriteEff(fire));
    CEffectMngr& fx = m_g->m_EffectMngr;
    fx.ReleaseAll();
    fx.Init();
    ASSERT_EQ(fx.LoadFromEffectDir(&fx.m_apSystem[5], "eff/fire.eff", 0, 0, 1), 1);
    Begin("load_effect 4 eff/fire.eff");
    Frame();
    const ScriptThread& thread = Thread(1, 0);
    EXPECT_EQ(Work(5), 0);
    EXPECT_NE(thread.m_btState & ScriptThread::kThreadWaitsForPack, 0);
    EXPECT_EQ(fx.m_apSystem[4], nullptr);
    EXPECT_GE(SlotOf(kEffectKind), 0);

    Ccc().Step(-1, 1);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(thread.m_btState & ScriptThread::kThreadWaitsForPack, 0);
    EXPECT_NE(fx.m_apSystem[4], nullptr);
}

// With the effect pack mode bit, using an item from a script waits the
// same way for the event's effect pack before the item is used.
TEST_F(PackCommands, UseItemYieldsUntilTheEffectPackIsIn)
{
    Begin("use_item 40 1");
    Frame();
    const ScriptThread& thread = Thread(1, 0);
    EXPECT_EQ(Work(5), 0);
    EXPECT_NE(thread.m_btState & ScriptThread::kThreadWaitsForPack, 0);
    EXPECT_GE(SlotOf(kEffectKind), 0);

    Ccc().Step(-1, 1);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(thread.m_btState & ScriptThread::kThreadWaitsForPack, 0);
}

} // namespace
