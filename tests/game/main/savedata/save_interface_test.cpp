/*
 * Drives game saves, system saves, loads and their error dialogs through the save interface, and
 * checks each by return value, files on disk, captured log and the list screen's record of its
 * openings. A typical test hands a call on m_SaveData to Run, which plays it in a frame while
 * scripted keys answer the reports and questions. The list's answer is scripted as well, so Choose
 * or BackOut comes before the run that opens it. Files live under a temporary user directory,
 * where a test can save, damage or delete one and then load it. The tests towards the end use
 * tables for slot names, error texts and error answers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_interface.h"
#include "game/main/savedata/save_records.h"
#include "support/log_lines.h"
#include "support/save_file_fakes.h"
#include "support/temp_root.h"
#include "system/log_capture.h"

namespace {

// The save interface on the started shell, its files in a TempRoot and its
// list screen a FakeSaveList; keys pressed by a script.
class SaveInterfaceTest : public KeyedShellTest, protected SaveFileLayerReset {
protected:
    // The temporary root is entered before the shell starts and left after the shell is torn down,
    // so the shell lives wholly inside it. If Enter fails, the ASSERT returns at once and the test
    // body is skipped, while TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        KeyedShellTest::SetUp();
        m_g->m_Input.m_keyCodes[kUpSlot] = kUp;
        m_g->m_Input.m_keyCodes[kDecideSlot] = kDecide;
        // The window gets the user directory with a trailing slash, the save layer gets it without
        // one. Both have to name the same directory that UserFileExists looks in.
        m_g->m_Window.SetUserDir((m_temp.m_userDir + "/").c_str());
        SaveFileSetRoot(m_temp.m_userDir.c_str());
        SaveFileSetList(&m_list);
    }
    void TearDown() override
    {
        KeyedShellTest::TearDown();
        m_temp.Leave();
    }

    // Takes a path below the user directory, such as "savefile/last.txt". The same file is
    // "user/savefile/last.txt" for m_temp.ReadFile and WriteFile, which start one level higher.
    bool UserFileExists(const std::string& name) const
    {
        return std::filesystem::exists(m_temp.m_userDir + "/" + name);
    }
    // A missing file counts as 0 bytes, because file_size would throw; the size expectation then
    // fails with a plain number.
    size_t UserFileSize(const std::string& name) const
    {
        return UserFileExists(name) ? std::filesystem::file_size(m_temp.m_userDir + "/" + name)
                                    : 0;
    }

    // Runs `work` in a frame with the scripted keys; its log.
    std::string Run(std::map<int, int> keys, std::function<void(CGlobal&)> work)
    {
        bool timedOut = false;
        // The timeout flag leaves the lambda by reference because only the log is taken from
        // Capture's result. A dialog still waiting for a key the script lacks ends at the limit of
        // 600 and shows up as a timeout.
        const std::string log =
            Capture([&] { timedOut = RunWithKeys(std::move(keys), 600, std::move(work)); }).log;
        // EXPECT and not ASSERT: a fatal assertion needs a function returning void, and the caller
        // gets the log either way.
        EXPECT_FALSE(timedOut) << log;
        return log;
    }

    // In the scripts a question starts on No, so Decide alone answers no and Up followed by Decide
    // answers yes. A script for yes therefore has one key more than a script for no.
    static constexpr int kUpSlot = 2;
    static constexpr int kDecideSlot = 8;
    static constexpr int kUp = 'W';
    static constexpr int kDecide = 'B';

    TempRoot m_temp;
    // Each opening adds two numbers to `opened`, the first being 0 for a save and 1 for a load.
    // Tests that repeat a load or save clear it first and expect twice as many entries as
    // openings.
    FakeSaveList m_list;
};

TEST_F(SaveInterfaceTest, TheFadeRisesInFiveFramesAndTheSaveStartsThirtyLater)
{
    m_list.Choose("SAV0001", 1000);
    // The interface is stepped by hand here instead of through Run, so that the fade can be read
    // after each single frame.
    CSaveInterface run(*m_g, kSaveModeGame, 0, kSlotKindOrdinary);
    std::vector<int> fades;
    int openedAt = 0;
    Capture([&] {
        // The loop ends on the frame in which the list first opens. Its limit of 40 lies a little
        // past the expected frame 35; if the list has not opened by then, openedAt is still 0.
        for (int frame = 1; frame <= 40 && openedAt == 0; ++frame) {
            run.Step(1);
            fades.push_back(run.GetFadeWindow().m_nFade);
            openedAt = m_list.opened.empty() ? 0 : frame;
        }
    });
    // The next check takes begin() + 5, which is valid only with five entries or more, hence the
    // ASSERT.
    ASSERT_GE(fades.size(), 5u);
    // A frame adds 40 up to a ceiling of 176, so the fifth step goes from 160 to 176 and not to
    // 200.
    EXPECT_EQ(std::vector<int>(fades.begin(), fades.begin() + 5),
              (std::vector<int>{40, 80, 120, 160, 176}));
    EXPECT_EQ(openedAt, 5 + 30) << "the list opens 30 frames after the full fade";
    EXPECT_EQ(m_list.opened, (std::vector<int>{0, kSlotKindOrdinary}));

    // Frames that passed together raise the fade together.
    CSaveInterface late(*m_g, kSaveModeGame, 0, kSlotKindOrdinary);
    late.Step(3);
    // Three frames at 40 each give 120 in one step, the value the first interface reached after
    // three steps of one frame.
    EXPECT_EQ(late.GetFadeWindow().m_nFade, 120);
}

TEST_F(SaveInterfaceTest, SystemSaveWritesTheSystemSlotWithoutTheList)
{
    // -99 is not an answer expected anywhere, so a callback that did not run cannot pass for a
    // result of 0.
    int result = -99;
    Run({}, [&](CGlobal& g) { result = g.m_SaveData.SaveSystem(1, 0); });
    // The slot check below also answers 0, so a written save is recognised by its file and by
    // m_SystemSaved, not by the result.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(m_list.opened.empty()) << "no list screen";
    EXPECT_EQ(UserFileSize("savedata/SYSTEM/SAVEDATA.DAT"), 1292u);
    // A game save also leaves an info text, an icon and last.txt; a system save writes its data
    // file alone.
    EXPECT_FALSE(UserFileExists("savedata/SYSTEM/info.txt"));
    EXPECT_FALSE(UserFileExists("savedata/SYSTEM/icon0.png"));
    EXPECT_FALSE(UserFileExists("savefile/last.txt"));
    EXPECT_EQ(m_g->m_SaveData.m_SystemSaved, 1);
    EXPECT_EQ(m_g->m_nModalDepth, 0);
    EXPECT_EQ(m_g->m_SaveData.m_RecordBuffer, nullptr) << "the records are released";

    // A slot check writes nothing and answers 0.
    std::filesystem::remove_all(m_temp.m_userDir + "/savedata");
    // The directory from the save above has just been deleted, so a savedata found after this call
    // could only come from the check itself.
    Run({}, [&](CGlobal& g) { result = g.m_SaveData.CheckSlot(1, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(UserFileExists("savedata"));
}

TEST_F(SaveInterfaceTest, BackingOutOfAGameSaveSavesNothing)
{
    struct Case {
        const char* what;
        bool backOut; // the list answers "closing" instead of an empty choice
    };
    // The two cases differ in how the list ends: with a choice that names no slot, or with no
    // choice. Both have to give the same answer and leave the disk untouched.
    for (const Case& c : {Case{"an empty choice", false}, Case{"a backed-out list", true}}) {
        if (c.backOut) {
            m_list.BackOut();
        } else {
            m_list.Choose("", 3);
        }
        int result = -99;
        Run({}, [&](CGlobal& g) { result = g.m_SaveData.SaveInterface(kSaveModeGame, 0, 1, 1, 0); });
        EXPECT_EQ(result, 0) << c.what;
        // The system save follows only a game save that was made, so backing out leaves this flag
        // at 0 too.
        EXPECT_EQ(m_g->m_SaveData.m_SystemSaved, 0) << c.what;
        EXPECT_FALSE(UserFileExists("savedata")) << c.what;
        EXPECT_FALSE(UserFileExists("savefile/last.txt")) << c.what;
    }
}

TEST_F(SaveInterfaceTest, AGameSaveAnswersTwoOnlyAfterItsSystemSave)
{
    // While failOn is unset the writer lets the writes through and just lists their paths in
    // order, which is how the test sees what was written last.
    FailingSaveWriter writer;
    SaveFileSetWriter(&writer);
    m_list.Choose("SAV0001", 4);
    int result = -99;
    Run({}, [&](CGlobal& g) { result = g.m_SaveData.SaveInterface(kSaveModeGame, 0, 1, 1, 0); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(UserFileSize("savedata/SAV0001/SAVEDATA.DAT"), 155624u);
    EXPECT_EQ(UserFileSize("savedata/SAV0001/info.txt"), 1297u);
    EXPECT_EQ(m_temp.ReadFile("user/savefile/last.txt"), "000100000");
    // The next line calls back(), which is undefined on an empty vector, so the test has to stop
    // here if nothing was written.
    ASSERT_FALSE(writer.written.empty());
    EXPECT_NE(writer.written.back().find("savedata/SYSTEM/SAVEDATA.DAT"), std::string::npos)
        << "the system data is written last";
    EXPECT_EQ(UserFileSize("savedata/SYSTEM/SAVEDATA.DAT"), 1292u);

    // A system save that fails is reported and asked about; giving it up
    // keeps the game save's answer.
    writer.failOn = "SYSTEM/SAVEDATA.DAT";
    // failOn now names a part of the system file's path, so the record of SAV0002 is still written
    // and only the system record after it fails. The list of paths starts afresh for the second
    // save.
    writer.written.clear();
    m_list.Choose("SAV0002", 4);
    // Decide at 70 closes the report, Up at 80 moves the question from No to Yes, and Decide at 84
    // confirms giving up the system save.
    std::string log = Run({{70, kDecide}, {80, kUp}, {84, kDecide}}, [&](CGlobal& g) {
        result = g.m_SaveData.SaveInterface(kSaveModeGame, 0, 1, 1, 0);
    });
    // The game's own record is on disk, so the answer stays 2. That the system data is missing
    // shows only in m_SystemSaved, which is 0 although the save before this one succeeded.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(m_g->m_SaveData.m_SystemSaved, 0);
    EXPECT_TRUE(UserFileExists("savedata/SAV0002/SAVEDATA.DAT"));
    std::string missing;
    // The order matters as well as the presence: the failing step is logged first, then the report
    // is shown, and RestoreVolatile comes after both.
    EXPECT_TRUE(InOrder(log,
                        {"SAVEINTERFACE_STEP_SYSTEMSAVE_WAIT : error -2",
                         "Failed to save the #1CSystem Data#0C.\nFailed to access the File.",
                         "RestoreVolatile"},
                        &missing))
        << missing << "\n"
        << log;
}

// The camp takes the field into capture slot 1 when it opens; a save from
// its system page shows that picture behind the dimming and makes the
// slot's icon from it. No picture is taken while the save runs: one taken
// then would show the camp's own menus.
TEST_F(SaveInterfaceTest, ASaveFromAMenuKeepsThePictureTheMenuTook)
{
    CScreenCapture& capture = m_g->m_Capture;
    ASSERT_EQ(capture.Capture(1, 1, 0, 0, 512, 0), 1);
    // The counter moves on with each capture into slot 1, so an equal value after the save shows
    // that no new picture was taken.
    const int32_t taken = capture.m_anNameCounter[1];
    m_list.Choose("SAV0001", 20);
    Run({}, [&](CGlobal& g) { g.m_SaveData.Save(1, kSlotKindOrdinary, 1, 1); });
    EXPECT_TRUE(UserFileExists("savedata/SAV0001/icon0.png"));
    EXPECT_EQ(capture.m_anNameCounter[1], taken) << "no capture during the save";
    // The interface releases only a picture it took itself; one that was there when it started has
    // to survive the save.
    EXPECT_TRUE(capture.HasTexture(1)) << "the menu's picture stays the menu's";

    // Without a picture the interface takes the screen once, as it starts,
    // and gives it back at the end.
    capture.ReleaseTextures(1);
    m_list.Choose("SAV0002", 20);
    Run({}, [&](CGlobal& g) { g.m_SaveData.Save(1, kSlotKindOrdinary, 1, 1); });
    // The counter runs from 0 to 9 and wraps, so 9 is followed by 0. One step on means one
    // capture: none would leave it at `taken`, a second would put it two steps on.
    EXPECT_EQ(capture.m_anNameCounter[1], (taken + 1) % 10);
    EXPECT_FALSE(capture.HasTexture(1));
}

TEST_F(SaveInterfaceTest, LoadingWithNoSlotsOffersAnEmptyList)
{
    // A slot without a picture is not offered.
    m_temp.WriteFile("user/savedata/SAV0001/SAVEDATA.DAT", "x");
    // SAV0001 now has a data file but no icon0.png. The icon is what decides whether a slot is
    // listed for loading, so the slot stays out although its record exists.
    m_list.Choose("", 3);
    int result = -99;
    Run({}, [&](CGlobal& g) { result = g.m_SaveData.Load(kSlotKindOrdinary | kSlotKindClear, 1); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_list.opened, (std::vector<int>{1, 1})) << "the list opens for loading";
    EXPECT_EQ(SaveFileGetNameCount(), 0) << "the list holds only its terminator";
    EXPECT_EQ(m_g->m_pSD2, nullptr) << "the load buffer is released";
}

TEST_F(SaveInterfaceTest, ASavedGameLoadsWithTheSystemData)
{
    m_list.Choose("SAV0001", 4);
    m_g->m_SaveData.m_Money = 4321;
    Run({}, [&](CGlobal& g) { g.m_SaveData.Save(0, kSlotKindOrdinary, 1, 0); });
    // With the live value back at 0, a 4321 found in the load buffer can only have come from the
    // file.
    m_g->m_SaveData.m_Money = 0;
    m_list.opened.clear();
    m_list.Choose("SAV0001", 4);
    int result = -99;
    Run({}, [&](CGlobal& g) { result = g.m_SaveData.Load(kSlotKindOrdinary, 1); });
    EXPECT_EQ(result, 2);
    // After a successful load the record stays in m_pSD2 for the caller to use. A load that is
    // given up or finds nothing releases the buffer, and m_pSD2 is null again.
    ASSERT_NE(m_g->m_pSD2, nullptr);
    EXPECT_EQ(static_cast<const stGameRecord*>(m_g->m_pSD2)->m_Money, 4321);
    EXPECT_EQ(m_g->m_SaveData.m_SystemLoaded, 1);
    // A save offers 100 names whether the slots exist or not; a load keeps those with an icon,
    // which here is the one just written.
    EXPECT_EQ(SaveFileGetNameCount(), 1) << "only the saved slot is offered";
}

TEST_F(SaveInterfaceTest, AGameThatCannotBeLoadedIsReportedAndAsksWhetherToQuit)
{
    m_list.Choose("SAV0001", 4);
    Run({}, [&](CGlobal& g) { g.m_SaveData.Save(0, kSlotKindOrdinary, 1, 0); });
    std::string damaged = m_temp.ReadFile("user/savedata/SAV0001/SAVEDATA.DAT");
    ASSERT_EQ(damaged.size(), 155624u);
    // Flipping one bit of byte 5000 leaves the size at 155624, so the damage can be noticed only
    // through the check words behind the record.
    damaged[5000] ^= 1;
    m_temp.WriteFile("user/savedata/SAV0001/SAVEDATA.DAT", damaged);
    const std::string report = "Failed to load.\nFailed to access the File.";
    struct Case {
        const char* what;
        std::map<int, int> keys;
        size_t reports; // each one opens the list once
    };
    // In the first script 60 closes the report and 70 and 75 answer yes. In the second, Decide at
    // 70 answers no, the list opens again and hits the same damage, 90 closes the second report,
    // and 100 and 105 answer yes.
    const Case cases[] = {
        {"quit loading: yes", {{60, kDecide}, {70, kUp}, {75, kDecide}}, 1},
        {"quit loading: no, the list again, then yes",
         {{60, kDecide}, {70, kDecide}, {90, kDecide}, {100, kUp}, {105, kDecide}},
         2},
    };
    for (const Case& c : cases) {
        // `opened` keeps growing from run to run, so it is cleared for each case before its
        // entries are counted.
        m_list.opened.clear();
        // One Choose serves both openings of the second case: the list picks SAV0001 again when it
        // reopens.
        m_list.Choose("SAV0001", 4);
        int result = -99;
        const std::string log =
            Run(c.keys, [&](CGlobal& g) { result = g.m_SaveData.Load(kSlotKindOrdinary, 1); });
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(m_g->m_pSD2, nullptr) << c.what << ": the load buffer is released";
        EXPECT_EQ(CountOf(log, report), c.reports) << c.what << "\n" << log;
        // The three logged numbers stand in the order of ShowSaveError's arguments: type 1 for a
        // game load, code -32 for the damaged record, and 1 for asking.
        EXPECT_EQ(CountOf(log, "ErrorMessage1 1 -32 1"), c.reports) << c.what;
        // Two entries per opening: one report gives 2, and going back to the list once gives 4.
        EXPECT_EQ(m_list.opened.size(), 2 * c.reports) << c.what;
        EXPECT_EQ(m_g->m_nModalDepth, 0) << c.what;
    }
}

// A save whose slot cannot be written is reported as a failed load is, and
// the old save stands; a good save comes back without a report.
TEST_F(SaveInterfaceTest, AGameThatCannotBeSavedIsReportedAndKeepsTheOldSave)
{
    m_list.Choose("SAV0001", 4);
    m_g->m_SaveData.m_Money = 1111;
    std::string log = Run({}, [&](CGlobal& g) { g.m_SaveData.Save(0, kSlotKindOrdinary, 1, 0); });
    // A successful save must not open a report, or the counts in the cases below would mean
    // little.
    EXPECT_EQ(CountOf(log, "CGlobal::ShowReport"), 0u) << "a good save reports nothing\n" << log;
    const std::string old = m_temp.ReadFile("user/savedata/SAV0001/SAVEDATA.DAT");
    ASSERT_EQ(old.size(), 155624u);

    FailingSaveWriter writer;
    // Only the slot's data file is refused, so the failure falls on the very file whose old
    // contents must survive.
    writer.failOn = "SAV0001/SAVEDATA.DAT";
    SaveFileSetWriter(&writer);
    // The amount changes from 1111 to 2222, so the refused record differs from the stored one and
    // a partial overwrite would show in the comparison.
    m_g->m_SaveData.m_Money = 2222;
    const std::string report = "Failed to save.\nFailed to access the File.";
    struct Case {
        const char* what;
        std::map<int, int> keys;
        size_t reports; // each one opens the list once
    };
    const Case cases[] = {
        {"quit saving: yes", {{60, kDecide}, {70, kUp}, {75, kDecide}}, 1},
        {"quit saving: no, the list again, then yes",
         {{60, kDecide}, {70, kDecide}, {90, kDecide}, {100, kUp}, {105, kDecide}},
         2},
    };
    for (const Case& c : cases) {
        m_list.opened.clear();
        m_list.Choose("SAV0001", 4);
        int result = -99;
        log = Run(c.keys, [&](CGlobal& g) {
            result = g.m_SaveData.SaveInterface(kSaveModeGame, 0, kSlotKindOrdinary, 1, 0);
        });
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(CountOf(log, report), c.reports) << c.what << "\n" << log;
        // Type 0 is a game save and -2 the code of a failed write, the same code the failing
        // system save logs above.
        EXPECT_EQ(CountOf(log, "ErrorMessage1 0 -2 1"), c.reports) << c.what;
        EXPECT_EQ(m_list.opened.size(), 2 * c.reports) << c.what;
        EXPECT_EQ(m_g->m_nModalDepth, 0) << c.what;
        // The comparison sits inside EXPECT_TRUE so that a mismatch does not print two strings of
        // 155624 bytes each.
        EXPECT_TRUE(m_temp.ReadFile("user/savedata/SAV0001/SAVEDATA.DAT") == old)
            << c.what << ": the old save stands";
    }
}

TEST_F(SaveInterfaceTest, LoadingTheSystemData)
{
    // A system record with its check words, as the system save writes it.
    Run({}, [&](CGlobal& g) { g.m_SaveData.SaveSystem(1, 0); });
    const std::string saved = m_temp.ReadFile("user/savedata/SYSTEM/SAVEDATA.DAT");
    ASSERT_EQ(saved.size(), 1292u);
    struct Case {
        const char* what;
        const char* file; // null: no system data
        std::map<int, int> keys;
        int result;
        int loaded;
        bool reported;
    };
    // Missing and damaged data both answer 0 and leave m_SystemLoaded at 0; only the report tells
    // them apart. Restored data answers 2 and sets the flag.
    const Case cases[] = {
        {"missing: silent", nullptr, {}, 0, 0, false},
        {"saved: restored", saved.c_str(), {}, 2, 1, false},
        {"damaged: reported, then started anyway",
         "short",
         {{30, kDecide}, {36, kUp}, {39, kDecide}},
         0,
         0,
         true},
    };
    for (const Case& c : cases) {
        // The whole slot goes before each case, so the missing case really finds nothing and no
        // file is carried over from the case before.
        std::filesystem::remove_all(m_temp.m_userDir + "/savedata/SYSTEM");
        if (c.file != nullptr) {
            // The pointers are compared on purpose: saved.c_str() marks the case that wants the
            // real record. Building a string from that pointer would stop at the record's first
            // zero byte, so the full `saved` is written instead.
            m_temp.WriteFile("user/savedata/SYSTEM/SAVEDATA.DAT",
                             c.file == saved.c_str() ? saved : std::string(c.file));
        }
        m_g->m_SaveData.m_SystemLoaded = 0;
        int result = -99;
        const std::string log =
            Run(c.keys, [&](CGlobal& g) { result = g.m_SaveData.LoadSystem(0); });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(m_g->m_SaveData.m_SystemLoaded, c.loaded) << c.what;
        EXPECT_EQ(CountOf(log, "CGlobal::ShowReport"), c.reported ? 1u : 0u) << c.what << log;
        EXPECT_TRUE(m_list.opened.empty()) << c.what;
    }
}

TEST_F(SaveInterfaceTest, SlotNamesByRecordTypeAndKinds)
{
    // One letter is no valid PNG, so these files show that the presence of icon0.png is enough for
    // a slot to be listed. SAV0003 has only an info text and must stay out.
    m_temp.WriteFile("user/savedata/SAV0002/icon0.png", "p");
    m_temp.WriteFile("user/savedata/SAV1007/icon0.png", "p");
    m_temp.WriteFile("user/savedata/SAV0003/info.txt", "no picture");
    struct Case {
        int type;
        int kinds;
        int count;
        const char* first;
        const char* last;
    };
    // New-game types list all names of the requested kinds, ordinary ones before clear ones, which
    // makes 100 + 100 = 200 for both. The load type keeps SAV0002 and SAV1007 alone. The system
    // types give the single name SYSTEM, even when kinds is 0.
    const Case cases[] = {
        {kRecordNewGame, kSlotKindOrdinary, 100, "SAV0001", "SAV0100"},
        {kRecordNewGame, kSlotKindClear, 100, "SAV1001", "SAV1100"},
        {kRecordNewGame, kSlotKindOrdinary | kSlotKindClear, 200, "SAV0001", "SAV1100"},
        {kRecordLoadGame, kSlotKindOrdinary, 1, "SAV0002", "SAV0002"},
        {kRecordLoadGame, kSlotKindOrdinary | kSlotKindClear, 2, "SAV0002", "SAV1007"},
        {kRecordNewSystem, kSlotKindOrdinary, 1, "SYSTEM", "SYSTEM"},
        {kRecordLoadSystem, 0, 1, "SYSTEM", "SYSTEM"},
    };
    for (const Case& c : cases) {
        m_g->m_SaveData.MakeSlotNames(c.type, c.kinds);
        const std::string what = "type " + std::to_string(c.type) + ", kinds " +
                                 std::to_string(c.kinds);
        // The count has to be right before the last name is read at count - 1.
        ASSERT_EQ(SaveFileGetNameCount(), c.count) << what;
        EXPECT_STREQ(SaveFileGetName(0), c.first) << what;
        EXPECT_STREQ(SaveFileGetName(c.count - 1), c.last) << what;
    }
}

TEST_F(SaveInterfaceTest, TheSaveTitleNamesChapterPlayTimeAndParty)
{
    std::vector<uint8_t> bytes(sizeof(stGameRecord), 0);
    auto* record = reinterpret_cast<stGameRecord*>(bytes.data());
    // 1080000 seconds are 300 hours, so this is five seconds past it. The title caps the time at
    // 299:59:59.
    record->m_dwPlaySeconds = 1080000 + 5;
    // The entries are character numbers and 255 marks an empty place, so three members appear in
    // the order 8, 9, 3.
    const uint16_t party[] = {8, 9, 3, 255, 255, 255, 255, 255};
    std::memcpy(record->m_Party, party, sizeof(party));
    // Levels are indexed by character number, not by place in the party: member 8 stands first,
    // and its level is in entry 8.
    record->m_PartyParam[8].m_wLevel = 7;
    record->m_PartyParam[9].m_wLevel = 42;
    record->m_PartyParam[3].m_wLevel = 100;
    CSSaveData& save = m_g->m_SaveData;
    Capture([&] { save.MakeSaveTitle(kRecordNewGame, 0, record); });
    ASSERT_NE(save.m_TitleText, nullptr);
    // m_TitleText holds two strings back to back, the subtitle, its zero byte and then the detail.
    // Both pointers lead into that text, so they are used before the next MakeSaveTitle replaces
    // it.
    const char* subTitle = save.m_TitleText;
    const char* detail = subTitle + std::strlen(subTitle) + 1;
    // U+3000 is the full-width space; the place is unnamed without tables.
    const std::string space = "\xE3\x80\x80";
    const std::string name3 = m_g->GetChrName(3) != nullptr ? m_g->GetChrName(3) : "";
    // Names are filled with spaces to 12 bytes, so "Wanderer" gets four. The max keeps a longer
    // name whole, since resize would otherwise cut it.
    auto padded = [](std::string name) {
        name.resize(std::max<size_t>(name.size(), 12), ' ');
        return name;
    };
    // Two members share a line and the third starts a new one. Levels are right-aligned in three
    // places, giving "Lv  7", "Lv 42" and "Lv100".
    EXPECT_EQ(std::string(detail), space + space + "Normal\n" + "PlayTime 299:59:59\n" + space +
                                       padded("Wanderer") + "Lv  7   " + space +
                                       padded("Stranger") + "Lv 42\n" + space + padded(name3) +
                                       "Lv100");
    EXPECT_NE(std::string(subTitle).find("\xEF\xBD\x9E"), std::string::npos)
        << "the chapter title between wave dashes: " << subTitle;

    // The system title is a fixed text, so no record is needed and null is passed.
    Capture([&] { save.MakeSaveTitle(kRecordNewSystem, 0, nullptr); });
    EXPECT_STREQ(save.m_TitleText, "System Data");
    EXPECT_STREQ(save.m_TitleText + std::strlen(save.m_TitleText) + 1, "Varnel System Data.");
    // The titles were made outside a save run, so the release that such a run does at its end is
    // called by hand.
    save.FreeRecords();
}

// A plain TEST without the fixture: the texts depend only on type and code, so no shell, files or
// keys are needed.
TEST(SaveErrorTexts, ByTypeAndCode)
{
    const std::string sys = "#1CSystem Data#0C";
    const std::string unread = "#1CRECORD#0C and#1COPTION#0C data\ncould not be read\n";
    // The question ends in the two raw bytes 0x81 0x40, not in UTF-8, so the comparison is byte
    // for byte.
    const std::string quitSystem = "#1CRECORD#0C information and#1COPTION#0C information will "
                                   "not be stored, but\nquit saving the " +
                                   sys + "?\x81\x40";
    const std::string eraseDamaged = "To save the " + sys +
                                     "\nyou need to erase the damaged data.\nOpen the Save "
                                     "Data erasing screen?";
    struct Case {
        int type;
        int code;
        std::string report;
        std::string erase;
        std::string question;
    };
    // An empty string means that this dialog is not shown. The same code can differ by type: -64
    // is reported for type 4 but silent for type 5. An unlisted code such as -99 keeps the first
    // line of the report and adds no cause.
    const Case cases[] = {
        {0, -2, "Failed to save.\nFailed to access the File.", "", "Quit saving?"},
        {1, -1, "Failed to load.\nCannot find file #1CSave Data#0C", "", "Quit loading?"},
        {1, -99, "Failed to load.", "", "Quit loading?"},
        {2, -32, "Failed to save the " + sys + ".\nFailed to access the File.", eraseDamaged,
         quitSystem},
        {4, -4, "Failed to save the " + sys + ".\n", "Open the Save Data erasing screen?",
         quitSystem},
        {4, -64, "Failed to save the " + sys + ".\nCannot find file " + sys, "", quitSystem},
        {3, -1, "", "", ""},
        {5, -64, "", "", ""},
        {5, -32, "Failed to load the " + sys + ".\nFailed to access the File.", "",
         unread + "Start the game anyway?"},
        {6, -1, "Failed to load the " + sys + ".\nCannot find file " + sys, "",
         unread + "Continue the game anyway?"},
        {7, -2048, "Failed to load the " + sys + ".\nFailed to access the File.", "",
         unread + "Continue the game anyway?"},
        {8, -16, "Failed to access the File.", "", ""},
        {8, -4, "", "", ""},
    };
    for (const Case& c : cases) {
        const stSaveErrorTexts texts = MakeSaveErrorTexts(c.type, c.code);
        const std::string what = "type " + std::to_string(c.type) + ", code " +
                                 std::to_string(c.code);
        EXPECT_EQ(texts.report, c.report) << what;
        EXPECT_EQ(texts.erase, c.erase) << what;
        EXPECT_EQ(texts.question, c.question) << what;
    }
}

TEST_F(SaveInterfaceTest, SaveErrorAnswers)
{
    struct Case {
        const char* what;
        int type;
        int code;
        int ask;
        std::map<int, int> keys;
        int answer;
    };
    // Answer 0 means try again, 1 means go on or give up, and 2 means open the erase screen. The
    // erase question comes before the quit question, so declining it leads to the second one; in
    // the last case 12 declines the first and 24 the second.
    const Case cases[] = {
        {"a missing system data goes on without a word", 3, -1, 1, {}, 1},
        {"nothing to ask goes on", 8, -2, 1, {{6, kDecide}}, 1},
        {"not asked: try again", 0, -2, 0, {{6, kDecide}}, 0},
        {"quit: yes", 0, -2, 1, {{6, kDecide}, {12, kUp}, {15, kDecide}}, 1},
        {"quit: no", 0, -2, 1, {{6, kDecide}, {12, kDecide}}, 0},
        {"the erase screen: yes", 4, -32, 1, {{6, kDecide}, {12, kUp}, {15, kDecide}}, 2},
        {"the erase screen: no, then quit: no",
         2,
         -4,
         1,
         {{6, kDecide}, {12, kDecide}, {24, kDecide}},
         0},
    };
    for (const Case& c : cases) {
        int answer = -99;
        const std::string log =
            Run(c.keys, [&](CGlobal& g) { answer = g.m_SaveData.ShowSaveError(c.type, c.code, c.ask); });
        EXPECT_EQ(answer, c.answer) << c.what << "\n" << log;
        // An empty script also marks the case in which nothing is shown; the cases with keys
        // expect a single report, closed by the Decide at 6.
        EXPECT_EQ(CountOf(log, "CGlobal::ShowReport"), c.keys.empty() ? 0u : 1u) << c.what;
        EXPECT_EQ(m_g->m_nModalDepth, 0) << c.what;
    }
}

} // namespace
