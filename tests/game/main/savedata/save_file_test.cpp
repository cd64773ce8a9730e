#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_records.h"
#include "support/fsync_recorder.h"
#include "support/save_file_fakes.h"
#include "support/save_record_writer.h"
#include "support/temp_root.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kGameLength = sizeof(stGameRecord) + kSaveCheckBytes;
constexpr uint32_t kSystemLength = sizeof(stSystemRecord) + kSaveCheckBytes;

// A game record a load accepts, with `money` to tell saves apart.
std::vector<uint8_t> GameRecord(int32_t money)
{
    std::vector<uint8_t> record(kGameRecordBuffer, 0);
    std::memcpy(record.data() + offsetof(stGameRecord, m_Money), &money, sizeof(money));
    return record;
}

class SaveFiles : public TempRootTest, protected SaveFileLayerReset {
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        SaveFileSetRoot(m_userDir.c_str());
        SaveFileSetList(&m_list);
    }

    std::string UserFile(const std::string& name) const { return ReadFile("user/" + name); }
    bool UserFileExists(const std::string& name) const
    {
        return std::filesystem::exists(m_userDir + "/" + name);
    }

    // Saves the record to `slot` through the list; the layer's answer.
    int SaveToSlot(std::vector<uint8_t>& record, const char* slot, int kinds = 1)
    {
        m_list.Choose(slot, 2);
        SaveFileStartSave(0, record.data(), kGameLength, nullptr, kSaveListModeScreen, kinds);
        return RunUntilAnswer();
    }

    int Load(std::vector<uint8_t>& into, const char* slot, uint32_t length = kGameLength)
    {
        into.assign(length, 0);
        SaveFileStartLoad(0, into.data(), length, slot, 0);
        return RunUntilAnswer();
    }

    FakeSaveList m_list;
};

TEST(SaveCheckWords, SumAndComplementSum)
{
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t sum;
        uint32_t complements;
    } cases[] = {
        {"four zero words", std::vector<uint8_t>(16, 0), 0, 0xFFFFFFFCu},
        {"the word 1", {1, 0, 0, 0}, 1, 0xFFFFFFFEu},
        {"little-endian words wrap", {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}, 1, 0xFFFFFFFDu},
        {"a tail, most significant byte first", {0, 0, 0, 0, 1, 2}, 0x0102, 0xFFFFFEFCu},
    };
    for (const auto& c : cases) {
        uint32_t sum = 7;
        uint32_t complements = 7;
        SaveFileCheckWords(c.bytes.data(), c.bytes.size(), &sum, &complements);
        EXPECT_EQ(sum, c.sum) << c.name;
        EXPECT_EQ(complements, c.complements) << c.name;
    }
}

TEST_F(SaveFiles, ASaveThroughTheListWritesTheSlotFiles)
{
    // U+3000 (the full-width space) in the default title; a detail longer
    // than its field.
    WriteFile("data/savefile/title.txt", "Varnel\xE3\x80\x80Title");
    WriteFile("data/savefile/dtitle.txt", "Chapter 1");
    WriteFile("data/savefile/detail.txt", std::string(2000, 'D'));
    WriteFile("data/savefile/icon0.png", "default picture");
    std::vector<uint8_t> record = GameRecord(100);

    ASSERT_EQ(SaveToSlot(record, "SAV0001"), kSaveFileDone);

    EXPECT_EQ(m_list.opened, (std::vector<int>{0, 1})) << "saving, ordinary slots";
    const std::string data = UserFile("savedata/SAV0001/SAVEDATA.DAT");
    ASSERT_EQ(data.size(), 155624u);
    EXPECT_EQ(data, WithCheckWords(std::string(record.begin(), record.begin() + 155616)));
    const std::string info = UserFile("savedata/SAV0001/info.txt");
    ASSERT_EQ(info.size(), 1297u);
    EXPECT_EQ(info.substr(0, 17), std::string("Varnel\x81\x40Title\0\0\0\0\0", 17));
    EXPECT_EQ(info.substr(128, 10), std::string("Chapter 1\0", 10));
    EXPECT_EQ(info.substr(256, 1023), std::string(1023, 'D')) << "cut to its field";
    EXPECT_EQ(info[1279], '\0');
    const std::string date = info.substr(1280);
    EXPECT_EQ(date.size(), 17u);
    EXPECT_EQ(date[4], '/');
    EXPECT_EQ(date[10], ' ');
    EXPECT_EQ(date[13], ':');
    EXPECT_EQ(date[16], '\0');
    EXPECT_EQ(UserFile("savedata/SAV0001/icon0.png"), "default picture");
    EXPECT_EQ(UserFile("savefile/last.txt"), "000100000");
    EXPECT_FALSE(UserFileExists("savedata/SAV0001/SAVEDATA.DAT.tmp"));

    const char png[] = "\x89PNG handed over";
    SaveFileSetIcon(png, sizeof(png) - 1);
    SaveFileSetTitle("T", "Sub", "Detail\nline");
    ASSERT_EQ(SaveToSlot(record, "SAV0002"), kSaveFileDone);
    EXPECT_EQ(UserFile("savedata/SAV0002/icon0.png"), "\x89PNG handed over");
    EXPECT_EQ(UserFile("savedata/SAV0002/info.txt").substr(256, 12),
              std::string("Detail\nline\0", 12));
}

TEST_F(SaveFiles, TheSystemDataIsWrittenWithoutTheList)
{
    std::vector<uint8_t> record(kSystemRecordBuffer, 0x11);
    SaveFileStartSave(0, record.data(), kSystemLength, "SYSTEM", 0, 0);
    ASSERT_EQ(RunUntilAnswer(), kSaveFileDone);
    EXPECT_EQ(UserFile("savedata/SYSTEM/SAVEDATA.DAT").size(), 1292u);
    EXPECT_FALSE(UserFileExists("savedata/SYSTEM/info.txt"));
    EXPECT_FALSE(UserFileExists("savefile/last.txt"));
    EXPECT_TRUE(m_list.opened.empty());

    std::vector<uint8_t> loaded;
    EXPECT_EQ(Load(loaded, "SYSTEM", kSystemLength), kSaveFileDone);
    EXPECT_EQ(loaded[100], 0x11);
}

TEST_F(SaveFiles, ALoadChecksSizeCheckWordsAndTheFieldsUsedAsIndexes)
{
    std::vector<uint8_t> record = GameRecord(5);
    ASSERT_EQ(SaveToSlot(record, "SAV0001"), kSaveFileDone);
    const std::string good = UserFile("savedata/SAV0001/SAVEDATA.DAT");

    // A record whose check words match but whose fields a game cannot use.
    const auto withRecordBytes = [&](std::initializer_list<std::pair<size_t, uint8_t>> changes) {
        std::string bytes = good.substr(0, 155616);
        for (const auto& [offset, value] : changes) {
            bytes[offset] = static_cast<char>(value);
        }
        return WithCheckWords(bytes);
    };
    const auto withRecordByte = [&](size_t offset, uint8_t value) {
        return withRecordBytes({{offset, value}});
    };
    const size_t firstThread = offsetof(stGameRecord, m_aChr) + offsetof(stChrSlot, m_aThread);
    const struct {
        const char* name;
        std::string file;
        int answer;
    } cases[] = {
        {"intact", good, kSaveFileDone},
        {"a flipped record byte",
         [&] {
             auto b = good;
             b[5000] ^= 1;
             return b;
         }(),
         kSaveFileDamaged},
        {"a flipped check byte",
         [&] {
             auto b = good;
             b[155620] ^= 1;
             return b;
         }(),
         kSaveFileDamaged},
        {"short", good.substr(0, 155623), kSaveFileDamaged},
        {"long", good + "x", kSaveFileDamaged},
        {"empty", "", kSaveFileDamaged},
        {"a party entry of 256", withRecordByte(offsetof(stGameRecord, m_Party) + 1, 1),
         kSaveFileDamaged},
        {"a quartz slot level 4", withRecordByte(offsetof(stGameRecord, m_Quartz) + 2, 4),
         kSaveFileDamaged},
        {"the last thread's state 22", withRecordByte(firstThread + 672 * 127 + 160 * 3, 22),
         kSaveFileDamaged},
        {"a running thread on script slot 7",
         withRecordBytes(
             {{offsetof(stGameRecord, m_SceneThread) + offsetof(ScriptThread, m_bActive),
               ScriptThread::kStateRunning},
              {offsetof(stGameRecord, m_SceneThread) + offsetof(ScriptThread, m_btScript), 7}}),
         kSaveFileDamaged},
        {"a call depth of 4", withRecordByte(firstThread + offsetof(ScriptThread, m_btDepth), 4),
         kSaveFileDamaged},
        {"a stack count of 5", withRecordByte(firstThread + offsetof(ScriptThread, m_SlotStack), 5),
         kSaveFileDamaged},
        {"chapter 9", withRecordByte(offsetof(stGameRecord, m_Chapter), 9), kSaveFileDamaged},
    };
    for (const auto& c : cases) {
        WriteFile("user/savedata/SAV0009/SAVEDATA.DAT", c.file);
        std::vector<uint8_t> loaded;
        EXPECT_EQ(Load(loaded, "SAV0009"), c.answer) << c.name;
    }
    std::vector<uint8_t> loaded;
    EXPECT_EQ(Load(loaded, "SAV0042"), kSaveFileNotFound) << "missing";
    // Too short or too long, the file is refused by its size alone.
    for (const std::string& file : {good.substr(0, 100), good + "x"}) {
        WriteFile("user/savedata/SAV0009/SAVEDATA.DAT", file);
        int answer = 0;
        const std::string log = Capture([&] { answer = Load(loaded, "SAV0009"); }).log;
        EXPECT_EQ(answer, kSaveFileDamaged) << file.size();
        EXPECT_NE(log.find("refused unread"), std::string::npos) << log;
    }
    // A sparse file of a terabyte is refused by its size: reading it first
    // would hold the load for hours.
    std::filesystem::resize_file(m_userDir + "/savedata/SAV0009/SAVEDATA.DAT", uint64_t{1} << 40);
    EXPECT_EQ(Load(loaded, "SAV0009"), kSaveFileDamaged) << "a terabyte";
}

TEST_F(SaveFiles, LastTextNamesTheLastOrdinaryAndClearSlots)
{
    const struct {
        const char* name;
        const char* before; // null: no file
        const char* slot;
        const char* after;
    } cases[] = {
        {"no file, ordinary", nullptr, "SAV0007", "000700000"},
        {"no file, clear data", nullptr, "SAV1003", "000010031"},
        {"ordinary keeps the clear digits", "000510020", "SAV0012", "001210020"},
        {"clear keeps the ordinary digits", "000510020", "SAV1004", "000510041"},
        {"a short file counts as none", "0005", "SAV0012", "001200000"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(m_userDir + "/savefile/last.txt");
        if (c.before != nullptr) {
            WriteFile("user/savefile/last.txt", c.before);
        }
        std::vector<uint8_t> record = GameRecord(1);
        ASSERT_EQ(SaveToSlot(record, c.slot, 3), kSaveFileDone) << c.name;
        EXPECT_EQ(UserFile("savefile/last.txt"), c.after) << c.name;
    }
}

int32_t Money(const std::vector<uint8_t>& record)
{
    int32_t value = 0;
    std::memcpy(&value, record.data() + offsetof(stGameRecord, m_Money), sizeof(value));
    return value;
}

// A save with no picture of its own and no default picture writes the
// slot's picture empty, so the list shows none for it rather than the
// picture of the save it replaced; the slot stays on the load list.
TEST_F(SaveFiles, ASaveWithoutAnyPictureLeavesNoneOfTheOldSave)
{
    const char png[] = "\x89PNG of the old save";
    SaveFileSetIcon(png, sizeof(png) - 1);
    std::vector<uint8_t> oldRecord = GameRecord(111);
    ASSERT_EQ(SaveToSlot(oldRecord, "SAV0001"), kSaveFileDone);
    ASSERT_EQ(UserFile("savedata/SAV0001/icon0.png"), "\x89PNG of the old save");

    SaveFileSetIcon(nullptr, 0);
    std::vector<uint8_t> newRecord = GameRecord(222);
    ASSERT_EQ(SaveToSlot(newRecord, "SAV0001"), kSaveFileDone);
    std::vector<uint8_t> loaded;
    EXPECT_EQ(Load(loaded, "SAV0001"), kSaveFileDone);
    EXPECT_EQ(Money(loaded), 222);
    EXPECT_TRUE(UserFileExists("savedata/SAV0001/icon0.png")) << "listed for loading";
    EXPECT_EQ(UserFile("savedata/SAV0001/icon0.png"), "") << "no picture of the old save";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_userDir + "/savedata/SAV0001"),
                            std::filesystem::directory_iterator()),
              3)
        << "nothing is left beside the slot's three files";
}

// A slot's record and its texts and picture stand or fall together: a save
// that cannot write one of them leaves the old slot whole, its info.txt
// describing its record.
TEST_F(SaveFiles, AFailedSaveLeavesTheOldSlotWholeWithTheTextsOfItsRecord)
{
    WriteFile("data/savefile/icon0.png", "default picture");
    SaveFileSetTitle("Old title", nullptr, nullptr);
    std::vector<uint8_t> oldRecord = GameRecord(111);
    ASSERT_EQ(SaveToSlot(oldRecord, "SAV0001"), kSaveFileDone);
    const std::string oldInfo = UserFile("savedata/SAV0001/info.txt");
    WriteFile("user/savefile/last.txt", "000900000");

    FailingSaveWriter writer;
    SaveFileSetWriter(&writer);
    SaveFileSetTitle("New title", nullptr, nullptr);
    std::vector<uint8_t> loaded;
    for (const char* failing : {"SAVEDATA.DAT", "info.txt", "icon0.png"}) {
        SCOPED_TRACE(failing);
        writer.failOn = failing;
        std::vector<uint8_t> newRecord = GameRecord(222);
        EXPECT_EQ(SaveToSlot(newRecord, "SAV0001"), kSaveFileCannotWrite);
        EXPECT_EQ(Load(loaded, "SAV0001"), kSaveFileDone);
        EXPECT_EQ(Money(loaded), 111);
        EXPECT_EQ(UserFile("savedata/SAV0001/info.txt"), oldInfo);
        EXPECT_EQ(UserFile("savedata/SAV0001/icon0.png"), "default picture");
        EXPECT_EQ(UserFile("savefile/last.txt"), "000900000");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_userDir + "/savedata/SAV0001"),
                            std::filesystem::directory_iterator()),
              3)
        << "nothing is left beside the slot's three files";

    // last.txt only names the slot saved last: its failure is logged.
    writer.failOn = "last.txt";
    std::vector<uint8_t> newRecord = GameRecord(333);
    EXPECT_EQ(SaveToSlot(newRecord, "SAV0001"), kSaveFileDone);
    EXPECT_EQ(Load(loaded, "SAV0001"), kSaveFileDone);
    EXPECT_EQ(Money(loaded), 333);
    EXPECT_EQ(UserFile("savedata/SAV0001/info.txt").substr(0, 10), std::string("New title\0", 10));
}

// What a save killed part-way leaves, and the start-up after it: before
// the record was renamed into place the slot stays the old one; after it,
// the texts and picture written with the record follow it. Files of a
// write cut short go.
TEST_F(SaveFiles, TheStartAfterASaveCutShortLeavesEachSlotDescribingItsRecord)
{
    SaveFileSetTitle("Old", nullptr, nullptr);
    SaveFileSetIcon("old picture", 11);
    std::vector<uint8_t> record = GameRecord(111);
    ASSERT_EQ(SaveToSlot(record, "SAV0001"), kSaveFileDone);
    ASSERT_EQ(SaveToSlot(record, "SAV0002"), kSaveFileDone);
    const std::string oldInfo = UserFile("savedata/SAV0001/info.txt");
    const std::string oldRecord = UserFile("savedata/SAV0001/SAVEDATA.DAT");
    SaveFileSetTitle("New", nullptr, nullptr);
    SaveFileSetIcon("new picture", 11);
    record = GameRecord(222);
    ASSERT_EQ(SaveToSlot(record, "SAV0003"), kSaveFileDone);
    const std::string newInfo = UserFile("savedata/SAV0003/info.txt");
    const std::string newRecord = UserFile("savedata/SAV0003/SAVEDATA.DAT");

    // SAV0001: killed with everything written aside, the record not yet in
    // place, and the picture cut short.
    WriteFile("user/savedata/SAV0001/SAVEDATA.DAT.new", newRecord);
    WriteFile("user/savedata/SAV0001/info.txt.new", newInfo);
    WriteFile("user/savedata/SAV0001/icon0.png.new.tmp", "new pic");
    // SAV0002: killed just after its record went into place.
    WriteFile("user/savedata/SAV0002/SAVEDATA.DAT", newRecord);
    WriteFile("user/savedata/SAV0002/info.txt.new", newInfo);
    WriteFile("user/savedata/SAV0002/icon0.png.new", "new picture");
    WriteFile("user/savefile/last.txt.tmp", "0002");
    WriteFile("user/savedata/SYSTEM/SAVEDATA.DAT.tmp", "cut");

    const std::string log = Capture([] { SaveFileRecover(); }).log;
    EXPECT_EQ(UserFile("savedata/SAV0001/SAVEDATA.DAT"), oldRecord);
    EXPECT_EQ(UserFile("savedata/SAV0001/info.txt"), oldInfo);
    EXPECT_EQ(UserFile("savedata/SAV0001/icon0.png"), "old picture");
    EXPECT_EQ(UserFile("savedata/SAV0002/SAVEDATA.DAT"), newRecord);
    EXPECT_EQ(UserFile("savedata/SAV0002/info.txt"), newInfo);
    EXPECT_EQ(UserFile("savedata/SAV0002/icon0.png"), "new picture");
    for (const char* slot : {"SAV0001", "SAV0002", "SAV0003"}) {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_userDir + "/savedata/" +
                                                                    slot),
                                std::filesystem::directory_iterator()),
                  3)
            << slot;
    }
    EXPECT_FALSE(UserFileExists("savefile/last.txt.tmp"));
    EXPECT_FALSE(UserFileExists("savedata/SYSTEM/SAVEDATA.DAT.tmp"));
    EXPECT_NE(log.find("putting"), std::string::npos) << log;
    EXPECT_NE(log.find("removing"), std::string::npos) << log;
}

TEST_F(SaveFiles, ASaveSyncsEachFileAndTheRecordsNameBeforeTheOthersFollow)
{
    WriteFile("data/savefile/icon0.png", "picture");
    const std::string user = std::filesystem::canonical(m_userDir).string();
    const std::string slot = user + "/savedata/SAV0001";
    std::vector<uint8_t> record = GameRecord(1);
    (void)TakeSyncedPaths();
    ASSERT_EQ(SaveToSlot(record, "SAV0001"), kSaveFileDone);
    // The slot's three files written aside, the folders synced once the
    // record has its name, then last.txt and the folders of the renames
    // that follow.
    const std::vector<std::string> first = {
        slot + "/SAVEDATA.DAT.new.tmp", slot + "/info.txt.new.tmp", slot + "/icon0.png.new.tmp",
        // The folders made for the slot, and the record's new name.
        user, user + "/savedata", slot,
        user + "/savefile/last.txt.tmp",
        // The texts' and picture's names, the folder made for last.txt.
        slot, user, user + "/savefile"};
    EXPECT_EQ(TakeSyncedPaths(), first) << "a first save makes its folders";

    ASSERT_EQ(SaveToSlot(record, "SAV0001"), kSaveFileDone);
    const std::vector<std::string> again = {slot + "/SAVEDATA.DAT.new.tmp",
                                            slot + "/info.txt.new.tmp",
                                            slot + "/icon0.png.new.tmp",
                                            slot,
                                            user + "/savefile/last.txt.tmp",
                                            slot,
                                            user + "/savefile"};
    EXPECT_EQ(TakeSyncedPaths(), again) << "each file before its rename, the record first";
}

TEST_F(SaveFiles, NoChosenSlotWritesNothing)
{
    std::vector<uint8_t> record = GameRecord(1);
    m_list.Choose("", 1);
    SaveFileStartSave(0, record.data(), kGameLength, nullptr, kSaveListModeScreen, 1);
    EXPECT_EQ(RunUntilAnswer(), kSaveFileFinished) << "an empty choice";
    m_list.BackOut();
    SaveFileStartSave(0, record.data(), kGameLength, nullptr, kSaveListModeScreen, 1);
    EXPECT_EQ(RunUntilAnswer(), kSaveFileNotFound) << "backed out";
    SaveFileSetList(nullptr);
    SaveFileStartSave(0, record.data(), kGameLength, nullptr, kSaveListModeScreen, 1);
    EXPECT_EQ(RunUntilAnswer(), kSaveFileNotFound) << "no list screen";
    EXPECT_FALSE(UserFileExists("savedata"));
    EXPECT_FALSE(UserFileExists("SAVEDATA.DAT"));
    EXPECT_FALSE(UserFileExists("savefile"));

    std::vector<uint8_t> loaded(kGameLength);
    SaveFileSetList(&m_list);
    m_list.Choose("", 1);
    SaveFileStartLoad(0, loaded.data(), kGameLength, nullptr, kSaveListModeScreen);
    EXPECT_EQ(RunUntilAnswer(), kSaveFileFinished);
    EXPECT_EQ(m_list.opened.back(), 1) << "opened for loading, ordinary slots";
}

TEST_F(SaveFiles, TheOtherOperationsFinishAtOnce)
{
    EXPECT_EQ(SaveFileUpdate(1), kSaveFileBusy) << "nothing pending";
    std::vector<uint8_t> record = GameRecord(1);
    int32_t values[2] = {5, 6};
    SaveFileStartCheckSlot(0, record.data(), kGameLength, &values[0], &values[1], nullptr, nullptr,
                           "SYSTEM");
    EXPECT_EQ(SaveFileUpdate(1), kSaveFileFinished);
    EXPECT_EQ(values[0], 5) << "the outputs are left alone";
    SaveFileStartDelete();
    EXPECT_EQ(SaveFileUpdate(1), kSaveFileFinished);
    EXPECT_EQ(SaveFileUpdate(1), kSaveFileBusy);
}

TEST(SaveFileRoot, EndsInOneSeparator)
{
    SaveFileLayerReset reset;
    for (const auto& [given, root] : {std::pair{"/a/b", "/a/b/"}, std::pair{"/a/b/", "/a/b/"},
                                      std::pair{"C:\\a\\", "C:\\a\\"}, std::pair{"", "/"}}) {
        SaveFileSetRoot(given);
        EXPECT_STREQ(SaveFileGetRoot(), root) << given;
    }
}

TEST(SaveFileReaders, InfoAndLastTexts)
{
    const std::string info =
        WriteInfoText("Title", "Sub", std::string(1100, 'x'), "2026/12/14 18:00");
    stSaveInfo read;
    SaveFileParseInfo(reinterpret_cast<const uint8_t*>(info.data()), info.size(), &read);
    EXPECT_STREQ(read.title, "Title");
    EXPECT_STREQ(read.subTitle, "Sub");
    EXPECT_EQ(std::strlen(read.detail), 1023u);
    EXPECT_STREQ(read.date, "2026/12/14 18:00");

    std::string unterminated(1297, 'y');
    SaveFileParseInfo(reinterpret_cast<const uint8_t*>(unterminated.data()), 1297, &read);
    EXPECT_EQ(std::strlen(read.title), 128u) << "ended by the reader";
    EXPECT_EQ(std::strlen(read.date), 17u);
    SaveFileParseInfo(reinterpret_cast<const uint8_t*>(info.data()), 300, &read);
    EXPECT_STREQ(read.subTitle, "Sub");
    EXPECT_STREQ(read.detail, "") << "a short file gives empty fields";
    EXPECT_STREQ(read.date, "");

    const struct {
        std::string text;
        int ordinary;
        int clear;
        bool clearLast;
    } lasts[] = {
        {WriteLastText(12, 1003, true), 12, 1003, true},
        {"000500000", 5, 0, false},
        {"00a5", 0, 0, false},
        {"", 0, 0, false},
    };
    for (const auto& c : lasts) {
        const stSaveLast last =
            SaveFileParseLast(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
        EXPECT_EQ(last.ordinary, c.ordinary) << c.text;
        EXPECT_EQ(last.clear, c.clear) << c.text;
        EXPECT_EQ(last.clearLast, c.clearLast) << c.text;
    }
}

} // namespace
