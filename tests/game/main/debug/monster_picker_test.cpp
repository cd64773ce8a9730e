/*
 * Drives the debug monster picker from a table file to the caller's buffer, and checks the reader
 * beneath it. The table is a run of 20-byte records with the names behind them. A picker test
 * writes its rows into a temporary data root and must do so before the run, as the picker reads
 * the file when it is called. A key script then watches the menu, notes the lines it shows, and
 * answers with keys until the picker returns. The last test skips the menu and feeds byte buffers
 * straight to the reader.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/debug/debug_monster.h"
#include "game/main/menu/cyr6menu.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "support/debug_monster_writer.h"
#include "support/key_script_driver.h"
#include "support/temp_root.h"
#include "system/log_capture.h"

namespace {

// Slots that SetUp binds to the three letters below, so that a key code sent by the script reaches
// the menu as down, decide or cancel.
constexpr int kDownSlot = 7;
constexpr int kDecideSlot = 8;
constexpr int kCancelSlot = 9;
constexpr int kDown = 'X';
constexpr int kDecide = 'B';
constexpr int kCancel = 'S';

// `count` monsters, then the end record unless `end` is false (the names
// that follow would then be read as records too).
std::vector<DebugMonsterRow> Rows(int count, bool end = true)
{
    std::vector<DebugMonsterRow> rows;
    for (int n = 0; n < count; ++n) {
        // The numbers derive from the id, so a value taken from the wrong row shows up: row 2 has
        // id 102 and the reserved word 0xDEAD0000 + 102.
        const auto id = static_cast<uint16_t>(100 + n);
        rows.push_back({id, "Monster " + std::to_string(n), 0x11110000u + id, 0x22220000u + id,
                        0x3000u + id, 0xDEAD0000u + id});
    }
    if (end) {
        rows.push_back({kDebugMonsterEnd, "", 0, 0, 0, 0, 0});
    }
    return rows;
}

// The picker over "text/t_dbmon._dt" in a temporary data root, its menu
// driven by keys: the cursor goes down to a line, then decides, or the
// menu is cancelled.
class MonsterPickerTest : public KeyedShellTest {
protected:
    void SetUp() override
    {
        // Entered before the shell starts and left after it ends, so the shell's whole life falls
        // inside the temporary root.
        ASSERT_TRUE(m_temp.Enter());
        KeyedShellTest::SetUp();
        m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
        m_g->m_Input.m_keyCodes[kDecideSlot] = kDecide;
        m_g->m_Input.m_keyCodes[kCancelSlot] = kCancel;
        m_g->m_Window.SetDataRoot("./data/");
    }
    void TearDown() override
    {
        m_g->RemoveAllWindows();
        KeyedShellTest::TearDown();
        m_temp.Leave();
    }
    void WriteTable(const std::string& bytes) const
    {
        m_temp.WriteFile("data/text/t_dbmon._dt", bytes);
    }

    // What one run left behind: the picker's answer, the caller's buffer, and the lines copied
    // when the menu first took input.
    struct Outcome {
        bool picked = false;
        std::array<uint8_t, 20> record{};
        bool menuShown = false;
        std::vector<std::string> lines;
    };
    // Runs the picker; `line` -1 cancels, else the cursor goes down to it
    // and decides.
    Outcome Pick(int line)
    {
        Outcome out;
        // A non-zero fill, so zeros found afterwards must have been written by the picker.
        out.record.fill(0xCC);
        auto pick = [&](CGlobal& g) {
            CYr6Menu* menu = Listed<CYr6Menu>(g);
            if (!TakesInput(menu)) {
                return 0;
            }
            if (!out.menuShown) {
                out.menuShown = true;
                for (int n = 0; n < menu->m_->m_nLineCount; ++n) {
                    out.lines.emplace_back(menu->GetItemText(n));
                }
            }
            if (line < 0) {
                return kCancel;
            }
            return menu->GetCursorIndex() < line ? kDown : kDecide;
        };
        KeyScriptDriver driver(m_input, pick, 2000);
        m_g->AddWindow(&driver, 0, 0);
        m_log = Capture([&] {
                    RunInFrame([&](CGlobal& g) {
                        out.picked = g.m_Debug.SelectMonster(out.record.data());
                        g.m_Window.m_quit = 0;
                    });
                }).log;
        // The driver is a local that was added by address, so it has to leave the window list
        // before this function returns.
        m_g->RemoveWindow(&driver);
        EXPECT_FALSE(driver.m_timedOut) << m_log;
        return out;
    }

    TempRoot m_temp;
    std::string m_log;
};

TEST_F(MonsterPickerTest, TheChosenLineReturnsItsRecordByteForByte)
{
    const std::string table = WriteDebugMonsterTable(Rows(12));
    WriteTable(table);
    const Outcome out = Pick(5);
    EXPECT_TRUE(out.picked);
    ASSERT_EQ(out.lines.size(), 12u);
    EXPECT_EQ(out.lines[5], "Monster 5");
    // Records come first in the file, so record 5 is bytes 100 to 119.
    EXPECT_EQ(std::string(out.record.begin(), out.record.end()), table.substr(5 * 20, 20))
        << "the sixth record, its reserved word included";
}

TEST_F(MonsterPickerTest, AnEndRecordFirstOrACancelGivesZeros)
{
    std::vector<DebugMonsterRow> rows = Rows(3);
    // The id 999 ends the list at once, although two good rows follow; the menu still opens, with
    // no lines.
    rows[0].id = 999;
    WriteTable(WriteDebugMonsterTable(rows));
    Outcome out = Pick(-1);
    EXPECT_FALSE(out.picked);
    EXPECT_TRUE(out.menuShown);
    EXPECT_TRUE(out.lines.empty());
    EXPECT_EQ(out.record, (std::array<uint8_t, 20>{}));

    WriteTable(WriteDebugMonsterTable(Rows(3)));
    out = Pick(-1);
    EXPECT_FALSE(out.picked);
    EXPECT_EQ(out.lines.size(), 3u) << "the file is read afresh on every call";
    EXPECT_EQ(out.record, (std::array<uint8_t, 20>{}));
}

TEST_F(MonsterPickerTest, WithoutAnEndRecordTheMenuStopsAtTwoHundredLines)
{
    // With 250 rows the limit of 200 is met among real records, before the name bytes could be
    // taken for more.
    WriteTable(WriteDebugMonsterTable(Rows(250, false)));
    const Outcome out = Pick(-1);
    ASSERT_EQ(out.lines.size(), 200u);
    EXPECT_EQ(out.lines[199], "Monster 199");
}

TEST_F(MonsterPickerTest, AMissingTableShowsNoMenu)
{
    const Outcome out = Pick(0);
    EXPECT_FALSE(out.picked);
    EXPECT_FALSE(out.menuShown);
    EXPECT_EQ(out.record, (std::array<uint8_t, 20>{}));
}

TEST(DebugMonsterList, RecordsAndNamesMustLieInsideTheImage)
{
    std::vector<DebugMonsterRow> rows = Rows(4);
    // This offset points far beyond the small image. The record still counts; only its name is
    // replaced, by a text made from its id.
    rows[1].nameOffset = 0xFFF0;
    std::string table = WriteDebugMonsterTable(rows);
    // The last name without its terminator.
    std::string bytes = table.substr(0, table.size() - 1);
    auto list = std::make_unique<stDebugMonsterList>();
    ReadDebugMonsterList(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *list);
    ASSERT_EQ(list->m_nCount, 4);
    EXPECT_STREQ(list->m_apszName[0], "Monster 0");
    EXPECT_STREQ(list->m_apszName[1], "(bad name 101)");
    EXPECT_STREQ(list->m_apszName[3], "(bad name 103)");
    EXPECT_EQ(list->m_aRecord[2].m_dwBattleId, 0x3000u + 102);
    EXPECT_EQ(list->m_aRecord[2].m_dwReserved, 0xDEAD0000u + 102);

    // Cut inside the fourth record.
    const std::string partial = table.substr(0, 3 * 20 + 19);
    // These 79 bytes hold three whole records and 19 bytes of the fourth. The list is reused and
    // held four before, so the reader must also start its count over.
    ReadDebugMonsterList(reinterpret_cast<const uint8_t*>(partial.data()), partial.size(), *list);
    EXPECT_EQ(list->m_nCount, 3) << "a record counts only when all its bytes are there";
}

} // namespace
