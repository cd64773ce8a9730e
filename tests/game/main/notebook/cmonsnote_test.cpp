#include "game/main/notebook/cmonsnote.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/menu/menu_fixture.h"
#include "game/main/notebook/cmonsdef.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "support/notebook_writers.h"
#include "support/texture_writer.h"
#include "system/log_capture.h"

namespace {

constexpr char kUnknownPlace[] = "\x81\x48\x81\x48\x81\x48\x81\x48";

MonsDataRow DataRow(uint32_t id, const std::string& name)
{
    MonsDataRow row;
    row.id = id;
    row.level = 7;
    row.maxHp = 1000;
    row.status = {30, 1, 0, 40, 50, 60, 70, 0, 0, 0, 0, 90};
    row.name = name;
    row.description = "A monster.";
    return row;
}

// The started global object with the notebook's tables written and an
// empty notebook; the notebook object is built as CGlobal::MonsNote builds
// it, its pages listed and open, and stepped by Update.
class MonsNoteScreens : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_g->m_Window.SetDataRoot("./data/");
        m_g->m_Clock.m_fStep = 33.0f;
        std::memset(m_g->m_abNoteBlock, 0, sizeof(m_g->m_abNoteBlock));
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
        const std::string sheet = WriteItp(1000, MakeTexturePicture(64, 64, 4, false));
        m_temp.WriteFile("data/etc/c_note.itp", sheet);
        m_temp.WriteFile("data/etc/c_note_i.itp", sheet);
    }
    void TearDown() override
    {
        if (m_note != nullptr) {
            m_note->Release();
            m_g->RemoveAllWindows();
            delete m_note;
        }
        FreeMonsNoteTable();
        MenuDrawTest::TearDown();
    }
    void WriteTables(const std::vector<MonsDefRow>& rows, const std::vector<MonsDataRow>& data)
    {
        m_temp.WriteFile("data/text/t_mons._dt", WriteMonsDef(rows));
        m_temp.WriteFile("data/monsnote/monsnote.dt2", WriteMonsNoteData(data));
        LoadMonsNoteTable();
    }
    void Record(int entry, uint32_t id, uint8_t info = 0x01, uint8_t elements = 0)
    {
        MonsNoteEntries()[entry] = {id, 1, elements, info, 0};
    }
    // Builds the notebook and steps it until the places have slid in.
    void OpenNote()
    {
        m_note = new CMonsNote();
        m_note->BuildWindows();
        m_note->SetupWindows();
        m_note->Reset();
        m_g->AddWindow(&m_note->m_Left, 1, 0);
        m_g->AddWindow(&m_note->m_Right, 1, 0);
        m_note->m_Left.Open(1);
        m_note->m_Right.Open(0);
        for (int i = 0; i < 40 && m_note->m_nState != CMonsNote::kPlaces_; ++i) {
            Frame(0);
        }
        ASSERT_EQ(m_note->m_nState, CMonsNote::kPlaces_);
    }
    // Both pages drawn into a frame's list; answers how many draws they made.
    size_t DrawPages()
    {
        Open();
        m_note->m_Left.Draw();
        m_note->m_Right.Draw();
        const size_t draws = Draws().size();
        Close();
        return draws;
    }
    // One logic step with `raw` newly pressed, then the notebook's frame.
    void Frame(uint32_t raw)
    {
        m_g->m_Clock.Step();
        m_g->m_Clock.m_fStep = 33.0f;
        m_g->m_Pad.Apply(0, 0, 0);
        if (raw != 0) {
            m_g->m_Pad.Apply(raw, 0, 0);
        }
        Capture([&] {
            m_note->Update();
            m_note->UpdatePicture(CMonsNote::kPictureBuffer, CMonsNote::kFolder);
        });
    }
    // Frames without input until the state is `state` (at most 60).
    bool RunUntil(int32_t state)
    {
        for (int i = 0; i < 60 && m_note->m_nState != state; ++i) {
            Frame(0);
        }
        return m_note->m_nState == state;
    }
    std::string PlaceName(int n) const { return m_note->m_pPlaceNames[n]; }

    CMonsNote* m_note = nullptr;
};

constexpr uint32_t kRawDecide = 0x8;
constexpr uint32_t kRawCancel = 0x2;
constexpr uint32_t kRawPageTurn = 0x4;

TEST_F(MonsNoteScreens, PlacesFollowTheMonsterListAndUnrecordedOnesAreUnknown)
{
    WriteTables({{0x30000001, 0, 5, 0},
                 {0x30000002, 0, 2, 0},
                 {0x30000003, 0, 5, 1},
                 {0x30000004, 0, 3, 0}},
                {DataRow(0x30000001, "Wolf"), DataRow(0x30000002, "Bat"),
                 DataRow(0x30000003, "Slime"), DataRow(0x30000004, "Crab")});
    Record(0, 0x30000003);
    Record(1, 0x30000004);
    OpenNote();
    ASSERT_EQ(m_note->m_wPlaceCount, 3);
    EXPECT_EQ(m_note->m_awPlace[0], 5) << "its second monster is recorded";
    EXPECT_EQ(m_note->m_awPlace[1], 1002);
    EXPECT_EQ(m_note->m_awPlace[2], 3);
    EXPECT_EQ(PlaceName(1), kUnknownPlace);
    EXPECT_NE(PlaceName(0), kUnknownPlace);
    EXPECT_EQ(m_note->m_Left.m_->m_nLineCount, 3);
}

TEST_F(MonsNoteScreens, WithNothingRecordedEveryPlaceIsUnknownAndOnlyCancelLeaves)
{
    WriteTables({{0x30000001, 0, 1, 0}, {0x30000002, 0, 2, 0}},
                {DataRow(0x30000001, "Wolf"), DataRow(0x30000002, "Bat")});
    OpenNote();
    ASSERT_EQ(m_note->m_wPlaceCount, 2);
    EXPECT_EQ(PlaceName(0), kUnknownPlace);
    EXPECT_EQ(PlaceName(1), kUnknownPlace);
    Frame(kRawDecide);
    EXPECT_EQ(m_note->m_nState, CMonsNote::kPlaces_) << "a place of unrecorded monsters refuses";
    Frame(kRawCancel);
    EXPECT_EQ(m_note->m_nState, CMonsNote::kClose);
}

TEST_F(MonsNoteScreens, APlaceListsItsFirst32RecordedMonstersInSortedOrder)
{
    std::vector<MonsDefRow> rows;
    std::vector<MonsDataRow> data;
    for (uint32_t i = 0; i < 40; ++i) {
        const uint32_t id = 0x30000100 + i;
        // Order keys fall, so the sort turns the list round.
        rows.push_back({id, 0, 1, static_cast<uint8_t>(100 - i)});
        data.push_back(DataRow(id, "M" + std::to_string(i)));
        Record(static_cast<int>(i), id);
    }
    rows.push_back({0x30000200, 1, 1, 0}); // kind bit 0: after the others
    data.push_back(DataRow(0x30000200, "Last"));
    Record(40, 0x30000200);
    WriteTables(rows, data);
    OpenNote();
    Frame(kRawDecide);
    ASSERT_TRUE(RunUntil(CMonsNote::kMonsters));
    ASSERT_EQ(m_note->m_wListCount, 32);
    EXPECT_STREQ(m_note->MonsterOnLine(0)->data.name, "M39");
    EXPECT_STREQ(m_note->MonsterOnLine(31)->data.name, "M8");
    EXPECT_EQ(m_note->m_Left.m_->m_nLineCount, 32);
    EXPECT_STREQ(m_note->m_szRequest, "mn00127.itp") << "the first listed monster's picture";
}

TEST_F(MonsNoteScreens, ThePageButtonTurnsTheSheetAndCancelGoesBackToThePlaces)
{
    WriteTables(
        {{0x30000001, 0, 1, 0}, {0x30000011, 0, 2, 0}, {0x30000012, 0, 2, 1}},
        {DataRow(0x30000001, "Wolf"), DataRow(0x30000011, "Bat"), DataRow(0x30000012, "Slime")});
    Record(0, 0x30000001);
    Record(1, 0x30000011);
    Record(2, 0x30000012);
    OpenNote();
    Frame(kPadDown); // down: the second place
    ASSERT_EQ(m_note->SelectedLine(), 1);
    Frame(kRawDecide);
    ASSERT_TRUE(RunUntil(CMonsNote::kMonsters));
    EXPECT_EQ(m_note->m_wSelectedPlace, 2);
    EXPECT_EQ(m_note->m_wListCount, 2);
    EXPECT_EQ(m_note->m_Left.m_->m_nTab, 0);
    EXPECT_GT(DrawPages(), 10u);
    Frame(kRawPageTurn);
    EXPECT_EQ(m_note->m_Left.m_->m_nTab, 1) << "- 2/2 -";
    Frame(kRawPageTurn);
    EXPECT_EQ(m_note->m_Left.m_->m_nTab, 0) << "- 1/2 -";
    EXPECT_EQ(m_note->SelectedLine(), 0) << "the list cursor stays";
    Frame(kPadDown);
    Frame(0);
    Frame(0);
    EXPECT_STREQ(m_note->m_szRequest, "mn00012.itp") << "the picture follows the cursor";
    EXPECT_GT(DrawPages(), 10u) << "the second page";
    Frame(kRawCancel);
    ASSERT_TRUE(RunUntil(CMonsNote::kPlaces_));
    EXPECT_GT(DrawPages(), 10u) << "the places and the battle record";
    EXPECT_EQ(m_note->m_Left.m_->m_nLineCount, 2);
    EXPECT_EQ(m_note->SelectedLine(), 1) << "the earlier place cursor";
}

TEST_F(MonsNoteScreens, ValuesAreRawOnNormalAndRevisedOnTheOtherDifficulties)
{
    WriteTables({{0x30000001, 0, 1, 0}}, {DataRow(0x30000001, "Wolf")});
    OpenNote();
    for (auto& rates : m_g->m_BtRev.m_aawDifficulty) {
        for (uint16_t& rate : rates) {
            rate = 100;
        }
    }
    const stMonsIndex& wolf = m_note->m_pIndex[0];
    struct Case {
        uint8_t difficulty;
        uint32_t hp;
        int32_t str;
    };
    // Levels 0, -4, -9, 6: 100 %, 120 %, 145 %, 70 %.
    const Case cases[] = {{0, 1000, 40}, {1, 1200, 48}, {2, 1450, 58}, {3, 700, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = c.difficulty;
        EXPECT_EQ(m_note->GetMaxHP(wolf), c.hp);
        EXPECT_EQ(m_note->GetStatus(wolf, 3), c.str);
        EXPECT_EQ(m_note->GetStatus(wolf, 1), 1) << "index 1 is never revised";
    }
    m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = 9;
    EXPECT_EQ(m_note->GetMaxHP(wolf), 1000u) << "an unknown difficulty counts as Normal";
}

TEST_F(MonsNoteScreens, AMonsterWithoutDataShowsNoValues)
{
    std::string data = WriteMonsNoteData({DataRow(0x30000001, "Wolf")});
    data.resize(data.size() - 6);
    m_temp.WriteFile("data/text/t_mons._dt", WriteMonsDef({{0x30000001, 0, 1, 0}}));
    m_temp.WriteFile("data/monsnote/monsnote.dt2", data);
    LoadMonsNoteTable();
    Record(0, 0x30000001, 0x7F);
    m_note = new CMonsNote();
    m_note->BuildWindows();
    m_note->SetupWindows();
    m_note->Reset();
    const std::string log = Capture([&] { m_note->Prepare(); }).log;
    EXPECT_NE(log.find("runs past the end"), std::string::npos) << log;
    EXPECT_FALSE(m_note->m_pIndex[0].data.IsValid());
    EXPECT_EQ(m_note->GetMaxHP(m_note->m_pIndex[0]), 0u);
    EXPECT_EQ(m_note->m_wPlaceCount, 1) << "the monster is still listed";
}

} // namespace
