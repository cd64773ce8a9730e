/*
 * Checks the script commands that carry a conversation: freezing the field and turning the
 * characters, opening text windows, waiting for them, and putting everything back. Scripts run on
 * the leader's second thread, frame by frame, while the tests set window flags and pad bits by
 * hand in place of the text reveal, the fade and the player. A work value set after a wait tells
 * whether the thread got past it. talk_begin stores the partner's facing and suspends its thread,
 * and talk_end relies on that to restore both. The second fixture runs talk_begin on the real pack
 * cache, where it can take several frames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/scenario/cscript.h"
#include "support/pack_cache_fixture.h"
#include "support/scenario_asm.h"
#include "support/script_scene_fixture.h"

namespace {

// Bits of the save data's m_Mode that talk_begin sets and talk_end clears.
constexpr uint32_t kModeEvent = 0x80;
constexpr uint32_t kModeTalk = 0x100;
// Bit of a character's m_wFlags: talk_begin and talk_end then leave its facing alone.
constexpr uint16_t kKeepsDirection = 0x10;

class Talk : public ScriptSceneTest {
protected:
    // The characters stand in a row along x at y = 0, so each party member sees the partner at (0,
    // 5) under a different angle.
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        for (int i = 0; i < kCharacters; ++i) {
            Place(i, static_cast<float>(i), 0.0f);
        }
        // The partner stands north of the leader, facing away.
        Place(8, 0.0f, 5.0f).m_fFacing = 90.0f;
        // The name that text commands must find when they are given character 8 as the speaker.
        std::strcpy(m_chrWork[8].m_szName, "Mira");
    }
    // A popup keeps a pointer to its owner in m_chrWork, so the windows are closed before the base
    // class takes the scene down.
    void TearDown() override
    {
        CGlobal& g = *m_g;
        g.CloseAllWindows();
        g.m_SaveData.m_Mode = 0;
        ScriptSceneTest::TearDown();
    }

    CMessageWindow& Main() { return m_g->m_MainMessage; }
    // Accepts null because a popup entry stays null until a command opens that popup.
    bool Listed(const CMessageWindow* w) { return w != nullptr && m_g->IsWindowListed(w) != 0; }
    // The partner's own script: a thread that idles.
    ScriptThread& PartnerThread() { return Start(8, 0, 1); }
    // Runs function 0 on the leader's second thread for one frame.
    void Run(const std::string& code, int frames = 1)
    {
        // Function 1 is a bare idle, there for the partner's thread to run.
        Load(0, {code, "idle"});
        Start(0, 1, 0);
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }
    // The captured debug log of `frames` more frames.
    std::string LoggedFrames(int frames)
    {
        // The debug log goes to stderr, so it can be captured around the frames that should, or
        // should not, write to it.
        testing::internal::CaptureStderr();
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(Talk, BeginTurnsBothSidesAndFreezesTheFieldEndPutsItBack)
{
    Load(0, {"talk_begin 8\nset_work 5 [1]\nidle", "idle"});
    ScriptThread& partner = PartnerThread();
    // A facing that no member of the row would get when turning to the partner, so any turn shows.
    m_chrWork[3].m_fFacing = 270.0f;
    ScriptThread& talker = Start(0, 1, 0);
    // The input block, the pad word and the layout get values that talk_end must replace.
    m_g->m_dwInputBlockMs = 0;
    m_g->m_Pad.m_dwMenuWord = 0x40;
    Main().SetLayoutParams(1, 2, 3, 4);
    Frame();
    EXPECT_EQ(Work(5), 1);
    // Cleared when the command completes, so the next command that needs a first pass starts with
    // a new one.
    EXPECT_EQ(talker.m_btFirstPass, 0);
    EXPECT_NE(m_g->m_SaveData.m_Mode & kModeTalk, 0u);
    EXPECT_NE(m_g->m_SaveData.m_Mode & kModeEvent, 0u);
    EXPECT_NE(partner.m_btFlags & ScriptThread::kFlagSuspended, 0);
    // The partner's facing from before the turn, kept in the script object for talk_end.
    EXPECT_FLOAT_EQ(m_g->m_Script.m_fTalkFacing, 90.0f);
    // Party members face the partner (north, 0 degrees from x = 0); the
    // partner faces the leader (south).
    EXPECT_NEAR(m_chrWork[0].m_fFacing, 0.0f, 1e-3f);
    EXPECT_NE(m_chrWork[3].m_fFacing, 270.0f);
    EXPECT_NEAR(m_chrWork[8].m_fFacing, 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m_chrWork[9].m_fFacing, 0.0f) << "not in the party";

    // A new script replaces the first one. talk_end still finds the old facing because it is
    // stored neither in the thread nor in the file.
    Load(0, {"talk_end 8\nset_work 6 [1]\nidle", "idle"});
    Start(0, 1, 0);
    Frame();
    EXPECT_EQ(Work(6), 1);
    EXPECT_EQ(m_g->m_SaveData.m_Mode & (kModeTalk | kModeEvent), 0u);
    EXPECT_EQ(partner.m_btFlags & ScriptThread::kFlagSuspended, 0);
    EXPECT_FLOAT_EQ(m_chrWork[8].m_fFacing, 90.0f);
    // The movement direction is restored along with the facing, so the two agree once the
    // partner's thread runs on.
    EXPECT_FLOAT_EQ(m_objectWork[8].m_fMoveYaw, 90.0f);
    // Input stays blocked for 500 ms and the held button is dropped, so the field does not react
    // to a press made during the talk.
    EXPECT_EQ(m_g->m_dwInputBlockMs, 500u);
    EXPECT_EQ(m_g->m_Pad.m_dwMenuWord, 0u);
    // The main window goes back to its default place and size in place of the 1, 2, 3, 4 set
    // above.
    EXPECT_EQ(Main().m_nDefaultX, 14);
    EXPECT_EQ(Main().m_nDefaultY, 400);
    EXPECT_EQ(Main().m_nDefaultColumns, 60);
    EXPECT_EQ(Main().m_nDefaultLines, 3);
}

TEST_F(Talk, APartnerThatKeepsItsDirectionIsNotTurned)
{
    m_chrWork[8].m_wFlags = kKeepsDirection;
    PartnerThread();
    Run("talk_begin 8\ntalk_end 8\nset_work 5 [1]");
    EXPECT_EQ(Work(5), 1);
    EXPECT_FLOAT_EQ(m_chrWork[8].m_fFacing, 90.0f);
    // Still 0: talk_end restored nothing, whereas a turned partner gets its old facing here.
    EXPECT_FLOAT_EQ(m_objectWork[8].m_fMoveYaw, 0.0f);
}

TEST_F(Talk, WithoutAPartnerOnlyTheFieldIsFrozenAndFreed)
{
    // Three numbers that lead to no partner; the thread must still run on through both commands.
    for (const char* partner : {"0xFFFF", "255", "12"}) {
        const std::string begin = std::string("talk_begin ") + partner;
        m_g->m_SaveData.m_Mode = 0;
        m_g->m_SaveData.SetWork(5, 0);
        // A marker: with no partner there is no facing to store, so the 7 must survive.
        m_g->m_Script.m_fTalkFacing = 7.0f;
        Run(begin + "\nset_work 5 [1]");
        EXPECT_EQ(Work(5), 1) << partner;
        EXPECT_NE(m_g->m_SaveData.m_Mode & (kModeTalk | kModeEvent), 0u) << partner;
        EXPECT_FLOAT_EQ(m_g->m_Script.m_fTalkFacing, 7.0f) << partner;
        EXPECT_FLOAT_EQ(m_chrWork[0].m_fFacing, 0.0f) << partner;
        // Writes 2 this time, because the 1 from talk_begin is still in the work value.
        Run(std::string("talk_end ") + partner + "\nset_work 5 [2]");
        EXPECT_EQ(Work(5), 2) << partner;
        EXPECT_EQ(m_g->m_SaveData.m_Mode & (kModeTalk | kModeEvent), 0u) << partner;
    }
}

TEST_F(Talk, TextNamesTheSpeakerOnlyForACharacter)
{
    struct Case {
        const char* speaker;
        const char* name; // the name plate after a "name Bob"
    };
    // A number that finds no character leaves the name set by the name command. 8 finds the
    // partner by its index, and 265 by its id: 265 - 257 = 8, the m_wChr set below.
    for (const Case& c :
         {Case{"999", "Bob"}, Case{"255", "Bob"}, Case{"8", "Mira"}, Case{"265", "Mira"}}) {
        m_chrWork[8].m_wChr = 8;
        Load(0, {std::string("name Bob\ntext ") + c.speaker + " Hello\nset_work 5 [1]\nidle"});
        m_g->m_SaveData.SetWork(5, 0);
        Start(0, 1, 0);
        const std::string log = LoggedFrames(1);
        EXPECT_EQ(Work(5), 1) << c.speaker << ": pc behind the text";
        ASSERT_NE(Main().GetWork(), nullptr);
        EXPECT_STREQ(Main().GetWork()->m_szName, c.name) << c.speaker;
        EXPECT_TRUE(Listed(&Main())) << c.speaker;
        EXPECT_EQ(log.find("SCP_GETACTOR"), std::string::npos) << c.speaker << log;
        // The next case must start without the window this one opened.
        m_g->CloseAllWindows();
    }
}

TEST_F(Talk, ATextWithoutItsEndByteEndsTheThread)
{
    std::vector<uint8_t> file = BuildScenarioFile({"idle"});
    // The broken command is appended to a valid file, so its offset is the old size.
    const auto start = static_cast<uint32_t>(file.size());
    for (const int b : {0x55, 0xE7, 0x03, 0x48, 0x69}) { // text 999 "Hi" without its end
        file.push_back(static_cast<uint8_t>(b));
    }
    // The four bytes at offset 84 hold the start of function 0; they now lead to the appended
    // bytes, which stop with the file.
    std::memcpy(&file[84], &start, 4);
    LoadBytes(0, file);
    ScriptThread& t = Start(0, 1, 0);
    const std::string log = LoggedFrames(1);
    // The thread is ended, not left waiting, and the text window is not opened.
    EXPECT_EQ(t.m_bActive, ScriptThread::kStateIdle);
    EXPECT_NE(log.find("run past the end"), std::string::npos) << log;
    EXPECT_FALSE(Listed(&Main()));
}

TEST_F(Talk, NextFrameCostsExactlyOneFrame)
{
    Run("next_frame\nset_work 5 [1]");
    // The command after next_frame must not run in the same frame, and must run in the next one.
    EXPECT_EQ(Work(5), 0);
    Frame();
    EXPECT_EQ(Work(5), 1);
}

TEST_F(Talk, WaitTextKeyWaitsForTheWholeTextAndClosesTheMainWindow)
{
    Run("wait_text_key\nset_work 5 [1]");
    EXPECT_EQ(Work(5), 1) << "no window open: goes on at once";

    // With mode bit 0x40000000 set, the wait ends in the same way but leaves the main window open.
    for (const bool keep : {false, true}) {
        m_g->m_SaveData.m_Mode = keep ? 0x40000000u : 0u;
        m_g->m_SaveData.SetWork(5, 0);
        Run("text 999 Hi\nwait_text_key\nset_work 5 [1]", 3);
        EXPECT_EQ(Work(5), 0) << "the text is not revealed";
        // The two conditions are met one at a time: first the end of the text, then the window
        // being fully open. Either one alone keeps the thread waiting.
        Main().SetStateFlags(kMsgEnd);
        Frame();
        EXPECT_EQ(Work(5), 0) << "not faded in yet";
        Main().SetWorkFlags(kWorkOpen);
        Frame();
        EXPECT_EQ(Work(5), 1);
        EXPECT_EQ((Main().GetWorkFlags() & kWorkClosing) != 0, !keep) << keep;
        m_g->CloseAllWindows();
    }
}

TEST_F(Talk, WaitTextKeyWaitsForPopupsThatAutoAdvance)
{
    Run("chr_text 8 Hi\nwait_text_key\nset_work 5 [1]", 2);
    CMessageWindow* popup = m_g->m_apPopup[0];
    ASSERT_TRUE(Listed(popup));
    EXPECT_EQ(popup->GetWork()->m_pOwner, &m_chrWork[8]);
    EXPECT_STREQ(popup->GetWork()->m_szName, "Mira");
    popup->SetWorkFlags(kWorkOpen);
    // The popup is open and its text is complete, so only the auto-advance bit can hold the
    // thread.
    popup->SetStateFlags(kMsgEnd | kMsgAuto);
    Frame();
    EXPECT_EQ(Work(5), 0);
    // The state flags are kept in the window's m_wFlags; with the auto bit gone the next frame
    // goes on.
    popup->GetWork()->m_wFlags &= static_cast<uint16_t>(~kMsgAuto);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_TRUE(Listed(popup)) << "the popups stay open";
}

TEST_F(Talk, WaitTextCloseWaitsUntilEveryWindowHasClosed)
{
    Run("chr_text 8 Hi\nwait_text_close\nset_work 5 [1]", 5);
    CMessageWindow* popup = m_g->m_apPopup[0];
    ASSERT_TRUE(Listed(popup));
    EXPECT_EQ(Work(5), 0) << "a popup the player never closes keeps it waiting";
    // Stands in for the player closing the popup, which nothing else in this test does.
    popup->SetWorkFlags(kWorkClosed);
    Frame();
    EXPECT_EQ(Work(5), 1);
}

TEST_F(Talk, WaitKeyModes)
{
    // Mode 3 and 1 need an advance press; mode 1 closes the ready popups.
    Run("wait_key 3\nset_work 5 [1]", 2);
    EXPECT_EQ(Work(5), 0);
    // Bit 0x10 counts as an advance press, and so does the 0x40 used for mode 1 below.
    m_g->m_Pad.m_dwMenuWord = 0x10;
    Frame();
    EXPECT_EQ(Work(5), 1);

    m_g->m_Pad.m_dwMenuWord = 0;
    m_g->m_SaveData.SetWork(5, 0);
    Run("chr_text 8 Hi\nwait_key 1\nset_work 5 [1]", 2);
    CMessageWindow* popup = m_g->m_apPopup[0];
    ASSERT_TRUE(Listed(popup));
    // The press stays in the pad word for the next frames, so from here only the state of the
    // popup holds the thread.
    m_g->m_Pad.m_dwMenuWord = 0x40;
    Frame();
    EXPECT_EQ(Work(5), 0) << "the popup has not reached a key wait";
    popup->SetStateFlags(kMsgWaiting | kMsgNamePlate);
    popup->SetWorkFlags(kWorkOpen);
    // One step short of full: 254 still waits and 255 goes on, so the popup must be completely
    // faded in.
    popup->m_->m_fAlpha = 254.0f;
    Frame();
    EXPECT_EQ(Work(5), 0) << "not fully shown";
    popup->m_->m_fAlpha = 255.0f;
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_NE(popup->GetWorkFlags() & kWorkClosing, 0);

    m_g->m_SaveData.SetWork(5, 0);
    Run("text 999 Hi\nwait_key 0\nset_work 5 [1]");
    EXPECT_EQ(Work(5), 1);
    // Mode 0 does not wait; it marks the main window and lets the thread continue in the same
    // frame.
    EXPECT_NE(Main().GetWorkFlags() & 0x08, 0);

    m_g->m_SaveData.SetWork(5, 0);
    Run("wait_key 4\nset_work 5 [1]", 3);
    EXPECT_EQ(Work(5), 0) << "mode 4 never goes on";
}

TEST_F(Talk, NamesAreCopiedBoundedAndName2ResolvesCharacterIds)
{
    // Longer than the name field, which keeps 47 characters and the closing zero.
    const std::string longName(70, 'n');
    Run("named_text 8 Ann Hi\nset_work 5 [1]");
    EXPECT_EQ(Work(5), 1);
    // The given name goes to the main window and to the popup, where it takes the place of the
    // owner's own name.
    EXPECT_STREQ(Main().GetWork() != nullptr ? Main().GetWork()->m_szName : "", "Ann");
    ASSERT_TRUE(Listed(m_g->m_apPopup[0]));
    EXPECT_STREQ(m_g->m_apPopup[0]->GetWork()->m_szName, "Ann");
    m_g->CloseAllWindows();

    // Record 0 of the name table names character 0.
    std::vector<uint8_t> names(48, 0);
    // Bytes 2 and 3 hold the offset of the name, 40. The id of record 0 stays 0 from the zero
    // fill, and bytes 20 and 21 hold 999 with the low byte first (0xE7, 0x03).
    names[2] = 40;
    names[20] = 999 & 0xFF;
    names[21] = 999 >> 8;
    std::memcpy(&names[40], "Rean", 5);
    // The global only borrows the local vector, so the pointer must be cleared before the test
    // returns.
    m_g->m_pTName = names.data();
    m_g->m_nTNameBytes = static_cast<int32_t>(names.size());
    struct Case {
        std::string code;
        const char* name;
    };
    for (const Case& c :
         {Case{"name2 257", "Rean"}, Case{"name2 255", ""}, Case{"name " + longName, nullptr}}) {
        m_g->m_SaveData.SetWork(5, 0);
        // An old name shows that name2 255 empties the field and does not just leave it alone.
        Main().SetName("Old");
        Run(c.code + "\nset_work 5 [1]");
        EXPECT_EQ(Work(5), 1) << c.code;
        // A null name stands for the long one, expected cut to 47 characters.
        const std::string want = c.name != nullptr ? c.name : std::string(47, 'n');
        EXPECT_EQ(std::string(Main().GetWork()->m_szName), want) << c.code;
    }
    m_g->m_pTName = nullptr;
    m_g->m_nTNameBytes = 0;
}

TEST_F(Talk, LayoutAndReportBox)
{
    Run("text 999 Hi\nset_text_layout 20 30 40 2\nreport_text -1 -1 99 Note\nset_work 5 [1]");
    EXPECT_EQ(Work(5), 1);
    EXPECT_FALSE(Listed(&Main())) << "taken out of the list to take the layout";
    EXPECT_EQ(Main().m_nDefaultX, 20);
    EXPECT_EQ(Main().m_nDefaultY, 30);
    EXPECT_EQ(Main().m_nDefaultColumns, 40);
    EXPECT_EQ(Main().m_nDefaultLines, 2);
    // The report box is a window of its own, so taking the main window out of the list does not
    // touch it.
    EXPECT_TRUE(Listed(&m_g->m_ReportWindow));
}

TEST_F(Talk, ScanModeOnlyStepsOverTheOperands)
{
    Load(0, {"talk_begin 8\ntext 8 Hi\nnext_frame\nwait_key 1\nreport_text 1 2 3 R\n"
             "wait_text_key\nwait_text_close\nset_text_layout 1 2 3 4\nchr_text 8 Hi\n"
             "named_text 8 Ann Hi\nname Bob\nname2 257\ntalk_end 8\nidle"});
    EXPECT_TRUE(ScanToIdle(0));
    EXPECT_EQ(m_g->m_SaveData.m_Mode & (kModeTalk | kModeEvent), 0u);
    EXPECT_FALSE(Listed(&Main()));
    // No popup was even created, which is stricter than not being listed.
    EXPECT_EQ(m_g->m_apPopup[0], nullptr);
    EXPECT_FALSE(Listed(&m_g->m_ReportWindow));
}

// The talk pack through the real pack cache: a scene of nine characters
// (the party and the partner 8) on the pack cache's fixture.
class TalkPack : public PackCacheTest {
protected:
    static constexpr int kChrs = 9;

    // Builds the scene by hand, since this fixture derives from the pack cache's and not from the
    // scene's. Function 0 goes on the leader's second thread and function 1 on the partner's
    // first.
    void SetUp() override
    {
        PackCacheTest::SetUp();
        m_chrWork.assign(kChrs, ChrWork{});
        m_objectWork.assign(kChrs, ObjectWork{});
        for (int i = 0; i < kChrs; ++i) {
            // Ids 100 to 108 differ from the indices, so talk_begin 8 finds its partner by index.
            m_chrWork[i].m_wChr = static_cast<uint16_t>(100 + i);
            m_chrWork[i].m_afPos[0] = static_cast<float>(i);
            m_objectWork[i].m_pChrWork = &m_chrWork[i];
            m_objectWork[i].ClearLinks();
            for (ScriptThread& thread : m_objectWork[i].m_aThread) {
                m_g->m_Script.ClearThread(&thread);
            }
        }
        m_chrWork[8].m_afPos[0] = 0.0f;
        m_chrWork[8].m_afPos[1] = 5.0f;
        CSSaveData& save = m_g->m_SaveData;
        // The save data points into the two vectors; they must keep their size until TearDown has
        // cleared these pointers.
        save.m_ChrWork = m_chrWork.data();
        save.m_ObjectWork = m_objectWork.data();
        save.m_ChrWorkNum = kChrs;
        save.m_ObjectWorkNum = kChrs;
        m_g->m_Script.ClearThread(&save.m_SceneThread);
        m_g->m_dwScenarioId = kMapKey;
        // Number 0 and kind 8 make up the key that the tests look up later with FindSlot.
        WriteOneEntryPack(kMapKey, 0, 8, "talk.txt", "words");
        std::string error;
        m_code = BuildScenarioFile({"talk_begin 8\nset_work 5 [1]\nidle", "idle"}, &error);
        ASSERT_TRUE(error.empty()) << error;
        m_g->m_Script.m_apScript[0] = m_code.data();
        m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_code.size());
        m_g->m_Script.EventStart(&m_objectWork[8].m_aThread[0], 0, 1, 8, 0);
        m_g->m_Script.EventStart(&m_objectWork[0].m_aThread[1], 0, 0, 0, 0);
    }
    // Clears each borrowed pointer while the vectors are still alive, and resets the section marks
    // that select immediate mode.
    void TearDown() override
    {
        CSSaveData& save = m_g->m_SaveData;
        save.m_ChrWork = nullptr;
        save.m_ObjectWork = nullptr;
        save.m_ChrWorkNum = 0;
        save.m_ObjectWorkNum = 0;
        save.m_Mode = 0;
        m_g->m_Script.m_apScript[0] = nullptr;
        m_g->m_Script.m_anScriptSize[0] = 0;
        std::fill(std::begin(m_g->m_abSectionMark), std::end(m_g->m_abSectionMark), uint8_t{0});
        PackCacheTest::TearDown();
    }
    ScriptThread& PartnerThread() { return m_objectWork[8].m_aThread[0]; }
    int32_t Work(int n) { return m_g->m_SaveData.GetWork(n); }

    std::vector<ChrWork> m_chrWork;
    std::vector<ObjectWork> m_objectWork;
    std::vector<uint8_t> m_code;
};

TEST_F(TalkPack, APackNotReadyYieldsEveryFrameAndSetsUpOnce)
{
    m_g->m_Script.RunThreads();
    EXPECT_EQ(Work(5), 0) << "the pack is requested, not loaded";
    EXPECT_NE(m_g->m_SaveData.m_Mode & kModeEvent, 0u);
    EXPECT_NE(PartnerThread().m_btFlags & ScriptThread::kFlagSuspended, 0);
    // Undone by hand: a second set-up would do it again.
    m_g->m_SaveData.ClearMode(kModeEvent);
    // A second set-up would turn the leader to the partner, at 0 degrees, so 123 surviving three
    // frames proves that it ran once.
    m_chrWork[0].m_fFacing = 123.0f;
    m_g->m_Script.ResumeThread(&PartnerThread());
    for (int frame = 0; frame < 3; ++frame) {
        m_g->m_Script.RunThreads();
    }
    EXPECT_EQ(Work(5), 0);
    EXPECT_EQ(m_g->m_SaveData.m_Mode & kModeEvent, 0u);
    EXPECT_FLOAT_EQ(m_chrWork[0].m_fFacing, 123.0f);
    const int slot = Ccc().FindSlot(kMapKey, 0, 8);
    ASSERT_GE(slot, 0);
    // Blocks until the load is done, so the next pass must find the pack ready.
    Ccc().WaitSlot(slot);
    m_g->m_Script.RunThreads();
    EXPECT_EQ(Work(5), 1);
    // The last pass sets the talk bit and suspends the partner again, even though the test had
    // resumed it.
    EXPECT_NE(m_g->m_SaveData.m_Mode & kModeTalk, 0u);
    EXPECT_NE(PartnerThread().m_btFlags & ScriptThread::kFlagSuspended, 0)
        << "suspended again on completion";
    EXPECT_EQ(m_objectWork[0].m_aThread[1].m_btFirstPass, 0);
}

TEST_F(TalkPack, InImmediateModeTheRequestIsRepeatedWithoutAYield)
{
    // Any nonzero mark will do; the sound test uses 1. With it, one RunThreads call is enough to
    // reach set_work.
    m_g->m_abSectionMark[2] = 3;
    m_g->m_Script.RunThreads();
    EXPECT_EQ(Work(5), 1);
    // The slot shows that the pack was really requested and not skipped.
    EXPECT_GE(Ccc().FindSlot(kMapKey, 0, 8), 0);
}

} // namespace
