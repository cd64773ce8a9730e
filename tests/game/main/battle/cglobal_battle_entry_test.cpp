/*
 * Runs the step from the field into a battle on a started game, together with the helpers beside
 * it: texture slots, the battle sets of the main script and monster pack ids. The base fixture
 * starts the game and gives it what a battle command would find in an entered scene. Tests call
 * the entry under a log capture, then judge it by the order of its log lines, by the leak report
 * and by the fields it leaves in the global. The script fixture adds a hand-built script that the
 * game only borrows, so it takes the pointers back before the base teardown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "support/log_lines.h"
#include "support/null_global_fixture.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

// Leak-mark bit of the blocks that live before the switch.
constexpr int32_t kBefore = 5;

class BattleEntry : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        // The steps below need a started game; a failure here leaves SetUp at once and the test
        // body does not run.
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_StringPool.CreateCommonStringsBuffer();
        // A script's battle command runs in an entered scene, whose entry
        // binds the field's after-images, in a frame of the shown game.
        m_g->m_AfterImage.Init(m_g);
        CWindow::MainWindow().m_active = 1;
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a SetUp that failed, so the game may not exist yet. The
        // windows and the battle block go while the global that holds them is still there.
        if (m_g != nullptr) {
            m_g->RemoveAllWindows();
            m_g->FreeBattleBlock();
        }
        NullGlobalTest::TearDown();
    }
};

TEST_F(BattleEntry, ClosesWindowsThenTearsDownAndStartsTheBattleWithItsArguments)
{
    m_g->AddWindow(&m_g->m_MainMessage, 0, 0);
    m_g->AddWindow(&m_g->m_aScriptMenu[2], 0, 0);
    // Four different values, so that a swapped component would show: y must arrive as 0.25 in the
    // field light.
    const float colour[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    std::memcpy(m_g->m_afFieldColour, colour, sizeof(colour));
    // A stale battle block, and a block whose free waits in the deferred
    // requests.
    CPU::LeakMark(kBefore);
    // Allocated after the mark is set, under the same name as the block the entry makes. If the
    // entry kept the stale block, the leak report would list CBATTLE twice instead of once.
    void* stale = CPU::NewBack(static_cast<int32_t>(sizeof(CBattle)), "CBATTLE");
    ASSERT_NE(stale, nullptr);
    m_g->m_pBattle = new (stale) CBattle();
    void* waiting = CPU::New(64, "WAITFREE");
    ASSERT_NE(waiting, nullptr);
    // From here the deferred requests own the block; the test must not free it itself.
    m_g->AddDeferredRequest(CDeferredRequests::kFreeBlock, waiting);
    // The scene's character table holds a model.
    m_g->m_Script.m_anModelId[5] = 42;

    int answer = 0;
    const std::string log = Capture([&] {
                                answer = m_g->BattleEntry(0x1234, 0x40, 0xDEADBEEF, 7, 0x10);
                                // Checked inside the capture so that the list of live blocks lands
                                // in the same log as the entry's own lines.
                                CPU::LeakCheck(kBefore);
                            }).log;
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(m_g->IsWindowListed(&m_g->m_MainMessage), 0);
    EXPECT_EQ(m_g->IsWindowListed(&m_g->m_aScriptMenu[2]), 0);
    std::string missing;
    // 0x1234 is 4660 and 0x40 is 64 in the log. The set offset lies outside the script, which is
    // reported, yet the battle still starts and the answer is 1.
    EXPECT_TRUE(InOrder(log,
                        {" ---- 222 -> 333 MHz ----", " ------ SaveChrLoad ------",
                         "CGlobal::PrepareBattle: battle set at "
                         "4660 lies outside",
                         "CBattle::Start: set 4660, number 64, script 0xdeadbeef, kind 7, flags "
                         "0x10,"},
                        &missing))
        << missing << "\n"
        << log;
    EXPECT_EQ(CountOf(log, "CBATTLE"), 1u) << "only the new block is left:\n" << log;
    EXPECT_EQ(CountOf(log, "WAITFREE"), 0u) << "the deferred requests ran";
    ASSERT_NE(m_g->m_pBattle, nullptr);
    EXPECT_EQ(m_g->m_pBattle->m_nTutorialKind, 0x40) << "the battle number";
    EXPECT_EQ(m_g->m_pBattle->m_vFieldLight.y, 0.25f) << "the field colour is the field light";
    EXPECT_EQ(m_g->m_nChainBattle, 1);
    EXPECT_EQ(m_g->m_BattleState, BattleState::Running);
    EXPECT_EQ(m_g->m_Script.m_anModelId[5], -1) << "the character table is reset";
}

TEST_F(BattleEntry, WithoutRoomForTheBlockItReportsAndAsksForTheTitle)
{
    // Fill the arena.
    std::vector<void*> fill;
    // Takes blocks of each size until the allocator answers null, then halves the size, from 64
    // MiB down to 16 bytes. Large blocks alone would leave gaps that a battle block might still
    // fit in.
    for (int32_t size = 64 * 1024 * 1024; size >= 16; size /= 2) {
        while (void* block = CPU::New(size, "FILL")) {
            fill.push_back(block);
        }
    }
    // Emptied so that the single box expected below can only come from this call.
    s_boxes.clear();
    int answer = -1;
    const std::string log = Capture([&] { answer = m_g->BattleEntry(-1, 0, 0, 0, 0); }).log;
    // Given back before the checks, because a failing ASSERT returns from the test and would leave
    // the arena full for the teardown.
    for (void* block : fill) {
        CPU::Del(block);
    }
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(m_g->m_pBattle, nullptr);
    EXPECT_NE(log.find("no memory for the battle block"), std::string::npos) << log;
    EXPECT_EQ(log.find("CBattle::Start"), std::string::npos);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(m_g->m_bSceneRequest, 1u);
    EXPECT_EQ(m_g->m_nNextScene, 1);
    EXPECT_NE(m_g->m_BattleState, BattleState::Running);
}

TEST_F(BattleEntry, TextureSlotHelpersReleaseAndMarkEmpty)
{
    int32_t slot = m_g->m_TexMgr.CreateTexture("battle", 8, 8, nullptr, nullptr, 0);
    ASSERT_GE(slot, 0);
    // The release overwrites slot with -1, so the index is kept to ask the manager whether the
    // texture is gone.
    const int32_t taken = slot;
    EXPECT_EQ(m_g->ReleaseTexSlot(&slot), &slot);
    EXPECT_EQ(slot, -1);
    EXPECT_FALSE(m_g->m_TexMgr.IsLive(taken));
    EXPECT_EQ(m_g->ReleaseTexSlot(&slot), &slot) << "an empty slot stays empty";
    int16_t small = -1;
    // The 16-bit helper answers the slot's value, where the other one answers the slot's address.
    EXPECT_EQ(m_g->ReleaseTexSlot16(&small), -1);
    EXPECT_EQ(small, -1);
}

// A main script with one battle set at offset 16: the name at 300, an
// optional record at 320, a variant whose rows lie at 340 and 380 and whose
// record lies at 420.
class BattleSets : public BattleEntry {
protected:
    void SetUp() override
    {
        BattleEntry::SetUp();
        // 440 bytes hold everything written below: the 32-byte row at 380 ends at 412 and the
        // 16-byte record at 420 ends at 436.
        m_script.assign(440, 0);
        auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&m_script[at], &v, 4); };
        auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&m_script[at], &v, 2); };
        // Stored offsets count from the start of the script, not from the set: 300 at set + 12
        // means script byte 300. The variant begins 24 bytes into the set, at byte 40, and its own
        // offsets are 16 bits wide.
        put32(16 + 12, 300);
        put32(16 + 16, 320);
        put16(16 + 24 + 32, 340);
        put16(16 + 24 + 34, 380);
        put16(16 + 24 + 40, 420);
        std::memcpy(&m_script[300], "bname", 6);
        // The game reads the vector's own storage, so m_script must not be resized while it is
        // lent.
        m_g->m_Script.m_apScript[0] = m_script.data();
        m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_script.size());
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_Script.m_apScript[0] = nullptr;
            m_g->m_Script.m_anScriptSize[0] = 0;
        }
        BattleEntry::TearDown();
    }
    std::vector<uint8_t> m_script;
};

TEST_F(BattleSets, AccessorsAnswerInsideTheMainScriptOnly)
{
    const uint8_t* base = m_script.data();
    const uint8_t* set = m_g->GetScenaData(16);
    ASSERT_EQ(set, base + 16);
    EXPECT_STREQ(m_g->GetScenaDataOf(set), "bname");
    EXPECT_EQ(m_g->GetScenaDataOpt(set), base + 320);
    const uint8_t* variant = set + 24;
    EXPECT_EQ(m_g->GetBattleSetRow(variant, 0), base + 340);
    EXPECT_EQ(m_g->GetBattleSetRow(variant, 1), base + 380);
    EXPECT_EQ(m_g->GetBattleSetRow(variant, 2), nullptr);
    EXPECT_EQ(m_g->GetBattleSetInfo(variant), base + 420);

    // 320 is 0x0140, stored as the bytes 0x40, 0x01, 0, 0; clearing the first two makes the whole
    // offset 0.
    m_script[16 + 16] = 0;
    m_script[16 + 17] = 0;
    EXPECT_EQ(m_g->GetScenaDataOpt(set), nullptr) << "0 names no record";

    // Offsets whose records reach past the script's end.
    m_script[16 + 24 + 32] = 0xB0; // 432: a 32-byte row would end at 464
    m_script[16 + 24 + 33] = 0x01;
    m_script[16 + 24 + 40] = 0xB0; // 432: a 16-byte record would end at 448
    m_script[16 + 24 + 41] = 0x01;
    // With the two middle bytes already 0, the offset becomes 0x7F0000FF, far past the 440 bytes.
    m_script[16 + 16] = 0xFF;
    m_script[16 + 19] = 0x7F;
    Capture([&] {
        EXPECT_EQ(m_g->GetBattleSetRow(variant, 0), nullptr);
        EXPECT_EQ(m_g->GetBattleSetInfo(variant), nullptr);
        EXPECT_EQ(m_g->GetScenaDataOpt(set), nullptr);
    });
}

TEST(MonsterPackId, DropsTheLowFourBits)
{
    // The low 20 bits without their last four are joined to 0x30100000: 0x123457 gives 0x23450,
    // and so 0x30123450.
    EXPECT_EQ(CGlobal::GetMonsterPackId(0x123457), 0x30123450u);
    EXPECT_EQ(CGlobal::GetMonsterPackId(0x123450), CGlobal::GetMonsterPackId(0x12345F));
    EXPECT_EQ(CGlobal::GetMonsterPackId(0xFFF00000), 0x30100000u) << "bits above 19 are dropped";
}

} // namespace
