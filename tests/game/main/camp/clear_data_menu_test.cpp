/*
 * Runs the end-of-game menu with scripted key presses and checks which saves it asks for, what its
 * entries say and how it treats capture slot 1. A probe window sits in the window list while the
 * menu runs and notes what can be seen only during that time. The recording save fakes list the
 * save calls in order, so repeated and left-out saves both show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/menu/keyed_shell_fixture.h"
#include "support/camp_save_fakes.h"

namespace {

constexpr int kDown = 'X';
constexpr int kDecide = 'B';
constexpr int kCancel = 'S';

// Notes the end-of-game menu's entries and whether capture slot 1 holds a
// picture while it runs; asks to quit at `quitAt` when set.
struct MenuProbe : CRedraw {
    MenuProbe() { m_ = &work; }
    void Update() override
    {
        ++steps;
        // The menu is found by searching the window list for one with at least two entries. The
        // texts are copied, as the menu may be gone when the test compares them.
        for (CRedraw* w : g_pGlobal->m_WindowList.m_apWindowList) {
            auto* menu = dynamic_cast<CYr6Menu*>(w);
            if (menu != nullptr && menu->GetItemText(1) != nullptr) {
                first = menu->GetItemText(0);
                second = menu->GetItemText(1);
            }
        }
        // Once seen, a picture stays noted, even if the slot is released before the menu ends.
        captured = captured || g_pGlobal->m_Capture.HasTexture(1);
        if (quitAt > 0 && steps >= quitAt) {
            g_pGlobal->m_Window.m_quit = 1;
        }
    }
    CWindowWork work{};
    int steps = 0;
    int quitAt = 0;
    bool captured = false;
    std::string first;
    std::string second;
};

class CampClearData : public KeyedShellTest {
protected:
    void SetUp() override
    {
        KeyedShellTest::SetUp();
        CInput& input = m_g->m_Input;
        input.m_keyCodes[7] = kDown;
        input.m_keyCodes[8] = kDecide;
        input.m_keyCodes[9] = kCancel;
    }
    int Run(int clearData, int capture, std::map<int, int> keys)
    {
        m_g->AddWindow(&m_probe, 0, 0);
        // The result starts at -1, so an expected 1 can only come from the menu's own return.
        int result = -1;
        RunWithKeys(std::move(keys), 400,
                    [&](CGlobal& g) { result = g.ClearDataMenu(clearData, capture); });
        // The probe is a fixture member and must leave the window list before it is destroyed.
        m_g->RemoveWindow(&m_probe);
        return result;
    }

    RecordingCampSaves m_saves;
    MenuProbe m_probe;
};

TEST_F(CampClearData, ClearDataIsSavedAsOftenAsChosenAndTheSystemDataOnce)
{
    // Cancel is ignored; "Save Clear Data" twice, then the second entry.
    const std::map<int, int> keys = {
        {10, kCancel}, {20, kDecide}, {40, kDecide}, {60, kDown}, {64, kDecide}};
    const bool held = m_g->m_Capture.HasTexture(1);
    EXPECT_EQ(Run(1, 0, keys), 1);
    EXPECT_EQ(m_probe.first, "Save Clear Data");
    EXPECT_EQ(m_probe.second, "Return to Title Screen");
    EXPECT_EQ(m_saves.m_calls,
              (std::vector<std::string>{"Save 1 2 1 0", "Save 1 2 1 0", "SaveSystem 1 1"}));
    EXPECT_EQ(m_probe.captured, held) << "capture 0 leaves slot 1 alone";
    EXPECT_EQ(m_g->m_Capture.HasTexture(1), held);

    m_saves.m_calls.clear();
    // With the system data marked as written, the closing SaveSystem call is left out and the two
    // clear saves remain.
    m_saves.systemWritten = 1;
    EXPECT_EQ(Run(1, 0, keys), 1);
    EXPECT_EQ(m_saves.m_calls, (std::vector<std::string>{"Save 1 2 1 0", "Save 1 2 1 0"}))
        << "a save screen wrote the system data";
}

TEST_F(CampClearData, WithoutClearDataItSavesToTheOrdinarySlotsBehindACapture)
{
    EXPECT_EQ(Run(0, 1, {{20, kDecide}, {40, kDown}, {44, kDecide}}), 1);
    EXPECT_EQ(m_probe.first, "Save");
    EXPECT_EQ(m_probe.second, "Continue the Game");
    EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"Save 1 1 1 0"});
    EXPECT_TRUE(m_probe.captured);
    EXPECT_FALSE(m_g->m_Capture.HasTexture(1)) << "released after the menu";
}

TEST_F(CampClearData, AQuitRequestEndsItWithTheSystemDataStillWritten)
{
    // No keys are scripted, so only the quit request at step 15 can end the menu. It still returns
    // 1 and writes the system data, but no clear data.
    m_probe.quitAt = 15;
    EXPECT_EQ(Run(1, 0, {}), 1);
    EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"SaveSystem 1 1"});
}

} // namespace
