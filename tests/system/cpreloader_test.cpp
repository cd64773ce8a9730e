/*
 * Runs the preloader on lists, packs and scripts that the tests write themselves, and checks which
 * packs it asks the cache for, what it queues and how its idle stages and timers move. The fixture
 * puts a short script in slot 0; Load writes and parses the lists, Main sets the scene thread on a
 * script position, Update runs one tick and ExpectRequests compares the occupied cache slots with
 * a table. All of this acts on the global object m_g, so the cache has to be emptied between table
 * rows and pointers to a test's locals taken back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/scenario/cscript.h"
#include "support/pack_cache_fixture.h"
#include "support/preload_list_writer.h"
#include "support/sound_table_writers.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kPreloadWord = 0xF5A;
constexpr uint32_t kTarget = 0x21530010; // "m3001"
constexpr uint8_t kWaitFade = CScript::Opcode::scp_wait_fade;
constexpr uint8_t kCall = CScript::Opcode::scp_call;

// A cache request, expected or found. In an expected one first and last bound the slots that may
// hold it, both included, because the tests fix the range and not the slot inside it; Requests
// puts the actual slot in both.
struct Req {
    int first;
    int last;
    uint32_t key;
    uint16_t sub;
    uint8_t kind;
    uint16_t flags;
};

class PreLoaderTest : public PackCacheTest {
protected:
    void SetUp() override
    {
        PackCacheTest::SetUp();
        m_g->m_dwPackMode = kPreloadWord;
        m_g->m_SaveData.m_dwMapKey = kMapKey;
        std::fill(std::begin(m_g->m_SaveData.m_awChrPackNo), std::end(m_g->m_SaveData.m_awChrPackNo),
                  CSSaveData::kNoChrPack);
        // Function 0: wait_fade at 0, call at 1, wait_fade at 2, sleep 3000
        // at 3, the rest wait_fade.
        SetScript({Op(kWaitFade) + Op(kCall) + Op(kWaitFade) + Op16(CScript::Opcode::scp_sleep, 3000) +
                   std::string(8, static_cast<char>(kWaitFade))});
    }
    void TearDown() override
    {
        // The slot points into m_script and the object table into arrays local to a test. Both are
        // cut loose before the base fixture takes the rest down, so that nothing there can follow
        // a pointer to dead memory.
        for (int i = 0; i < CScript::kScriptSlots; ++i) {
            m_g->m_Script.m_apScript[i] = nullptr;
            m_g->m_Script.m_anScriptSize[i] = 0;
        }
        m_g->m_PreLoader.ReleaseTables();
        m_g->m_pObjectWork = nullptr;
        m_g->m_pChrWork = nullptr;
        m_g->m_nObjectCount = 0;
        PackCacheTest::TearDown();
    }

    void SetScript(const std::vector<std::string>& functions)
    {
        m_script = WriteScript(functions);
        m_g->m_Script.m_apScript[0] = reinterpret_cast<const uint8_t*>(m_script.bytes.data());
        m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_script.bytes.size());
    }
    uint32_t At(uint32_t i) const { return m_script.starts[0] + i; }

    bool Load(const PreList& list, const std::vector<DtmEntry>* dtm = nullptr)
    {
        // Dropping the parsed tables and the cached files first makes the load read the list
        // written here; a copy cached by an earlier call would otherwise stand in for it.
        m_g->m_PreLoader.ReleaseTables();
        ClearFileCache();
        WriteDataFile("cclm/map4/m3000.pre", WritePreList(list));
        if (dtm != nullptr) {
            WriteDataFile("cclm/map4/m3000.dtm", WriteDtmList(*dtm));
        }
        LoadToFileCache("./data/cclm/map4/m3000.pre", 0);
        return m_g->m_PreLoader.LoadPreLoadMap(kMapKey);
    }

    // The scene thread at a code position of function 0 with time 0.
    ScriptThread& Main(uint32_t index)
    {
        ScriptThread& t = m_g->m_SaveData.m_SceneThread;
        // A fresh thread also has its list positions at 0, so a second call rewinds everything.
        // The reference names the one thread in the save data, so a caller's earlier reference
        // still follows it.
        t = ScriptThread{};
        t.m_bActive = 1;
        t.m_dwPc = At(index);
        t.m_nFunction = -1;
        t.m_bLookAhead = 1;
        return t;
    }

    void WarmUp()
    {
        for (int i = 0; i < 5; ++i) {
            m_g->m_PreLoader.Update(nullptr);
        }
    }

    std::vector<Req> Requests() const
    {
        std::vector<Req> out;
        for (int i = 0; i < CCC::kSlots; ++i) {
            const CCC::stRecord& r = m_g->m_CCC.GetSlot(i).record[0];
            if (r.state != CCC::kFree) {
                out.push_back(Req{i, i, r.key, r.subKey, r.kind, r.flags});
            }
        }
        return out;
    }

    void ExpectRequests(const std::vector<Req>& expected, const std::string& what) const
    {
        std::vector<Req> got = Requests();
        // Equal sizes rule out extra requests, as the loop below looks for the expected ones
        // alone. The assertion leaves this helper and not the test, so a table goes on with its
        // next row.
        ASSERT_EQ(got.size(), expected.size()) << what;
        for (const Req& e : expected) {
            auto match = std::find_if(got.begin(), got.end(), [&](const Req& g) {
                return g.first >= e.first && g.first <= e.last && g.key == e.key && g.sub == e.sub &&
                       g.kind == e.kind;
            });
            ASSERT_NE(match, got.end()) << what << ": kind " << int(e.kind) << " sub " << e.sub;
            EXPECT_EQ(match->flags, e.flags) << what << ": kind " << int(e.kind);
        }
    }

    // Writes and loads the map's event pack of kind 4 or 5; answers its
    // slot, -1 when it did not load.
    int LoadEventPack(uint16_t sub, uint8_t kind)
    {
        WriteOneEntryPack(kMapKey, sub, kind, "e.txt", "event");
        const int slot = kind == 4 ? Ccc().RequestRange(9, 16, kMapKey, sub, 0x10, 4, 0)
                                   : Ccc().RequestRange(17, 48, kMapKey, sub, 0x10, 5, 0);
        return Ccc().WaitSlot(slot) == 1 ? slot : -1;
    }

    void WriteMapPacks(uint32_t key)
    {
        for (uint8_t kind : {1, 2, 3, 4, 6}) {
            WriteOneEntryPack(key, 0, kind, "a.txt", "map");
        }
    }

    ScriptImage m_script;
};

TEST_F(PreLoaderTest, ListsNeedBit8AndTheLookAheadBit40)
{
    const PreList list{{}, {}, {{0, 0, {{2000, At(2), 0, 0, 1, 1, 0x02, 5}}}}, {}};
    WriteOneEntryPack(kMapKey, 5, 5, "e.txt", "effect");
    m_g->m_dwPackMode = kPreloadWord & ~0x8u;
    EXPECT_FALSE(Load(list));
    EXPECT_FALSE(m_g->m_PreLoader.HasLists());

    m_g->m_dwPackMode = kPreloadWord & ~0x40u;
    m_g->m_dwPackMode |= 0x8;
    ASSERT_TRUE(Load(list));
    ScriptThread& t = Main(0);
    m_g->m_PreLoader.Update(&t);
    EXPECT_EQ(t.m_anTime[0], 0);
    ExpectRequests({}, "bit 0x40 clear");

    m_g->m_dwPackMode = kPreloadWord;
    m_g->m_PreLoader.Update(&t);
    // The same thread serves again, since the update before left it untouched. The wait_fade at
    // index 0 brings the time to 1,000, which puts the entry 1,000 ms ahead.
    EXPECT_EQ(t.m_anTime[0], 1000);
    EXPECT_EQ(t.m_nFunction, 0);
    ExpectRequests({{17, 48, kMapKey, 5, 5, 0x90}}, "bit 0x40 set");
}

TEST_F(PreLoaderTest, EventEntriesRequestTheirPacksWithTheirFlags)
{
    WriteOneEntryPack(kMapKey, 5, 4, "c.txt", "chr");
    WriteOneEntryPack(kMapKey, 5, 5, "e.txt", "effect");
    WriteOneEntryPack(kMapKey, 9, 4, "c.txt", "chr");
    WriteOneEntryPack(kMapKey, 9, 5, "e.txt", "effect");
    WritePack(kMapKey, 7, 4, std::string(CPreLoader::kBigChrPack, '\0'));
    struct Row {
        const char* what;
        uint32_t pc; // index in function 0
        PreEvent entry;
        bool dtm;
        std::vector<Req> expected;
    };
    // From index 0 the wait sets the time to 1,000, so an entry at 2,000 is 1,000 ms ahead and one
    // at 6,100 is 5,100 ms ahead, past the limit of 5 s. A type 1 request ahead has flags 0x90.
    // Type 0 adds 0x02 for 0x92, the large pack adds 0x04 on top for 0x96, and an entry at the
    // thread's own position drops 0x80 and gets 0x02, giving 0x12.
    const std::vector<Row> rows = {
        {"type 0 ahead: forced", 0, {2000, At(2), 0, 0, 0, 1, 0x03, 5}, false,
         {{9, 16, kMapKey, 5, 4, 0x92}, {17, 48, kMapKey, 5, 5, 0x92}}},
        {"type 1 ahead", 0, {2000, At(2), 0, 0, 1, 1, 0x03, 5}, false,
         {{9, 16, kMapKey, 5, 4, 0x90}, {17, 48, kMapKey, 5, 5, 0x90}}},
        {"at the position: now", 1, {0, At(1), 0, 0, 1, 1, 0x03, 5}, false,
         {{9, 16, kMapKey, 5, 4, 0x12}, {17, 48, kMapKey, 5, 5, 0x12}}},
        {"type 1 without its effect pack waits", 0, {2000, At(2), 0, 0, 1, 1, 0x01, 5}, false, {}},
        {"beyond 5 s", 0, {6100, At(2), 0, 0, 0, 1, 0x03, 5}, false, {}},
        {"large character pack as an archive", 0, {2000, At(2), 0, 0, 0, 1, 0x01, 7}, false,
         {{9, 16, kMapKey, 7, 4, 0x96}}},
        {"substitute's packs", 0, {2000, At(2), 0, 0, 0, 1, 0x03, 5}, true,
         {{9, 16, kMapKey, 9, 4, 0x92}, {17, 48, kMapKey, 9, 5, 0x92}}},
    };
    const std::vector<DtmEntry> dtm = {{5, 4, 9}, {5, 5, 9}};
    for (const Row& row : rows) {
        Ccc().ClearBlocking();
        if (!row.dtm) {
            WriteDataFile("cclm/map4/m3000.dtm", "");
        }
        ASSERT_TRUE(Load(PreList{{}, {}, {{0, 0, {row.entry}}}, {}}, row.dtm ? &dtm : nullptr))
            << row.what;
        ScriptThread& t = Main(row.pc);
        m_g->m_PreLoader.Update(&t);
        ExpectRequests(row.expected, row.what);
    }
}

TEST_F(PreLoaderTest, SleepWidensTheFaceWindow)
{
    // Sleep 3000 at index 3 sets the time to 3000; window A is 4,500 ms.
    const PreList list{{}, {{0, 0, {{12, At(4), 7400}, {13, At(5), 7600}}}}, {}, {}};
    // With the time at 3,000, face 12 at 7,400 is 4,400 ms ahead and goes in, while face 13 at
    // 7,600 is 4,600 ms ahead and stays out.
    ASSERT_TRUE(Load(list));
    ScriptThread& t = Main(3);
    m_g->m_PreLoader.Update(&t);
    EXPECT_EQ(t.m_anTime[0], 3000);
    EXPECT_EQ(m_g->m_PreLoader.FaceQueueCount(), 1);

    // A wait (time 1000) looks 3,000 ms ahead only.
    const PreList near{{}, {{0, 0, {{12, At(4), 3900}, {13, At(5), 4100}}}}, {}, {}};
    ASSERT_TRUE(Load(near));
    ScriptThread& u = Main(2);
    m_g->m_PreLoader.Update(&u);
    EXPECT_EQ(m_g->m_PreLoader.FaceQueueCount(), 1);
    // Both lists name face 12, so the count of 1 alone would not show that this pass took it; the
    // cue time of 3,900 does.
    EXPECT_EQ(m_g->m_PreLoader.GetLastFaceCueTime(), 3900u);
}

TEST_F(PreLoaderTest, MapJumpsPrepareTheTargetsPacksByTimeLeft)
{
    WriteMapPacks(kTarget);
    struct Row {
        const char* what;
        uint32_t pc;
        uint32_t time;
        std::vector<Req> expected;
    };
    // The wait at index 0 sets the time to 1,000 and the sleep at index 3 to 3,000. A jump at
    // 1,900 is thus 900 ms ahead and gets its kind 1 pack alone, while at 2,000 the 1,000 ms left
    // suffice for all five. The last two rows are both 5,400 ms ahead: that is past 4,500 ms after
    // the wait, but within the 5,500 ms that apply after the sleep.
    const std::vector<Row> rows = {
        {"900 ms ahead", 0, 1900, {{0, 3, kTarget, 0, 1, 0x90}}},
        {"1,000 ms ahead", 0, 2000,
         {{0, 3, kTarget, 0, 1, 0x90},
          {4, 5, kTarget, 0, 2, 0x90},
          {6, 8, kTarget, 0, 3, 0x90},
          {9, 16, kTarget, 0, 4, 0x90},
          {49, 52, kTarget, 0, 6, 0x90}}},
        {"beyond 4,500 ms", 0, 1000 + 5400, {}},
        {"sleep 3000 adds 1,000 ms", 3, 3000 + 5400,
         {{0, 3, kTarget, 0, 1, 0x90},
          {4, 5, kTarget, 0, 2, 0x90},
          {6, 8, kTarget, 0, 3, 0x90},
          {9, 16, kTarget, 0, 4, 0x90},
          {49, 52, kTarget, 0, 6, 0x90}}},
    };
    for (const Row& row : rows) {
        Ccc().ClearBlocking();
        ASSERT_TRUE(Load(PreList{{}, {}, {}, {{0, 0, {{row.time, At(6), 251, 0, kTarget}}}}}));
        WarmUp();
        ScriptThread& t = Main(row.pc);
        m_g->m_PreLoader.Update(&t);
        ExpectRequests(row.expected, row.what);
        EXPECT_EQ(m_g->m_PreLoader.MapJumpPrepared(), row.expected.size() == 5) << row.what;
        // Acted on once: the entry is marked done.
        Ccc().ClearBlocking();
        // Rewinding clears the thread's list positions too, so a quiet second pass must come from
        // the entry itself and not from the thread having moved on.
        Main(row.pc);
        m_g->m_PreLoader.Update(&t);
        ExpectRequests({}, std::string(row.what) + ", again");
    }
}

TEST_F(PreLoaderTest, MusicAheadQueuesItsFileUnlessItHasNone)
{
    BgmTableWriter bgm;
    bgm.Add(40, 12);
    bgm.Add(41, 7999);
    bgm.End();
    const std::string table = bgm.Bytes();
    void* const savedTable = m_g->m_pTBgm;
    const int32_t savedBytes = m_g->m_nTBgmBytes;
    const uint16_t savedCount = m_g->m_nBgmCount;
    // The global points straight into table, so that string has to stay alive and unchanged until
    // the saved pointer is put back at the end of the test.
    m_g->m_pTBgm = const_cast<char*>(table.data());
    m_g->m_nTBgmBytes = static_cast<int32_t>(table.size());
    m_g->m_nBgmCount = CGlobal::CountBgmRecords(table.data(), m_g->m_nTBgmBytes);
    // Larger than the 524,288 bytes (512 * 1024) expected in the ring entry, so the check shows
    // that just the start of the file is queued.
    WriteDataFile("bgm/yr0012.ogg", std::string(600000, 'o'));

    ASSERT_TRUE(Load(PreList{{}, {}, {}, {{0, 0, {{2500, At(6), 250, 0, 41}}}}}));
    WarmUp();
    ScriptThread& t = Main(0);
    m_g->m_PreLoader.Update(&t);
    EXPECT_STREQ(Ccc().GetRingEntry(0).path, "");

    ASSERT_TRUE(Load(PreList{{}, {}, {}, {{0, 0, {{2500, At(6), 250, 0, 40}}}}}));
    WarmUp();
    CapturedOutput first = Capture([&] { m_g->m_PreLoader.Update(&Main(0)); });
    EXPECT_NE(first.log.find("BGMちょっとだけ読んでみる : bgm/yr0012.ogg"), std::string::npos);
    EXPECT_STREQ(Ccc().GetRingEntry(0).path, "./data/bgm/yr0012.ogg");
    EXPECT_EQ(Ccc().GetRingEntry(0).size, 524288u);
    CapturedOutput again = Capture([&] { m_g->m_PreLoader.Update(&Main(0)); });
    EXPECT_EQ(again.log.find("BGMちょっとだけ"), std::string::npos);

    m_g->m_pTBgm = savedTable;
    m_g->m_nTBgmBytes = savedBytes;
    m_g->m_nBgmCount = savedCount;
}

TEST_F(PreLoaderTest, SubstitutePacksAreProtected)
{
    // Function 0 is event 1, the number one higher, and both of its packs are replaced by those of
    // 9. This test writes the packs of 9 alone, so readiness has to be found through the
    // substitute.
    const std::vector<DtmEntry> dtm = {{1, 4, 9}, {1, 5, 9}};
    ASSERT_TRUE(Load(PreList{}, &dtm));
    const int chr = LoadEventPack(9, 4);
    const int effect = LoadEventPack(9, 5);
    ASSERT_TRUE(chr >= 0 && effect >= 0);
    EXPECT_TRUE(m_g->m_PreLoader.AreEventPacksReady(0, 0));
    m_g->m_PreLoader.ProtectEventPacks(0, 0);
    EXPECT_NE(Ccc().GetFlags(chr, 0) & CCC::kForced, 0);
    EXPECT_NE(Ccc().GetFlags(effect, 0) & CCC::kForced, 0);
}

TEST_F(PreLoaderTest, DamagedListsAreRefused)
{
    std::string good = WritePreList(PreList{{1, 2}, {{0, 0, {{12, 5, 100}}}}, {}, {}});
    struct Row {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Offsets into the file: 4 and 8 hold the positions of the idle list and the face table, and
    // the part at 24 has an entry count at +8 and the entries' position at +12. The large values
    // also catch a bound check done in 32 bits: 0xFFFFFFF0 + 16 wraps to 0, and 0x7FFFFFF0 + 16
    // passes the largest signed value.
    const std::vector<Row> rows = {
        {"idle list beyond the file", 4, 0x1000},
        {"face table beyond the file", 8, 0xFFFFFFF0u},
        {"entry count beyond the file", 24 + 8, 1000},
        {"entries beyond the file", 24 + 12, 0x7FFFFFF0u},
    };
    for (const Row& row : rows) {
        std::string bad = good;
        for (int i = 0; i < 4; ++i) {
            bad[row.at + i] = static_cast<char>((row.value >> (8 * i)) & 0xFF);
        }
        m_g->m_PreLoader.ReleaseTables();
        ClearFileCache();
        WriteDataFile("cclm/map4/m3000.pre", bad);
        LoadToFileCache("./data/cclm/map4/m3000.pre", 0);
        CapturedOutput out = Capture([&] { EXPECT_FALSE(m_g->m_PreLoader.LoadPreLoadMap(kMapKey)); });
        EXPECT_NE(out.log.find("is damaged"), std::string::npos) << row.what;
        EXPECT_FALSE(m_g->m_PreLoader.HasLists()) << row.what;
    }
    // A ".dtm" without its end mark is dropped; the ".pre" list stays.
    const std::string dtm = WriteDtmList({{5, 4, 9}});
    WriteDataFile("cclm/map4/m3000.dtm", dtm.substr(0, dtm.size() - 2));
    WriteDataFile("cclm/map4/m3000.pre", good);
    ClearFileCache();
    LoadToFileCache("./data/cclm/map4/m3000.pre", 0);
    EXPECT_TRUE(m_g->m_PreLoader.LoadPreLoadMap(kMapKey));
    // The entry for event 5 is complete in the cut file, yet it is not used: a substitute list is
    // taken whole or not at all.
    EXPECT_EQ(m_g->m_PreLoader.FindDai(5, 4), CPreLoader::kNoEvent);
}

TEST_F(PreLoaderTest, SavedPositionsBeyondTheListAreBounded)
{
    ASSERT_TRUE(Load(PreList{{}, {{0, 0, {{12, At(2), 900}}}}, {{0, 0, {{2000, At(2), 0, 0, 1, 1, 0, 5}}}}, {}}));
    ScriptThread& t = Main(0);
    // Positions live in the thread, which is part of the save data, so a number there need not fit
    // this map's list. Here each list has one entry and 60,000 is far past it.
    t.m_awFacePos[0] = 60000;
    t.m_awEventPos[0] = 60000;
    m_g->m_PreLoader.Update(&t);
    EXPECT_EQ(t.m_awFacePos[0], 0);
    EXPECT_EQ(t.m_awEventPos[0], 0);
    EXPECT_EQ(m_g->m_PreLoader.FaceQueueCount(), 1);
}

// --- The tick -------------------------------------------------------------------------------

TEST_F(PreLoaderTest, NoIdleWorkDuringTheFirstFiveTicksThenTheMapsPacks)
{
    WriteOneEntryPack(kMapKey, 0, 7, "ka00012.itp", "face");
    WriteOneEntryPack(kMapKey, 1, 7, "ka00013.itp", "face");
    WriteOneEntryPack(kMapKey, 0, 8, "bg.txt", "background");
    m_g->m_PreLoader.Reset();
    m_g->m_PreLoader.FaceCue(12, 0, 0, 0);
    WarmUp();
    ExpectRequests({}, "warming up");
    EXPECT_EQ(m_g->m_PreLoader.FaceQueueCount(), 1);
    for (int i = 0; i < 20; ++i) {
        m_g->m_PreLoader.Update(nullptr);
        Ccc().Step(-1, 1);
    }
    EXPECT_EQ(Ccc().FindSlot(kMapKey, 0, 7) / 4, 53 / 4);
    EXPECT_TRUE(Ccc().HasADR(Ccc().FindSlot(kMapKey, 0, 7)));
    EXPECT_GE(Ccc().FindSlot(kMapKey, 0, 8), 61);
    EXPECT_GE(Ccc().FindSlot(kMapKey, 1, 7), 57);
    EXPECT_LE(Ccc().FindSlot(kMapKey, 1, 7), 60);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_g->m_PreLoader.GetStage(i), 2) << i;
    }
    // The queued face reached the pool through the portrait archive.
    EXPECT_EQ(m_g->m_PreLoader.FaceQueueCount(), 0);
    EXPECT_GE(Pool().Find("./data/face/ka00012.itp"), 0);
}

TEST_F(PreLoaderTest, AFullFaceQueueRefusesAndKeepsItsFaces)
{
    m_g->m_PreLoader.Reset();
    for (int16_t face = 0; face < 83; ++face) {
        ASSERT_EQ(m_g->m_PreLoader.FaceCue(face, 0, 0, 0), 1);
    }
    // Answering 1 on a full queue means the search for the face comes before the test for room.
    EXPECT_EQ(m_g->m_PreLoader.FaceCue(5, 0, 0, 0), 1); // queued already
    CapturedOutput out;
    out = Capture([&] { EXPECT_EQ(m_g->m_PreLoader.FaceCue(200, 0, 0, 0), 0); });
    EXPECT_NE(out.log.find("FaceCue tarin"), std::string::npos);
    EXPECT_EQ(m_g->m_PreLoader.FaceQueueCount(), 83);
}

TEST_F(PreLoaderTest, AnEventTimerDropsProtectionAtItsFifthVisitAndMarksReuseAtItsFourteenth)
{
    const int chr = LoadEventPack(5, 4);
    const int effect = LoadEventPack(5, 5);
    ASSERT_TRUE(chr >= 0 && effect >= 0);
    Ccc().SetFlags(chr, CCC::kForced);
    Ccc().SetFlags(effect, CCC::kForced);
    m_g->m_PreLoader.Reset();
    m_g->m_PreLoader.SetEvFinishTimer(5, 300);
    EXPECT_EQ(m_g->m_PreLoader.GetTimer(5), 300);
    // Event 5 is in the first window of 8: visited at the first of every 24 steps.
    for (int visit = 1; visit <= 14; ++visit) {
        m_g->m_PreLoader.ExecSetProp();
        const bool forced = (Ccc().GetFlags(chr, 0) & CCC::kForced) != 0;
        EXPECT_EQ(forced, visit < 5) << "visit " << visit;
        EXPECT_EQ((Ccc().GetFlags(effect, 0) & CCC::kForced) != 0, visit < 5) << "visit " << visit;
        EXPECT_EQ((Ccc().GetFlags(chr, 0) & CCC::kClassFirst) != 0, visit >= 14) << "visit " << visit;
        // The first step of the round was the visit; these 23 complete the 24. Visit 5 therefore
        // falls on step 4 * 24 + 1 = 97 and visit 14 on step 313.
        for (int tick = 1; tick < 24; ++tick) {
            m_g->m_PreLoader.ExecSetProp();
        }
    }
}

TEST_F(PreLoaderTest, AnEventWhoseSubstituteAnotherThreadUsesGetsNoTimer)
{
    // Events 5 and 6 share effect pack 9, so letting it go when event 5 ends would take it from a
    // thread that still runs event 6.
    const std::vector<DtmEntry> dtm = {{5, 5, 9}, {6, 5, 9}};
    ASSERT_TRUE(Load(PreList{}, &dtm));
    ObjectWork objects[1] = {};
    objects[0].m_aThread[2].m_bActive = 1;
    objects[0].m_aThread[2].m_nFunction = 5; // event 6
    m_g->m_pObjectWork = objects;
    m_g->m_nObjectCount = 1;
    CapturedOutput out = Capture([&] { m_g->m_PreLoader.SetEvFinishTimer(5, 300); });
    EXPECT_NE(out.log.find("dai=9 は他でも使ってるかも"), std::string::npos);
    EXPECT_EQ(m_g->m_PreLoader.GetTimer(5), 0);
    // Finished, the other thread no longer holds it.
    objects[0].m_aThread[2].m_btState = 2;
    // m_bActive is still 1 here; state 2 alone makes the check pass over the thread.
    m_g->m_PreLoader.SetEvFinishTimer(5, 300);
    EXPECT_EQ(m_g->m_PreLoader.GetTimer(5), 300);
    m_g->m_pObjectWork = nullptr;
}

// A scene script whose monsters name battle sets: `sets` are the enemy ids
// of each set's groups; `offsets` the battle-set offset of each monster.
std::string BattleScript(const std::vector<std::vector<std::vector<uint32_t>>>& sets,
                         const std::vector<uint32_t>& extraOffsets, std::vector<uint32_t>* offsets)
{
    // The image is a header of 84 bytes, a row of 32 bytes per monster, the battle map's name and
    // then 200 bytes per set. With one set and one extra offset the name is at 84 + 64 = 148, and
    // its 20 bytes with the terminator put the set at 168.
    std::string s(84, '\0');
    // Writes least significant byte first into space that must exist already, since it does not
    // grow the string; each append therefore comes before the puts into it.
    auto put = [&s](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    const size_t monsters = sets.size() + extraOffsets.size();
    s[0x4D] = 0; // no NPCs
    s[0x4E] = static_cast<char>(monsters);
    put(0x3C, 84, 2);
    s.append(32 * monsters, '\0');
    const auto name = static_cast<uint32_t>(s.size());
    s += std::string("battle/btmap001.map") + '\0';
    for (size_t m = 0; m < sets.size(); ++m) {
        const auto set = static_cast<uint32_t>(s.size());
        offsets->push_back(set);
        put(84 + 32 * m + 16, set, 2);
        // 24 bytes of head and four groups of 44 make 200. Byte 20 + g is set to 1 for a group in
        // use and its ids follow from 24 + 44 * g, so a set has room for four groups of up to 11
        // ids.
        s.append(200, '\0');
        put(set + 12, name, 4);
        for (size_t g = 0; g < sets[m].size(); ++g) {
            s[set + 20 + g] = 1;
            for (size_t k = 0; k < sets[m][g].size(); ++k) {
                put(set + 24 + 44 * g + 4 * k, sets[m][g][k], 4);
            }
        }
    }
    for (size_t m = 0; m < extraOffsets.size(); ++m) {
        put(84 + 32 * (sets.size() + m) + 16, extraOffsets[m], 2);
    }
    return s;
}

TEST_F(PreLoaderTest, TheBattleListKeepsTheFirst27EnemiesSorted)
{
    std::vector<std::vector<uint32_t>> groups(4);
    std::vector<uint32_t> keys;
    for (uint32_t n = 0; n < 30; ++n) {
        // Ids fall as n rises, from 0xC80 for n = 0 to 0xAB0 for n = 29, so the expected list,
        // built from the first 27 in script order, has to be sorted before the comparison. It
        // leaves out the three lowest ids, which tells keeping the first 27 apart from sorting all
        // 30 and keeping the smallest.
        const uint32_t id = (200 - n) << 4;
        groups[n / 8].push_back(id);
        if (n < 27) {
            keys.push_back(id | 0x30100000);
        }
    }
    // Standing in the first group, a repeat that took a place would push out the enemy with n =
    // 26.
    groups[0].push_back(groups[0][0]); // a repeat is listed once
    std::sort(keys.begin(), keys.end());
    std::vector<uint32_t> offsets;
    // A second monster names a battle set beyond the script: skipped.
    const std::string script = BattleScript({groups}, {0xFFF0}, &offsets);
    m_g->m_Script.m_apScript[0] = reinterpret_cast<const uint8_t*>(script.data());
    m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(script.size());
    ObjectWork objects[10] = {};
    // With no NPCs the monsters start at m_btFirstNpc, so objects 8 and 9 stand for the script's
    // monsters 0 and 1.
    objects[8].m_wFlags = 0x1000;
    objects[9].m_wFlags = 0x1000;
    m_g->m_pObjectWork = objects;
    m_g->m_nObjectCount = 10;
    m_g->m_SaveData.m_btFirstNpc = 8;
    EXPECT_EQ(m_g->m_PreLoader.MakeBccList(), 27);
    EXPECT_TRUE(std::equal(keys.begin(), keys.end(), m_g->m_PreLoader.GetBattleList()));
    EXPECT_STREQ(m_g->m_PreLoader.GetBattleMapName(), "btmap001");
    m_g->m_pObjectWork = nullptr;
    m_g->m_nObjectCount = 0;
}

TEST_F(PreLoaderTest, AnEmptyBattleListEndsTheStage)
{
    m_g->m_PreLoader.Reset();
    EXPECT_EQ(m_g->m_PreLoader.MakeBccList(), 0);
    WarmUp();
    // Two ticks for each of the three map packs (none here), then the voice
    // bank and the list.
    for (int i = 0; i < 8; ++i) {
        m_g->m_PreLoader.Update(nullptr);
    }
    EXPECT_EQ(m_g->m_PreLoader.GetBattleStage(), CPreLoader::kStageDone);
}

TEST_F(PreLoaderTest, FramesLoadTheMapsPortraitAndBackgroundPacks)
{
    WriteOneEntryPack(kMapKey, 0, 7, "ka00012.itp", "face");
    WriteOneEntryPack(kMapKey, 1, 7, "ka00013.itp", "face");
    WriteOneEntryPack(kMapKey, 0, 8, "bg.txt", "background");
    m_g->m_PreLoader.Reset();
    const auto active = CWindow::MainWindow().m_active;
    CWindow::MainWindow().m_active = 1;
    // Frame drives the preloader and the cache itself, unlike the tests that call Update directly.
    // The bound of 30 keeps a stage that does not finish from hanging the run. The loop waits for
    // stage 1 alone, so stages 0 and 2 must be done by then to pass the last check.
    for (int i = 0; i < 30 && m_g->m_PreLoader.GetStage(1) != 2; ++i) {
        ASSERT_EQ(m_g->Frame(), 1);
    }
    CWindow::MainWindow().m_active = active;
    const int portrait = Ccc().FindSlot(kMapKey, 0, 7);
    const int second = Ccc().FindSlot(kMapKey, 1, 7);
    const int background = Ccc().FindSlot(kMapKey, 0, 8);
    EXPECT_TRUE(portrait >= 53 && portrait <= 56) << portrait;
    EXPECT_TRUE(second >= 57 && second <= 60) << second;
    EXPECT_TRUE(background >= 61 && background <= 64) << background;
    for (int slot : {portrait, second, background}) {
        EXPECT_EQ(Ccc().GetSlotState(slot), CCC::kOnMemory) << slot;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_g->m_PreLoader.GetStage(i), 2) << i;
    }
}

TEST_F(PreLoaderTest, TheBattleStageDoesNotRetryALockedSlot)
{
    // Memory is short for the battle pack: the stage frees a system
    // character pack first, but one whose unload is refused (locked) is not
    // picked again; with none left the pack goes to the disc cache.
    WritePack(0x30100C80, 0, 9, std::string(4096, 'b'));
    WriteOneEntryPack(0xFFFF, 0x8001, 4, "c.txt", "chr");
    const int locked = Ccc().RequestRange(65, 95, 0xFFFF, 0x8001, 0x10, 4, 0);
    ASSERT_EQ(Ccc().WaitSlot(locked), 1);
    Ccc().SetFlags(locked, CCC::kLocked);
    std::vector<uint32_t> offsets;
    const std::string script = BattleScript({{{0xC80}}}, {}, &offsets);
    m_g->m_Script.m_apScript[0] = reinterpret_cast<const uint8_t*>(script.data());
    m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(script.size());
    ObjectWork objects[9] = {};
    objects[8].m_wFlags = 0x1000;
    m_g->m_pObjectWork = objects;
    m_g->m_nObjectCount = 9;
    m_g->m_SaveData.m_btFirstNpc = 8;
    m_g->m_PreLoader.Reset();
    ASSERT_EQ(m_g->m_PreLoader.MakeBccList(), 1);
    // All but a sliver of the heap is taken.
    Filler(static_cast<int32_t>(CPU::sm_heap.m_maxfree) - 64 * 1024);
    WarmUp();
    // An empty list needs 8 ticks after the warm-up, as an earlier test shows, which leaves 4 for
    // the single battle pack. If the stage kept picking the locked slot it would not be done
    // within 12.
    for (int i = 0; i < 12 && m_g->m_PreLoader.GetBattleStage() != CPreLoader::kStageDone; ++i) {
        m_g->m_PreLoader.Update(nullptr);
    }
    EXPECT_EQ(m_g->m_PreLoader.GetBattleStage(), CPreLoader::kStageDone);
    EXPECT_EQ(Ccc().GetSlotState(locked), CCC::kOnMemory);
    Ccc().ClearFlags(locked, CCC::kLocked);
    FreeFillers();
    m_g->m_pObjectWork = nullptr;
    m_g->m_nObjectCount = 0;
}

} // namespace
