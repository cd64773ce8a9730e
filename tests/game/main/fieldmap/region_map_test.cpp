/*
 * Checks when the region map may open, how its entries are looked up, and what its list, jump and
 * menu loop do to the save data. The rule tests write scene, inventory and mode fields straight
 * into the fixture's global and call one function at a time. The loop tests run RegionMap with
 * keys scripted by step, so a choice travels from the key through the list to the jump, whose
 * marks are read back from the save. Scenes come in A and B versions: the list carries the A
 * scene, and a jump between districts 1 and 2 keeps the version being left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <new>
#include <string>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/fieldmap/cveldrinmap.h"
#include "game/main/fieldmap/region_table.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "host/input/virtual_keys.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kDistrict1A = 0x21301000;
constexpr uint32_t kDistrict1B = 0x213010C0;
constexpr uint32_t kDistrict2A = 0x21302000;
constexpr uint32_t kDistrict2B = 0x213020C0;
constexpr uint32_t kModeSceneChange = 0x1000;

// Overwrites the first inventory slot with item 6, the id that the map's opening rule looks for.
void GiveMapItem(CGlobal& g)
{
    g.m_SaveData.m_Inventory[0] = {6, 1};
}

class RegionMapRules : public ShellTest {};

TEST_F(RegionMapRules, TheRegionMapOpensOnlyWhenEveryConditionHolds)
{
    struct Case {
        const char* what;
        uint32_t map;
        bool item;
        bool mode2;
        bool camp;
        bool usable;
    };
    const Case cases[] = {
        {"all hold", kDistrict1A, true, false, false, true},
        {"from a B scene", kDistrict1B, true, false, false, true},
        {"mode-2 bit 0x1000", kDistrict1A, true, true, false, false},
        {"camp menu open", kDistrict1A, true, false, true, false},
        {"no map item", kDistrict1A, false, false, false, false},
        {"district 0", 0x21301100, true, false, false, false},
        {"district 0 B", 0x213011C0, true, false, false, false},
        {"district 12", 0x21415000, true, false, false, false},
        {"district 15", 0x21410000, true, false, false, false},
        {"no district", 0x12345678, true, false, false, false},
    };
    CCampMenu camp;
    CWindowWork work{};
    for (const Case& c : cases) {
        CSSaveData& save = m_g->m_SaveData;
        save.m_MapNo = static_cast<int32_t>(c.map);
        save.m_Inventory[0] = {static_cast<uint16_t>(c.item ? 6 : 0), 1};
        save.m_Mode2 = c.mode2 ? 0x1000 : 0;
        // The open-camp case sets both the global's menu pointer and the menu's own window
        // pointer, so it does not tell which of the two the rule reads.
        camp.m_ = c.camp ? &work : nullptr;
        m_g->m_pCampMenu = c.camp ? &camp : nullptr;
        EXPECT_EQ(m_g->CanUseRegionMap(), c.usable) << c.what;
    }
    camp.m_ = nullptr;
    // camp lives on this test's stack while the global outlasts the test body, so the pointer must
    // not stay behind.
    m_g->m_pCampMenu = nullptr;
}

TEST_F(RegionMapRules, RegionEntriesAreFoundBySceneOrIndex)
{
    stRegionEntry e{};
    // A scene other than 0 is looked up by value and its index returned; the index argument plays
    // no part, as 0 goes in and 2 comes back.
    EXPECT_EQ(CGlobal::GetRegionEntry(&e, kDistrict2B, 0), 2);
    EXPECT_EQ(e.entry, 111);
    // With scene 0 the index decides instead, and 15 is the last one accepted.
    EXPECT_EQ(CGlobal::GetRegionEntry(&e, 0, 15), 15);
    EXPECT_EQ(e.sceneA, 0x21410000u);
    EXPECT_EQ(CGlobal::GetRegionEntry(&e, 0, 16), -1);
    // An unknown scene fails rather than falling back to index 0.
    EXPECT_EQ(CGlobal::GetRegionEntry(nullptr, 0x1, 0), -1);
}

TEST_F(RegionMapRules, AJumpKeepsTheSceneVersionAndSetsTheChangeMarks)
{
    struct Case {
        uint32_t from;
        uint32_t chosen;
        uint32_t lands;
        int32_t entry;
    };
    const Case cases[] = {
        {kDistrict1B, kDistrict2A, kDistrict2B, 111},
        {kDistrict1A, kDistrict2A, kDistrict2A, 111},
        {kDistrict1B, 0x21415000, 0x21415000, 100},
    };
    for (const Case& c : cases) {
        CSSaveData& save = m_g->m_SaveData;
        // Mode, entry and flag 1023 are reset in each round, so the checks below cannot pass on
        // marks left by the previous jump.
        save.m_Mode = 0;
        save.m_MapNo = static_cast<int32_t>(c.from);
        save.m_EntryNo = 7;
        save.ClearFlag(1023);
        m_g->WarpToMapEntry(c.from, c.chosen);
        EXPECT_EQ(static_cast<uint32_t>(save.m_MapNo), c.lands);
        EXPECT_EQ(save.m_EntryNo, c.entry);
        EXPECT_EQ(m_g->m_Script.m_nPrevEntryNo, 7);
        EXPECT_EQ(m_g->m_Script.m_nTransition, 0);
        EXPECT_EQ(save.m_Mode & (kModeSceneChange | 0x80), kModeSceneChange | 0x80);
        EXPECT_NE(save.TestFlag(1023), 0);
    }
}

TEST_F(RegionMapRules, TheCurrentDistrictIsListedButDisabled)
{
    CSSaveData& save = m_g->m_SaveData;
    save.m_MapNo = static_cast<int32_t>(kDistrict1B);
    // District 1 is listed with these two flags set; the loop fixture adds 1986 and 2002 for
    // district 2.
    save.SetFlag(1985);
    save.SetFlag(2001);
    CVeldrinMap list;
    list.m_pGlobal = m_g;
    Capture([&] { ASSERT_TRUE(list.Setup()); });
    EXPECT_EQ(list.m_nLines, 1);
    EXPECT_EQ(list.m_nCurrentLine, 0);
    EXPECT_EQ(list.m_abEnable[0], 0);
    // The save stands in the B scene, yet the line carries the A scene; the version is settled
    // when the jump is made.
    EXPECT_EQ(list.m_adwValue[0], kDistrict1A);
    // The mouse rectangles follow the window's scale.
    EXPECT_EQ(list.m_aLineRect[0][0], m_g->m_Window.ScaleX(6));
    EXPECT_EQ(list.m_aLineRect[0][3], m_g->m_Window.ScaleY(30));
    list.Destroy();
}

// The region map's loop with scripted keys: a district listed besides the
// current one, the map item held.
class RegionMapLoop : public KeyedShellTest {
protected:
    static constexpr int kDown = kVkDown;
    static constexpr int kDecide = 'B';
    static constexpr int kCancel = 'S';
    static constexpr int kSwitch = 'M';

    void SetUp() override
    {
        KeyedShellTest::SetUp();
        m_g->m_Input.m_keyCodes[7] = kDown;
        m_g->m_Input.m_keyCodes[8] = kDecide;
        m_g->m_Input.m_keyCodes[9] = kCancel;
        m_g->m_Input.m_keyCodes[12] = kSwitch;
        CSSaveData& save = m_g->m_SaveData;
        save.m_MapNo = static_cast<int32_t>(kDistrict1B);
        save.m_EntryNo = 3;
        for (uint16_t flag : {1985, 2001, 1986, 2002}) {
            save.SetFlag(flag);
        }
        GiveMapItem(*m_g);
    }

    // Runs the map with keys given as step -> key and a limit of 400 steps. The result 99 and
    // timedOut true are starting values that show up as failures if the loop never runs to its
    // end.
    int Run(std::map<int, int> keys)
    {
        int result = 99;
        bool timedOut = true;
        const std::string log =
            Capture([&] {
                timedOut =
                    RunWithKeys(std::move(keys), 400, [&](CGlobal& g) { result = g.RegionMap(); });
            }).log;
        EXPECT_FALSE(timedOut) << log;
        m_lastLog = log;
        return result;
    }

    std::string m_lastLog;
};

TEST_F(RegionMapLoop, ChoosingADistrictJumpsToItsBSceneOnlyAfterTheFadeOut)
{
    // The cursor starts on the current district's disabled line, so down at step 30 has to come
    // before decide at step 40 can choose district 2.
    EXPECT_EQ(Run({{30, kDown}, {40, kDecide}}), 1) << m_lastLog;
    const CSSaveData& save = m_g->m_SaveData;
    EXPECT_EQ(static_cast<uint32_t>(save.m_MapNo), kDistrict2B);
    EXPECT_EQ(save.m_EntryNo, 111);
    EXPECT_NE(save.m_Mode & kModeSceneChange, 0u);
    EXPECT_NE(save.TestFlag(1023), 0);
    EXPECT_FALSE(m_g->m_Capture.IsFading());
}

TEST_F(RegionMapLoop, CancelAndTheSwitchLeaveWithoutAJump)
{
    // CYr6Menu::kCancel is the menu's result, while plain kCancel is the scripted key. Both runs
    // share one save, so the checks after them cover both ways out.
    EXPECT_EQ(Run({{30, kCancel}}), CYr6Menu::kCancel);
    EXPECT_EQ(Run({{30, kSwitch}}), -1);
    const CSSaveData& save = m_g->m_SaveData;
    EXPECT_EQ(static_cast<uint32_t>(save.m_MapNo), kDistrict1B);
    EXPECT_EQ(save.m_Mode & kModeSceneChange, 0u);
    EXPECT_EQ(save.TestFlag(1023), 0);
}

// Holds the switch key from the start through step `releaseAt`, then
// presses the keys of `keys` (step -> key) once each.
class HeldSwitch : public CRedraw {
public:
    HeldSwitch(FakeInputSource& input, int releaseAt, std::map<int, int> keys)
        : m_input(input), m_releaseAt(releaseAt), m_keys(std::move(keys))
    {
        m_ = &m_work;
    }
    void Update() override
    {
        ++m_steps;
        // Releasing everything first makes a scripted key last a single step.
        m_input.ReleaseAll();
        // The count is raised before this test, so a releaseAt of 10 holds the key in steps 1 to
        // 9.
        if (m_steps < m_releaseAt) {
            m_input.PressVirtualKey('M');
        }
        if (auto it = m_keys.find(m_steps); it != m_keys.end()) {
            m_input.PressVirtualKey(it->second);
        }
        // Ends a loop that does not close by itself; the test clears m_quit again afterwards.
        if (m_steps >= 300) {
            g_pGlobal->m_Window.m_quit = 1;
            m_timedOut = true;
        }
    }

    FakeInputSource& m_input;
    int m_releaseAt;
    std::map<int, int> m_keys;
    int m_steps = 0;
    bool m_timedOut = false;
    CWindowWork m_work{};
};

TEST_F(RegionMapLoop, ASwitchHeldFromTheOpeningPressMustBeReleasedFirst)
{
    struct Case {
        int releaseAt;
        std::map<int, int> keys;
        int result;
    };
    // In the first case the switch is down for 39 steps and the cancel at step 60 closes the map,
    // so the held key did nothing. In the second it is let go at step 10, and the fresh press at
    // step 30 counts.
    const Case cases[] = {
        {40, {{60, kCancel}}, CYr6Menu::kCancel},
        {10, {{30, kSwitch}}, -1},
    };
    for (const Case& c : cases) {
        HeldSwitch script(m_input, c.releaseAt, c.keys);
        m_g->AddWindow(&script, 0, 0);
        int result = 99;
        Capture([&] {
            RunInFrame([&](CGlobal& g) {
                // The source and the pad's held and previous state are set by hand, so the press
                // is already old when the map opens.
                m_input.PressVirtualKey(kSwitch);
                g.m_Pad.m_abHeld[8] = 1;
                g.m_Pad.m_dwPrev |= 0x200;
                result = g.RegionMap();
                g.m_Window.m_quit = 0;
            });
        });
        // script is local to this round, so it must leave the window list before it is destroyed.
        m_g->RemoveWindow(&script);
        EXPECT_EQ(result, c.result) << "released at " << c.releaseAt;
        EXPECT_FALSE(script.m_timedOut) << "released at " << c.releaseAt;
    }
}

} // namespace
