#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/play_through_fixture.h"
#include "support/camp_key_script.h"
#include "support/sample_records.h"

namespace {

class PlayRecordsTest : public GlPlayThrough {};

// What the records page shows for the cell under its cursor.
struct Cell {
    int32_t record = -1;
    std::string title;
    std::string help;
};

// The first monster's battle won, the camp's records page (System, twice up
// to Records): the cursor walks the first row, where the battles' records
// stand, and the first cell of the next. An earned record shows its name
// and description, a locked one "?" for both, and the point window counts
// the earned ones: "First Victory", "Double Down" and "Level Up" among
// them, while "Seasoned" (three won battles) stays locked and hidden.
TEST_F(PlayRecordsTest, TheRecordsPageShowsTheEarnedRecordsAndHidesTheRest)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WalkIntoMonster()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WinBattle([] {})) << play.m_failure << LogTail();

    constexpr int kOpen = 130;
    constexpr int kFirstLook = 175;
    constexpr int kLookEvery = 10;
    constexpr int kRowCells = 8;
    std::map<int, int> keys = {{90, play.Way(0)}, {110, play.Way(0)}, {kOpen, play.DecideKey()}};
    for (int i = 0; i < kRowCells; ++i) {
        keys[kFirstLook + 5 + kLookEvery * i] = play.Way(1);
    }
    const int down = kFirstLook + 5 + kLookEvery * (kRowCells - 1);
    keys[down] = play.Way(2);
    const int last = down + 90;
    keys.insert({{down + 30, camp_keys::kCancel},
                 {down + 60, camp_keys::kCancel},
                 {last, camp_keys::kCancel}});

    std::vector<Cell> cells;
    int32_t counted = -1;
    int32_t defined = -1;
    const auto look = [&](int step) {
        if (m_g->m_pCampMenu == nullptr || step < kFirstLook || step > down + 10 ||
            (step - kFirstLook) % kLookEvery != 0) {
            return;
        }
        const CRecordMenu& menu = m_g->m_pCampMenu->m_RecordMenu;
        if (menu.m_ == nullptr || menu.m_TitleWnd.m_ == nullptr) {
            return;
        }
        const int32_t at = menu.m_->m_nTopLine + menu.m_->m_nCursor;
        const char* title = menu.m_TitleWnd.m_->m_ppszMenu;
        cells.push_back(
            {menu.m_anList[at], title != nullptr ? title : "", m_g->m_InfoWindow.GetText()});
        counted = menu.m_PointWnd.m_nUnlocked;
        defined = menu.m_PointWnd.m_nDefined;
    };
    const camp_keys::Script script =
        camp_keys::OnSystemPage(play.Way(0), play.DecideKey(), std::move(keys));
    const int steps = camp_keys::RunCamp(
        *m_g, m_input, script.keys, [this] { Frames(1); }, look);
    EXPECT_GT(steps, last) << "the camp did not run its script and close";

    EXPECT_EQ(defined, sample_records::kRecords);
    EXPECT_EQ(counted, m_g->CountUnlockedRecords(nullptr)) << "the point window counts the earned";
    constexpr int kFirstVictory = 11;
    constexpr int kSeasoned = 12;
    constexpr int kDoubleDown = 21;
    constexpr int kLevelUp = 25;
    for (int r : {kFirstVictory, kDoubleDown, kLevelUp}) {
        EXPECT_NE(m_g->IsRecordUnlocked(static_cast<uint32_t>(r)), 0) << "record " << r;
    }
    EXPECT_EQ(m_g->IsRecordUnlocked(kSeasoned), 0) << "one battle won";

    ASSERT_EQ(cells.size(), static_cast<size_t>(kRowCells + 1));
    const std::string hidden = "\x81\x48";
    bool seasonedSeen = false;
    for (const Cell& cell : cells) {
        ASSERT_GE(cell.record, 0);
        const auto r = static_cast<uint32_t>(cell.record);
        seasonedSeen |= cell.record == kSeasoned;
        if (m_g->IsRecordUnlocked(r) != 0) {
            EXPECT_EQ(cell.title, m_g->GetRecordName(cell.record)) << "record " << r;
            EXPECT_EQ(cell.help.rfind(m_g->GetRecordHelp(cell.record), 0), 0u) << "record " << r;
        } else {
            EXPECT_EQ(cell.title, hidden) << "record " << r << " shows its name while locked";
            EXPECT_EQ(cell.help.rfind("  " + hidden + "  ", 0), 0u)
                << "record " << r << " shows its description while locked: " << cell.help;
        }
    }
    EXPECT_TRUE(seasonedSeen);
}

} // namespace
