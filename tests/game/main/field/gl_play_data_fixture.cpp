#include "game/main/field/gl_play_data_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/main/cpadstate.h"
#include "game/main/field/ccompass.h"
#include "game/main/field/field_pad_roles.h"
#include "support/key_for_pad_bit.h"
#include "support/play_data_writer.h"
#include "support/sample_scene.h"
#include "system/file_cache.h"
#include "system/file_system.h"

void GlPlayDataTest::SetUp()
{
    GlStartedTest::SetUp();
    ASSERT_TRUE(WriteData(m_temp.m_dataDir));
    // The data's letter sheet and font, as the run loads them. The started
    // fixture's stand-in sheet holds only three letters and would keep the
    // sheet's name, so every single-byte text would draw from it unseen.
    m_g->m_TexMgr.Release(m_g->m_nTexSFont, 1);
    m_g->m_Font.Release();
    m_g->m_nTexSFont = m_g->LoadDataSheet("system/sfont.itp");
    ASSERT_GE(m_g->m_nTexSFont, 0);
    ASSERT_EQ(m_g->m_Font.Load(&m_g->m_Window, m_g->m_Window.MakeDataPath("system/pspfont.dat"),
                               &m_g->m_nTexSFont),
              1);
    // As the run sets it before its first loading screen.
    m_g->m_nTexLoading = -1;
    // The emotion sheet and the resident sheets, as the start-up loads them.
    m_g->m_Emotion.Init();
    m_log += Capture([&] { m_g->LoadResidentSheets(); }).log;
    // The item tables, as the start-up loads them.
    m_g->m_ItemProc.Init(m_g->m_Window);
    ASSERT_GE(m_g->m_nTexIcon, 0);
    StartScenes();
    // The file layer's buffers and the model folder, as the game's start-up
    // and run set them.
    FileSystemInit();
    m_g->m_Window.SetModelDir(".");
    // The effect manager's cache and draw lists, as the start-up makes them.
    m_g->m_EffectMngr.Init();
    // The game's own start-up of the game state, as the run loop does.
    int started = 0;
    m_log += Capture([&] { started = m_g->InitGameData(); }).log;
    ASSERT_EQ(started, 1) << m_log;
    m_g->m_SaveData.m_SystemLoaded = 1;
}

bool GlPlayDataTest::WriteData(const std::string& dir)
{
    return WritePlayData(dir);
}

bool GlPlayDataTest::WriteToolData(const std::string& dir)
{
    // The tool writes only into an empty folder: its output is moved over
    // what the start-up left in the data root.
    namespace fs = std::filesystem;
    const std::string built = dir + ".tool";
    const std::string command = std::string(VARNEL_PLAY_DATA_TOOL) + " '" + built + "'";
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    std::error_code error;
    fs::copy(built, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    fs::remove_all(built);
    return !error;
}

std::string PlayOrToolDataName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "ToolOutput" : "PlayData";
}

void GlPlayDataTest::TearDown()
{
    m_input.ReleaseAll();
    m_clock.onSleep = nullptr;
    if (m_g != nullptr && m_g->m_pGameData != nullptr) {
        Capture([&] { CGlobal::GameScene(*m_g, 1); });
    }
    // The trail works' block lives in this test's arena: released with it,
    // so the next test's start-up does not free it again.
    if (m_g != nullptr) {
        m_g->m_EffectMngr.ReleaseAll();
        m_g->m_ItemProc.Release();
    }
    GlTitleTest::TearDown();
    ClearFileCache();
    FileBuffersRelease();
}

void GlPlayDataTest::StartCompass(CCompass& compass)
{
    m_log += Capture([&] { compass.Init(); }).log;
    ASSERT_NE(compass.m_pTarget, nullptr) << m_log;
    // As at the run's start: the minimap's sheets stay across the scene
    // purges, so its slots never come to name another scene's texture.
    m_g->m_TexMgr.SetLoadLevelAll(0);
    m_g->m_pCompass = &compass;
}

void GlPlayDataTest::StopCompass(CCompass& compass)
{
    if (m_g != nullptr) {
        compass.Release();
        m_g->m_pCompass = nullptr;
    }
}

void GlPlayDataTest::NewGame()
{
    m_g->ResetForNewGame();
    m_g->m_SaveData.m_MapNo = static_cast<int32_t>(sample_scene::kNewGameScene);
    m_g->m_SaveData.m_EntryNo = 0;
    m_g->RequestScene(2);
}

void GlPlayDataTest::EnterField()
{
    NewGame();
    ASSERT_TRUE(FramesUntil([&] {
        return m_g->m_nScene == 2 && m_g->m_pGameData != nullptr &&
               m_g->m_SaveData.m_ChrWorkNum > 0 && m_g->m_bDraw != 0;
    })) << m_log;
    Frames(30);
}

void GlPlayDataTest::Frames(int n)
{
    for (int i = 0; i < n; ++i) {
        m_log += Capture([&] { m_g->Frame(); }).log;
    }
}

void GlPlayDataTest::Tap(int key)
{
    m_input.PressVirtualKey(key);
    Frames(1);
    m_input.ReleaseAll();
    Frames(1);
}

int GlPlayDataTest::Key(uint32_t raw)
{
    const int key = KeyForPadBit(*m_g, m_input, raw);
    EXPECT_NE(key, 0) << raw;
    return key;
}

std::string GlPlayDataTest::WalkIntoTheMonster(void (*eachFrame)())
{
    const int up = Key(kPadUp);
    const int run = Key(field_pad::kWalkRun);
    NewGame();
    EXPECT_TRUE(FramesUntil([&] {
        return m_g->m_nScene == 2 && m_g->m_pGameData != nullptr &&
               m_g->m_SaveData.m_ChrWorkNum > sample_scene::MonsterChr() && m_g->m_bDraw != 0;
    })) << m_log;
    m_input.PressVirtualKey(up);
    m_input.PressVirtualKey(run);
    std::string frameLog;
    for (int i = 0; i < 600 && m_g->m_pBattle == nullptr; ++i) {
        if (eachFrame != nullptr) {
            eachFrame();
        }
        frameLog = Capture([&] { m_g->Frame(); }).log;
    }
    m_input.ReleaseAll();
    return frameLog;
}

std::string GlPlayDataTest::WalkIntoTheTutorialMonster(void (*eachFrame)())
{
    // The leader turns left at this height: clear of the first monster and
    // the villager ahead, and of the door's leaf behind.
    constexpr float kCrossingY = 4.0f;
    constexpr float kNear = 0.5f;
    const int up = Key(kPadUp);
    const int left = Key(kPadLeft);
    const int run = Key(field_pad::kWalkRun);
    NewGame();
    EXPECT_TRUE(FramesUntil([&] {
        return m_g->m_nScene == 2 && m_g->m_pGameData != nullptr &&
               m_g->m_SaveData.m_ChrWorkNum > sample_scene::TutorialMonsterChr() &&
               m_g->m_bDraw != 0;
    })) << m_log;
    std::string frameLog;
    int held = 0;
    for (int i = 0; i < 900 && m_g->m_pBattle == nullptr; ++i) {
        const ChrWork& leader = m_g->m_SaveData.m_ChrWork[0];
        const bool across = leader.m_afPos[0] > sample_scene::kTutorialMonsterX + kNear;
        const int key = across && leader.m_afPos[1] >= kCrossingY ? left : up;
        if (key != held) {
            m_input.ReleaseAll();
            m_input.PressVirtualKey(run);
            m_input.PressVirtualKey(key);
            held = key;
        }
        if (eachFrame != nullptr) {
            eachFrame();
        }
        frameLog = Capture([&] { m_g->Frame(); }).log;
    }
    m_input.ReleaseAll();
    return frameLog;
}

std::string GlPlayDataTest::RunBattle()
{
    const std::string log = Capture([&] { m_g->Frame(); }).log;
    m_g->m_Window.SetEndFrameHooks(
        [](void* g) { static_cast<CGlobal*>(g)->CheckFrameBeforePresent(); },
        [](void* g) { static_cast<CGlobal*>(g)->CheckFrameAfterPresent(); }, m_g);
    return log;
}

int GlPlayDataTest::CancelKey()
{
    const int key = AssignCancelKey(*m_g, m_input);
    EXPECT_NE(key, 0) << "no input slot latches cancel";
    return key;
}
