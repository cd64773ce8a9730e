#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/play_through_fixture.h"
#include "support/camp_key_script.h"

namespace {

// The game as it stands where it was saved.
struct Saved {
    int32_t money = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// A new game swings the field attack at once, saves at the camp and loads
// that save back, through the camp's Load and through the title's
// Continue. The field attack leaves the leader's thread idle on no script
// slot, which the save holds.
TEST_F(GlPlayThrough, ASaveMadeAfterTheFieldAttackLoadsFromTheCampAndTheTitle)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    CSSaveData& save = m_g->m_SaveData;
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    ASSERT_TRUE(play.SwingFieldAttack()) << play.m_failure << LogTail();
    EXPECT_EQ(save.m_ObjectWork[0].m_aThread[0].m_btScript, 0xFF);

    Frames(10);
    save.m_Money = 1234;
    const Saved saved{save.m_Money, Leader().m_afPos[0], Leader().m_afPos[1]};
    ASSERT_TRUE(play.Save()) << play.m_failure << LogTail();
    ASSERT_FALSE(m_temp.ReadFile("user/savedata/SAV0001/SAVEDATA.DAT").empty()) << LogTail();
    const auto expectSaved = [&](const char* how) {
        EXPECT_EQ(save.m_Money, saved.money) << how;
        EXPECT_NEAR(Leader().m_afPos[0], saved.x, 1e-3f) << how;
        EXPECT_NEAR(Leader().m_afPos[1], saved.y, 1e-3f) << how;
    };

    // The camp's Load: the game stands as it was saved.
    save.m_Money = 99;
    Frames(10);
    const size_t loadAt = m_log.size();
    ASSERT_TRUE(play.LoadFromCamp()) << play.m_failure << LogTail();
    EXPECT_EQ(m_log.find("holds values a game cannot use", loadAt), std::string::npos)
        << LogTail();
    expectSaved("the camp's Load");
    Frames(10);
    EXPECT_TRUE(play.SwingFieldAttack()) << play.m_failure << ": the loaded leader swings";

    // The title's Continue: the same.
    save.m_Money = 99;
    Frames(10);
    ASSERT_TRUE(play.ReturnToTitle()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.LoadFirstSlot()) << play.m_failure << LogTail();
    expectSaved("the title's Continue");
}

// The camp's Save on a user folder where no slot folder can be made (a
// file stands in the place of "savedata"): the report says so on screen and
// asks whether to quit saving; Yes goes back to the system menu, and
// nothing was saved.
TEST_F(GlPlayThrough, ASaveThatCannotBeWrittenSaysSoOnScreen)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    const std::string savedata = m_temp.m_userDir + "/savedata";
    std::filesystem::remove_all(savedata);
    m_temp.WriteFile("user/savedata", "not a folder");

    // Save, the first slot; the report closed with Decide; Yes (up from
    // No) to quit saving; cancel out of the camp.
    const int up = play.Way(0);
    const int decide = play.DecideKey();
    std::set<std::string> shown;
    const int steps = camp_keys::RunCamp(
        *m_g, m_input,
        camp_keys::OnSystemPage(up, decide,
                                {{90, decide},
                                 {160, decide},
                                 {220, decide},
                                 {250, up},
                                 {260, decide},
                                 {300, camp_keys::kCancel},
                                 {330, camp_keys::kCancel}})
            .keys,
        [this] { Frames(1); },
        [&](int) {
            if (m_g->IsReportOpen() != 0 && m_g->m_ReportWindow.GetWork() != nullptr) {
                shown.insert(m_g->m_ReportWindow.GetWork()->m_szText);
            }
        });
    EXPECT_GT(steps, 330) << LogTail();
    EXPECT_LT(steps, camp_keys::kStepLimit) << "the camp closed" << LogTail();
    EXPECT_TRUE(shown.count("Failed to save.\nFailed to access the File.") == 1)
        << "the failure is shown" << LogTail();
    EXPECT_TRUE(shown.count("Quit saving?") == 1) << "and asked about" << LogTail();
    EXPECT_TRUE(std::filesystem::is_regular_file(savedata)) << "nothing was saved";
}

} // namespace
