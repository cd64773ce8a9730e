/*
 * Checks the fishing notebook from the bytes of its table up to its windows: which fish are
 * listed, which damaged tables are refused and with what log line, and what the record page shows
 * for a fish. Tables are generated, and some are then damaged at fixed offsets before loading. The
 * list joins the table with the catches in the save data, so a test that changes the catches
 * builds the list again. The record page and the table reader are also tested without a notebook,
 * straight from bytes.
 */
#include "game/main/notebook/cfishnote.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/menu/menu_fixture.h"
#include "support/notebook_writers.h"
#include "system/log_capture.h"

namespace {

// Stands for an uncaught fish in the list and also for a spat item not yet obtained on the record
// page.
constexpr char kUnknownFish[] = "\x81\x48\x81\x48\x81\x48\x81\x48\x81\x48";

// All fish share one description; the refusal test relies on its length to find where the last
// text starts.
FishRow Fish(uint16_t number, uint16_t item)
{
    FishRow f;
    f.number = number;
    f.item = item;
    f.description = "A fish.";
    return f;
}

// The started global object in a temp root with a fish table written and
// an empty fishing history; the notebook is built as CGlobal::FishNote
// builds it, without its loop.
class FishNoteTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_g->m_Window.SetDataRoot("./data/");
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
        // The tests count on a history without catches and set the few they need.
        std::memset(m_g->m_SaveData.m_Fish, 0, sizeof(m_g->m_SaveData.m_Fish));
    }
    void TearDown() override
    {
        // The windows belong to the notebook, so the global list lets go of them before the
        // delete.
        if (m_note != nullptr) {
            m_note->Release();
            m_g->RemoveAllWindows();
            delete m_note;
        }
        MenuDrawTest::TearDown();
    }
    std::string Build(const std::string& table)
    {
        m_temp.WriteFile("data/text/t_fish._dt", table);
        // This replaces m_note without freeing a former notebook; a test that builds twice has to
        // release the first one itself.
        m_note = new CFishNote();
        m_note->BuildWindows();
        m_note->SetupWindows();
        m_note->Reset();
        return Capture([&] {
                   m_note->LoadFishTable();
                   m_note->BuildFishList();
               })
            .log;
    }

    CFishNote* m_note = nullptr;
};

TEST_F(FishNoteTest, CaughtFishAreListedAndTheRestUnknownWithoutNumber24)
{
    Build(WriteFishTable({Fish(0, 300), Fish(24, 324), Fish(2, 302), Fish(3, 303)}, {}));
    // The history is indexed by fish number, while m_anFish holds the record's index in the table.
    // Here fish number 2 is also record 2. The catches come after Build, so the list is built
    // again.
    m_g->m_SaveData.m_Fish[2].m_awCount[0] = 1;
    m_g->m_SaveData.m_Fish[24].m_awCount[0] = 5;
    m_note->BuildFishList();
    EXPECT_EQ(m_note->m_nLineCount, 3) << "number 24 is never a line";
    EXPECT_EQ(m_note->m_Left.m_->m_nLineCount, 3);
    EXPECT_EQ(m_note->m_anFish[0], 2) << "fish record 2 is the one caught";
    EXPECT_EQ(m_note->m_adwState[0], 1u);
    for (int i = 1; i < 3; ++i) {
        // Caught fish come first; the lines after them carry -1 instead of a record index.
        EXPECT_EQ(m_note->m_anFish[i], -1);
        EXPECT_STREQ(m_note->m_aszName[i], kUnknownFish);
    }

    std::memset(m_g->m_SaveData.m_Fish, 0, sizeof(m_g->m_SaveData.m_Fish));
    m_note->BuildFishList();
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(m_note->m_aszName[i], kUnknownFish) << "an empty history";
    }
}

TEST_F(FishNoteTest, ATableWhoseOffsetsRunPastTheFileShowsNoFish)
{
    std::string table = WriteFishTable({Fish(0, 300), Fish(1, 301)}, {});
    table[0] = '\xF0'; // the fish records lie far past the end
    const std::string log = Build(table);
    EXPECT_NE(log.find("run past"), std::string::npos) << log;
    EXPECT_EQ(m_note->m_nLineCount, 0);
    EXPECT_TRUE(m_note->Table().IsEmpty());
}

TEST_F(FishNoteTest, EachRefusalOfTheTableIsLoggedWithTheFileAndTheReason)
{
    const std::string good = WriteFishTable({Fish(0, 300), Fish(1, 301)}, {});
    // The last text ends the file, and sizeof counts its ending zero: "A fish." takes 8 bytes, so
    // the text starts 8 before the end.
    const uint16_t secondText = static_cast<uint16_t>(good.size() - sizeof("A fish."));
    std::string farText = good;
    // The header takes 8 bytes and a fish record 60, so fish 1 starts at 68 and its description
    // offset at 70, low byte first. F0 and 7F make 0x7FF0, the 32752 of the expected line.
    farText[8 + 60 + 2] = '\xF0'; // fish 1's description offset past the end
    farText[8 + 60 + 3] = '\x7F';
    std::string numbered = good;
    // Just the low byte is written; the high byte is already 0, since the number was 1.
    numbered[8 + 60] = 45; // fish 1 has number 45: no fishing record keeps it
    struct Case {
        const char* name;
        std::string bytes;
        std::string logged;
    };
    const Case cases[] = {
        {"empty", "", "t_fish._dt"},
        {"short", good.substr(0, 4), "t_fish._dt: 4 bytes hold no header"},
        {"far text", farText,
         "t_fish._dt: fish 1's description offset 32752 lies past the " +
             std::to_string(good.size()) + "-byte file"},
        {"unended text", good.substr(0, good.size() - 1),
         "t_fish._dt: fish 1's description at " + std::to_string(secondText) +
             " does not end inside the file"},
        {"number 45", numbered, "t_fish._dt: fish 1 has number 45, past the 30 fishing records"},
    };
    for (const Case& c : cases) {
        // Build makes a new notebook each time, so the one from the case before is taken down
        // first, in the same order as in TearDown.
        if (m_note != nullptr) {
            m_note->Release();
            m_g->RemoveAllWindows();
            delete m_note;
        }
        const std::string log = Build(c.bytes);
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << "\n" << log;
    }
}

TEST_F(FishNoteTest, FishRecordsWithoutTheirEndingNumberStopAtTheRodsOnceLogged)
{
    // Three fish and no record of number 99: the rod and spot records
    // follow the fish at once.
    const std::string table = WriteFishTable({Fish(0, 300), Fish(1, 301), Fish(2, 302)},
                                             {{7, {}}, {8, {}}}, std::vector<FishRodRow>(2), false);
    // The last argument of the writer leaves out the ending record. Three fish of 60 bytes after
    // the 8-byte header end at 188, where the rod records begin, so the count has to stop there.
    const std::string log = Build(table);
    EXPECT_EQ(m_note->Table().FishCount(), 3) << "rod and spot bytes are no fish";
    EXPECT_EQ(m_note->m_nLineCount, 3) << "no unknown lines for them in the notebook";
    const std::string fault = "t_fish._dt: the fish records run into the rod records at offset " +
                              std::to_string(8 + 3 * 60) + " without the ending number 99";
    ASSERT_NE(log.find(fault), std::string::npos) << log;
    // The first and the last find agree just when the line occurs once.
    EXPECT_EQ(log.find(fault), log.rfind(fault)) << "logged once";
    EXPECT_EQ(Capture([&] { m_note->BuildFishList(); }).log, "") << "reads log nothing";
}

TEST_F(FishNoteTest, TheTableReaderBoundsRecordsTextsAndItems)
{
    const std::string bytes =
        WriteFishTable({Fish(0, 300), Fish(1, 301), Fish(40, 340)}, {{7, {}}, {8, {}}});
    const CFishTable table(reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(table.FishCount(), 3);
    // Items are looked up to a record index: item 301 belongs to record 1.
    EXPECT_EQ(table.FindFishByItem(301), 1);
    EXPECT_EQ(table.FindFishByItem(999), -1) << "not found is -1, not fish 0";
    EXPECT_STREQ(table.GetFishText(2), "A fish.");
    // The second spot was written with town 8.
    EXPECT_EQ(table.SpotTown(1), 8);
    EXPECT_EQ(table.SpotTown(1000), -1) << "a spot past the file";
    EXPECT_EQ(table.GetFish(3), nullptr) << "the ending record is no fish";
}

TEST_F(FishNoteTest, TheRecordPageListsSpotsBaitsAndMergedSpatItems)
{
    FishRow f = Fish(0, 300);
    // Items 500, 990 and 500 again make two lines, 500 and then 990, because the third entry joins
    // the first.
    f.spat[0] = {10, 500, 1};
    f.spat[1] = {20, 990, 1};
    f.spat[2] = {30, 500, 2}; // the same item again joins the first line
    const std::string bytes =
        WriteFishTable({f}, {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}});
    const CFishTable table(reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<int32_t>(bytes.size()));

    CPlayStats once{};
    // One catch, at spot 3. The other entries of m_abLast are 0 and add no line.
    once.m_abLast[0] = 3;
    once.m_awCount[3] = 1;
    once.m_abFlags[0] = 1 << 2; // bait 352
    stFishRecordLines lines = BuildFishRecordLines(table, 0, once);
    EXPECT_STREQ(lines.caught, "  1");
    EXPECT_EQ(lines.spotCount, 1);
    EXPECT_EQ(lines.baitCount, 1);
    ASSERT_EQ(lines.spatCount, 2);
    // m_wBits is 0, so neither item has been obtained and both names stay hidden.
    EXPECT_STREQ(lines.spat[0], kUnknownFish);
    EXPECT_STREQ(lines.spat[1], kUnknownFish);

    CPlayStats many{};
    const uint8_t newest[4] = {5, 4, 2, 1};
    std::memcpy(many.m_abLast, newest, 4);
    for (int spot : {1, 2, 3, 4, 5}) {
        // Four spots with 2 catches and spot 5 with 4 make 12. Spot 3 is missing from the newest
        // four and so gets no line, but its catches still count in the total.
        many.m_awCount[spot] = spot == 5 ? 4 : 2;
    }
    // Entry n is held in bit n + 1: bit 3 is the second 500 and uncovers the merged line, and bit
    // 2 further down is item 990.
    many.m_wBits = 1 << 3; // spat item 2 (the second 500) obtained
    lines = BuildFishRecordLines(table, 0, many);
    EXPECT_STREQ(lines.caught, " 12");
    EXPECT_EQ(lines.spotCount, 4) << "the four newest of five spots";
    ASSERT_EQ(lines.spatCount, 2);
    EXPECT_STRNE(lines.spat[0], kUnknownFish) << "obtained through its second entry";
    EXPECT_STREQ(lines.spat[1], kUnknownFish);
    many.m_wBits = 1 << 2;
    many.m_abLast[3] = 200; // a spot number the table does not hold
    lines = BuildFishRecordLines(table, 0, many);
    EXPECT_STREQ(lines.spat[1], "EarthVyrite");
    EXPECT_EQ(lines.spotCount, 3) << "a spot past the table is left out";
}

TEST_F(FishNoteTest, BrowsingRequestsThePictureOfACaughtFishAndCancelEnds)
{
    Build(WriteFishTable({Fish(0, 300), Fish(1, 301)}, {}));
    m_g->m_SaveData.m_Fish[1].m_awCount[0] = 1;
    m_note->BuildFishList();
    m_g->AddWindow(&m_note->m_Left, 1, 0);
    m_g->AddWindow(&m_note->m_Right, 1, 0);
    m_note->m_Left.Open(1);
    m_note->m_Right.Open(0);
    auto frame = [&](uint32_t raw) {
        m_g->m_Clock.Step();
        // Set after Step, so that the fixed 33 ms is what the notebook sees.
        m_g->m_Clock.m_fStep = 33.0f;
        // Releasing first makes a repeated button a new press.
        m_g->m_Pad.Apply(0, 0, 0);
        if (raw != 0) {
            m_g->m_Pad.Apply(raw, 0, 0);
        }
        Capture([&] { m_note->Update(); });
    };
    for (int i = 0; i < 40 && m_note->m_nState != CFishNote::kBrowse; ++i) {
        frame(0);
    }
    ASSERT_EQ(m_note->m_nState, CFishNote::kBrowse);
    frame(0);
    frame(0);
    // The caught fish heads the list, so the first line shown selects record 1, and its picture is
    // asked for by name.
    EXPECT_EQ(m_note->m_nSelectedFish, 1);
    EXPECT_STREQ(m_note->m_szRequest, "fish01.itp");
    frame(0x4);
    EXPECT_EQ(m_note->m_Left.m_->m_nTab, 1) << "the page-turn button shows the second page";
    // Both windows are drawn with the second page showing; nothing is compared, the drawing just
    // has to run through.
    Open();
    m_note->m_Left.Draw();
    m_note->m_Right.Draw();
    Close();
    // Cancel sets the done flag; without the notebook's own loop the flag is what there is to
    // check.
    frame(0x2);
    EXPECT_EQ(m_note->m_bDone, 1);
}

} // namespace
