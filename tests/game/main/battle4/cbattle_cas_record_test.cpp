/*
 * Checks script instructions that write to battle records: texture lists, target lists, single
 * actor values and the copy of a whole actor into a guest slot. Run executes a text on actor 4,
 * while most of the effects land on other actors named by number, so tests prepare those first and
 * compare them afterwards. The release counters share one array, read through Loaded for the
 * loaded part and directly for the pending part. Refused operands are recognised by a log line or
 * by a field that keeps its value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "support/battle_script_fixture.h"
#include "support/log_lines.h"
#include "system/log_capture.h"

namespace {

class ScriptRecordOps : public BattleScriptTest {
protected:
    // Runs `text` on thread 0 of actor 4; answers the log.
    std::string Run(const std::string& text)
    {
        const BattleScriptCode code = Load(4, {text});
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    }
    // Loaded and pending counts lie in the same array, each at its own base index, and the channel
    // is added to the base.
    int16_t Loaded(int channel) const
    {
        return m_battle->m_anReleaseCount[CBattle::kLoadedCount + channel];
    }
};

} // namespace

TEST_F(ScriptRecordOps, TexturesAreListedOnceOnReleaseChannelZero)
{
    // The stored value is the id with its kind placed from bit 20 upwards. The kind is asked from
    // CGlobal here, so the test does not depend on which kind this id belongs to.
    const uint32_t id = 0x00012345u;
    const int32_t kind = CGlobal::GetChrIdKind(id);
    // The same texture goes into slots 2 and 3. Both slots must name it, yet the release list
    // counts it once, since a second entry would have it released twice.
    Run("cas_load_chr_tex 2 0x00012345 255\ncas_load_chr_tex 3 0x00012345 255\ncas_end");
    EXPECT_EQ(Loaded(0), 1);
    EXPECT_EQ(Loaded(1), 0);
    EXPECT_EQ(m_bodies[4].m_anChrTex[2], static_cast<int32_t>(id | kind << 20));
    EXPECT_EQ(m_bodies[4].m_anChrTex[3], static_cast<int32_t>(id | kind << 20));

    // Slot 10 is one past the last. It is refused with a log line, and the count stays at 1
    // although this id is a new one.
    const std::string log = Run("cas_load_chr_tex 10 0x00054321 255\ncas_end");
    EXPECT_NE(log.find("cas_load_chr_tex: resource slot 10 is not one of 0-9"), std::string::npos)
        << log;
    EXPECT_EQ(Loaded(0), 1);

    // The entry moves from the loaded count to the pending count: 1 and 0 become 0 and 1.
    Run("cas_release_atode\ncas_end");
    EXPECT_EQ(Loaded(0), 0);
    EXPECT_EQ(m_battle->m_anReleaseCount[CBattle::kPendingCount], 1);
}

TEST_F(ScriptRecordOps, ATextureThatFailedToLoadIsLookedForOnceABattle)
{
    // Three attempts over two slots name one texture, so a second lookup would show whether it is
    // tied to the slot or to the id.
    std::string log = Run("cas_load_chr_tex 9 0x00054321 255\ncas_load_chr_tex 8 0x00054321 255\n"
                          "cas_load_chr_tex 9 0x00054321 255\ncas_end");
    // The text logged while closing is added to that of the run, because a check below looks for a
    // line that counts repeats.
    log += Capture([&] { m_battle->m_ScriptFaults.Close("battle"); }).log;
    EXPECT_EQ(CountOf(log, "LoadChrTex \""), 1u) << log;
    EXPECT_EQ(CountOf(log, "more times: LoadChrTex"), 0u) << "no second look: " << log;
    EXPECT_EQ(m_bodies[4].m_anChrTex[8], m_bodies[4].m_anChrTex[9])
        << "the slot still names the texture";
    EXPECT_NE(m_bodies[4].m_anChrTex[8], -1);
}

TEST_F(ScriptRecordOps, CopyTargetsTakesCountEntriesAndPointButNotTheCounter)
{
    SetTargets(5, {9, 10});
    Actor(5)->m_anTargetCell[0] = 3;
    Actor(5)->m_anTargetCell[1] = -4;
    // Actor 6 starts with one target more than it will receive, which makes the entry past the new
    // count visible: the list 1, 2, 3 becomes 9, 10, 3 with a count of 2.
    SetTargets(6, {1, 2, 3});
    Actor(6)->m_nTargetIndex = 2;
    Run("cas_copy_targets 5 6\ncas_end");
    EXPECT_EQ(Actor(6)->m_nTargetCount, 2);
    EXPECT_EQ(Actor(6)->m_awTarget[0], 9);
    EXPECT_EQ(Actor(6)->m_awTarget[1], 10);
    EXPECT_EQ(Actor(6)->m_awTarget[2], 3) << "past the count the old entry stays";
    EXPECT_EQ(Actor(6)->m_nTargetIndex, 2);
    EXPECT_EQ(Actor(6)->m_anTargetCell[0], 3);
    EXPECT_EQ(Actor(6)->m_anTargetCell[1], -4);

    // An empty source sets the count to 0 and copies no entry, so the first target from the
    // earlier copy is still there.
    SetTargets(7, {});
    Run("cas_copy_targets 7 6\ncas_end");
    EXPECT_EQ(Actor(6)->m_nTargetCount, 0);
    EXPECT_EQ(Actor(6)->m_awTarget[0], 9);
}

TEST_F(ScriptRecordOps, SingleValues)
{
    // Actors 3 and 7 share number 40, which lets the last part of the script show that the lowest
    // actor is taken: 3 goes from 500 to 12.
    Actor(3)->m_wChrNo = 40;
    Actor(3)->m_nAT = 500;
    Actor(7)->m_wChrNo = 40;
    Actor(5)->m_nAT = 300;
    Actor(16)->m_nAT = 300;
    const std::string log =
        Run("cas_set_chr_value 2 0 0x12345\ncas_set_chr_value 2 1 1500\n"
            "cas_set_chr_value 2 2 99\ncas_set_chr_int 2 8 -7\ncas_set_chr_int 2 9 5\n"
            "cas_set_chr_byte 2 1\ncas_at_delay 5 40\ncas_at_delay 16 40\n"
            "cas_set_at_by_chr 40 12\ncas_set_at_by_chr 41 99\ncas_end");
    EXPECT_EQ(Actor(2)->m_wChrNo, 0x2345);
    EXPECT_FLOAT_EQ(m_bodies[2].m_fShadowSize, 1.5f);
    EXPECT_EQ(Actor(2)->m_anScriptValue[8], -7);
    EXPECT_NE(log.find("cas_set_chr_int: value 9 is not one of the nine"), std::string::npos)
        << log;
    EXPECT_EQ(Actor(2)->m_byStep, 1);
    // The new value is the delay after scaling by the actor's speed, capped at 9999. It replaces
    // the 300 set before and is not added to it.
    EXPECT_EQ(Actor(5)->m_nAT,
              static_cast<int32_t>(std::min(CBattle::ScaleDelayBySpeed(Actor(5), 40), 9999u)));
    EXPECT_EQ(Actor(16)->m_nAT, 300) << "only actors 0-15 take a delay";
    EXPECT_EQ(Actor(3)->m_nAT, 12) << "the first actor with the number";
    // Number 41 belongs to nobody, so the 99 given with it must not turn up in any of the sixteen
    // actors.
    for (int n = 0; n < 16; ++n) {
        EXPECT_NE(Actor(n)->m_nAT, 99) << n;
    }
}

TEST_F(ScriptRecordOps, CopyChrBuildsAStoppedGuestOfItsOwn)
{
    // The source runs a thread and holds live effect handles.
    const BattleScriptCode source = Load(5, {"cas_wait_set 1000\ncas_wait\ncas_end"});
    StartAt(5, 0, source.labels.at("f0"), Actor(5));
    ASSERT_TRUE(Thread(5, 0)->IsRunning());
    BtChrWork& from = *Actor(5);
    from.m_wFlags = 0x1000;
    from.m_wFlags2 = 0x0800;
    from.m_fFacing = 90.0f;
    from.m_anScriptValue[0] = 3;
    // This is merely a non-null address to compare with, not a real effect, which is why it has to
    // be taken out of the source again at the end of the test.
    CBattleEffect* const live = reinterpret_cast<CBattleEffect*>(&m_bodies[0]);
    from.m_apAttached[2] = live;
    from.m_pAreaMarker = live;
    BtChrObj& body = m_bodies[5];
    // Every slot is -1 except slot 4, so the copy can be checked for both a used and an empty
    // texture slot.
    std::fill(std::begin(body.m_anChrTex), std::end(body.m_anChrTex), -1);
    body.m_wFlags = 0x2181;
    body.m_wFlags2 = 0x40;
    body.m_anChrTex[4] = 0x00912345;
    body.m_vPos = CVector(3.0f, 0.5f, 6.0f);
    body.m_vCentre = CVector(0.0f, 1.2f, 0.0f);
    body.m_vScale = CVector(2.0f, 2.0f, 2.0f);
    body.m_fShadowSize = 1.25f;
    body.m_byDrawByte = 0;
    body.m_abScriptPairs[1][3] = 77;
    SetTargets(5, {9, 10});
    Actor(5)->m_nTargetIndex = 1;

    Run("cas_copy_chr 17 5\ncas_copy_chr 18 5\ncas_end");
    EXPECT_EQ(Actor(17)->m_pBody, &m_bodies[17]) << "17 is no guest slot: untouched";
    EXPECT_EQ(Actor(17)->m_wFlags, 0);

    const BtChrWork& guest = *Actor(18);
    // The guest must point to its own body and that body back to the guest. If it kept the
    // source's pointer, moving the guest would move actor 5 too.
    ASSERT_EQ(guest.m_pBody, &m_battle->m_aChrObj[18]) << "its own body";
    EXPECT_EQ(guest.m_pBody->m_pWork, &guest);
    EXPECT_EQ(guest.m_wNo, 18);
    EXPECT_EQ(guest.m_wFlags, 0x1000);
    EXPECT_EQ(guest.m_wFlags2, 0x0800);
    EXPECT_FLOAT_EQ(guest.m_fFacing, 90.0f);
    EXPECT_EQ(guest.m_anScriptValue[0], 0) << "script values are not copied";
    const BtChrObj& copy = *guest.m_pBody;
    EXPECT_EQ(copy.m_wFlags, 0x2181);
    EXPECT_EQ(copy.m_wFlags2, 0x40);
    EXPECT_EQ(copy.m_anChrTex[4], 0x00912345);
    EXPECT_EQ(copy.m_anChrTex[5], -1);
    EXPECT_EQ(copy.m_anChrTex[0], -1);
    EXPECT_FLOAT_EQ(copy.m_vPos.z, 6.0f);
    EXPECT_FLOAT_EQ(copy.m_vCentre.y, 1.2f);
    EXPECT_FLOAT_EQ(copy.m_vScale.x, 2.0f);
    EXPECT_FLOAT_EQ(copy.m_fShadowSize, 1.25f);
    EXPECT_EQ(copy.m_byDrawByte, 0);
    EXPECT_EQ(copy.m_abScriptPairs[1][3], 77);
    EXPECT_EQ(guest.m_nTargetCount, 2);
    EXPECT_EQ(guest.m_awTarget[1], 10);
    EXPECT_EQ(guest.m_nTargetIndex, 1);
    // No shared handle, and stopped threads on the guest's own record.
    for (CBattleEffect* handle : guest.m_apAttached) {
        EXPECT_EQ(handle, nullptr);
    }
    EXPECT_EQ(guest.m_pAreaMarker, nullptr);
    // The script bytes are equal, but they are a copy in the guest's own record.
    EXPECT_EQ(std::memcmp(m_battle->m_aScript[18].m_abyData, m_battle->m_aScript[5].m_abyData,
                          kScriptRecordBytes),
              0);
    for (int t = 0; t < kScriptThreads; ++t) {
        EXPECT_FALSE(Thread(18, t)->IsRunning()) << t;
    }
    // The instruction and base positions must name record 18. Left at 5, the guest's threads would
    // read the source's script.
    EXPECT_EQ(Thread(18, 0)->m_Ip.m_nRecord, 18u);
    EXPECT_EQ(Thread(18, 0)->m_Base.m_nRecord, 18u);
    EXPECT_TRUE(Thread(5, 0)->IsRunning());

    // Clearing the guest leaves the source's effects alone.
    m_battle->InitChrWork(18);
    EXPECT_EQ(from.m_apAttached[2], live);
    EXPECT_EQ(from.m_pAreaMarker, live);
    from.m_apAttached[2] = nullptr;
    from.m_pAreaMarker = nullptr;
}

TEST_F(ScriptRecordOps, DecodeOnlyChangesNothing)
{
    m_battle->m_bDecodeOnly = 1;
    SetTargets(5, {9});
    // A value of 7 is neither the default nor what the delay or the number 0 instruction would
    // write, so any change to it is seen.
    Actor(3)->m_nAT = 7;
    Run("cas_copy_targets 5 6\ncas_set_chr_value 2 0 9\ncas_load_chr_tex 2 0x12345 255\n"
        "cas_release_atode\ncas_at_delay 3 40\ncas_set_chr_int 2 0 9\ncas_set_at_by_chr 0 9\n"
        "cas_copy_chr 18 5\ncas_set_chr_byte 2 9\ncas_end");
    EXPECT_EQ(Actor(6)->m_nTargetCount, 0);
    EXPECT_EQ(Actor(2)->m_wChrNo, 0);
    EXPECT_EQ(Loaded(0), 0);
    EXPECT_EQ(Actor(3)->m_nAT, 7);
    EXPECT_EQ(Actor(2)->m_anScriptValue[0], 0);
    // A real copy sets this pointer anew, so finding the earlier body shows that cas_copy_chr was
    // passed over.
    EXPECT_EQ(Actor(18)->m_pBody, &m_bodies[18]);
    EXPECT_EQ(Actor(2)->m_byStep, 0);
}
