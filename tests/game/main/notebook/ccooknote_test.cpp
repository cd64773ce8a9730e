/*
 * Steps the cooking notebook by hand through its states, from the recipe list through quantity,
 * choice of cook and cooking to the results, and checks the list, the stock of items and the log
 * on the way. The fixture loads a generated recipe table, replaces the random draw with a scripted
 * one and feeds one pad word per frame, so each outcome is known beforehand. Learnt flags and held
 * items are read when the recipe list is built, so a test that changes them afterwards builds the
 * list again. Timers count down between states, and the tests wait for them before deciding or
 * cancelling. The last test checks the screen positions alone, without a notebook.
 */
#include "game/main/notebook/ccooknote.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/notebook/cook_notes.h"
#include "support/cclm_builder.h"
#include "support/item_rules_fixture.h"
#include "support/item_table_writers.h"
#include "support/record_table_writer.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

using Shares = CookTableWriter::Shares;

// The name the list shows for a recipe that has not been learnt.
constexpr char kUnknown[] = "\x81\x48\x81\x48\x81\x48\x81\x48\x81\x48";
constexpr uint16_t kDish = 51; // big win 50, surprise 52
constexpr uint16_t kMeat = 40;
constexpr uint16_t kHerb = 41;
constexpr uint32_t kRawDecide = 0x8;
constexpr uint32_t kRawCancel = 0x2;
constexpr uint32_t kRawUp = 0x1000;
constexpr uint32_t kRawDown = 0x800;

// The scripted draws and the place of the next one. A test that sets new draws also sets g_next
// back to 0, or reading would go on from the old place.
std::vector<int> g_draws;
size_t g_next = 0;
int FixedDraw()
{
    // Past the end of the script the draw is 0, so a forgotten value gives the lowest draw instead
    // of reading outside the vector.
    return g_next < g_draws.size() ? g_draws[g_next++] : 0;
}

// Items, the party 0-3 and the item tables of the item rules, with a
// cooking table loaded in their place and the notebook built as
// CGlobal::CookNote builds it, without its loop; frames are stepped by hand
// at 33 ms.
class CookNoteTest : public ItemRulesTest {
protected:
    // The global object gets a raw pointer into m_records, so that string must stay unchanged
    // until TearDown clears the pointer. The draw function is a static shared by all notebooks;
    // the old one is kept so that it can be put back.
    void SetUp() override
    {
        ItemRulesTest::SetUp();
        m_g->m_Window.m_quit = 0;
        m_g->m_Window.SetDataRoot("./data/");
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
        m_records = WriteRecordTable(std::vector<RecordRow>(10, RecordRow{0, 10, 1, 0, "R", "r"}));
        m_g->m_pTRecord = m_records.data();
        m_g->m_nTRecordBytes = static_cast<int32_t>(m_records.size());
        m_savedRand = CCookNote::s_pfnRand;
        CCookNote::s_pfnRand = &FixedDraw;
    }
    void TearDown() override
    {
        CCookNote::s_pfnRand = m_savedRand;
        // A test that did not call Build has no notebook. Otherwise the windows are taken out of
        // the global list before the delete, because that list was given the addresses of two
        // windows that live inside the notebook.
        if (m_note != nullptr) {
            m_note->ReleaseCookPack();
            m_note->Release();
            m_g->RemoveAllWindows();
            delete m_note;
        }
        m_g->m_pTRecord = nullptr;
        m_g->m_nTRecordBytes = 0;
        ItemRulesTest::TearDown();
    }
    // Loads `table` as "t_cook" and builds the notebook.
    std::string Build(const std::string& table)
    {
        // The table is loaded before the notebook exists, since BuildRecipeList works from it.
        // Flags and items set before this call are already reflected in the list; later ones need
        // another BuildRecipeList.
        m_folder.WriteFile("data/text/t_cook._dt", table);
        return Capture([&] {
                   EXPECT_TRUE(m_proc->LoadTable(kCookTable, "./data/text/t_cook._dt"));
                   m_note = new CCookNote();
                   m_note->BuildWindows();
                   m_note->SetupWindows();
                   m_note->Reset();
                   m_note->BuildRecipeList();
                   m_g->AddWindow(&m_note->m_Left, 1, 0);
                   m_g->AddWindow(&m_note->m_Right, 1, 0);
                   m_note->m_Left.Open(1);
                   m_note->m_Right.Open(0);
                   m_note->UpdatePicture(0, nullptr);
               })
            .log;
    }
    // One frame with the raw pad word `raw` pressed; answers its log.
    std::string Frame(uint32_t raw = 0)
    {
        m_g->m_Clock.m_fStep = 33.0f;
        // The empty word first releases whatever the last frame held, so the same button in two
        // frames running counts as two presses. Three frames of kRawUp therefore raise the
        // quantity by three.
        m_g->m_Pad.Apply(0, 0, 0);
        if (raw != 0) {
            m_g->m_Pad.Apply(raw, 0, 0);
        }
        return Capture([&] {
                   m_g->UpdateAllWindows();
                   m_note->Update();
                   m_note->UpdatePicture(CCookNote::kPictureBuffer, CCookNote::kFolder);
                   m_note->ASynckLoadCookPack();
               })
            .log;
    }
    // Frames until the state is `state`; answers their log.
    std::string RunTo(int32_t state, int limit = 200)
    {
        std::string log;
        // With the state already reached no frame runs and the log is empty. The limit of 200
        // frames, 6.6 seconds at 33 ms, ends a wait for a state that does not come, and the check
        // below then reports it.
        for (int i = 0; i < limit && m_note->m_nState != state; ++i) {
            log += Frame();
        }
        EXPECT_EQ(m_note->m_nState, state);
        return log;
    }
    // Browses to the first entry, decides it and answers the log.
    std::string DecideFirst()
    {
        std::string log = RunTo(CCookNote::kBrowse);
        log += Frame(); // the first entry is shown
        log += RunTo(CCookNote::kBrowse);
        // Waits until the timer has run below 0 before the press; 20 frames of 33 ms cover up to
        // 660 ms. The same wait stands before the other decides and cancels of this file.
        for (int i = 0; i < 20 && m_note->m_nTimer >= 0; ++i) {
            log += Frame();
        }
        log += Frame(kRawDecide);
        return log;
    }
    // A stew (recipe id 10, table index 0) of two meat and one herb a
    // portion; characters 0-3 cook it at levels 0-3.
    static std::string StewTable(Shares shares = {10, 60, 20})
    {
        // The shares split the draws in order: 0-9 big win, 10-69 the dish itself, 70-89 failure
        // and the rest surprise. Every chef gets the same shares three times, so the choice of
        // cook does not change the odds.
        CookTableWriter w;
        w.Add(CookTableWriter::Recipe(10, kDish, {{kMeat, 2}, {kHerb, 1}}, {0, 1, 2, 0}), "");
        w.Failures({42, 43, 44, 53});
        for (int c = 0; c < 4; ++c) {
            w.Chef(c, {shares, shares, shares});
        }
        return w.Bytes();
    }

    std::string m_records;
    CCookNote* m_note = nullptr;
    CookRandFn m_savedRand = nullptr;
};

TEST_F(CookNoteTest, TheListSortsRecipesAndMarksWhatCannotBeCooked)
{
    // The last argument orders the list: the two recipes with 0 come first, then 1, then 2.
    // Between the two with 0, id 13 stands before id 400 although it comes later in the table.
    // m_anRecipe holds table indexes, hence 4, 3, 2, 0.
    CookTableWriter w;
    w.Add(CookTableWriter::Recipe(10, kDish, {{kMeat, 2}}, {}, 2), "");
    w.Add(CookTableWriter::Recipe(11, 0, {}), "");          // no dish: not listed
    w.Add(CookTableWriter::Recipe(12, 43, {}, {}, 1), "");  // no ingredients
    w.Add(CookTableWriter::Recipe(400, 41, {}, {}, 0), ""); // past the note flags
    w.Add(CookTableWriter::Recipe(13, 44, {}, {}, 0), "");  // not learnt
    // Ids 10 and 12 are learnt. Id 12 needs nothing and is cookable at once, while id 10 lacks its
    // two meat and is short.
    m_save->SetNoteFlag(10);
    m_save->SetNoteFlag(12);
    const std::string log = Build(w.Bytes());
    EXPECT_NE(log.find("recipe id 400 is past the 320 note flags"), std::string::npos) << log;
    ASSERT_EQ(m_note->m_nLineCount, 4);
    EXPECT_EQ(m_note->m_Left.m_->m_nLineCount, 4);
    const int32_t order[] = {4, 3, 2, 0};
    const uint32_t states[] = {CCookNote::kUnknown, CCookNote::kUnknown, CCookNote::kCookable,
                               CCookNote::kShort};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_note->m_anRecipe[i], order[i]) << i;
        EXPECT_EQ(m_note->m_adwState[i], states[i]) << i;
    }
    EXPECT_STREQ(m_note->m_aszName[0], kUnknown);
    EXPECT_EQ(m_note->m_abEnable[0], 0);
    EXPECT_EQ(m_note->m_abEnable[2], 1);

    // The state is worked out while the list is built, so each change of stock is followed by a
    // rebuild before it is checked.
    m_proc->AddItem(kMeat, 2);
    m_note->BuildRecipeList();
    EXPECT_EQ(m_note->m_adwState[3], CCookNote::kCookable) << "enough meat now";
    m_proc->AddItem(kDish, 99);
    m_note->BuildRecipeList();
    EXPECT_EQ(m_note->m_adwState[3], CCookNote::kFull) << "99 held wins over the ingredients";
}

TEST_F(CookNoteTest, AnUnlearntRecipeAnswersDecideWithTheMessage)
{
    Build(StewTable());
    // No note flag was set, so the single recipe of the table is unknown; deciding it opens a
    // message and leaves nothing selected.
    const std::string log = DecideFirst();
    EXPECT_EQ(m_note->m_adwState[0], CCookNote::kUnknown);
    EXPECT_NE(log.find("#5CYou don't have a recipe."), std::string::npos) << log;
    EXPECT_EQ(m_note->m_nState, CCookNote::kMessage);
    EXPECT_EQ(m_note->m_nSelected, -1);
    for (int i = 0; i < 20 && m_note->m_nTimer >= 0; ++i) {
        Frame();
    }
    Frame(kRawDecide);
    EXPECT_EQ(m_note->m_nState, CCookNote::kBrowse) << "the message closes";
}

TEST_F(CookNoteTest, TheQuantityStopsWhereTheDishWouldPass99)
{
    Build(StewTable());
    m_save->SetNoteFlag(10);
    // 18 meat at two a portion make 9 portions and 20 herbs make 20, so the ingredients allow 9.
    // With 95 dishes held only 4 more fit under 99, and the smaller number is the limit.
    m_proc->AddItem(kMeat, 18);
    m_proc->AddItem(kHerb, 20);
    m_proc->AddItem(kDish, 95);
    m_note->BuildRecipeList();
    DecideFirst();
    RunTo(CCookNote::kQuantity);
    EXPECT_EQ(m_note->m_nMaxCount, 4) << "9 portions of ingredients, 4 places left";
    // The count starts at 1, reaches 4 with the third press and must stay there for the other
    // three.
    for (int i = 0; i < 6; ++i) {
        Frame(kRawUp);
    }
    EXPECT_EQ(m_note->m_nCount, 4);
    Frame(kRawDown);
    EXPECT_EQ(m_note->m_nCount, 3);
    for (int i = 0; i < 20 && m_note->m_nTimer >= 0; ++i) {
        Frame();
    }
    Frame(kRawCancel);
    EXPECT_EQ(m_note->m_nState, CCookNote::kBrowse) << "cancel goes back to the list";
}

TEST_F(CookNoteTest, CookingTakesTheIngredientsAndAddsEachOutcome)
{
    Build(StewTable());
    m_save->SetNoteFlag(10);
    m_proc->AddItem(kMeat, 10);
    m_proc->AddItem(kHerb, 10);
    m_note->BuildRecipeList();
    std::string log = DecideFirst();
    log += RunTo(CCookNote::kQuantity);
    Frame(kRawUp);
    Frame(kRawUp);
    Frame(kRawUp);
    ASSERT_EQ(m_note->m_nCount, 4);
    for (int i = 0; i < 20 && m_note->m_nTimer >= 0; ++i) {
        Frame();
    }
    Frame(kRawDecide);
    log += RunTo(CCookNote::kCookChoice);
    EXPECT_EQ(m_note->m_nCookCount, 4);
    // Up goes from cook 0 to 1; the first down returns to 0 and the second wraps round to 3, the
    // last of the four.
    Frame(kRawUp);
    EXPECT_EQ(m_note->m_nChosenCook, 1) << "up moves to the next cook";
    Frame(kRawDown);
    Frame(kRawDown);
    EXPECT_EQ(m_note->m_nChosenCook, 3) << "before the first comes the last";
    for (int i = 0; i < 20 && m_note->m_nTimer >= 0; ++i) {
        Frame();
    }
    EXPECT_EQ(m_proc->GetItemNum(kMeat, 0), 10) << "nothing leaves before the decide";
    // Four portions use five draws. 0 is a big win, 50 the dish and 80 a failure, which takes the
    // next draw, 1, to pick its failure dish; 95 is a surprise.
    g_draws = {0, 50, 80, 1, 95};
    g_next = 0;
    Frame(kRawDecide);
    // Four portions take 8 of the 10 meat and 4 of the 10 herbs in the very frame of the decide;
    // the dishes made are checked once the state is kDarken.
    EXPECT_EQ(m_proc->GetItemNum(kMeat, 0), 2) << "two a portion";
    EXPECT_EQ(m_proc->GetItemNum(kHerb, 0), 6);
    log += RunTo(CCookNote::kDarken);
    EXPECT_EQ(m_proc->GetItemNum(50, 0), 1);
    EXPECT_EQ(m_proc->GetItemNum(kDish, 0), 1);
    EXPECT_EQ(m_proc->GetItemNum(42, 0), 1) << "the first failure dish";
    EXPECT_EQ(m_proc->GetItemNum(52, 0), 1);

    std::vector<int> shown;
    // Decide is pressed just while a result is on show, and the other frames run without input.
    // The newest result is the one before m_nResultsShown, and each decide moves on, so every
    // outcome is noted once.
    for (int i = 0; i < 400 && m_note->m_nState != CCookNote::kBrighten; ++i) {
        if (m_note->m_nState == CCookNote::kResultShown) {
            shown.push_back(m_note->m_Result[m_note->m_nResultsShown - 1].m_nOutcome);
            Frame(kRawDecide);
        } else {
            log += Frame();
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(m_note->m_nResultsShown, 4);
    // The argument is the recipe's index in the table, not its id 10.
    EXPECT_NE(m_save->TestNoteFlag(cook_notes::BigWinMade(0)), 0);
    EXPECT_NE(m_save->TestNoteFlag(cook_notes::SurpriseMade(0)), 0);
    EXPECT_NE(m_g->IsRecordUnlocked(8), 0) << "one big-win dish made, threshold 1";
    EXPECT_NE(m_g->IsRecordUnlocked(9), 0);
    RunTo(CCookNote::kBrowse);

    // Each line names the pack held before and the one asked for, so together they fix the order:
    // none to 01, 01 to 02, 02 to 03.
    for (const char* pack :
         {"[][cooking/acook01.ccc]", "[cooking/acook01.ccc][cooking/acook02.ccc]",
          "[cooking/acook02.ccc][cooking/acook03.ccc]"}) {
        EXPECT_NE(log.find(std::string("InitCookPack ") + pack), std::string::npos) << pack;
    }
}

TEST_F(CookNoteTest, WithoutACookInThePartyNothingIsCooked)
{
    Build(StewTable());
    m_save->SetNoteFlag(10);
    m_proc->AddItem(kMeat, 10);
    m_proc->AddItem(kHerb, 10);
    for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
        // Neither 7 nor 255 is among characters 0-3, the ones the table gives cooking shares, so
        // no member of this party can cook.
        m_save->m_Party[i] = i == 0 ? 7 : 255;
    }
    m_note->BuildRecipeList();
    DecideFirst();
    RunTo(CCookNote::kQuantity);
    for (int i = 0; i < 20 && m_note->m_nTimer >= 0; ++i) {
        Frame();
    }
    const std::string log = Frame(kRawDecide);
    EXPECT_EQ(m_note->m_nCookCount, 0);
    EXPECT_EQ(m_note->m_nState, CCookNote::kQuantity) << "no cook choice";
    EXPECT_NE(log.find("no cook in the party"), std::string::npos) << log;
    EXPECT_EQ(m_proc->GetItemNum(kMeat, 0), 10);
}

TEST_F(CookNoteTest, TheSpecialCookUsesItsPacksAndThePoolRegistersThem)
{
    // The pool is started and the four packs exist as files, so that the loads really complete.
    // There is no acook03 on purpose: the special cook takes acook04 in its place.
    m_g->m_FilePool.Init();
    for (const char* name : {"acook00", "acook01", "acook02", "acook04"}) {
        m_folder.WriteFile(std::string("data/cooking/") + name + ".ccc",
                           CCLmBuilder().Raw("cookch00.itp", "x").Build());
    }
    Build(StewTable());
    m_save->SetNoteFlag(10);
    // Exactly one portion, so the quantity stays at 1 and a single draw decides the outcome.
    m_proc->AddItem(kMeat, 2);
    m_proc->AddItem(kHerb, 1);
    m_note->m_bSpecialCook = 1;
    m_note->BuildRecipeList();
    auto poll = [&] {
        std::string log;
        // The load finishes in real time and not with the stepped clock, so this sleeps a
        // millisecond between polls, up to 2000 times.
        for (int i = 0; i < 2000 && !m_note->ASynckLoadCookPack(); ++i) {
            log += Capture([&] { SleepMicro(1000); }).log;
        }
        return log;
    };
    std::string log = Frame();
    log += Capture([&] { poll(); }).log;
    EXPECT_NE(m_note->m_pPack, nullptr) << "acook00 is registered";
    log += DecideFirst();
    log += RunTo(CCookNote::kQuantity);
    log += Capture([&] { poll(); }).log;
    for (int i = 0; i < 20 && m_note->m_nTimer >= 0; ++i) {
        Frame();
    }
    Frame(kRawDecide);
    log += RunTo(CCookNote::kCookChoice);
    log += Capture([&] { poll(); }).log;
    for (int i = 0; i < 20 && m_note->m_nTimer >= 0; ++i) {
        Frame();
    }
    // 50 falls in the dish's own share, 10-69.
    g_draws = {50};
    g_next = 0;
    Frame(kRawDecide);
    log += RunTo(CCookNote::kDarken);
    log += Capture([&] { poll(); }).log;
    size_t at = 0;
    for (const char* pack : {"acook00", "acook01", "acook02", "acook04"}) {
        const std::string line = std::string("ASynckLoadCookPack( ./data/cooking/") + pack;
        // Each search starts where the last one ended, so the four loads must appear in this
        // order.
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(log.find("acook03"), std::string::npos);
    EXPECT_NE(log.find("ReleaseCookPack1( cooking/acook00.ccc )"), std::string::npos)
        << "a switch unregisters the pack before";
    EXPECT_EQ(m_proc->GetItemNum(kDish, 0), 1);
}

// The cooking scene's frame advances whenever the timer, counting down the
// 2,000 ms set when the cooking was decided, stands at a multiple of 40:
// with steps of 33, 33 and 34 ms that is every sixth step.
TEST_F(CookNoteTest, TheSceneAnimatesEverySixthStep)
{
    Build(StewTable());
    m_note->m_nState = CCookNote::kScene;
    m_note->m_nTimer = 2000;
    m_note->m_nFrame = 0;
    const float steps[] = {33.0f, 33.0f, 34.0f};
    std::vector<int> advancedAt;
    int32_t frame = 0;
    for (int step = 1; step <= 60; ++step) {
        // The step is set here and not through Frame, which fixes it at 33 ms. Three steps make
        // 100 ms, so the timer stands at 1900 after step 3, no multiple of 40, and at 1800, which
        // is 45 times 40, after step 6. Step 60 brings it to 0, which counts as well.
        m_g->m_Clock.m_fStep = steps[(step - 1) % 3];
        Capture([&] { m_note->Update(); });
        if (m_note->m_nFrame != frame) {
            advancedAt.push_back(step);
            frame = m_note->m_nFrame;
        }
    }
    EXPECT_EQ(advancedAt, (std::vector<int>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
    EXPECT_EQ(m_note->m_nFrame, 2) << "ten advances through frames 0-3";

    // Showing the results, the frame advances by the same rule but stays
    // once it is back at 0.
    struct Case {
        int32_t timer;
        int32_t frame;
        int32_t after;
    };
    // -40 is a multiple of 40 and -33 is not. From frame 3 the advance wraps to 0, and a frame
    // already at 0 stays although the timer would allow it.
    for (const Case& c : {Case{-40, 1, 2}, Case{-40, 3, 0}, Case{-40, 0, 0}, Case{-33, 1, 1}}) {
        m_note->m_nState = CCookNote::kNextResult;
        m_note->m_nTimer = c.timer;
        m_note->m_nFrame = c.frame;
        Capture([&] { m_note->Update(); });
        EXPECT_EQ(m_note->m_nFrame, c.after) << "timer " << c.timer << ", frame " << c.frame;
    }
}

TEST(CookScreen, PortraitsAndResultWindowsStandWhereTheCountPutsThem)
{
    struct Portraits {
        int cooks;
        std::vector<int32_t> x;
    };
    for (const Portraits& c : {Portraits{1, {176}}, Portraits{2, {120, 240}},
                               Portraits{3, {64, 184, 304}}, Portraits{4, {0, 120, 240, 360}}}) {
        for (int i = 0; i < c.cooks; ++i) {
            // Portraits stand 120 apart, 40 to the left of the row position. The first place is
            // not a plain centring: it moves left by 56, 56 and then 64 as cooks are added, so the
            // four rows are written out.
            EXPECT_EQ(CCookNote::CookRowX(c.cooks) - 40 + 120 * i, c.x[static_cast<size_t>(i)])
                << c.cooks << " cooks, place " << i;
        }
    }
    // Four windows stand 48 apart from 40; a single one stands at 112, the middle between 40 and
    // 184.
    const int32_t four[] = {40, 88, 136, 184};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(CCookResultWnd::PlaceY(n, 4), four[n]);
    }
    EXPECT_EQ(CCookResultWnd::PlaceY(0, 1), 112);
}

} // namespace
