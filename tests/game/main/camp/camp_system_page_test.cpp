/*
 * Runs the whole camp loop on scripted keys and checks what the system page's entries lead to. A
 * map gives the key for a step; Run adds the keys that reach the page, registers a probe window
 * for the run and returns the camp's result: 0 when it is simply closed, 1 after a load, 2 for the
 * title. Fakes stand in for the save and load screens and record sounds, and the probe samples the
 * camp at each step, so a test can tell whether the menu came back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "camp_fixture.h"
#include "support/camp_save_fakes.h"
#include "support/recording_script_sound.h"
#include "system/cconfig.h"

namespace {

// Notes, every step, the camp's page, sub-state and system menu cursor.
struct PageProbe : CRedraw {
    // The base's pointer is aimed at the probe's own block, so a copied probe would still use the
    // block of the first.
    PageProbe() { m_ = &work; }
    void Update() override
    {
        const CCampMenu* camp = g_pGlobal->m_pCampMenu;
        // The probe can be updated while no camp exists, at either end of a run.
        if (camp == nullptr) {
            return;
        }
        if (camp->m_wPage == 5 && camp->m_SystemMenu.m_ != nullptr) {
            ++onSystemPage;
            // Sampled only while the system menu itself has control, so after a run the values are
            // those of its last such step, not of a screen opened from it.
            if (camp->m_wSubPage == CCampMenu::kSubSystem) {
                systemCursor = camp->m_SystemMenu.m_->m_nCursor;
                helpLast =
                    g_pGlobal->m_InfoWindow.m_ != nullptr ? g_pGlobal->m_InfoWindow.GetText() : "";
            }
        }
        if (camp->m_wSubPage == CCampMenu::kSubOptions) {
            ++onOptions;
        }
    }
    CWindowWork work{};
    int onSystemPage = 0;
    int onOptions = 0;
    int systemCursor = -1;
    std::string helpLast; // on the system menu's latest step
};

// Keys that open the system page: five times down, decide; its menu has
// faded in by step 45.
std::map<int, int> ToSystemPage(std::map<int, int> more)
{
    std::map<int, int> keys = {{20, CampTest::kDown}, {22, CampTest::kDown},
                               {24, CampTest::kDown}, {26, CampTest::kDown},
                               {28, CampTest::kDown}, {30, CampTest::kDecide}};
    // insert keeps an existing key, so a step from 20 to 30 that is already taken cannot be
    // changed by a test; the tests start at 45.
    keys.insert(more.begin(), more.end());
    return keys;
}

class CampSystemPage : public CampTest {
protected:
    int Run(std::map<int, int> keys, int limit = 300)
    {
        // The probe's counts are not reset here, so in a test with two runs they add up.
        m_g->AddWindow(&m_probe, 0, 0);
        const int result = RunCamp(ToSystemPage(std::move(keys)), limit);
        m_g->RemoveWindow(&m_probe);
        return result;
    }
    bool Called(const std::string& call) const
    {
        return std::count(m_sound.m_calls.begin(), m_sound.m_calls.end(), call) > 0;
    }

    RecordingCampSaves m_saves;
    RecordingScriptSound m_sound;
    PageProbe m_probe;
};

TEST_F(CampSystemPage, SavingComesBackToTheSystemMenu)
{
    // Decide takes entry 0, the save; the first cancel leaves the system menu and the second
    // closes the camp.
    const int result = Run({{45, kDecide}, {70, kCancel}, {90, kCancel}});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"Save 1 1 1 1"});
    EXPECT_EQ(m_saves.m_helpTexts, std::vector<std::string>{" "})
        << "the help line would show through the save list's dimmer";
    // The page opens at about step 30 and the save is chosen at 45, some 15 steps; more than 25 is
    // reached only if the menu goes on afterwards.
    EXPECT_GT(m_probe.onSystemPage, 25) << "the menu stayed after the save";
    EXPECT_EQ(m_probe.helpLast, "Save game progress.") << "the help line came back with the menu";
}

TEST_F(CampSystemPage, LoadingAGameClosesTheCampWithOne)
{
    // 2 stands for a record that was loaded, 1 for a load screen left without loading.
    m_saves.loadAnswer = 2;
    const int result = Run({{45, kDown}, {50, kDecide}});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_saves.m_calls, std::vector<std::string>{"Load 1 1"});
    EXPECT_NE(m_g->m_SaveData.TestMode(0x200000), 0u);
    EXPECT_TRUE(Called("StopBGM 1000"));
    m_g->m_SaveData.m_Mode &= ~0x200000u;
}

TEST_F(CampSystemPage, ClearDataIsRefusedAndTheMenuStays)
{
    m_saves.loadAnswer = 2;
    m_saves.clearData = true;
    const int result =
        Run({{45, kDown}, {50, kDecide}, {60, kDecide}, {80, kCancel}, {100, kCancel}});
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Called("SoundEffectPlay 3 1 0 100 0 35 0"));
    EXPECT_EQ(m_g->m_pSD2, nullptr) << "the refused record is not left waiting";
    EXPECT_EQ(m_g->m_SaveData.TestMode(0x200000), 0u);
    m_saves.loadAnswer = 1;
    // Called searches all the sounds recorded so far, so those of the first run must go before the
    // second is judged.
    m_sound.m_calls.clear();
    EXPECT_EQ(Run({{45, kDown}, {50, kDecide}, {70, kCancel}, {90, kCancel}}), 0)
        << "a load screen left without loading keeps the menu";
    EXPECT_FALSE(Called("StopBGM 1000"));
}

TEST_F(CampSystemPage, TheTitleWithYesReturnsTwoAndNoKeepsTheMenu)
{
    // Four downs from entry 0 reach entry 4, the title.
    std::map<int, int> toTitle = {
        {45, kDown}, {47, kDown}, {49, kDown}, {51, kDown}, {53, kDecide}};
    std::map<int, int> yes = toTitle;
    // The question starts on No: up and then decide answers Yes, while the plain decide used
    // further down answers No.
    yes.insert({{65, kUp}, {67, kDecide}});
    EXPECT_EQ(Run(yes), 2);
    EXPECT_TRUE(Called("StopBGM 1000"));

    m_sound.m_calls.clear();
    std::map<int, int> no = toTitle;
    no.insert({{65, kDecide}, {85, kCancel}, {105, kCancel}});
    EXPECT_EQ(Run(no), 0);
    EXPECT_FALSE(Called("StopBGM 1000"));
    EXPECT_EQ(m_probe.systemCursor, 4) << "back on the title entry";
}

TEST_F(CampSystemPage, TheOptionsChangeTheMusicAndComeBackToTheirEntry)
{
    // Settings written during the run go to the test's temporary folder; the folder is reset
    // before any check.
    SetConfigFolder(m_temp.m_root);
    m_g->m_Config.m_curBgmVolume = 4;
    const int result = Run({{45, kDown},
                            {47, kDown},
                            {49, kDecide},
                            {70, kDown},
                            {72, kDown},
                            {74, kDown},
                            {76, kDown},
                            {78, kRight},
                            {82, kCancel},
                            {110, kCancel},
                            {130, kCancel}});
    SetConfigFolder("");
    EXPECT_EQ(result, 0);
    EXPECT_GT(m_probe.onOptions, 5);
    EXPECT_EQ(m_probe.systemCursor, 2) << "back on the settings entry";
    EXPECT_EQ(m_g->m_Config.m_curBgmVolume, 5);
    // The stored value runs against the loudness: 5 gives 4 * 10000 / 9 = 4444, where the earlier
    // 4 would give 5555.
    EXPECT_EQ(m_g->m_Bgm.BaseVolume(), (9 - 5) * 10000 / 9);
}

} // namespace
