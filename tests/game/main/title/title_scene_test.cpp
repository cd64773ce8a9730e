/*
 * Enters and leaves the title scene through CGlobal::TitleScene, 0 to enter and 1 to leave, and
 * checks the block it builds, what it resets and what its 2D draw hook puts on screen. The drawing
 * tests set the title's state and times by hand and call DrawTitle, which records the bounds and
 * first vertex colour of each draw; ColourAt then looks a box up in that record. Title() may be
 * used only while the scene is entered. The model path, the chapter clamp and MakeAlphaColor are
 * tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/menu/menu_fixture.h"
#include "game/main/title/ctitlemenu.h"
#include "game/main/title/title_model.h"
#include "graphics/cmodelnode.h"
#include "host/system/crt_rand.h"
#include "support/it3_writer.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

// The started shell in a temp root; the title scene is entered as the
// frame's scene change does.
class TitleSceneTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_g->m_Window.SetDataRoot("data");
        m_g->m_Window.SetModelDir(".");
        m_g->m_Window.ShowMainWindow();
        m_g->m_Clock.Resume();
    }
    void TearDown() override
    {
        // Leaves the scene while the global still stands, before the base class takes it down. A
        // test may have left already, so this can be a second leave.
        if (m_g != nullptr) {
            Capture([&] { CGlobal::TitleScene(*m_g, 1); });
        }
        MenuDrawTest::TearDown();
    }

    std::string Enter()
    {
        return Capture([&] { CGlobal::TitleScene(*m_g, 0); }).log;
    }
    CTitleMenu& Title() { return *static_cast<CTitleMenu*>(m_g->m_pTitleData); }

    // The menu phase at a given menu time, without the model; both
    // pictures on the fixture's sheet.
    void EnterMenuPhase(float menuTime)
    {
        Enter();
        ASSERT_NE(m_g->m_pTitleData, nullptr);
        // Released, deleted and set to null in that order, so neither the draw nor the leave call
        // meets a freed node.
        Title().m_pModel->Release(0);
        DeleteModelNode(Title().m_pModel);
        Title().m_pModel = nullptr;
        Title().m_nMenuTex = static_cast<int16_t>(m_sheet);
        Title().m_nTitleTex = static_cast<int16_t>(m_sheet);
        Title().m_nState = 3;
        Title().m_fMenuTime = menuTime;
    }

    std::vector<stCueCommand> DrawTitle()
    {
        Open();
        CGlobal::TitleDraw2D(*m_g);
        std::vector<stCueCommand> draws = Draws();
        m_boxes.clear();
        m_colours.clear();
        // Both lists get one entry per draw, so index i means the same draw in each; a draw
        // without vertices gets colour 0.
        for (const stCueCommand& draw : draws) {
            const auto v = Vertices2D(draw);
            m_boxes.push_back(BoundsOf(v));
            m_colours.push_back(v.empty() ? 0 : v[0].diffuse);
        }
        Close();
        return draws;
    }

    // The colour of the last draw covering the box (to a hundredth of a
    // pixel), -1 for none.
    int64_t ColourAt(float x0, float y0, float x1, float y1) const
    {
        auto near = [](float a, float b) { return std::abs(a - b) < 0.01f; };
        // Searched from the last draw back, so the topmost of several draws on the same box wins.
        // The 64-bit answer keeps -1 apart from the colour 0xFFFFFFFF.
        for (size_t i = m_boxes.size(); i-- > 0;) {
            const Box& b = m_boxes[i];
            if (near(b.x0, x0) && near(b.y0, y0) && near(b.x1, x1) && near(b.y1, y1)) {
                return m_colours[i];
            }
        }
        return -1;
    }

    std::vector<Box> m_boxes;
    std::vector<uint32_t> m_colours;
};

TEST(TitleModel, BestChapterPicksOneOfItsModelsAndTheClearedGameChapterSeven)
{
    EXPECT_EQ(ClampBestChapter(9), 7);
    EXPECT_EQ(ClampBestChapter(-3), 0);
    EXPECT_EQ(ClampBestChapter(5), 5);

    struct Case {
        int32_t best;
        uint8_t cleared;
        std::set<std::string> expected;
    };
    // An uncleared game picks from 0 up to the clamped best chapter, so 9 gives 0 to 7 and -40
    // only 0; a cleared one gives 7 whatever the best.
    const Case cases[] = {
        {3, 0, {"0", "1", "2", "3"}},
        {9, 0, {"0", "1", "2", "3", "4", "5", "6", "7"}},
        {-40, 0, {"0"}},
        {0, 1, {"7"}},
        {-5, 1, {"7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        CrtSrand(7);
        std::set<std::string> seen;
        for (int i = 0; i < 400; ++i) {
            char path[64];
            MakeTitleModelPath(path, sizeof(path), c.best, c.cleared);
            const std::string text = path;
            ASSERT_EQ(text.rfind("data/visual/c_title", 0), 0u) << text;
            // Cuts the 19-character prefix and the 4-character extension:
            // "data/visual/c_title7.it3" leaves "7".
            seen.insert(text.substr(19, text.size() - 19 - 4));
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(TitleSceneTest, EnteringBuildsTheBlockResetsANewGameAndFadesIn)
{
    // Stale values the scene has to clear, and a best chapter out of range. With the game cleared,
    // chapter 7 is the one model that can be picked, so one model file is enough.
    m_g->m_nBestChapter = 9;
    m_g->m_bCleared = 1;
    m_g->m_abNoteBlock[100] = 5;
    m_g->m_byBattleResult = 2;
    m_g->m_nBattleEntryValue = 9;
    m_temp.WriteFile("data/visual/c_title7.it3", [] {
        const auto bytes = It3Writer().Info("ttl7").Bytes();
        return std::string(bytes.begin(), bytes.end());
    }());
    // The new game's save data blocks stay after the scene.
    Enter();
    Capture([&] { CGlobal::TitleScene(*m_g, 1); });
    // The first visit stored 7 back; 9 is set again so that the clamp is seen at work. The block
    // count is taken after that visit so that the lasting save blocks are in it.
    m_g->m_nBestChapter = 9;
    const int blocks = CPU::sm_totalcount;
    const std::string log = Enter();
    EXPECT_NE(log.find("titleinit"), std::string::npos) << log;
    ASSERT_NE(m_g->m_pTitleData, nullptr) << log;
    EXPECT_EQ(m_g->m_nBestChapter, 7) << "stored back clamped";
    ASSERT_NE(Title().m_pModel, nullptr);
    EXPECT_NE(std::string(Title().m_pModel->m_filename).find("c_title7"), std::string::npos)
        << Title().m_pModel->m_filename << "\n"
        << log;
    EXPECT_EQ(Title().m_nState, 0);
    EXPECT_EQ(Title().m_nHoldCount, 0);
    EXPECT_EQ(Title().m_DiffMenu.m_bDiffMode, 1);
    EXPECT_EQ(Title().m_TopMenu.m_bDiffMode, 0);
    EXPECT_TRUE(m_g->m_aHook.draw2 == &CGlobal::TitleDraw2D);
    EXPECT_TRUE(m_g->m_aHook.calc == &CGlobal::TitleCalc);
    EXPECT_TRUE(m_g->m_aHook.post == nullptr);
    EXPECT_EQ(m_g->m_abNoteBlock[100], 0);
    EXPECT_EQ(m_g->m_abNoteBlock[CGlobal::kNoteNewGameMark], 1);
    EXPECT_EQ(m_g->m_byBattleResult, 0);
    EXPECT_EQ(m_g->m_nBattleEntryValue, 0);
    EXPECT_TRUE(m_g->m_Capture.IsFadingIn());
    Title().m_nState = 3;
    DrawTitle();

    // A window of the block left in the list leaves it with the block.
    Title().m_QuestionMenu.Init(&m_g->m_Window);
    m_g->AddWindow(&Title().m_QuestionMenu, 0, 0);
    const CRedraw* listed = &Title().m_QuestionMenu;
    ASSERT_EQ(m_g->IsWindowListed(listed), 1);
    Capture([&] { CGlobal::TitleScene(*m_g, 1); });
    EXPECT_EQ(m_g->m_pTitleData, nullptr);
    // The block is freed: the list is searched without touching the window.
    for (const CRedraw* window : m_g->m_WindowList.m_apWindowList) {
        EXPECT_NE(window, listed);
    }
    EXPECT_EQ(CPU::sm_totalcount, blocks) << "every block of the title freed";
}

TEST_F(TitleSceneTest, MissingPicturesAndPackLeaveTheTitleRunningWithoutThem)
{
    m_g->m_dwPackMode |= 0x4;
    const std::string log = Enter();
    ASSERT_NE(m_g->m_pTitleData, nullptr) << log;
    EXPECT_EQ(m_g->m_pPackTitle, nullptr);
    EXPECT_LT(Title().m_nMenuTex, 0);
    EXPECT_LT(Title().m_nTitleTex, 0);
    // Drawn in the entry state 0 and then in the menu state 3; getting through with negative
    // texture numbers and no pack is the check.
    DrawTitle();
    Title().m_nState = 3;
    DrawTitle();
}

TEST_F(TitleSceneTest, TheIntroPictureDimsInItsLastSubState)
{
    Enter();
    Title().m_nTitleTex = static_cast<int16_t>(m_sheet);
    Title().m_nMenuTex = static_cast<int16_t>(m_sheet);
    Title().m_nState = 1;
    Title().m_nSubState = 4;
    Title().m_fStateTime = 3.0f;
    DrawTitle();
    EXPECT_EQ(ColourAt(0, 0, 480, 272), 0xFF7F7F7F) << "the picture, grey 127";

    // The prompt band: a quarter black; the prompt at clock 0 half lit.
    Title().m_nSubState = 3;
    // The prompt's light follows the clock, so it is pinned to 0. Alphas are cut, not rounded: 255
    // / 4 = 63.75 gives 0x3F and 255 / 2 = 127.5 gives 0x7F.
    m_g->m_pClock->m_dwTime = 0;
    DrawTitle();
    EXPECT_EQ(ColourAt(0, 0, 480, 272), 0xFFFFFFFF);
    EXPECT_EQ(ColourAt(0, 224, 480, 248), 0x3F000000);
    EXPECT_EQ(ColourAt(128, 224, 352, 248), 0x7FFFFFFF);

    Title().m_nSubState = 0;
    DrawTitle();
    EXPECT_EQ(ColourAt(0, 224, 480, 248), -1) << "no band while the scene fades in";
}

TEST_F(TitleSceneTest, TheModelFadesInFromBlackThenTheLogoBand)
{
    struct Case {
        float time;
        int64_t cover; // -1: none
        int64_t band;
    };
    // At time 15 of 30 the black cover has half its alpha, 127.5 cut to 0x7F; at 30 it is no
    // longer drawn. The band is half lit at 41, midway from 30 to 52.
    const Case cases[] = {
        {0.0f, 0xFF000000, -1},
        {15.0f, 0x7F000000, -1},
        {30.0f, -1, -1},
        {41.0f, -1, 0x7FFFFFFF},
        {52.0f, -1, 0xFFFFFFFF},
    };
    ASSERT_NO_FATAL_FAILURE(EnterMenuPhase(0.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Title().m_fMenuTime = c.time;
        DrawTitle();
        EXPECT_EQ(ColourAt(0, 0, 480, 272), c.cover);
        EXPECT_EQ(ColourAt(0, 9, 480, 46), c.band);
    }
}

TEST_F(TitleSceneTest, TheDifficultyBoxRisesWithTheMenusFade)
{
    ASSERT_NO_FATAL_FAILURE(EnterMenuPhase(52.0f));
    CTitleTopMenu& menu = Title().m_DiffMenu;
    ASSERT_EQ(menu.Init(&m_g->m_Window), 1);
    menu.m_->m_nTopLine = 0;
    menu.m_->m_nCursor = 1;

    menu.m_->m_fAlpha = 255.0f;
    DrawTitle();
    EXPECT_EQ(ColourAt(0, 252, 480, 272), 0x80000000);
    bool text = false;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        if (m_colours[i] == 0xFFFFFFFF && m_boxes[i].y0 == 256.0f && m_boxes[i].x0 >= 16.0f) {
            text = true;
        }
    }
    EXPECT_TRUE(text) << "the text at y 256";

    // At alpha 0 the box is folded to no height and the text lies at or below 272, the screen's
    // lower edge. The draws are told apart by colour.
    menu.m_->m_fAlpha = 0.0f;
    DrawTitle();
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        if (m_colours[i] == 0x80000000) {
            EXPECT_EQ(m_boxes[i].Height(), 0.0f) << "the box";
        } else if (m_colours[i] == 0xFFFFFFFF && m_boxes[i].y0 >= 252.0f) {
            EXPECT_GE(m_boxes[i].y0, 272.0f) << "the text below the screen";
        }
    }
    menu.Destroy();
}

TEST(MakeAlphaColor, ClampsTheAlphaAndKeepsTheColour)
{
    struct Case {
        float alpha;
        uint32_t rgb;
        uint32_t expected;
    };
    // The alpha is held in 0 to 1 and then scaled with the fraction cut: 0.5 * 255 = 127.5 gives
    // 0x7F. NaN fails any ordering test, so it has its own case; it must come out as alpha 0.
    const Case cases[] = {
        {1.5f, 0xFFFFFF, 0xFFFFFFFF},
        {-0.2f, 0, 0},
        {0.5f, 0x123456, 0x7F123456},
        {std::numeric_limits<float>::quiet_NaN(), 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeAlphaColor(c.alpha, c.rgb), c.expected) << c.alpha;
    }
}

} // namespace
