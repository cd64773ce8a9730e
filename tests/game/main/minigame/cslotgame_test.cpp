/*
 * Checks the life of the slot game object from Init to Result: which textures, effects, texts and
 * menus it takes, and that it gives them back. The fixture's writers put the files into place
 * before InitGame, so a test chooses what is present by leaving a writer out. SlotPlacements adds
 * a scene header, from which the game finds the map effects to load again when it ends. The last
 * tests start the game with files absent and play on as far as a spin.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/cpadstate.h"
#include "game/scenario/scn_file.h"
#include "slot_game_fixture.h"
#include "support/eff_writer.h"
#include "support/eps_writer.h"
#include "system/log_capture.h"

namespace {

using SlotGameObject = SlotGameTest;

int LiveEffectDefs(const CSlotGame& game)
{
    int n = 0;
    // An entry that could not be loaded is null, so the count tells how many effects are there.
    for (const EffData* def : game.m_event.m_ahEffectDef) {
        n += def != nullptr ? 1 : 0;
    }
    return n;
}

TEST_F(SlotGameObject, InitLoadsSheetsAndEffectsAndOpensTheStartMenuOnBegin)
{
    WriteSheets();
    WriteEffects();
    WriteTextTable();
    InitGame();
    for (int16_t tex : m_game->m_anTex) {
        EXPECT_TRUE(m_g->m_TexMgr.IsLive(tex)) << tex;
    }
    EXPECT_EQ(LiveEffectDefs(*m_game), 3) << m_log;
    EXPECT_NE(m_game->m_pText, nullptr);
    EXPECT_EQ(m_game->m_nState, 0);
    EXPECT_EQ(m_game->m_nBonusLevel, 1);
    for (int r = 0; r < 3; ++r) {
        // The reels stand 79 apart, at x = 57, 136 and 215.
        EXPECT_EQ(m_game->m_aReel[r].m_nX, 57 + 79 * r);
        EXPECT_EQ(m_game->m_aReel[r].m_nY, 144);
        EXPECT_EQ(std::memcmp(m_game->m_aReel[r].m_abStrip, NormalStrip(r), 14), 0);
    }
    EXPECT_EQ(m_game->m_event.m_nX, 322);
    EXPECT_EQ(m_game->m_event.m_nHeroAnim, CSlotEvent::kHeroWalk);

    const CMINIGAME42_Menu& menu = m_game->m_menu;
    ASSERT_NE(menu.m_, nullptr);
    EXPECT_EQ(menu.m_->m_nCursor, 0) << "on \" Begin\"";
    EXPECT_STREQ(menu.m_apszLines[0], " Begin");
    EXPECT_STREQ(menu.m_apszLines[2], " Quit");
    // The longest entry has 11 letters, and the width follows it.
    EXPECT_EQ(menu.m_->m_nColumns, 11) << "\"Explanation\" within the frame";
    EXPECT_EQ(menu.m_->m_fAlpha, 255.0f) << "shown at once";
    EXPECT_EQ(menu.m_pGame, m_game.get());

    // The parameter makes no difference.
    auto other = std::make_unique<CSlotGame>();
    // A second game runs beside the fixture's own, so it needs its own Result below to give its
    // resources back.
    Capture([&] { other->Init(1234); });
    EXPECT_EQ(other->m_nState, 0);
    EXPECT_EQ(other->m_menu.m_->m_nCursor, 0);
    Capture([&] { other->Result(); });
}

TEST_F(SlotGameObject, TheQuitPromptOpensOnNo)
{
    WriteSheets();
    InitGame();
    // The start menu opened by InitGame has to go first, as the prompt uses the same menu object.
    m_game->m_menu.Close();
    Capture([&] { m_game->OpenMenu(CSlotGame::kMenuQuit, 195, 102); });
    ASSERT_NE(m_game->m_menu.m_, nullptr);
    // The cursor starts on the second entry, so a hasty Decide does not quit.
    EXPECT_EQ(m_game->m_menu.m_->m_nCursor, 1);
    EXPECT_STREQ(m_game->m_menu.m_apszLines[0], " Yes");
    EXPECT_STREQ(m_game->m_menu.m_apszLines[1], " No");
    EXPECT_EQ(m_game->m_menu.m_->m_nColumns, 8);
}

TEST_F(SlotGameObject, ResultReleasesEverythingAndAnswersZero)
{
    WriteSheets();
    WriteEffects();
    WriteTextTable();
    // Counted before the game starts, so that the count after Result must come back to it.
    const int32_t refs = m_g->m_EffectMngr.CountReferences();
    InitGame();
    int16_t tex[CSlotGame::kTextures];
    // The handles are copied first, so that they can still be looked up after Result, whatever it
    // does to the game's own array.
    std::memcpy(tex, m_game->m_anTex, sizeof(tex));
    m_game->m_nResult = 0;
    // Starts at -1, so that the 0 expected below must come from Result.
    int result = -1;
    m_log += Capture([&] { result = m_game->Result(); }).log;
    EXPECT_EQ(result, 0);
    for (int16_t t : tex) {
        EXPECT_FALSE(m_g->m_TexMgr.IsLive(t)) << t;
    }
    EXPECT_EQ(LiveEffectDefs(*m_game), 0);
    EXPECT_EQ(m_g->m_EffectMngr.CountReferences(), refs);
    EXPECT_EQ(m_game->m_pText, nullptr);
    EXPECT_EQ(m_game->m_menu.m_, nullptr);
    EXPECT_EQ(m_game->m_msgWin.m_, nullptr);
    EXPECT_EQ(m_log.find("LoadEPS"), std::string::npos) << "no scenario: no placement effects";
}

// A scene header naming the map whose placements the game gives back.
class SlotPlacements : public SlotGameTest {
protected:
    void SetHeader(const char* model)
    {
        // Clearing the whole header first also ends the name with a zero, since just its
        // characters are copied. The name must be short enough to fit.
        std::memset(m_header, 0, sizeof(m_header));
        std::memcpy(m_header + scn::kMapModel, model, std::strlen(model));
        // The script object keeps a plain pointer to this member, so it must not outlive the
        // fixture.
        m_g->m_Script.m_apScript[0] = m_header;
        m_g->m_Script.m_anScriptSize[0] = sizeof(m_header);
    }
    void TearDown() override
    {
        // Taken back before the base class tears down, while the header still exists.
        m_g->m_Script.m_apScript[0] = nullptr;
        m_g->m_Script.m_anScriptSize[0] = 0;
        SlotGameTest::TearDown();
    }
    uint8_t m_header[scn::kHeaderSize];
};

TEST_F(SlotPlacements, TheScenesPlacementEffectsComeBackAfterTheGame)
{
    EffFileDesc fire;
    fire.tracks[0].life = 0;
    m_temp.WriteFile("data/effect/map/fire.eff", WriteEff(fire));
    m_temp.WriteFile("data/effect/eps/test.eps",
                     WriteEps({{"fire.eff", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1}}));
    WriteSheets();
    // The effect file is found from the model's name without folder and extension and in lower
    // case: map/TEST.it3 leads to test.eps.
    SetHeader("map/TEST.it3");
    // Stands in for the scene that had its effects loaded before the game began.
    Capture([&] { m_g->m_EffectMngr.LoadEPS("test", 0); });
    ASSERT_NE(m_g->m_EffectMngr.m_pEps, nullptr);
    InitGame();
    EXPECT_EQ(m_g->m_EffectMngr.m_pEps, nullptr) << "released for the game";
    m_log += Capture([&] { m_game->Result(); }).log;
    EXPECT_NE(m_log.find("LoadEPS [./data/effect/eps/test.eps]"), std::string::npos) << m_log;
    EXPECT_NE(m_g->m_EffectMngr.m_pEps, nullptr) << m_log;

    // An empty name loads none.
    m_game = std::make_unique<CSlotGame>();
    SetHeader("");
    InitGame();
    // The log gathers over the whole test, and the LoadEPS line of the first game would make the
    // check below fail.
    m_log.clear();
    m_log += Capture([&] { m_game->Result(); }).log;
    EXPECT_EQ(m_log.find("LoadEPS"), std::string::npos) << m_log;
    EXPECT_EQ(m_g->m_EffectMngr.m_pEps, nullptr);
}

TEST_F(SlotGameObject, MissingSheetsAndAnEffectAreLoggedAndLeftOut)
{
    WriteEffects(false);
    InitGame();
    for (int16_t tex : m_game->m_anTex) {
        // -1 is the handle of a sheet that could not be loaded; the menu opens all the same.
        EXPECT_EQ(tex, -1);
    }
    EXPECT_NE(m_log.find("minigame/m42_0001.itp is missing"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("Effect ASyncLoad NG !!! : eff/mgm04_01.eff"), std::string::npos);
    EXPECT_EQ(m_game->m_pText, nullptr) << "no table";
    EXPECT_EQ(m_game->m_nState, 0);
    EXPECT_NE(m_game->m_menu.m_, nullptr);
}

} // namespace

namespace {

TEST_F(SlotGameObject, WithoutTheTextTableAndAnEffectTheGamePlaysOn)
{
    WriteSheets();
    WriteEffects(false);
    InitGame();
    m_g->m_SaveData.m_Medals = 5;
    // Moves from Begin to the second entry, whose text would come from the table left out here.
    Update(0, kMenuDown);
    Update();
    Update(0, kMenuDecide); // "Explanation"
    EXPECT_NE(m_log.find("has no explanation (record 0); the menu stays"), std::string::npos)
        << m_log;
    EXPECT_EQ(m_game->m_nState, 0);
    // Choosing the entry closed the menu, so it gets time to open again before the next input.
    for (int i = 0; i < 10; ++i) {
        Update(); // the menu opens again
    }
    Update(0, kMenuUp);
    Update();
    ASSERT_NE(m_game->m_menu.m_, nullptr);
    EXPECT_EQ(m_game->m_menu.m_->m_nCursor, 0);
    Update(0, kMenuDecide); // " Begin"
    EXPECT_EQ(m_game->m_nState, 3);
    // The pad's Decide pays the first medal. The empty Update after it releases the button, so
    // that the next one counts as a new press.
    Update(0x8);
    Update();
    Update(0x8); // Bet
    Update();
    Update(0x8); // Bet: the third medal moves the cursor to Spin
    Update();
    Update(0x8);
    EXPECT_EQ(m_game->m_nState, 5);
    // Three of the five medals are staked; the fourth Decide starts the spin and costs nothing.
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 2);
    // The step with Decide already led to state 5, so the 15 are counted from the step after it.
    EXPECT_EQ(UpdateUntil(6), 15) << "full speed after 15 steps";
}

} // namespace
