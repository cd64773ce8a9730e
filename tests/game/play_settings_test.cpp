#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "game/main/field/field_pad_roles.h"
#include "game/play_through_fixture.h"
#include "support/key_for_pad_bit.h"
#include "system/cconfig.h"

namespace {

// The settings list's Movement row: Right turns walking into running as
// the leader's way of going.
constexpr int kMovementRow = 3;

class PlaySettings : public GlPlayThrough {
protected:
    // The leader's speed down the field, in units a second of the game
    // clock, with the direction held alone or with the run button: from a
    // step right of the start (clear of the game table's host), once it has
    // got going.
    float Speed(PlayThrough& play, bool withRun)
    {
        constexpr int kGoing = 6;
        constexpr int kMeasured = 8;
        const int run = KeyForPadBit(*m_g, m_input, field_pad::kWalkRun);
        EXPECT_TRUE(play.WalkVia({{16.5f, -1.0f}})) << play.m_failure;
        m_input.ReleaseAll();
        Frames(10);
        if (withRun) {
            m_input.PressVirtualKey(run);
        }
        m_input.PressVirtualKey(play.Way(2));
        Frames(kGoing);
        const float y0 = Leader().m_afPos[1];
        const uint32_t t0 = m_g->m_Clock.m_dwTime;
        Frames(kMeasured);
        const float y1 = Leader().m_afPos[1];
        const uint32_t t1 = m_g->m_Clock.m_dwTime;
        m_input.ReleaseAll();
        Frames(2);
        return t1 > t0 ? (y0 - y1) * 1000.0f / static_cast<float>(t1 - t0) : 0.0f;
    }

    // The files of the user folder, by name.
    std::map<std::string, std::string> UserFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_temp.m_userDir)) {
            if (entry.is_regular_file()) {
                const std::string name = entry.path().filename().string();
                files[name] = m_temp.ReadFile("user/" + name);
            }
        }
        return files;
    }
};

// Movement set to running from the title's settings list runs the leader
// at once: the new game's leader runs with the direction alone and walks
// with the run button held. Leaving the list wrote it into config.ini; the
// program started again on that config.ini and the same user folder runs
// the leader the same way.
TEST_F(PlaySettings, MovementSetFromTheTitleRunsAtOnceAndAgainAtTheNextStart)
{
    std::string config;
    std::map<std::string, std::string> user;
    {
        PlayThrough play(*m_g, m_input, [this] { Frames(1); });
        ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
        ASSERT_EQ(m_g->m_Config.m_settingWord & CConfig::kSettingRun, 0) << "a new player walks";
        ASSERT_TRUE(play.ChangeSetting(kMovementRow)) << play.m_failure << LogTail();
        EXPECT_NE(m_g->m_Config.m_settingWord & CConfig::kSettingRun, 0);
        config = m_temp.ReadFile("config.ini");
        EXPECT_NE(config.find("DefaultRun=1"), std::string::npos) << config;
        ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
        const float alone = Speed(play, false);
        const float withRun = Speed(play, true);
        EXPECT_GT(alone, 1.3f * withRun) << "runs alone " << alone << ", walks with Z " << withRun;
        EXPECT_GT(withRun, 0.0f);
        user = UserFiles();
    }

    // The next start: the same config.ini and user folder.
    TearDown();
    m_configIni = config;
    SetUp();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [name, bytes] : user) {
        m_temp.WriteFile("user/" + name, bytes);
    }
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    EXPECT_NE(m_g->m_Config.m_settingWord & CConfig::kSettingRun, 0) << "Movement as it was left";
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    const float alone = Speed(play, false);
    const float withRun = Speed(play, true);
    EXPECT_GT(alone, 1.3f * withRun) << "runs alone " << alone << ", walks with Z " << withRun;
}

} // namespace
