/*
 * Drives the title's extra mode with scripted key presses and checks what it says, shows, sells
 * and saves. ExtraModeTest puts a bare title on the started shell. Run then calls RunExtraMode
 * while a script looks at the listed windows and answers each call with a key code, or 0 for no
 * key. Tests pick their path beforehand by writing cursors, bought bits and purses into the global
 * state, and read the outcome from that state, the recorders or the system save. Many scripts keep
 * progress in captured variables, because the same windows take input again on the way out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/extra/cexvisualmenu.h"
#include "game/main/extra/cpointchangemenu.h"
#include "game/main/menu/cyr6selectmenu.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "game/main/record/crecordmenu.h"
#include "game/main/savedata/save_file.h"
#include "game/main/title/ceventselectwindow.h"
#include "game/main/title/cextramenu.h"
#include "game/main/title/ctitlemenu.h"
#include "game/main/title/title_services.h"
#include "host/system/crt_rand.h"
#include "support/cclm_builder.h"
#include "support/ex_table_writer.h"
#include "support/key_script_driver.h"
#include "support/record_table_writer.h"
#include "support/recording_extra_observer.h"
#include "support/recording_minigame.h"
#include "support/save_file_fakes.h"
#include "support/temp_root.h"
#include "support/texture_writer.h"
#include "system/csafefile.h"
#include "system/log_capture.h"

namespace {

// The slots index m_Input.m_keyCodes and the letters are the codes stored there by SetUp. Scripts
// return the letters, so a binding changed in one place must be changed in both.
constexpr int kUpSlot = 2;
constexpr int kDecideSlot = 8;
constexpr int kCancelSlot = 9;
constexpr int kUp = 'W';
constexpr int kDownSlot = 7;
constexpr int kDown = 'X';
constexpr int kDecide = 'B';
constexpr int kCancel = 'S';

// The title's sound effects, recorded while a SoundRecorder lives.
std::vector<int>* s_pSounds = nullptr;
int NoLoad(CGlobal&)
{
    return 0;
}
// Sounds that arrive while no recorder lives are dropped, since the services hold a plain function
// pointer and can reach the list only through s_pSounds.
void RecordSound(CGlobal&, int sound)
{
    if (s_pSounds != nullptr) {
        s_pSounds->push_back(sound);
    }
}
const TitleServices kRecordingServices = {&NoLoad, &RecordSound, nullptr};
// Installs the recording services for its own lifetime. Only one may live at a time, because the
// destructor resets both globals to null instead of restoring what was there before.
struct SoundRecorder {
    SoundRecorder()
    {
        s_pSounds = &m_sounds;
        SetTitleServices(&kRecordingServices);
    }
    ~SoundRecorder()
    {
        SetTitleServices(nullptr);
        s_pSounds = nullptr;
    }
    // A copy would share the globals with the original, and whichever died first would switch off
    // recording for the other, so copying is ruled out.
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;
    std::vector<int> m_sounds;
};

// The extra mode run from a title block on the started shell, its system
// save written into a TempRoot, keys pressed by a driver.
class ExtraModeTest : public KeyedShellTest, protected SaveFileLayerReset {
protected:
    // The temporary root is entered first because the data root is relative and the later steps
    // use its user directory. The key codes go in after the base set-up, which provides m_g.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        KeyedShellTest::SetUp();
        m_g->m_Input.m_keyCodes[kUpSlot] = kUp;
        m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
        m_g->m_Input.m_keyCodes[kDecideSlot] = kDecide;
        m_g->m_Input.m_keyCodes[kCancelSlot] = kCancel;
        m_g->m_Window.SetDataRoot("./data/");
        // The window takes the user directory with a trailing slash, the save layer without one.
        m_g->m_Window.SetUserDir((m_temp.m_userDir + "/").c_str());
        SaveFileSetRoot(m_temp.m_userDir.c_str());
        m_g->m_ExtraState.Init();
        m_title = std::make_unique<CTitleMenu>();
        // The title is only constructed, so these two fields get their values by hand.
        m_title->m_nMenuTex = -1;
        m_title->m_pPackExtra = nullptr;
    }
    // Undoes the set-up from the inside out: windows go while the shell still stands, the borrowed
    // record table is dropped before the shell goes, and the temporary root is left last.
    void TearDown() override
    {
        m_g->RemoveAllWindows();
        m_g->m_pTRecord = nullptr;
        m_g->m_nTRecordBytes = 0;
        KeyedShellTest::TearDown();
        m_temp.Leave();
    }

    // Runs the extra mode to its end with keys from `pick`; its answer.
    int Run(std::function<int(CGlobal&)> pick)
    {
        // The driver is a local listed as a window, so it has to be removed below before this
        // method returns, or the list would keep a dangling pointer.
        KeyScriptDriver driver(m_input, std::move(pick), 3000);
        m_g->AddWindow(&driver, 0, 0);
        // Starts at -1 so that an answer never written differs from both real ones, 0 for leaving
        // and 1 for an accepted event.
        int chosen = -1;
        m_log = Capture([&] {
                    RunInFrame([&](CGlobal& g) {
                        m_title->RunExtraMode(&chosen);
                        g.m_Window.m_quit = 0;
                    });
                }).log;
        m_g->RemoveWindow(&driver);
        EXPECT_FALSE(driver.m_timedOut) << m_log;
        return chosen;
    }
    // The bytes of the system save; none when it was not written.
    std::vector<uint8_t> SystemSave() const
    {
        // A file that cannot be opened gives end of input on the first read, so the vector comes
        // back empty and the callers' size check reports it.
        std::ifstream file(m_temp.m_userDir + "/savedata/SYSTEM/SAVEDATA.DAT", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Puts the lowest byte first: 64 00 00 00 in hex reads as 100. There is no bounds check, so at
    // + 3 must lie inside the vector; callers assert the 1,292-byte size before reading.
    static uint32_t ReadLE32(const std::vector<uint8_t>& bytes, size_t at)
    {
        return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     bytes[at + 3] << 24);
    }
    // Cancels the extra menu as soon as it takes input.
    static int CancelAtOnce(CGlobal& g) { return TakesInput(Listed<CExtraMenu>(g)) ? kCancel : 0; }

    // Unlocked records worth `points` in all (255 at most each).
    void UnlockRecordsWorth(int points)
    {
        // Rounds up to whole rows of 255. For 450 points, (450 + 254) / 255 gives 2 rows, which
        // the loop fills with 255 and 195; 0 points give no rows.
        std::vector<RecordRow> rows(static_cast<size_t>((points + 254) / 255));
        for (RecordRow& row : rows) {
            row.points = static_cast<uint8_t>(points < 255 ? points : 255);
            points -= row.points;
        }
        // The global state gets a bare pointer into this string, so it is kept in a member that
        // outlives the helper. Assigning it again would invalidate the pointer.
        m_records = WriteRecordTable(rows);
        m_g->m_pTRecord = m_records.data();
        m_g->m_nTRecordBytes = static_cast<int32_t>(m_records.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            // A failed assertion leaves only this helper, not the test that called it.
            ASSERT_EQ(m_g->UnlockRecord(static_cast<int>(r), 0, 0), 1);
        }
    }
    bool Said(const std::string& text) const
    {
        return std::find(m_speech.begin(), m_speech.end(), text) != m_speech.end();
    }
    // The picture file in the viewer's portrait slot; empty when none.
    std::string ViewerPicture() const
    {
        const CPortrait* p = m_g->m_Portrait.Find(kViewerSlot);
        return p != nullptr ? std::string(p->m_szPath) : std::string();
    }
    // Picks the point exchange's keys: the extra menu's row 1, the list's
    // saved row, Yes; leaves once something new is bought.
    int BuyOnce(CGlobal& g, uint32_t before)
    {
        if (auto* yesNo = Listed<CYr6SelectMenu>(g); TakesInput(yesNo)) {
            // Index 1 is the other answer, so the cursor is moved up first and the decision falls
            // on index 0.
            return yesNo->GetCursorIndex() == 1 ? kUp : kDecide;
        }
        const bool bought = g.m_dwExtraBought != before;
        auto* list = Listed<CPointChangeMenu>(g);
        if (TakesInput(list)) {
            return bought ? kCancel : kDecide;
        }
        // A list that is present but not yet taking input must not let a key through to the extra
        // menu.
        if (list == nullptr && TakesInput(Listed<CExtraMenu>(g))) {
            return bought ? kCancel : kDecide;
        }
        return 0;
    }

    static constexpr uint8_t kViewerSlot = 2;
    TempRoot m_temp;
    std::unique_ptr<CTitleMenu> m_title;
    std::string m_log;
    // Backs m_pTRecord for the tests that call UnlockRecordsWorth.
    std::string m_records;
    // Said searches this copy, so a test must fill it from its observer after Run.
    std::vector<std::string> m_speech;
};

TEST_F(ExtraModeTest, GreetingAndFarewellFollowTheVisitsAndTheMedalPurseStaysApart)
{
    RecordingExtraObserver observer;
    m_g->m_dwExtraBought = 0x2;
    m_g->m_nExtraMedals = 70;
    m_g->m_SaveData.m_Medals = 5;
    int seenMedals = -1;
    const int chosen = Run([&](CGlobal& g) {
        // The script is called many times. The -1 mark lets this block run only once, so the win
        // is added a single time: 70 + 30 = 100, the figure expected later in memory and in the
        // save.
        if (seenMedals < 0 && Listed<CExtraMenu>(g) != nullptr) {
            seenMedals = g.m_SaveData.m_Medals;
            g.m_SaveData.m_Medals += 30; // won inside
        }
        return CancelAtOnce(g);
    });
    EXPECT_EQ(chosen, 0);
    // Only the first and last speeches are compared, as others may be spoken between them. The
    // size check keeps front and back from touching an empty list.
    ASSERT_GE(observer.m_speech.size(), 2u);
    EXPECT_EQ(observer.m_speech.front(), "It's the Extra Mooode! \x02");
    EXPECT_EQ(observer.m_speech.back(), "Bye-bye! \x02");
    EXPECT_EQ(observer.m_voices, (std::vector<int32_t>{2010, 2022}));
    EXPECT_EQ(seenMedals, 70) << "the extra purse is in play";
    EXPECT_EQ(m_g->m_nExtraMedals, 100);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 0);
    EXPECT_EQ(m_g->m_ExtraState.m_nVisits, 1);
    // The system record keeps the bought extras at 1,232 and the purse at 1,240.
    const std::vector<uint8_t> saved = SystemSave();
    ASSERT_EQ(saved.size(), 1292u) << m_log;
    EXPECT_EQ(ReadLE32(saved, 1232), 0x2u);
    EXPECT_EQ(ReadLE32(saved, 1240), 100u);

    // The same observer serves both runs, so it is emptied to make front() the second greeting.
    // The visit count is left at 1, which is what brings the other pair of lines.
    observer.m_speech.clear();
    observer.m_voices.clear();
    EXPECT_EQ(Run(&CancelAtOnce), 0);
    ASSERT_GE(observer.m_speech.size(), 2u);
    EXPECT_EQ(observer.m_speech.front(), "Eheheh. you've come agaaain. \x02");
    EXPECT_EQ(observer.m_speech.back(), "Come agaaain! \x02");
    EXPECT_EQ(observer.m_voices, (std::vector<int32_t>{2011, 2021}));
    EXPECT_EQ(m_g->m_WindowList.m_apWindowList[0], nullptr) << "every window is taken down";
}

TEST_F(ExtraModeTest, AcceptingTheEventSkipsTheFarewellAndAnswersChosen)
{
    RecordingExtraObserver observer;
    // Row r from 2 upwards needs bought bit r - 2, so row 5, where the cursor is put, needs bit 3.
    m_g->m_dwExtraBought = 1u << 3;
    m_g->m_ExtraState.m_nMainCursor = 5;
    const int chosen = Run([](CGlobal& g) {
        auto* question = Listed<CEventSelectWindow>(g);
        if (TakesInput(question)) {
            return question->GetCursorIndex() == 1 ? kUp : kDecide;
        }
        // The extra menu gets a key only while no question is listed, so a question still opening
        // is not answered with a stray decide.
        if (question == nullptr && TakesInput(Listed<CExtraMenu>(g))) {
            return kDecide;
        }
        return 0;
    });
    EXPECT_EQ(chosen, 1);
    EXPECT_NE(std::find(observer.m_voices.begin(), observer.m_voices.end(), 2005),
              observer.m_voices.end())
        << "the question was asked";
    // These are the farewell voices of a later and of a first visit; both are excluded so that the
    // result does not hang on the visit count.
    for (int32_t farewell : {2021, 2022}) {
        EXPECT_EQ(std::find(observer.m_voices.begin(), observer.m_voices.end(), farewell),
                  observer.m_voices.end());
    }
    EXPECT_EQ(m_g->m_ExtraState.m_nVisits, 1);
}

TEST_F(ExtraModeTest, RecordsRowBrowsesUntilCancelledAndKeepsItsCursor)
{
    RecordingExtraObserver observer;
    // The table is local to the test, so it must outlive Run, and the pointer to it is cleared
    // right after, before the string is destroyed. TearDown would come too late for that.
    std::string table = WriteRecordTable(std::vector<RecordRow>(20));
    m_g->m_pTRecord = table.data();
    m_g->m_nTRecordBytes = static_cast<int32_t>(table.size());
    int recordsOpened = 0;
    const int chosen = Run([&](CGlobal& g) {
        auto* records = Listed<CRecordMenu>(g);
        if (TakesInput(records)) {
            // Index 0 marks the untouched cursor. Down is pressed until it has moved, then the
            // menu is cancelled, so the saved cursor must differ from where it started.
            if (records->GetCursorIndex() == 0) {
                recordsOpened = 1;
                return kDown;
            }
            return kCancel;
        }
        auto* menu = Listed<CExtraMenu>(g);
        if (records == nullptr && TakesInput(menu)) {
            return recordsOpened ? kCancel : kDecide;
        }
        return 0;
    });
    m_g->m_pTRecord = nullptr;
    m_g->m_nTRecordBytes = 0;
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(recordsOpened, 1);
    EXPECT_NE(
        std::find(observer.m_speech.begin(), observer.m_speech.end(), "Check achievemeeents~\x02"),
        observer.m_speech.end());
    // One step down from index 0 lands on 8, a position the 20 records reach.
    EXPECT_EQ(m_g->m_ExtraState.m_anCursor[0], 8) << "the records cursor moved a row down";
    EXPECT_EQ(m_g->m_ExtraState.m_nMainCursor, 0);
}

TEST_F(ExtraModeTest, RowsOfExtrasNotBoughtShowTheirDisabledStripAndCannotBeChosen)
{
    struct Case {
        uint32_t bought;
        std::vector<bool> enabled;
    };
    // Rows 0 and 1 are open whatever was bought; bit b opens row b + 2. So 0x5, bits 0 and 2,
    // opens rows 2 and 4, and 0x1F opens all five.
    const Case cases[] = {
        {0u, {true, true, false, false, false, false, false}},
        {0x1Fu, {true, true, true, true, true, true, true}},
        {0x5u, {true, true, true, false, true, false, false}},
    };
    for (const Case& c : cases) {
        m_g->m_dwExtraBought = c.bought;
        CExtraMenu menu;
        menu.Setup(-1, 0);
        ASSERT_NE(menu.m_, nullptr);
        for (int i = 0; i < CExtraMenu::kRows; ++i) {
            const bool on = c.enabled[static_cast<size_t>(i)];
            EXPECT_EQ(menu.IsItemDisabled(i), !on) << "bought " << c.bought << " row " << i;
            // Both strips share a row's height in a 512-wide texture and differ only in u, 218
            // against 318. Row 2, for example, starts at v = (344 + 48) / 512.
            EXPECT_FLOAT_EQ(menu.m_aSprite[i].m_u0, (on ? 218.0f : 318.0f) / 512.0f);
            EXPECT_FLOAT_EQ(menu.m_aSprite[i].m_v0, (344.0f + 24.0f * i) / 512.0f);
        }
        m_g->RemoveAllWindows();
        menu.Destroy();
    }
}

TEST_F(ExtraModeTest, LivelyPoseSwapsPosesOneAndThreeBetweenTheTwoSlots)
{
    RecordingExtraObserver observer;
    CExtraState& es = m_g->m_ExtraState;
    es.m_nPose = 1;
    // Each pass starts from the state the last one left, so the poses must run 3, 1, 3, 1, 3, 1.
    // Several fixed seeds show that the swap holds whatever the random generator gives, and keep a
    // failure repeatable.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        CrtSrand(seed);
        const int before = es.m_nPose;
        const int slot = es.m_nMascotSlot;
        es.SetMascotPose(*m_g, -2);
        EXPECT_EQ(es.m_nPose, before == 1 ? 3 : 1) << "seed " << seed;
        EXPECT_EQ(es.m_nPrevPose, before);
        // Any slot other than 3 is expected to lead to 3, so the slot held before the first call
        // does not matter.
        EXPECT_EQ(es.m_nMascotSlot, slot == 3 ? 4 : 3);
        ASSERT_FALSE(observer.m_portraits.empty());
        EXPECT_EQ(observer.m_portraits.back(),
                  std::make_pair(static_cast<int>(es.m_nMascotSlot),
                                 std::string(es.m_nPose == 3 ? "ex_pim03" : "ex_pim01")));
    }
}

TEST_F(ExtraModeTest, SpeechWindowIsPlacedByColumnsOrByKind)
{
    struct Case {
        int columns;
        int kind;
        int x;
        int width;
        bool heldOnScreen; // so wide that the window keeps its right edge on the screen
    };
    // A column count of -1 leaves the width to the kind: kind 0 gives 27 and kind 2 gives 31, both
    // at x 120. With a count given, position and width follow from it.
    const Case cases[] = {
        {5, 0, 204, 12, false},  {30, 0, 106, 47, true},  {12, 4, 92, 26, false},
        {-1, 0, 120, 27, false}, {-1, 2, 120, 31, false},
    };
    constexpr int kScreenWidth = 480;
    CExtraState& es = m_g->m_ExtraState;
    for (const Case& c : cases) {
        // A leftover flag would swallow the speech, and the window checks below would then look at
        // an earlier one.
        es.m_bSkipSay = 0;
        es.Say(*m_g, "Hello\x02", 4, c.kind, 0, c.columns);
        const CMessageWindow& window = m_g->m_MainMessage;
        ASSERT_NE(window.m_, nullptr);
        const CWindowWork& w = *window.m_;
        // The exact x is not pinned for a held window; it may only move left of the nominal 106,
        // and its right edge must stay within 480.
        if (c.heldOnScreen) {
            EXPECT_LE(w.m_nX, c.x);
            EXPECT_LE(w.m_nX + w.m_nOuterWidth, kScreenWidth);
        } else {
            EXPECT_EQ(w.m_nX, c.x) << "columns " << c.columns << " kind " << c.kind;
        }
        EXPECT_EQ(w.m_nColumns, c.width) << "columns " << c.columns << " kind " << c.kind;
        EXPECT_EQ(window.GetWork()->m_dwInterval, 10u);
    }
    // Created after the loop, so its empty speech list speaks for the skipped line alone.
    RecordingExtraObserver observer;
    es.m_bSkipSay = 1;
    es.Say(*m_g, "Skipped\x02", 4, 0, 0, -1);
    EXPECT_TRUE(observer.m_speech.empty());
    EXPECT_EQ(es.m_bSkipSay, 0) << "only the next speech is skipped";
}

TEST_F(ExtraModeTest, BuyingVisualWithFourHundredFiftyPointsLeavesOneHundredFifty)
{
    RecordingExtraObserver observer;
    // Gives records of 255 and 195 points; the price of 300 then leaves 150.
    UnlockRecordsWorth(450);
    m_g->m_ExtraState.m_nMainCursor = 1;
    m_g->m_ExtraState.m_anCursor[1] = 1; // VISUAL, 300 points
    EXPECT_EQ(Run([&](CGlobal& g) { return BuyOnce(g, 0); }), 0);
    m_speech = observer.m_speech;
    // Bit 1 of the mask, the same 0x2 that is read back from the save below.
    EXPECT_EQ(m_g->m_dwExtraBought, CPointChangeMenu::ExtraBit(1));
    EXPECT_EQ(m_g->GetRecordPointsLeft(), 150);
    EXPECT_TRUE(Said("I've unlocked it! \x02"));
    EXPECT_FALSE(Said("All features unlocked!!\nCongratulations! \x02"));
    const std::vector<uint8_t> saved = SystemSave();
    ASSERT_EQ(saved.size(), 1292u) << m_log;
    EXPECT_EQ(ReadLE32(saved, 1232), 0x2u);
}

TEST_F(ExtraModeTest, TheLastPurchaseShowsTheBigMascotAndTheCongratulation)
{
    RecordingExtraObserver observer;
    int total = 0;
    // Unlocks exactly the price of all extras together. Those already marked as bought count as
    // spent, so what remains pays for extra 5 alone and the balance ends at 0.
    for (int e = 0; e < CPointChangeMenu::kExtras; ++e) {
        total += CGlobal::GetExtraCost(e);
    }
    UnlockRecordsWorth(total);
    const uint32_t before = CPointChangeMenu::kAllBought & ~CPointChangeMenu::ExtraBit(5);
    m_g->m_dwExtraBought = before;
    m_g->m_ExtraState.m_nMainCursor = 1;
    m_g->m_ExtraState.m_anCursor[1] = 5;
    EXPECT_EQ(Run([&](CGlobal& g) { return BuyOnce(g, before); }), 0);
    m_speech = observer.m_speech;
    EXPECT_EQ(m_g->m_dwExtraBought, CPointChangeMenu::kAllBought);
    EXPECT_EQ(m_g->GetRecordPointsLeft(), 0);
    EXPECT_TRUE(Said("All features unlocked!!\nCongratulations! \x02"));
    EXPECT_FALSE(Said("I've unlocked it! \x02"));
    EXPECT_NE(std::find(observer.m_portraits.begin(), observer.m_portraits.end(),
                        std::make_pair(6, std::string("ex_pim03"))),
              observer.m_portraits.end())
        << "the big mascot";
    EXPECT_NE(std::find(observer.m_voices.begin(), observer.m_voices.end(), 2025),
              observer.m_voices.end());
}

TEST_F(ExtraModeTest, CharacterViewerCyclesVersionsOfABaseAndOnlySoundsForALoneBase)
{
    // Rows 2 and 3 name row 0 as parent, which makes them versions of extra/ca; extra/cb has none.
    // The list should therefore show two items for four rows.
    std::vector<ExCharRow> rows(4);
    rows[0].name = "extra/ca";
    rows[1].name = "extra/cb";
    rows[2].name = "extra/ca1";
    rows[2].parent = 0;
    rows[3].name = "extra/ca2";
    rows[3].parent = 0;
    m_temp.WriteFile("data/text/t_exchr._dt", WriteExCharTable(rows));
    for (const ExCharRow& row : rows) {
        m_temp.WriteFile("data/" + row.name + ".itp",
                         WriteItp(1000, MakeTexturePicture(64, 64, 2, false)));
    }
    m_g->m_dwExtraBought = 0x1F;
    m_g->m_ExtraState.m_nMainCursor = 2;

    struct Viewed {
        std::vector<std::string> pictures; // each change of the viewer's picture
        std::vector<int> headerModes;
        std::vector<int> sounds; // while the viewer was up
        // Stays at -1 when the list never took input, so a run that missed it cannot pass for an
        // empty list.
        int items = -1;
        int thumbnails = 0; // loaded ones
    };
    // Views the list's item `item`: decides until `pictures` pictures were
    // shown (0: until the first decide sound), then cancels the viewer, the
    // list and the extra menu.
    auto view = [&](int item, size_t pictures) {
        m_g->m_ExtraState.m_anCursor[2] = item;
        // Lives inside the lambda, so each view records from scratch, and its list is copied into
        // the result before it is destroyed.
        SoundRecorder sounds;
        Viewed seen;
        bool viewed = false;
        Run([&](CGlobal& g) {
            auto* list = Listed<CExCharMenu>(g);
            const int mode = g.m_ExtraState.m_nHeaderMode;
            // A nonzero header mode is taken as the sign that the viewer is up; it is tested
            // before the list, so keys go to the viewer first.
            if (mode != 0) {
                viewed = true;
                // The script sees the same mode and picture on many calls, so a value is stored
                // only when it differs from the last one. That is why the fourth picture, equal to
                // the first, still counts.
                if (seen.headerModes.empty() || seen.headerModes.back() != mode) {
                    seen.headerModes.push_back(mode);
                }
                const std::string picture = ViewerPicture();
                if (!picture.empty() &&
                    (seen.pictures.empty() || seen.pictures.back() != picture)) {
                    seen.pictures.push_back(picture);
                }
                // For a lone base the picture never changes, so a count of pictures could not tell
                // when to stop; the first sound 0 does so instead.
                const bool soundDone =
                    pictures == 0 && std::find(sounds.m_sounds.begin(), sounds.m_sounds.end(), 0) !=
                                         sounds.m_sounds.end();
                if (soundDone || (pictures != 0 && seen.pictures.size() >= pictures)) {
                    return kCancel;
                }
                return kDecide;
            }
            if (TakesInput(list)) {
                seen.items = list->m_->m_nLineCount;
                seen.thumbnails = static_cast<int>(
                    std::count_if(std::begin(list->m_anThumb), std::end(list->m_anThumb),
                                  [](int16_t slot) { return slot >= 0; }));
                if (viewed) {
                    return kCancel;
                }
                // Forgets the sounds made on the way to the list, so that the counts checked later
                // begin with the key that opens the item.
                sounds.m_sounds.clear();
                return kDecide;
            }
            if (list == nullptr && TakesInput(Listed<CExtraMenu>(g))) {
                return viewed ? kCancel : kDecide;
            }
            return 0;
        });
        seen.sounds = sounds.m_sounds;
        return seen;
    };

    const Viewed a = view(0, 4);
    EXPECT_EQ(a.items, 2) << "two bases, each keeping its cell" << m_log;
    EXPECT_EQ(a.thumbnails, 0) << "no thumbnail was written";
    EXPECT_EQ(a.headerModes, (std::vector<int>{2})) << "both captions";
    ASSERT_EQ(a.pictures.size(), 4u) << m_log;
    EXPECT_NE(a.pictures[0].find("extra/ca.itp"), std::string::npos) << a.pictures[0];
    EXPECT_NE(a.pictures[1].find("extra/ca1.itp"), std::string::npos) << a.pictures[1];
    EXPECT_NE(a.pictures[2].find("extra/ca2.itp"), std::string::npos) << a.pictures[2];
    EXPECT_EQ(a.pictures[3], a.pictures[0]);
    // Four pictures mean three changes, yet two sounds are expected, because the first key is
    // silent.
    EXPECT_EQ(std::count(a.sounds.begin(), a.sounds.end(), 0), 2)
        << "the decide sound from the second key on";

    const Viewed b = view(1, 0);
    EXPECT_EQ(b.headerModes, (std::vector<int>{1}));
    ASSERT_EQ(b.pictures.size(), 1u) << "the picture stays";
    EXPECT_NE(b.pictures[0].find("extra/cb.itp"), std::string::npos) << b.pictures[0];
    EXPECT_EQ(std::count(b.sounds.begin(), b.sounds.end(), 0), 1);
}

TEST_F(ExtraModeTest, FirstMinigameInputWithAnEmptyPurseGivesOneHundredMedalsAfterAWait)
{
    // Row 6 needs bit 4, which 0x1F includes.
    m_g->m_dwExtraBought = 0x1F;
    m_g->m_ExtraState.m_nMainCursor = 6;
    m_g->m_nExtraMedals = 0;
    int listFrame = -1;
    int giftFrame = -1;
    int frame = 0;
    Run([&](CGlobal& g) {
        ++frame;
        auto* list = Listed<CExMiniGameMenu>(g);
        if (list != nullptr && listFrame < 0) {
            listFrame = frame;
        }
        // Inside the mode the ordinary medal count holds the extra purse, so the gift shows up
        // here first and reaches m_nExtraMedals only after leaving.
        if (g.m_SaveData.m_Medals == 100 && giftFrame < 0) {
            giftFrame = frame;
        }
        if (TakesInput(list)) {
            // Withholds every key until the gift has come, as cancelling earlier would end the run
            // before the wait is over.
            return giftFrame >= 0 ? kCancel : 0;
        }
        if (list == nullptr && TakesInput(Listed<CExtraMenu>(g))) {
            return listFrame >= 0 ? kCancel : kDecide;
        }
        return 0;
    });
    ASSERT_GE(listFrame, 0) << m_log;
    ASSERT_GE(giftFrame, 0) << m_log;
    // 1,350 ms of 33-34 ms frames before the purse fills.
    EXPECT_GE(giftFrame - listFrame, 1350 / 34);
    EXPECT_EQ(m_g->m_nExtraMedals, 100) << "kept in the extra purse";
}

} // namespace

namespace {

TEST_F(ExtraModeTest, MinigameEntryZeroStartsTheSlotMachineAndTheTitlePackReturnsToSlotTwo)
{
    // Declared before the binding, which holds a pointer to it, so that it is destroyed after it.
    RecordingMiniGameScript script;
    script.updatesBeforeEnd = 1;
    RecordingMiniGameBinding binding(42, &script);
    // The minigame's frames step the field's characters, linked by the game
    // state's start-up.
    m_g->m_AfterImage.Init(m_g);
    m_temp.WriteFile("data/cclm/system/systitle.bcc", CCLmBuilder().Raw("t.txt", "t").Build());
    m_g->m_pPackTitle = CSafeFile::LoadCCLm("./data/cclm/system/systitle.bcc", 0, "titleCCLM");
    ASSERT_NE(m_g->m_pPackTitle, nullptr);
    // Puts the title pack in slot 2 beforehand, the state the mode has to bring back after the
    // game.
    CSafeFile::SetCCLm(m_g->m_pPackTitle, 2);
    m_g->m_dwExtraBought = 0x1F;
    m_g->m_ExtraState.m_nMainCursor = 6;
    // A filled purse keeps the gift for an empty one, and its wait, out of this run.
    m_g->m_nExtraMedals = 100;
    int slotTwoAfterGame = -1;
    Run([&](CGlobal& g) {
        // Samples slot 2 once, on the first call where the game has given its result and the
        // screen is closed; an earlier look could catch the slot before the title pack is back.
        if (slotTwoAfterGame < 0 && script.Count("result") != 0 && g.m_bScreenOpen == 0) {
            slotTwoAfterGame = CSafeFile::GetCCLmCount(2) > 0 ? 1 : 0;
        }
        auto* list = Listed<CExMiniGameMenu>(g);
        if (TakesInput(list)) {
            // The recorded result is the progress mark: decide starts the game once, and
            // afterwards both menus are cancelled.
            return script.Count("result") != 0 ? kCancel : kDecide;
        }
        if (list == nullptr && TakesInput(Listed<CExtraMenu>(g))) {
            return script.Count("result") != 0 ? kCancel : kDecide;
        }
        return 0;
    });
    ASSERT_NE(script.First("init"), nullptr) << m_log;
    EXPECT_EQ(script.First("init")->param, 0);
    EXPECT_EQ(script.Count("result"), 1u);
    EXPECT_EQ(slotTwoAfterGame, 1) << "the title pack is registered in slot 2 again";
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    // The slot is emptied before the pack is deleted, so that it never refers to a freed pack, and
    // the global pointer is cleared for the same reason.
    CSafeFile::SetCCLm(nullptr, 2);
    CSafeFile::DeleteCCLm(m_g->m_pPackTitle);
    m_g->m_pPackTitle = nullptr;
}

} // namespace
