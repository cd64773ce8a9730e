// Saves and a load through the game's list screen on the started global
// object, keys pressed by a script, the save-file layer stepped once a
// nested frame as the save screen steps it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_icon.h"
#include "game/main/savedata/save_list_game_host.h"
#include "game/main/savedata/save_records.h"
#include "save_list_steps.h"
#include "support/png_check.h"
#include "support/save_file_fakes.h"
#include "support/temp_root.h"
#include "system/cpngwriter.h"
#include "system/cpu.h"
#include "system/file_system.h"

namespace {

// The length given to the save layer covers the record and the check words behind it; the check
// words themselves are computed over the record alone.
constexpr uint32_t kGameLength = sizeof(stGameRecord) + kSaveCheckBytes;
constexpr int kDownSlot = 7;
constexpr int kUpSlot = 2;
constexpr int kDecideSlot = 8;
constexpr int kCancelSlot = 9;
constexpr int kDown = 'S';
constexpr int kUp = 'W';
constexpr int kDecide = 'B';
constexpr int kCancel = 'X';

// Makes a valid PNG with a simple byte pattern. The multiplication wraps at 256, so index 37 gives
// 259 and is stored as 3.
std::vector<uint8_t> Png(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rgb(width * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> png(kIconBufferBytes);
    CPngWriter writer;
    // The buffer starts at the full icon size and is then cut to the number of bytes WritePng
    // returned, so that no padding ends up in the file.
    png.resize(writer.WritePng(rgb.data(), width, height, png.data(), kIconBufferBytes));
    return png;
}

class SaveListThroughTheGame : public KeyedShellTest, protected SaveFileLayerReset {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        KeyedShellTest::SetUp();
        m_g->m_Window.SetDataRoot("./data/");
        m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
        m_g->m_Input.m_keyCodes[kUpSlot] = kUp;
        m_g->m_Input.m_keyCodes[kDecideSlot] = kDecide;
        m_g->m_Input.m_keyCodes[kCancelSlot] = kCancel;

        // "Varnel　Save": the full-width space becomes 0x81 0x40 in info.txt.
        m_temp.WriteFile("data/savefile/title.txt", "Varnel\xE3\x80\x80Save");
        m_temp.WriteFile("data/savefile/dtitle.txt", "Chapter 1");
        m_temp.WriteFile("data/savefile/detail.txt", "PlayTime  1: 2: 3");
        const std::vector<uint8_t> newPicture = Png(kIconWidth, kIconHeight);
        m_temp.WriteFile("data/savefile/icon_new.png",
                         std::string(newPicture.begin(), newPicture.end()));
        m_icon = Png(kIconWidth, kIconHeight);
        // The bytes sit in a fixture member, so the pointer given here stays valid for the whole
        // test.
        SaveFileSetIcon(m_icon.data(), static_cast<uint32_t>(m_icon.size()));
        // Start-up sets the game's list screen and the empty-slot text.
        const std::string readDir = GetReadDir();
        SaveFileInit(&m_g->m_Window, &m_g->m_Font, "NO DATA", readDir.c_str(), nullptr);
        SaveFileSetRoot(m_temp.m_userDir.c_str());

        // All 128 works, every one with four running threads.
        CSSaveData& save = m_g->m_SaveData;
        // A fresh record is built and restored through m_pSD2 so that the object works exist in
        // full number before the test marks them. The restore reads that buffer, so it has to be
        // filled first.
        save.Init(nullptr, &m_g->m_Camera);
        std::vector<uint8_t> fresh(kGameRecordBuffer);
        save.BuildGameRecord(reinterpret_cast<stGameRecord*>(fresh.data()));
        m_g->m_pSD2 = CPU::NewBack(kGameRecordBuffer, "lpSD2");
        ASSERT_NE(m_g->m_pSD2, nullptr);
        std::memcpy(m_g->m_pSD2, fresh.data(), sizeof(stGameRecord));
        save.RestoreGame();
        ASSERT_EQ(save.m_ObjectWorkNum, CSSaveData::kWorks);
        for (int i = 0; i < save.m_ObjectWorkNum; ++i) {
            for (ScriptThread& thread : save.m_ObjectWork[i].m_aThread) {
                thread.m_bActive = ScriptThread::kStateRunning;
                // Each work gets its own value, 0x1000 for work 0 and 0x107F for work 127, so
                // works that were swapped or shifted by a load would be noticed.
                thread.m_dwPc = static_cast<uint32_t>(0x1000 + i);
            }
        }
        save.m_Money = 4321;
    }

    void TearDown() override
    {
        // The list screen is reached through a global accessor and its pictures are in the shell's
        // texture manager, so they are released while the shell is still up.
        GetGameSaveList().ReleaseIcons();
        // The layer forgets the window before the global object goes.
        const std::string readDir = GetReadDir();
        SaveFileInit(nullptr, nullptr, "", readDir.c_str(), nullptr);
        KeyedShellTest::TearDown();
        m_temp.Leave();
    }

    static void SlotNames(int count)
    {
        // The names lie in one block at a fixed stride, zero-filled, so each ends in a zero byte.
        // A count of 0 gives an empty block, which stands for a list without slots.
        std::string names(static_cast<size_t>(count) * kSaveSlotNameBytes, '\0');
        for (int i = 0; i < count; ++i) {
            // The number starts at 1 and has three digits after the fixed 0: index 0 gives SAV0001
            // and index 99 gives SAV0100.
            std::snprintf(&names[static_cast<size_t>(i) * kSaveSlotNameBytes], kSaveSlotNameBytes,
                          "SAV0%03d", i + 1);
        }
        SaveFileSetNames(names.data(), count);
    }

    // Steps the pending operation once a nested frame, at most `frames`
    // frames, drawing the list into display list 1; the layer's last answer.
    static int StepFrames(CGlobal& g, int frames) { return StepSaveListFrames(g, frames); }

    // Steps the pending operation while the keys are pressed; the layer's
    // answer (0 when the script ran out).
    int RunWithList(std::map<int, int> keys)
    {
        int answer = kSaveFileBusy;
        // StepFrames may take up to 1000 frames, well above the limit of 200 given to RunWithKeys,
        // so an operation that does not end is stopped by the script's limit first.
        RunWithKeys(std::move(keys), 200, [&](CGlobal& g) { answer = StepFrames(g, 1000); });
        return answer;
    }

    int SaveThroughList(std::map<int, int> keys)
    {
        SlotNames(100);
        // The record is built anew on each call, so a change to m_Money made just before reaches
        // the file. This overwrites m_record, so a test that needs the earlier bytes copies them
        // first.
        m_g->m_SaveData.BuildGameRecord(reinterpret_cast<stGameRecord*>(m_record.data()));
        SaveFileStartSave(0, m_record.data(), kGameLength, nullptr, kSaveListModeScreen, 1);
        return RunWithList(std::move(keys));
    }

    std::string UserFile(const std::string& name) const { return m_temp.ReadFile("user/" + name); }

    static int32_t MoneyIn(const std::string& file)
    {
        int32_t money = 0;
        // Copied with memcpy because the bytes of a string need not be aligned for an int32_t. The
        // file has to reach past m_Money; the test checks its size before the first call.
        std::memcpy(&money, file.data() + offsetof(stGameRecord, m_Money), sizeof(money));
        return money;
    }

    TempRoot m_temp;
    std::vector<uint8_t> m_icon;
    std::vector<uint8_t> m_record = std::vector<uint8_t>(kGameRecordBuffer);
};

TEST_F(SaveListThroughTheGame, SavesOverwritesOnlyWhenAskedAndLoadsBack)
{
    ASSERT_EQ(SaveThroughList({{3, kDecide}}), kSaveFileDone) << "the new slot asks nothing";
    const std::string saved = UserFile("savedata/SAV0001/SAVEDATA.DAT");
    ASSERT_EQ(saved.size(), 155624u);
    uint32_t words[2];
    // The words are recomputed over the record without its tail and must equal the eight bytes
    // that follow it in the file.
    SaveFileCheckWords(saved.data(), sizeof(stGameRecord), &words[0], &words[1]);
    EXPECT_EQ(std::memcmp(saved.data() + sizeof(stGameRecord), words, sizeof(words)), 0);
    EXPECT_EQ(MoneyIn(saved), 4321);

    const std::string info = UserFile("savedata/SAV0001/info.txt");
    ASSERT_EQ(info.size(), 1297u);
    // The explicit length of 13 takes in the closing zero byte: 6 for the first word, 2 for the
    // space, 4 for "Save" and 1 for the end.
    EXPECT_EQ(info.substr(0, 13), std::string("Varnel\x81\x40Save\0", 13));
    EXPECT_EQ(info.substr(128, 9), "Chapter 1");
    const std::string icon = UserFile("savedata/SAV0001/icon0.png");
    const PngCheck png = CheckPng(reinterpret_cast<const uint8_t*>(icon.data()), icon.size());
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.width, 288u);
    EXPECT_EQ(png.height, 160u);
    EXPECT_EQ(UserFile("savefile/last.txt"), "000100000");

    std::vector<uint8_t> system(kSystemRecordBuffer);
    m_g->m_SaveData.BuildSystemRecord(reinterpret_cast<stSystemRecord*>(system.data()));
    // With a slot name given, the save goes straight to that slot and needs neither list nor keys.
    // A null name, as in SaveThroughList, lets the player choose.
    SaveFileStartSave(0, system.data(), kSystemRecordBuffer, "SYSTEM", 0, 0);
    ASSERT_EQ(RunUntilAnswer(), kSaveFileDone);
    EXPECT_EQ(UserFile("savedata/SYSTEM/SAVEDATA.DAT").size(), 1292u);

    // SAV0001 is used now: deciding on it asks; " No" goes back to the list
    // and backing out of it writes nothing.
    const std::vector<uint8_t> firstRecord(m_record.begin(), m_record.begin() + kGameLength);
    // The first record is already copied, so the next saves can rebuild m_record with 55. That
    // amount tells the new save from the old one in the file.
    m_g->m_SaveData.m_Money = 55;
    // Decide at 3 picks the used slot, 12 accepts the preset " No", and 20 leaves the list. The
    // answer is then kSaveFileFinished, which means ended without a save, and not kSaveFileDone.
    EXPECT_EQ(SaveThroughList({{3, kDecide}, {12, kDecide}, {20, kCancel}}), kSaveFileFinished);
    EXPECT_EQ(MoneyIn(UserFile("savedata/SAV0001/SAVEDATA.DAT")), 4321);
    EXPECT_EQ(SaveThroughList({{3, kDecide}, {12, kUp}, {15, kDecide}}), kSaveFileDone)
        << "\" Yes\" overwrites";
    EXPECT_EQ(MoneyIn(UserFile("savedata/SAV0001/SAVEDATA.DAT")), 55);
    const std::vector<uint8_t> secondRecord(m_record.begin(), m_record.begin() + kGameLength);

    // A load lists the used slots only.
    CSSaveData& save = m_g->m_SaveData;
    // The game state starts over before the load, so what is checked after RestoreGame has to come
    // out of the loaded buffer.
    save.Init(nullptr, &m_g->m_Camera);
    SlotNames(1);
    m_g->m_pSD2 = CPU::NewBack(kGameRecordBuffer, "lpSD2");
    ASSERT_NE(m_g->m_pSD2, nullptr);
    SaveFileStartLoad(0, m_g->m_pSD2, kGameLength, nullptr, kSaveListModeScreen);
    int32_t picture = -1;
    // Two frames are enough for the list to load its pictures while the operation is still busy.
    // It stays pending after this run, and RunWithList below carries on with the same load.
    RunWithKeys({}, 10, [&](CGlobal& g) {
        EXPECT_EQ(StepFrames(g, 2), kSaveFileBusy);
        picture = GetGameSaveList().m_slots[CSaveListScreen::kMiddle].picture;
    });
    ASSERT_GE(picture, 0) << "SAV0001's icon0.png";
    EXPECT_STREQ(m_g->m_TexMgr.GetName(picture), "SAV0001");
    // With a single slot Down has nothing else to move to, so Decide still loads SAV0001.
    ASSERT_EQ(RunWithList({{3, kDown}, {5, kDecide}}), kSaveFileDone);
    EXPECT_LT(m_g->m_TexMgr.FindSlot("SAV0001"), 0) << "the picture is released";
    save.RestoreGame();
    EXPECT_EQ(save.m_Money, 55);
    ASSERT_EQ(save.m_ObjectWorkNum, CSSaveData::kWorks);
    // First, middle and last work are sampled, each at its fourth and last thread, so a record cut
    // short at either level would show.
    for (int i : {0, 64, 127}) {
        EXPECT_EQ(save.m_ObjectWork[i].m_aThread[3].m_bActive, ScriptThread::kStateRunning) << i;
        EXPECT_EQ(save.m_ObjectWork[i].m_aThread[3].m_dwPc, static_cast<uint32_t>(0x1000 + i));
    }
    std::vector<uint8_t> again(kGameRecordBuffer);
    auto* rebuilt = reinterpret_cast<stGameRecord*>(again.data());
    // Building a record from the restored state and comparing it with the saved one covers the
    // members that are not checked by name.
    save.BuildGameRecord(rebuilt);
    // The clock time and date of the save come from the host's clock, not
    // from the game.
    const auto* written = reinterpret_cast<const stGameRecord*>(secondRecord.data());
    rebuilt->m_dwSaveTimeOfDay = written->m_dwSaveTimeOfDay;
    rebuilt->m_wSaveYear = written->m_wSaveYear;
    rebuilt->m_btSaveMonth = written->m_btSaveMonth;
    rebuilt->m_btSaveDay = written->m_btSaveDay;
    EXPECT_EQ(std::memcmp(again.data(), secondRecord.data(), sizeof(stGameRecord)), 0)
        << "every saved member comes back";
    // The two saves differ at least in the money, which shows that the comparison above can tell
    // one record from another.
    EXPECT_NE(std::memcmp(firstRecord.data(), secondRecord.data(), sizeof(stGameRecord)), 0);
}

TEST_F(SaveListThroughTheGame, LoadingWithoutSlotsShowsTheNewPictureAndEndsWithNothing)
{
    // An empty list still opens; it shows the picture for new slots and the empty-slot text in
    // place of a save.
    SlotNames(0);
    std::vector<uint8_t> record(kGameLength);
    SaveFileStartLoad(0, record.data(), kGameLength, nullptr, kSaveListModeScreen);
    int32_t newPicture = -1;
    std::vector<stSaveListDraw> drawn;
    // The texture and the layout are read while the list is open, because the picture is released
    // once the operation ends.
    RunWithKeys({}, 10, [&](CGlobal& g) {
        EXPECT_EQ(StepFrames(g, 2), kSaveFileBusy);
        newPicture = GetGameSaveList().m_newPicture;
        drawn = GetGameSaveList().LayOut();
    });
    ASSERT_GE(newPicture, 0) << "icon_new.png loaded";
    EXPECT_STREQ(m_g->m_TexMgr.GetName(newPicture), "newicon0");
    bool middlePicture = false;
    bool noData = false;
    for (const stSaveListDraw& item : drawn) {
        // The layout may list its items in any order, so the loop gathers what it finds. The
        // picture has to match in kind, texture and height together, not merely be somewhere on
        // the screen.
        middlePicture |=
            item.kind == stSaveListDraw::kPicture && item.texture == newPicture && item.y == 100;
        noData |= item.kind == stSaveListDraw::kText && item.text == "NO DATA";
    }
    EXPECT_TRUE(middlePicture);
    EXPECT_TRUE(noData);
    // Decide on an empty list gives the same answer as backing out of a full one.
    EXPECT_EQ(RunWithList({{2, kDecide}}), kSaveFileFinished) << "nothing chosen, nothing loaded";
    EXPECT_LT(m_g->m_TexMgr.FindSlot("newicon0"), 0) << "the picture is released";
}

} // namespace
