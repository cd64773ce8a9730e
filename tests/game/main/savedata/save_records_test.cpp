/*
 * Checks how the running game is packed into save records and unpacked again. Most tests fill the
 * save data, build a record with BuildGameRecord or the separate writer WriteGameRecord, wipe the
 * state with Init, place the record in the global m_pSD2 and call RestoreGame or Inherit, which
 * consume it. Comparing the two writers byte for byte checks the layout, and writing the restored
 * state again checks the round trip. Other tests feed in damaged or extreme values to pin what is
 * refused, what is held to a range and what is merged. The system record and the RAM save have
 * their own paths and do not use m_pSD2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_records.h"
#include "support/item_rules_fixture.h"
#include "support/save_file_fakes.h"
#include "support/save_record_writer.h"
#include "system/cpu.h"

namespace {

// The quartz that makes symbols drop more crystals.
constexpr uint16_t kMoreCrystals = 145;

// Fills bytes with a running counter that repeats only every 251 bytes, so
// a member read from a shifted offset never matches.
class DistinctBytes {
public:
    // Overwrites the raw bytes of the whole member, arrays and padding included, so it suits plain
    // data without pointers. ObjectWork holds m_pChrWork, which is why the works are filled field
    // by field below.
    template <class T> void Fill(T& member) { Fill(&member, sizeof(member)); }
    void Fill(void* data, size_t size)
    {
        auto* bytes = static_cast<uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            // Values run from 1 to 251, so a filled byte is never zero and a member that was
            // skipped and left at zero stands out. Byte 250 gets 251 and byte 251 starts again at
            // 1.
            bytes[i] = static_cast<uint8_t>(m_next % 251 + 1);
            ++m_next;
        }
    }

private:
    uint32_t m_next = 0;
};

// Running threads a load accepts: valid state, slot, depth and counts.
void MakeRunning(ScriptThread& thread, uint32_t pc)
{
    // Used after Fill, whose counter bytes would leave an arbitrary state and slot here. A record
    // with a running thread on slot 7, for example, is refused.
    thread.m_bActive = ScriptThread::kStateRunning;
    thread.m_btScript = 3;
    thread.m_btDepth = 2;
    thread.m_ReturnStack.m_btCount = 2;
    thread.m_SlotStack.m_btCount = 4;
    thread.m_dwPc = pc;
}

class SaveRecords : public ItemRulesTest {
protected:
    // A distinct value in every saved member and every saved field of the
    // eight works; the party and the threads keep values a game can use.
    void MakeDistinctState()
    {
        CSSaveData& s = *m_save;
        // One counter serves the whole function, so neighbouring members continue the sequence
        // instead of starting alike.
        DistinctBytes d;
        d.Fill(s.m_Camera);
        d.Fill(s.m_Fog);
        d.Fill(s.m_ChrLightRange);
        d.Fill(s.m_ChrLightMode);
        d.Fill(s.m_ChrLightOn);
        d.Fill(s.m_PartyParam);
        d.Fill(s.m_Equip);
        d.Fill(s.m_Arts);
        d.Fill(s.m_CraftList);
        d.Fill(s.m_SCraftList);
        d.Fill(s.m_Quartz);
        d.Fill(s.m_Inventory);
        d.Fill(s.m_Inventory2);
        // Each id once (a load merges repeated ones) and none with an item
        // record (a load holds counts to the stack limit).
        for (int i = 0; i < CSSaveData::kInventoryEntries; ++i) {
            s.m_Inventory[i].m_wId = static_cast<uint16_t>(10000 + i);
            s.m_Inventory2[i].m_wId = static_cast<uint16_t>(20000 + i);
        }
        d.Fill(s.m_Quest);
        d.Fill(s.m_Formation);
        d.Fill(s.m_FormationSpare);
        d.Fill(s.m_SceneThread);
        // The pointers in a braced list must all have one type, so a member of another type needs
        // a list or a Fill of its own.
        for (auto* word : {&s.m_Mode, &s.m_Mode2, &s.m_RecordFail}) {
            d.Fill(*word);
        }
        for (auto* word : {&s.m_MapNo, &s.m_RankPoints, &s.m_KeptWord1, &s.m_Rank, &s.m_KeptWord4,
                           &s.m_Money, &s.m_Money2, &s.m_Medals, &s.m_Medals2, &s.m_EntryNo,
                           &s.m_Place, &s.m_KeptWord2, &s.m_KeptWord3}) {
            d.Fill(*word);
        }
        d.Fill(s.m_Vyrite);
        d.Fill(s.m_Vyrite2);
        d.Fill(s.m_NoteFlags);
        d.Fill(s.m_Fish);
        d.Fill(s.m_SavedWork);
        d.Fill(s.m_anPartner);
        d.Fill(s.m_TutorialSteps);
        d.Fill(s.m_LatestQuest);
        d.Fill(s.m_Flags);
        d.Fill(s.m_KeptBytes2);
        d.Fill(s.m_KeptBytes1);
        d.Fill(s.m_ChrPoints);
        d.Fill(s.m_SBreakCraft);
        d.Fill(s.m_ChrDataId);
        d.Fill(s.m_KeptBytes8);
        d.Fill(s.m_KeptBytes7);
        d.Fill(s.m_InheritBlock);
        d.Fill(s.m_KeptBytes9);
        d.Fill(s.m_KeptHalf2);
        d.Fill(s.m_KeptBytes6);
        d.Fill(s.m_InheritLevel);
        d.Fill(s.m_KeptBytes4);
        d.Fill(s.m_InheritSlotLevel);
        d.Fill(s.m_InheritItemList);
        d.Fill(s.m_InheritItemList2);
        for (int i = 0; i < s.m_ChrWorkNum; ++i) {
            ChrWork& chr = s.m_ChrWork[i];
            ObjectWork& object = s.m_ObjectWork[i];
            // The counter cannot produce an infinite or NaN float on a little-endian machine. That
            // would need a top byte of 0xFF, which is past 251, or 0x7F after a byte of 0x80 or
            // more, while here 0x7F follows 0x7E.
            d.Fill(chr.m_afPos[0]);
            d.Fill(chr.m_afPos[1]);
            d.Fill(chr.m_afPos[2]);
            d.Fill(chr.m_fFacing);
            d.Fill(chr.m_wFlags);
            d.Fill(chr.m_wSpriteSlot);
            d.Fill(chr.m_wFrame);
            d.Fill(chr.m_dwColor);
            d.Fill(object.m_btSymbolState);
            d.Fill(object.m_wBehaviour);
            d.Fill(object.m_wFlags);
            d.Fill(object.m_aThread);
            for (int t = 0; t < ObjectWork::kThreads; ++t) {
                // Must follow the Fill of the threads, or the counter would overwrite it. The code
                // position tells object and thread apart: object 7, thread 3 gets 0x703, which the
                // test through the files looks up.
                MakeRunning(object.m_aThread[t], static_cast<uint32_t>(0x100 * i + t));
            }
        }
        const uint16_t party[8] = {2, 0, 1, 3, 255, 255, 255, 255};
        std::memcpy(s.m_Party, party, sizeof(party));
        // Counters inside the ranges a load holds them to.
        s.m_Money %= CSSaveData::kMaxMoney + 1;
        s.m_Money2 %= CSSaveData::kMaxMoney + 1;
        s.m_RankPoints %= CSSaveData::kMaxMoney + 1;
        for (int i = 0; i < CSSaveData::kVyrite; ++i) {
            // The remainder keeps the sign of the value, so -12345 becomes -2345 and then 2345.
            // Taking it first also keeps abs away from INT32_MIN, whose positive value does not
            // fit.
            s.m_Vyrite[i] = std::abs(s.m_Vyrite[i] % (CSSaveData::kMaxVyrite + 1));
            s.m_Vyrite2[i] = std::abs(s.m_Vyrite2[i] % (CSSaveData::kMaxVyrite + 1));
        }
        s.m_Money = std::abs(s.m_Money);
        s.m_Money2 = std::abs(s.m_Money2);
        s.m_RankPoints = std::abs(s.m_RankPoints);
        s.m_Medals = std::abs(s.m_Medals % 1000000);
        s.m_Medals2 = std::abs(s.m_Medals2 % 1000000);
        for (PartyParameter& member : s.m_PartyParam) {
            // Gives levels from 0 to 50, the highest level a restore leaves in place.
            member.m_wLevel = static_cast<uint16_t>(member.m_wLevel % 51);
        }
        for (auto& slots : s.m_Quartz) {
            for (stQuartzSlot& slot : slots) {
                slot.m_wLevel = static_cast<uint16_t>(slot.m_wId % 4);
            }
        }
        for (uint16_t& partner : s.m_anPartner) {
            partner &= 0xFF;
        }
        s.m_Chapter = 5;
        // Neither clip distance may be 0 here, because a restore replaces a zero with a default
        // and the records would then differ.
        s.m_Camera.m_fNear = 12.5f;
        s.m_Camera.m_fFar = 250.0f;
        s.m_ChrLightRange = 25.0f;
        MakeRunning(s.m_SceneThread, 0x4242);
        // A restore clears these; a state that holds them cleared compares whole.
        std::memset(s.m_SceneThread.m_awFacePos, 0, sizeof(s.m_SceneThread.m_awFacePos));
        std::memset(s.m_SceneThread.m_awEventPos, 0, sizeof(s.m_SceneThread.m_awEventPos));
        s.m_SceneThread.m_btFirstPass = 0;

        // These members belong to CGlobal and not to the save data, so the writer gets them
        // through GameRecordExtras.
        d.Fill(m_g->m_abNoteBlock);
        d.Fill(m_g->m_abRecordBits);
        m_g->m_btMarker = 0x5A;
        // 3723 seconds and 999 milliseconds. The record keeps whole seconds, so the clock comes
        // back as 3723000.
        m_g->m_Clock.m_dwTime = 3723999; // 1:02:03 and a bit
    }

    GameRecordExtras ExtrasOf(const stGameRecord& built) const
    {
        GameRecordExtras extras;
        extras.playSeconds = 3723;
        // The build stamps the record with the current time and date, which a test cannot know
        // beforehand. They are taken from the built record so that both writers agree on these
        // bytes.
        extras.timeOfDay = built.m_dwSaveTimeOfDay;
        extras.year = built.m_wSaveYear;
        extras.month = built.m_btSaveMonth;
        extras.day = built.m_btSaveDay;
        extras.noteBlock = m_g->m_abNoteBlock;
        extras.marker = m_g->m_btMarker;
        std::memcpy(extras.recordBits, m_g->m_abRecordBits, sizeof(extras.recordBits));
        return extras;
    }

    // Puts record bytes into "lpSD2" as a load leaves them.
    void HoldLoaded(const std::string& record)
    {
        // Restoring releases this buffer and sets the pointer to null, so each restore needs a
        // fresh call. The buffer has kGameRecordBuffer bytes, and the record must not be longer.
        m_g->m_pSD2 = CPU::NewBack(kGameRecordBuffer, "lpSD2");
        ASSERT_NE(m_g->m_pSD2, nullptr);
        std::memcpy(m_g->m_pSD2, record.data(), record.size());
    }

    // The reader ends a running field attack: the leader comes back
    // standing. Puts its saved frame and state back so the record can be
    // compared whole.
    void ExpectLeaderStanding(uint16_t frame, uint8_t state)
    {
        // If both saved values were zero, finding zeros after the load would not show that the
        // attack was ended.
        EXPECT_NE(frame | state, 0) << "the state saved is a distinct one";
        EXPECT_EQ(m_save->m_ChrWork[0].m_wFrame, 0);
        EXPECT_EQ(m_save->m_ObjectWork[0].m_btSymbolState, 0);
        m_save->m_ChrWork[0].m_wFrame = frame;
        m_save->m_ObjectWork[0].m_btSymbolState = state;
    }

    std::unique_ptr<stGameRecord> Build()
    {
        // Kept on the heap because a record is well over 100 KB. make_unique value-initialises it
        // before the build writes its members.
        auto record = std::make_unique<stGameRecord>();
        m_save->BuildGameRecord(record.get());
        return record;
    }

    static std::string Bytes(const stGameRecord& record)
    {
        return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
    }
};

TEST_F(SaveRecords, TheGameRecordHoldsEveryMemberAtItsOffset)
{
    MakeDistinctState();
    // Cleared first, so the kSystemSaved expected below can come only from the build.
    m_g->m_dwSystemStatus = 0;
    const auto built = Build();
    const std::string expected = WriteGameRecord(*m_save, ExtrasOf(*built));
    const std::string actual = Bytes(*built);
    ASSERT_EQ(actual.size(), expected.size());
    // Comparing byte by byte makes a failure name the first wrong offset, which leads to the
    // member at fault; comparing the whole strings would not.
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(uint8_t(actual[i]), uint8_t(expected[i])) << "record byte " << i;
    }
    EXPECT_EQ(m_g->m_dwSystemStatus, CGlobal::kSystemSaved);
    EXPECT_GE(built->m_wSaveYear, 2024);
    EXPECT_LT(built->m_dwSaveTimeOfDay, 86400u);
}

TEST_F(SaveRecords, ALoadedGameComesBackWithItsWorksAndThreads)
{
    MakeDistinctState();
    const auto built = Build();
    const GameRecordExtras extras = ExtrasOf(*built);
    const std::string saved = WriteGameRecord(*m_save, extras);
    // Copied by value before Init wipes the works, as are the leader's frame and state. The
    // threads of the restored object are compared with this copy later.
    const ObjectWork firstObject = m_save->m_ObjectWork[1];
    const uint16_t leaderFrame = m_save->m_ChrWork[0].m_wFrame;
    const uint8_t leaderState = m_save->m_ObjectWork[0].m_btSymbolState;

    m_save->Init(nullptr, &m_g->m_Camera);
    // The global blocks and the clock are cleared by hand, so values left from before the save
    // cannot pass for loaded ones.
    std::memset(m_g->m_abNoteBlock, 0, sizeof(m_g->m_abNoteBlock));
    std::memset(m_g->m_abRecordBits, 0, sizeof(m_g->m_abRecordBits));
    m_g->m_Clock.m_dwTime = 0;
    HoldLoaded(saved);
    m_save->RestoreGame();

    EXPECT_EQ(m_g->m_pSD2, nullptr) << "the record is released";
    ASSERT_EQ(m_save->m_ChrWorkNum, 128) << "eight saved works grow to 128";
    ASSERT_EQ(m_save->m_ObjectWorkNum, 128);
    EXPECT_EQ(m_g->m_Clock.m_dwTime, 3723000u);
    EXPECT_EQ(m_save->m_LoadMarker, 0x5A);
    ExpectLeaderStanding(leaderFrame, leaderState);
    // The leading part is compared first. When this check passes and the next one fails, the
    // difference lies behind byte 126875, past the first eight works.
    EXPECT_EQ(WriteGameRecord(*m_save, extras).substr(0, 126875), saved.substr(0, 126875))
        << "every saved member and the first eight works";
    EXPECT_EQ(WriteGameRecord(*m_save, extras), saved);
    EXPECT_EQ(std::memcmp(m_save->m_ObjectWork[1].m_aThread, firstObject.m_aThread,
                          sizeof(firstObject.m_aThread)),
              0);
    // The first work, the first one added when the arrays grow from 8 to 128, and the last. Each
    // object must point at the character work with its own index in the arrays now in use.
    for (int i : {0, 8, 127}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_save->m_ObjectWork[i].m_pChrWork, &m_save->m_ChrWork[i]);
    }
    EXPECT_EQ(m_save->m_ChrWork[100].m_wFlags, 0) << "a slot past the saved works stays zero";
    EXPECT_EQ(m_save->m_ObjectWork[100].m_aThread[0].m_bActive, 0);
}

TEST_F(SaveRecords, ASavedGameLoadsBackThroughTheFiles)
{
    SaveFileLayerReset reset;
    FakeSaveList list;
    SaveFileSetList(&list);
    SaveFileSetRoot(m_folder.m_userDir.c_str());
    MakeDistinctState();
    // Set after the distinct fill, which would overwrite it, and before the build, so that it
    // reaches the file. Slot 4 of character 2 is what HasEquipEffect must find after the load.
    m_save->m_Quartz[2][4].m_wId = kMoreCrystals;
    std::vector<uint8_t> buffer(kGameRecordBuffer);
    auto* record = reinterpret_cast<stGameRecord*>(buffer.data());
    m_save->BuildGameRecord(record);
    const GameRecordExtras extras = ExtrasOf(*record);
    const std::string saved = WriteGameRecord(*m_save, extras);
    const uint16_t leaderFrame = m_save->m_ChrWork[0].m_wFrame;
    const uint8_t leaderState = m_save->m_ObjectWork[0].m_btSymbolState;
    list.Choose("SAV0001", 3);
    // The size covers the record and kSaveCheckBytes behind it, and the load below passes the same
    // sum. No slot name is given here because the fake list supplies SAV0001; the system record
    // below names its slot itself.
    SaveFileStartSave(0, buffer.data(), sizeof(stGameRecord) + kSaveCheckBytes, nullptr,
                      kSaveListModeScreen, 1);
    ASSERT_EQ(RunUntilAnswer(), kSaveFileDone);
    std::vector<uint8_t> system(kSystemRecordBuffer);
    m_save->BuildSystemRecord(reinterpret_cast<stSystemRecord*>(system.data()));
    SaveFileStartSave(0, system.data(), kSystemRecordBuffer, "SYSTEM", 0, 0);
    ASSERT_EQ(RunUntilAnswer(), kSaveFileDone);

    m_save->Init(nullptr, &m_g->m_Camera);
    m_g->m_nExtraMedals = 0;
    // RestoreGame reads the record from m_pSD2, so the load has to write straight into that
    // buffer.
    m_g->m_pSD2 = CPU::NewBack(kGameRecordBuffer, "lpSD2");
    SaveFileStartLoad(0, m_g->m_pSD2, sizeof(stGameRecord) + kSaveCheckBytes, "SAV0001", 0);
    ASSERT_EQ(RunUntilAnswer(), kSaveFileDone);
    m_save->RestoreGame();
    ExpectLeaderStanding(leaderFrame, leaderState);
    EXPECT_EQ(WriteGameRecord(*m_save, extras), saved) << "every member and thread";
    EXPECT_EQ(m_save->m_ObjectWork[7].m_aThread[3].m_dwPc, 0x703u);

    // Outside a battle the loaded quartz answer, and the field's crystal
    // rule adds to the colours the symbol dropped.
    m_save->ClearMode(CSSaveData::kModeInBattle);
    int slot = -1;
    EXPECT_EQ(CBattle::HasEquipEffect(2, kMoreCrystals, &slot), 1);
    EXPECT_EQ(slot, 4);
    float amounts[CGlobal::kVyriteColours] = {};
    // Only the first colour has dropped crystals; the others are zero. The bonus must therefore
    // raise amounts[0] and leave amounts[1] at 0.
    const uint8_t dropped[CGlobal::kVyriteColours] = {3};
    m_g->GiveVyriteBonus(2, amounts, dropped);
    EXPECT_GE(amounts[0], 1.0f);
    EXPECT_EQ(amounts[1], 0.0f);

    // A value the saved system record does not hold, so the 0 expected at the end shows that the
    // restore wrote it.
    m_g->m_nExtraMedals = 99;
    std::vector<uint8_t> loaded(kSystemRecordBuffer);
    SaveFileStartLoad(0, loaded.data(), kSystemRecordBuffer, "SYSTEM", 0);
    ASSERT_EQ(RunUntilAnswer(), kSaveFileDone);
    m_save->RestoreSystemRecord(reinterpret_cast<const stSystemRecord*>(loaded.data()));
    EXPECT_EQ(std::memcmp(loaded.data(), system.data(), sizeof(stSystemRecord)), 0);
    EXPECT_EQ(m_g->m_nExtraMedals, 0);
}

TEST_F(SaveRecords, RestoreMendsTimeAndClipsAndKeepsUnlockedRecords)
{
    struct Case {
        uint32_t seconds;
        float nearClip;
        float farClip;
        uint32_t ms;
        float expectedNear;
        float expectedFar;
    };
    // Play time stops at 1079999 seconds, one second short of 300 hours. 0xFFFFFFFF has to be cut
    // before it is turned into milliseconds, as the product would not fit in 32 bits. Each clip
    // distance is mended by itself: in the last case near 0 becomes 10 while far 90 stays.
    const Case cases[] = {
        {1079999, 5.0f, 300.0f, 1079999000u, 5.0f, 300.0f},
        {1080000, 0.0f, 0.0f, 1079999000u, 10.0f, 400.0f},
        {0xFFFFFFFF, 0.0f, 90.0f, 1079999000u, 10.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        m_save->Init(nullptr, &m_g->m_Camera);
        m_save->m_Camera.m_fNear = c.nearClip;
        m_save->m_Camera.m_fFar = c.farClip;
        GameRecordExtras extras;
        extras.playSeconds = c.seconds;
        extras.recordBits[0] = 0x02;
        // The game has bit 0x01 and the record has 0x02, so a merge gives 0x03. Byte 7 is zero in
        // the record, and its 0x80 must survive.
        m_g->m_abRecordBits[0] = 0x01;
        m_g->m_abRecordBits[7] = 0x80;
        HoldLoaded(WriteGameRecord(*m_save, extras));
        m_save->RestoreGame();
        EXPECT_EQ(m_g->m_Clock.m_dwTime, c.ms);
        EXPECT_EQ(m_save->m_Camera.m_fNear, c.expectedNear);
        EXPECT_EQ(m_save->m_Camera.m_fFar, c.expectedFar);
        EXPECT_EQ(m_g->m_abRecordBits[0], 0x03) << "merging never clears a bit";
        EXPECT_EQ(m_g->m_abRecordBits[7], 0x80);
    }
}

TEST_F(SaveRecords, ARecordWithAValueThatIsNotFiniteIsRefused)
{
    m_save->Init(nullptr, &m_g->m_Camera);
    const auto built = Build();
    built->m_Chapter = 1;
    // The unspoiled record has to pass first; otherwise the refusals below could have another
    // cause than the one value changed in each copy.
    ASSERT_TRUE(IsGameRecordUsable(*built));
    const struct {
        const char* name;
        void (*spoil)(stGameRecord&);
    } cases[] = {
        {"an infinite facing", [](stGameRecord& r) { r.m_aChr[5].m_fFacing = INFINITY; }},
        {"a position that is not a number", [](stGameRecord& r) { r.m_aChr[127].m_afPos[2] = NAN; }},
        {"an infinite camera yaw", [](stGameRecord& r) { r.m_Camera.m_fYaw = -INFINITY; }},
        {"a camera distance that is not a number",
         [](stGameRecord& r) { r.m_Camera.m_fDistance = NAN; }},
        {"an infinite fog end", [](stGameRecord& r) { r.m_Fog.m_fFar = INFINITY; }},
        {"a thread's turn goal", [](stGameRecord& r) { r.m_aChr[3].m_aThread[2].m_fValueB = NAN; }},
        {"the scene thread's start",
         [](stGameRecord& r) { r.m_SceneThread.m_afStart[1] = INFINITY; }},
    };
    for (const auto& c : cases) {
        auto record = std::make_unique<stGameRecord>(*built);
        c.spoil(*record);
        EXPECT_FALSE(IsGameRecordUsable(*record)) << c.name;
    }
}

TEST_F(SaveRecords, EveryThreadTheGameWritesIsAcceptedAndARunningThreadNeedsAScriptSlot)
{
    m_save->Init(nullptr, &m_g->m_Camera);
    // The leader's attack thread as the field attack leaves it.
    m_g->ResetLeaderAttackThread(&m_save->m_ObjectWork[0]);
    const auto built = Build();
    built->m_Chapter = 1;
    EXPECT_TRUE(IsGameRecordUsable(*built)) << "after a field attack";
    // A thread that is not idle needs a slot, and 6 is accepted while 7 is not. Waiting and state
    // 5 follow the same rule as running. The exception is a code position of 0xFFFFFFFF, which
    // marks a thread that has returned and may have no slot.
    const struct {
        const char* name;
        uint8_t state;
        uint8_t slot;
        uint32_t pc;
        bool usable;
    } cases[] = {
        {"idle on no slot", ScriptThread::kStateIdle, 0xFF, 0, true},
        {"idle on no slot and no code", ScriptThread::kStateIdle, 0xFF, 0xFFFFFFFF, true},
        {"returned from its function", ScriptThread::kStateRunning, 0xFF, 0xFFFFFFFF, true},
        {"running the system script", ScriptThread::kStateRunning, 6, 0x40, true},
        {"running on slot 7", ScriptThread::kStateRunning, 7, 0x40, false},
        {"running on no slot", ScriptThread::kStateRunning, 0xFF, 0x40, false},
        {"waiting on no slot", ScriptThread::kStateTimedWait, 0xFF, 0x40, false},
        {"in a motion process on no slot", 5, 0xFF, 0x40, false},
    };
    using Pick = ScriptThread& (*)(stGameRecord&);
    // Each case is tried on the scene thread and on a thread of a character, so both places in the
    // record are checked. The written return type is needed, because a lambda without it would
    // return a copy of the thread.
    const Pick threads[] = {
        [](stGameRecord& r) -> ScriptThread& { return r.m_SceneThread; },
        [](stGameRecord& r) -> ScriptThread& { return r.m_aChr[3].m_aThread[1]; },
    };
    for (const auto& c : cases) {
        for (Pick pick : threads) {
            auto record = std::make_unique<stGameRecord>(*built);
            ScriptThread& t = pick(*record);
            t.m_bActive = c.state;
            t.m_btScript = c.slot;
            t.m_dwPc = c.pc;
            EXPECT_EQ(IsGameRecordUsable(*record), c.usable) << c.name;
        }
    }
}

TEST_F(SaveRecords, TheCountersOfALoadedGameAreHeldToTheirRanges)
{
    m_save->Init(nullptr, &m_g->m_Camera);
    const auto record = Build();
    // The values lie below zero, at the ends of the integer range or just past a limit: 100000000
    // rank points become 99999999, 1000000 medals become 999999 and 10000 vyrite become 9999.
    // Entries already in range, such as 1234 and level 50, must come back unchanged.
    record->m_Money = -5;
    record->m_Money2 = INT32_MAX;
    record->m_RankPoints = 100000000;
    record->m_Medals = INT32_MIN;
    record->m_Medals2 = 1000000;
    record->m_Vyrite[3] = INT32_MIN;
    record->m_Vyrite[4] = 1234;
    record->m_Vyrite2[0] = 10000;
    record->m_PartyParam[2].m_wLevel = 65535;
    record->m_PartyParam[3].m_wLevel = 50;
    HoldLoaded(Bytes(*record));
    m_save->RestoreGame();
    EXPECT_EQ(m_save->m_Money, 0);
    EXPECT_EQ(m_save->m_Money2, 99999999);
    EXPECT_EQ(m_save->m_RankPoints, 99999999);
    EXPECT_EQ(m_save->m_Medals, 0);
    EXPECT_EQ(m_save->m_Medals2, 999999);
    EXPECT_EQ(m_save->m_Vyrite[3], 0);
    EXPECT_EQ(m_save->m_Vyrite[4], 1234);
    EXPECT_EQ(m_save->m_Vyrite2[0], 9999);
    EXPECT_EQ(m_save->m_PartyParam[2].m_wLevel, 50);
    EXPECT_EQ(m_save->m_PartyParam[3].m_wLevel, 50);
}

TEST_F(SaveRecords, ALoadedInventoryHoldsEachItemOnceWithinItsStackLimit)
{
    m_save->Init(nullptr, &m_g->m_Camera);
    const auto record = Build();
    // Potion twice, the tonic at 300 of 99; the second store repeats the
    // sword three times.
    record->m_Inventory[0] = {40, 3};
    record->m_Inventory[1] = {41, 300};
    record->m_Inventory[2] = {40, 4};
    record->m_Inventory[3] = {7, 1};
    record->m_Inventory2[0] = {7, 60};
    record->m_Inventory2[1] = {7, 30};
    record->m_Inventory2[2] = {7, 20};
    HoldLoaded(Bytes(*record));
    const std::string log = LogOf([&] { m_save->RestoreGame(); });
    // The two entries of item 40 add up to 3 + 4 = 7 in the first one's place. The gap left at
    // index 2 is closed, so item 7 moves there from index 3 and index 3 ends up empty.
    const std::vector<std::pair<int, int>> first = {{40, 7}, {41, 99}, {7, 1}, {0, 0}};
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(m_save->m_Inventory[i].m_wId, first[i].first) << i;
        EXPECT_EQ(m_save->m_Inventory[i].m_wCount, first[i].second) << i;
    }
    EXPECT_EQ(m_save->m_Inventory2[0].m_wId, 7);
    // 60 + 30 + 20 makes 110, which is cut to the stack limit of 99. The two stores are handled
    // apart, so the one sword in the first store is not added.
    EXPECT_EQ(m_save->m_Inventory2[0].m_wCount, 99);
    EXPECT_EQ(m_save->m_Inventory2[1].m_wId, 0);
    EXPECT_NE(log.find("Loaded inventory: entries 0 and 2 both hold item 40; merged"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("item 41 counts 300, past its stack limit 99"), std::string::npos);
}

TEST_F(SaveRecords, RestoreWithoutALoadedRecordChangesNothing)
{
    m_save->m_Money = 1234;
    // Nothing has called HoldLoaded here, so both calls meet a null m_pSD2 and must leave the
    // state alone.
    m_save->RestoreGame();
    m_save->Inherit();
    EXPECT_EQ(m_save->m_Money, 1234);
}

TEST_F(SaveRecords, TheSystemRecordCarriesSettingsButNeverTheVolumes)
{
    m_g->m_Config.m_settingWord = 0x17;
    m_g->m_Config.m_curBgmVolume = 4;
    m_g->m_Config.m_curSeVolume = 7;
    m_g->m_abRecordBits[2] = 0x44;
    m_g->m_dwSystemStatus = 3;
    m_g->m_dwExtraBought = 0x3FFDF;
    m_g->m_nExtraMedals = 321;
    // The best chapter so far is 2 and the game stands in chapter 6, so the record has to carry 6.
    m_g->m_nBestChapter = 2;
    m_save->m_Chapter = 6;

    stSystemRecord built{};
    m_save->BuildSystemRecord(&built);
    const SystemRecordValues values{.option = 0x17,
                                    .bgmLevel = 4,
                                    .seStep = 7,
                                    .recordBits = {0, 0, 0x44},
                                    .status = 3,
                                    .extraBought = 0x3FFDF,
                                    .extraMedals = 321,
                                    .bestChapter = 6};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&built), sizeof(built)),
              WriteSystemRecord(values));

    // Differs from the first set in every value, so a setting that stays the same after the
    // restore was kept on purpose, as the two volumes are.
    const SystemRecordValues other{.option = 0x05,
                                   .bgmLevel = 9,
                                   .seStep = 1,
                                   .recordBits = {0x01},
                                   .status = 1,
                                   .extraBought = 0x40,
                                   .extraMedals = 7,
                                   .bestChapter = 8};
    const std::string bytes = WriteSystemRecord(other);
    stSystemRecord loaded;
    std::memcpy(&loaded, bytes.data(), sizeof(loaded));
    m_save->RestoreSystemRecord(&loaded);
    EXPECT_EQ(m_g->m_Config.m_settingWord, 0x05);
    EXPECT_EQ(m_g->m_SoundWords.optionWord, 0x05) << "the sound process sees voices off";
    EXPECT_EQ(m_g->m_Config.m_curBgmVolume, 4) << "this machine's volumes stay";
    EXPECT_EQ(m_g->m_Config.m_curSeVolume, 7);
    // Unlike RestoreGame, which merges these bits, the system record replaces them: the 0x44 set
    // in byte 2 above is gone.
    EXPECT_EQ(m_g->m_abRecordBits[0], 0x01) << "the system record replaces the bits";
    EXPECT_EQ(m_g->m_abRecordBits[2], 0x00);
    EXPECT_EQ(m_g->m_dwSystemStatus, 1u);
    EXPECT_EQ(m_g->m_dwExtraBought, 0x40u);
    EXPECT_EQ(m_g->m_nExtraMedals, 7);
    EXPECT_EQ(m_g->m_nBestChapter, 8);
    // Both directions accept a null record and return without touching it.
    m_save->BuildSystemRecord(nullptr);
    m_save->RestoreSystemRecord(nullptr);
}

// "DefaultRun" of config.ini is the Movement choice of the settings list;
// a system record saved with the other choice leaves it as the file has it,
// and takes the other switches.
TEST_F(SaveRecords, TheSystemRecordLeavesTheMovementChoiceAsConfigIniHasIt)
{
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run);
        m_g->m_Config.m_settingWord = run ? CConfig::kSettingRun : 0;
        SystemRecordValues values{};
        values.option = run ? 0x11 : 0x17; // the other Movement; Mini Map off in the first
        const std::string bytes = WriteSystemRecord(values);
        stSystemRecord loaded;
        std::memcpy(&loaded, bytes.data(), sizeof(loaded));
        m_save->RestoreSystemRecord(&loaded);
        // The Movement bit is 0x04 and comes from the current setting; the other bits come from
        // the record. With run set, 0x11 gains the bit and gives 0x15; without it, 0x17 loses the
        // bit and gives 0x13.
        EXPECT_EQ(m_g->m_Config.m_settingWord, run ? 0x15 : 0x13);
        EXPECT_EQ(m_g->m_SoundWords.optionWord, m_g->m_Config.m_settingWord);
    }
}

TEST_F(SaveRecords, CarryOverTakesOnlyTheChosenKindsIntoTheSecondStore)
{
    CSSaveData& s = *m_save;
    s.ClearInventory(0);
    s.m_Inventory[0] = {7, 35};  // a weapon (kind 7)
    s.m_Inventory[1] = {20, 2};  // armour (kind 11)
    s.m_Inventory[2] = {40, 30}; // a consumable (kind 14), not chosen
    // An equipped item counts as one more of its kind when items are carried over, which makes 36
    // of item 7 in all.
    s.m_Equip[1][0] = 7;
    s.m_InheritItemList[0][3] = 341;
    s.m_Money = 5000;
    HoldLoaded(WriteGameRecord(s, GameRecordExtras{}));

    s.Init(nullptr, &m_g->m_Camera);
    // Inherit reads these choices and clears them. 0x1000 is left out, so the armour stays behind
    // although the record holds it.
    m_g->m_dwInheritFlags = 0x80000000u | 0x800 | 0x20000;
    s.Inherit();

    EXPECT_EQ(m_g->m_pSD2, nullptr);
    EXPECT_EQ(m_g->m_dwInheritFlags, 0u);
    EXPECT_EQ(s.TestFlag(724), 1);
    EXPECT_EQ(s.TestFlag(1923), 1) << "item 341 in character 0's list";
    EXPECT_EQ(s.TestFlag(1922), 0);
    EXPECT_EQ(s.m_Money, 0) << "money was not chosen";
    EXPECT_EQ(s.m_Inventory[0].m_wId, 0) << "the carried items wait in the second store";
    int weapons = 0;
    // Sums over the whole store, so the check does not depend on which entry the weapons land in.
    for (const stItemEntry& entry : s.m_Inventory2) {
        EXPECT_NE(entry.m_wId, 20) << "kind 11 needs 0x1000";
        EXPECT_NE(entry.m_wId, 40);
        if (entry.m_wId == 7) {
            weapons += entry.m_wCount;
        }
    }
    EXPECT_EQ(weapons, 20) << "35 + 1 equipped, cut to 20";
}

TEST_F(SaveRecords, TheRamSaveIsAMovableCopyOfTheGame)
{
    stGameRecord copy;
    EXPECT_FALSE(m_save->GetRamSave(&copy));
    m_save->m_Money = 777;
    m_save->MakeRamSave();
    ASSERT_TRUE(m_save->GetRamSave(&copy));
    EXPECT_EQ(copy.m_Money, 777);
    m_save->m_Money = 1;
    // A second RAM save takes the place of the first, so reading it gives 1 and no longer 777.
    // Once it is freed, GetRamSave answers false again, as it did before the first one was made.
    m_save->MakeRamSave();
    ASSERT_TRUE(m_save->GetRamSave(&copy));
    EXPECT_EQ(copy.m_Money, 1);
    m_save->FreeRamSave();
    EXPECT_FALSE(m_save->GetRamSave(&copy));
}

} // namespace
