/*
 * Checks how the world table is turned into town map labels and a marker, and how the map screen
 * opens on them and closes. The label tests build a table in memory and pass it to
 * CollectWorldLabels with a scene and a flag test, so they need no game state. The loop tests hang
 * the same kind of table on the global, where the map finds it, and run TownMap with keys scripted
 * by step. In both halves a marker of 0, 0 stands for no marker.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/fieldmap/cworldmap.h"
#include "game/main/fieldmap/world_labels.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "support/recording_script_sound.h"
#include "support/world_table_writer.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kHere = 0x21301000;

// Takes the place of the save's flags: a record tied to flag 40 counts as shown, one tied to 41
// does not. Records with flag 0 are shown without being tied to a flag.
bool Flag40Set(uint16_t flag)
{
    return flag == 40;
}

stWorldLabels Collect(const std::string& table, uint32_t scene = kHere)
{
    return CollectWorldLabels(reinterpret_cast<const uint8_t*>(table.data()),
                              static_cast<int32_t>(table.size()), scene, &Flag40Set);
}

TEST(WorldLabels, TheMarkerIsTheLastShownRecordListingTheScene)
{
    const std::string table = WriteWorldTable({
        {100, 50, 3, 0, 0, 0, {0x1, kHere}},
        {200, 60, 4, 1, 5, 41, {kHere}}, // flag 41 is clear: no marker
        {300, 70, 5, 2, 0, 40, {kHere, 0x2}},
        {400, 80, 6, 3, 0, 0, {0x3}},
    });
    // The first and third records are shown and list the scene, so the later one wins with 300,
    // 70. The second gives no marker but still counts as a label.
    const stWorldLabels labels = Collect(table);
    EXPECT_EQ(labels.count, 4);
    EXPECT_EQ(labels.markerX, 300);
    EXPECT_EQ(labels.markerY, 70);
    EXPECT_EQ(labels.labels[1].yOffset, 5);
    EXPECT_EQ(labels.labels[1].flag, 41);
}

TEST(WorldLabels, NoRecordForTheSceneGivesNoMarker)
{
    const stWorldLabels labels = Collect(WriteWorldTable({{100, 50, 3, 0, 0, 0, {0x1}}}));
    EXPECT_EQ(labels.count, 1);
    EXPECT_EQ(labels.markerX, 0);
    EXPECT_EQ(labels.markerY, 0);
    EXPECT_EQ(Collect(std::string()).count, 0);
}

TEST(WorldLabels, ARecordRunningPastTheEndStopsTheWalk)
{
    std::string table =
        WriteWorldTable({{100, 50, 3, 0, 0, 0, {0x1}}, {200, 60, 4, 0, 0, 0, {kHere}}}, false);
    struct Case {
        const char* what;
        size_t cut; // bytes taken off the end
        int count;
        uint16_t markerX;
    };
    // The second record's head is 12 bytes, its list 8.
    const Case cases[] = {
        {"in the scene list", 2, 1, 0},
        {"in the head", 14, 1, 0},
        {"no end record", 0, 2, 200},
    };
    // Cutting 2 bytes leaves 6 of the second record's 8 list bytes, and cutting 14 leaves 6 of its
    // 12 head bytes. Either way the whole record is dropped, marker included. A missing end record
    // loses no label but is still logged.
    for (const Case& c : cases) {
        stWorldLabels labels{};
        const std::string log =
            Capture([&] { labels = Collect(table.substr(0, table.size() - c.cut)); }).log;
        EXPECT_EQ(labels.count, c.count) << c.what;
        EXPECT_EQ(labels.markerX, c.markerX) << c.what;
        EXPECT_NE(log.find("t_world"), std::string::npos) << c.what;
    }
}

TEST(WorldLabels, AtMost65LabelsAreKeptAndAtMost150RecordsWalked)
{
    std::vector<WorldLabelRow> rows(160, WorldLabelRow{10, 10, 1, 0, 0, 0, {}});
    // Rows count from 0, so row 149 is the 150th record and row 150 lies past the limit. As the
    // last match wins, a marker of 88 would mean that the walk went too far. The 77 also shows
    // that a record past the label limit can still set the marker.
    rows[149].scenes = {kHere};
    rows[149].x = 77;
    rows[150].scenes = {kHere};
    rows[150].x = 88;
    const stWorldLabels labels = Collect(WriteWorldTable(rows));
    EXPECT_EQ(labels.count, stWorldLabels::kMaxLabels);
    EXPECT_EQ(labels.markerX, 77);
}

TEST(WorldLabels, ScrollRangeAndLabelHeightFollowTheZoom)
{
    EXPECT_FLOAT_EQ(WorldScrollLimitX(1.0f), 16.0f);
    EXPECT_FLOAT_EQ(WorldScrollLimitY(1.0f), 46.5f);
    // The limits do not simply scale with the zoom: going from 1 to 2 takes X from 16 to 136, not
    // to 32.
    EXPECT_FLOAT_EQ(WorldScrollLimitX(2.0f), 136.0f);
    EXPECT_FLOAT_EQ(WorldScrollLimitY(2.0f), 114.5f);
    EXPECT_FLOAT_EQ(WorldLabelHeight(1, 1.0f), 11.2f);
    EXPECT_FLOAT_EQ(WorldLabelHeight(1, 2.0f), 14.0f);
    EXPECT_FLOAT_EQ(WorldLabelHeight(7, 2.0f), 0.0f);
}

// The town map's loop with scripted keys.
class TownMapLoop : public KeyedShellTest {
protected:
    static constexpr int kCancel = 'S';
    static constexpr int kSwitch = 'K';

    void SetUp() override
    {
        KeyedShellTest::SetUp();
        m_g->m_Input.m_keyCodes[9] = kCancel;
        m_g->m_Input.m_keyCodes[12] = kSwitch;
        m_table = WriteWorldTable({{300, 200, 1, 0, 0, 0, {kHere}}});
        // The global gets a bare pointer into m_table, so the string is a fixture member and must
        // not change while the map can read it.
        m_g->m_pTWorld = m_table.data();
        m_g->m_nTWorldBytes = static_cast<int32_t>(m_table.size());
        m_g->m_SaveData.m_MapNo = static_cast<int32_t>(kHere);
    }
    void TearDown() override
    {
        // Taken off the global before the base teardown, since the bytes belong to this fixture.
        m_g->m_pTWorld = nullptr;
        m_g->m_nTWorldBytes = 0;
        KeyedShellTest::TearDown();
    }

    int Run(std::map<int, int> keys, RecordingScriptSound& sound)
    {
        // Cleared so that the counts cover one run when a test calls Run twice.
        sound.m_calls.clear();
        int result = 99;
        bool timedOut = true;
        const std::string log =
            Capture([&] {
                timedOut =
                    RunWithKeys(std::move(keys), 300, [&](CGlobal& g) { result = g.TownMap(); });
            }).log;
        EXPECT_FALSE(timedOut) << log;
        m_lastLog = log;
        return result;
    }

    static long Count(const RecordingScriptSound& sound, const std::string& call)
    {
        return std::count(sound.m_calls.begin(), sound.m_calls.end(), call);
    }

    std::string m_table;
    std::string m_lastLog;
};

TEST_F(TownMapLoop, CancelPlaysItsSoundAndTheSwitchNone)
{
    RecordingScriptSound sound;
    EXPECT_EQ(Run({{30, kCancel}}, sound), 0);
    EXPECT_EQ(Count(sound, "SoundEffectPlay 2 1 0 100 0 35 0"), 1);
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    // Looks at the first run's log, so it has to come before the next Run replaces m_lastLog.
    EXPECT_EQ(m_lastLog.find("m_ppszMenu is NULL"), std::string::npos)
        << "the map's window holds its blank line\n"
        << m_lastLog;
    // The switch answers only where the region map may open.
    m_g->m_SaveData.m_Inventory[0] = {6, 1};
    // The fixture's scene already belongs to district 1, so the map item was the condition still
    // lacking.
    EXPECT_EQ(Run({{30, kSwitch}}, sound), -1) << m_lastLog;
    EXPECT_EQ(Count(sound, "SoundEffectPlay 2 1 0 100 0 35 0"), 0);
    EXPECT_EQ(Count(sound, "SoundEffectPlay 18 1 0 100 0 35 0"), 1);
}

TEST_F(TownMapLoop, TheViewStartsOnTheMarkerOrOnTheCentre)
{
    CWorldMap map;
    map.CollectLabels();
    EXPECT_FLOAT_EQ(map.m_fMarkerX, 300.0f);
    map.SetCentre(map.m_fMarkerX, map.m_fMarkerY);
    // The marker at 300, 200 gives a scroll of 44, 18, which is 256 and 182 less.
    EXPECT_FLOAT_EQ(map.m_fScrollX, 44.0f);
    EXPECT_FLOAT_EQ(map.m_fScrollY, 18.0f);
    m_g->m_SaveData.m_MapNo = 0x1;
    map.CollectLabels();
    map.SetCentre(map.m_fMarkerX, map.m_fMarkerY);
    // Scene 0x1 is in no record of the table, so the marker is 0, 0. The view then rests at scroll
    // 0 instead of being shifted to negative values.
    EXPECT_FLOAT_EQ(map.m_fScrollX, 0.0f);
    EXPECT_FLOAT_EQ(map.m_fScrollY, 0.0f);
}

} // namespace
