/*
 * These tests follow the battle's wait-load queue from a script scan to the start of a deferred
 * action. SetAlgo in step 30 holds an algo back, the scan of the matching script function fills
 * m_aWaitQueue with packs, effects, textures and sounds, and repeated WaitLoadingDone calls issue
 * and check them until the answer is 0 and the actor gets its algo. WaitLoad feeds that path with
 * small scripts written as text, while WaitLoadPacks drives it through TurnLoop with a pack file
 * on disk. Each fixture has to defer an algo before it polls, since the wait state is what the
 * polling works on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "support/battle_root_fixture.h"
#include "support/battle_script_fixture.h"
#include "support/cclm_builder.h"
#include "support/eff_writer.h"
#include "support/recording_script_sound.h"
#include "support/sample_battle.h"
#include "support/temp_root.h"
#include "system/ccc.h"
#include "system/log_capture.h"

namespace {

constexpr int kActor = 8;
constexpr uint32_t kPackId = 0x30100300;
constexpr uint32_t kNever = BtWaitLoad::kNeverUsed;
// With kLoadPacks set, the actor's own pack takes the first queue slot. A test that indexes
// m_aWaitQueue for effects therefore passes kLoadEffects alone.
constexpr uint32_t kAll =
    CBattle::kLoadPacks | CBattle::kLoadEffects | CBattle::kLoadSounds | CBattle::kLoadChrs;

// What a queue entry is, for comparing: kind, id and need time.
struct Entry {
    // Keys, state and the effect pointer are left out of the comparison, so tests that care about
    // them read m_aWaitQueue directly.
    uint16_t kind;
    uint16_t id;
    uint32_t need;
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Entry;
// otherwise a failed comparison prints raw bytes.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "{" << e.kind << ", " << e.id << ", " << e.need << "}";
}

// Actor 8's script on a started global object with the real effect
// manager; "eff/a.eff" and "eff/b.eff" exist.
class WaitLoad : public BattleScriptTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        BattleScriptTest::SetUp();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_Window.SetDataRoot("./data/");
        m_effects = &m_g->m_EffectMngr;
        m_effects->ReleaseAll();
        m_effects->Init();
        for (const char* name : {"a.eff", "b.eff"}) {
            m_temp.WriteFile(std::string("data/effect/eff/") + name, WriteEff(EffFileDesc{}));
        }
        Actor(kActor)->m_dwPackId = kPackId;
        // WaitLoadingDone takes no time argument; its time-out runs on this member, and a value of
        // 0 keeps it from expiring.
        m_battle->m_fFrameTime = 33.3f;
    }
    void TearDown() override
    {
        // The queue's entries hold effect pointers, so they are given back before the manager
        // drops its effects. The deferred releases run next, while the global object is still set
        // up, and the base fixture and the temp root follow in the reverse order of SetUp.
        m_battle->ReleaseQueueEffects(m_battle->m_aWaitQueue);
        m_effects->ReleaseAll();
        m_effects->RunDeferredRelease();
        BattleScriptTest::TearDown();
        m_temp.Leave();
    }
    // Function 1 of actor 8 is `text`; the queue is built for it.
    std::vector<Entry> Cue(const std::string& text, uint32_t flags = kAll)
    {
        // A function's number is its place in the list, so the text lands in function 1. The
        // appended cas_end closes it even when the text is empty.
        Load(kActor, {"cas_end", text + "\ncas_end"});
        // The log is replaced here but appended to in WaitFrames, so a test that defers and then
        // polls sees the output of the polling added to what was there.
        m_log = Capture([&] {
                    m_battle->CreateWaitLoadCue(m_battle->m_aWaitQueue, Actor(kActor), 1, 1, flags);
                }).log;
        return Entries();
    }
    std::vector<Entry> Entries() const
    {
        std::vector<Entry> out;
        for (const BtWaitLoad& e : m_battle->m_aWaitQueue) {
            // Free slots are skipped and the rest keep their slot order, which the expected lists
            // rely on.
            if (e.m_wKind != BtWaitLoad::kFree) {
                out.push_back({e.m_wKind, e.m_wId, e.m_dwNeed});
            }
        }
        return out;
    }
    // Defers algo `algo` of actor 8 as SetAlgo does in step 30.
    void Defer(uint16_t algo)
    {
        m_battle->m_nStep = 30;
        m_battle->SetAlgo(algo, Actor(kActor));
        // A failed ASSERT leaves only this helper; the calling test runs on and fails again at its
        // own checks.
        ASSERT_EQ(m_battle->m_nWaitState, 1);
    }
    // Calls WaitLoadingDone until it answers 0 (at most `frames`); the
    // calls made.
    int WaitFrames(int frames)
    {
        int calls = 0;
        m_log += Capture([&] {
                     // The call that answers 0 is counted too. A result equal to `frames` can mean
                     // that the wait never ended, so callers pass a limit above the count they
                     // expect.
                     while (calls < frames) {
                         ++calls;
                         if (m_battle->WaitLoadingDone() == 0) {
                             break;
                         }
                     }
                 }).log;
        return calls;
    }

    TempRoot m_temp;
    CEffectMngr* m_effects = nullptr;
    RecordingScriptSound m_sound;
    std::string m_log;
};

const Entry kOwnPack{BtWaitLoad::kPack, 0, 0};

TEST_F(WaitLoad, TheScanQueuesWhatTheFunctionUses)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<Entry> queue;
    };
    // The need time is the scan's clock plus 1: after cas_wait_set 100 the play of effect 2 gives
    // 101, and after 50 sound 701 gives 51. A sound met at clock 0 gets 3000 on top, hence 3001.
    // The kinds are written as numbers here: 1 effect, 2 texture, 3 sound.
    const std::vector<Case> cases = {
        {"an empty function: only the pack", "", {kOwnPack}},
        {"an effect loaded and never played keeps the never-used time",
         "cas_effect_load 1 \"eff/a.eff\"\ncas_effect_load 2 \"eff/b.eff\"\ncas_wait_set 100\n"
         "cas_effect_play 0 0 2 0 0 0 0 0 0 0 0 0 0 0",
         {kOwnPack, {1, 1, kNever}, {1, 2, 101}}},
        {"a sound at the start is needed 3000 ms ahead, a repeat is not added",
         "cas_se_play 700\ncas_wait_set 50\ncas_se_play 700\ncas_se_play_vol 701 80",
         {kOwnPack, {3, 700, 3001}, {3, 701, 51}}},
        {"a texture loaded, then made the base",
         "byte 0x6A\nbyte 3\ndword 0x00812345\nbyte 0\ncas_wait_set 20\ncas_base 0 3",
         {kOwnPack, {2, 3, 21}}},
        {"a call is only stepped over with algo 0",
         "cas_call 3\ncas_se_play 702",
         {kOwnPack, {3, 702, 3001}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing empties the queue between rows, so each row also checks that CreateWaitLoadCue
        // starts afresh and leaves no entry of the row before.
        EXPECT_EQ(Cue(c.text), c.queue) << m_log;
    }
}

// The script is that of the last row above, but with waiting algo 7 the call is followed: function
// 3 of the common record adds a second pack entry, whose sub-key is the function number, and sound
// 703. Sound 702 behind the call is missing from the expected queue because the scan does not come
// back to the caller.
TEST_F(WaitLoad, ArtsFollowTheirCallIntoTheCommonScript)
{
    Load(kRecordCommon, {"cas_end", "cas_end", "cas_end", "cas_se_play 703\ncas_end"});
    m_battle->m_nWaitAlgo = 7;
    const std::vector<Entry> queue = Cue("cas_call 3\ncas_se_play 702");
    const std::vector<Entry> expected = {kOwnPack, {BtWaitLoad::kPack, 0, 0}, {3, 703, 3001}};
    EXPECT_EQ(queue, expected) << m_log;
    EXPECT_EQ(m_battle->m_aWaitQueue[1].m_dwKey, 0x30190000u);
    EXPECT_EQ(m_battle->m_aWaitQueue[1].m_dwSubKey, 3u);
}

TEST_F(WaitLoad, AScanPastTheScriptEndsWithALog)
{
    Load(kActor, {"cas_end", "cas_se_play 700\ncas_se_play 701"});
    // Cut the record inside the second instruction's operand.
    uint16_t start = 0;
    ASSERT_TRUE(m_battle->m_aScript[kActor].FunctionStart(1, &start));
    // Only the length shrinks; the bytes behind it are left as they were, so a scan that ignored
    // the length would still queue 701. The queue is then built directly, because Cue would load
    // the record again and undo the cut.
    m_battle->m_aScript[kActor].m_dwLength = start + 4;
    m_log = Capture([&] {
                m_battle->CreateWaitLoadCue(m_battle->m_aWaitQueue, Actor(kActor), 1, 1, kAll);
            }).log;
    const std::vector<Entry> expected = {kOwnPack, {3, 700, 3001}};
    EXPECT_EQ(Entries(), expected);
    EXPECT_NE(m_log.find("runs past"), std::string::npos) << m_log;
}

// Effect 1 (b.eff) is loaded first in the script but has a play after a wait of 10, while effect 2
// (a.eff) has none and keeps kNever. The log must show a.eff before b.eff, so the issue order
// differs from the queue order.
TEST_F(WaitLoad, EffectsNeverUsedAreIssuedFirst)
{
    Cue("cas_effect_load 1 \"eff/b.eff\"\ncas_effect_load 2 \"eff/a.eff\"\ncas_wait_set 10\n"
        "cas_effect_play 0 0 1 0 0 0 0 0 0 0 0 0 0 0",
        CBattle::kLoadEffects);
    const std::string log =
        Capture([&] {
            m_battle->IssueWaitLoads(m_battle->m_aWaitQueue, CBattle::kLoadEffects);
        }).log;
    const size_t a = log.find("EFF eff/a.eff");
    const size_t b = log.find("EFF eff/b.eff");
    ASSERT_NE(a, std::string::npos) << log;
    EXPECT_LT(a, b) << log;
    EXPECT_NE(m_battle->m_aWaitQueue[0].m_pEffect, nullptr);
    EXPECT_EQ(m_battle->m_aWaitQueue[1].m_wState, BtWaitLoad::kIssued);
    m_battle->ReleaseQueueEffects(m_battle->m_aWaitQueue);
    EXPECT_EQ(m_battle->m_aWaitQueue[0].m_pEffect, nullptr);
    EXPECT_EQ(m_battle->m_aWaitQueue[0].m_wKind, BtWaitLoad::kFree);
}

TEST_F(WaitLoad, SoundsTheProcessHasAreReadyAtTheFirstCheck)
{
    // Algo 5 maps to function 5, so five empty functions have to stand before the one with the
    // sound.
    Load(kActor,
         {"cas_end", "cas_end", "cas_end", "cas_end", "cas_end", "cas_se_play 700\ncas_end"});
    m_sound.m_loaded = 1;
    Defer(5);
    // Packs (none with a size here), then the sound's load, then its check.
    EXPECT_EQ(WaitFrames(10), 2) << m_log;
    EXPECT_EQ(Actor(kActor)->m_wAlgo, 5);
    EXPECT_EQ(m_battle->m_nWaitState, 0);
    EXPECT_NE(m_log.find(">> BT_WAIT_LOADING_SET : SE 0700"), std::string::npos) << m_log;
}

TEST_F(WaitLoad, ASoundNeverLoadedIsGivenUp)
{
    Load(kActor,
         {"cas_end", "cas_end", "cas_end", "cas_end", "cas_end", "cas_se_play 700\ncas_end"});
    m_sound.m_loaded = 0;
    Defer(5);
    m_battle->m_fFrameTime = 0.0f; // no time-out: only the tries count
    // The limit of 400 lies above the expected 301, so a wait that never gives up would show as
    // 400.
    EXPECT_EQ(WaitFrames(400), 301);
    EXPECT_NE(m_log.find("BT LoadSE Damepo...(0700)"), std::string::npos);
    // Giving up still starts the algo; a missing sound may delay the action but not block the
    // battle.
    EXPECT_EQ(Actor(kActor)->m_wAlgo, 5);
}

TEST_F(WaitLoad, AnActionWithoutAFunctionStartsAtOnce)
{
    Actor(kActor)->m_wActId = 0;
    // CraftMotionIndex reads the waiting algo from the battle, so it is set by hand for this
    // direct call.
    m_battle->m_nWaitAlgo = 24;
    EXPECT_EQ(m_battle->CraftMotionIndex(Actor(kActor)), CBattle::kNoFunction);
    Defer(9); // a craft whose record has no procedure function
    EXPECT_EQ(WaitFrames(5), 2);
    EXPECT_EQ(Actor(kActor)->m_wAlgo, 9);
}

TEST_F(WaitLoad, CraftMotionIndexByAlgoAndAction)
{
    struct Case {
        uint16_t algo;
        uint8_t moveFunc;
        uint8_t actFunc;
        uint16_t actId;
        uint16_t expected;
    };
    // Algo 8 takes the move function (12 gives 12). Algo 5 falls back to 5 but prefers a non-zero
    // act function (13), and algos 9 and 18 return theirs, 14 and 3. The other rows map by algo
    // alone, such as 23 to 8 and 17 to 15.
    const Case cases[] = {
        {23, 0, 0, 0, 8}, {12, 0, 0, 0, 4},  {11, 0, 0, 0, 10},    {8, 12, 0, 0, 12},
        {5, 0, 0, 0, 5},  {5, 0, 13, 0, 13}, {9, 0, 14, 1000, 14}, {6, 0, 0, 0, 6},
        {7, 0, 0, 0, 7},  {17, 0, 0, 0, 15}, {18, 0, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "algo " << c.algo << " act " << c.actId);
        BtChrWork* actor = Actor(kActor);
        // The fields persist from row to row, so each of the four inputs is written again.
        actor->m_byMoveFunc = c.moveFunc;
        actor->m_byActFunc = c.actFunc;
        actor->m_wActId = c.actId;
        m_battle->m_nWaitAlgo = static_cast<int16_t>(c.algo);
        EXPECT_EQ(m_battle->CraftMotionIndex(actor), c.expected);
    }
}

// The sample battle's slime on a data root with pack mode on: its attack
// pack "cclm/battle2/00001005.bcc" exists.
class WaitLoadPacks : public BattleRootTest {
protected:
    void SetUp() override
    {
        BattleRootTest::SetUp();
        StartBattle({2});
        ASSERT_EQ(LoadBattle(), 1) << m_log;
        WriteData("cclm/battle2/00001005.bcc",
                  CCLmBuilder().Raw("motion.txt", std::string(64, 'm')).Build());
        m_g->m_dwPackMode |= 0x2;
        m_battle->m_fFrameTime = 33.3f;
    }
};

TEST_F(WaitLoadPacks, AnAttackInStepThirtyStartsOnceItsPackIsLoaded)
{
    BtChrWork& slime = m_battle->m_aChrWork[kActor];
    slime.m_byActFunc = 0;
    slime.m_byMoveFunc = 0;
    slime.m_wAlgo = 0;
    m_battle->m_nTopPhase = 4;
    m_battle->m_nStep = 30;
    m_battle->m_nCurrentActor = kActor;
    m_battle->SetAlgo(5, &slime);
    EXPECT_EQ(slime.m_wAlgo, 0) << "deferred";
    // The algo was deferred under step 30; from step 10 the pending wait makes TurnLoop move to
    // step 33 and stay there until the loads are done.
    m_battle->m_nStep = 10;
    std::string log = Capture([&] { m_battle->TurnLoop(); }).log;
    EXPECT_EQ(m_battle->m_nStep, 33);
    for (int i = 0; i < 5; ++i) {
        log += Capture([&] { m_battle->TurnLoop(); }).log;
    }
    EXPECT_EQ(m_battle->m_nStep, 33) << log;
    EXPECT_EQ(slime.m_wAlgo, 0) << "waits for the pack";
    CCC& cache = m_g->m_CCC;
    const int slot = cache.FindSlot(sample_battle::kEnemyPackId, 5, 0);
    // A negative slot means that the pack was never requested, and WaitSlot below needs a real
    // one.
    ASSERT_GE(slot, 0) << log;
    EXPECT_LE(slot, 19);
    cache.WaitSlot(slot);
    // The attack also plays the sample impact effect, read asynchronously.
    for (int i = 0; i < 50 && m_battle->m_nStep == 33; ++i) {
        log += Capture([&] {
                   m_g->m_EffectMngr.Calc(33.3f, 1);
                   m_battle->TurnLoop();
               }).log;
    }
    EXPECT_EQ(m_battle->m_nStep, 10) << log;
    EXPECT_EQ(slime.m_wAlgo, 5);
}

TEST_F(WaitLoadPacks, APackThatNeverLoadsIsGivenUpAfterFiveSeconds)
{
    BtChrWork& slime = m_battle->m_aChrWork[kActor];
    slime.m_byActFunc = 0;
    m_battle->m_nStep = 30;
    m_battle->SetAlgo(5, &slime);
    int frames = 0;
    const std::string log = Capture([&] {
                                // Only calls that answer non-zero are counted. WaitSlot is not
                                // called here, so the pack stays out of memory and the time-out
                                // has to end the wait: 5000 / 33.3 is just over 150 frames.
                                while (frames < 400 && m_battle->WaitLoadingDone() != 0) {
                                    ++frames;
                                }
                            }).log;
    EXPECT_GE(frames, 150) << "about 5 s of 33.3 ms frames";
    EXPECT_LT(frames, 400);
    EXPECT_NE(log.find("not in memory after"), std::string::npos) << log;
    EXPECT_EQ(slime.m_wAlgo, 5);
}

} // namespace
