/*
 * Builds a slot machine game object for tests and drives it by hand, frame by frame. SetUp
 * restarts the effect manager before creating the game. A test then writes the data files it
 * wants, calls InitGame and steps with Update or UpdateUntil. The log output of those steps
 * gathers in m_log, while sounds are read from the recorder through TakeSounds.
 */
#include "slot_game_fixture.h"

#include "support/eff_writer.h"
#include "support/mgame_text_writer.h"
#include "support/texture_writer.h"
#include "system/log_capture.h"

void SlotGameTest::SetUp()
{
    MessageTest::SetUp();
    m_g->m_Window.SetDataRoot("./data/");
    m_g->m_EffectMngr.ReleaseAll();
    m_g->m_EffectMngr.Init();
    m_game = std::make_unique<CSlotGame>();
}

void SlotGameTest::TearDown()
{
    // Result runs only while the menu or the message window still holds its m_, and it has to run
    // before reset destroys the game.
    if (m_game != nullptr && (m_game->m_menu.m_ != nullptr || m_game->m_msgWin.m_ != nullptr)) {
        Capture([&] { m_game->Result(); });
    }
    m_game.reset();
    m_g->m_EffectMngr.ReleaseAll();
    m_g->m_EffectMngr.RunDeferredRelease();
    MessageTest::TearDown();
}

void SlotGameTest::WriteSheets()
{
    for (const char* name : {"m42_0000", "m42_0001", "m42_0002", "m00_0000"}) {
        m_temp.WriteFile(std::string("data/minigame/") + name + ".itp",
                         WriteItp(1004, MakeTexturePicture(64, 64, 4, false)));
    }
}

void SlotGameTest::WriteEffects(bool withSecond)
{
    EffFileDesc desc;
    desc.tracks[0].life = 0;
    for (const char* name : {"mgm04_00", "mgm04_01", "mgm04_02"}) {
        if (!withSecond && std::string(name) == "mgm04_01") {
            continue;
        }
        m_temp.WriteFile(std::string("data/effect/eff/") + name + ".eff", WriteEff(desc));
    }
}

void SlotGameTest::WriteTextTable()
{
    m_temp.WriteFile("data/text/t_mgame._dt",
                     MgameTextWriter()
                         .Message(0, -1, 170, 100, 3, -1, 0, 0, "", "How to play the slots.")
                         .Bytes());
}

void SlotGameTest::InitGame()
{
    m_log += Capture([&] {
                 m_game->Init(0);
                 // Effect definitions load asynchronously, so each one present is waited for here.
                 // Entries may be null, for example when an effect file was left out.
                 for (EffData* def : m_game->m_event.m_ahEffectDef) {
                     if (def != nullptr) {
                         m_g->m_EffectMngr.BlockWhileASyncLoading(def);
                     }
                 }
             }).log;
}

int SlotGameTest::Update(uint32_t pad, uint32_t menu)
{
    int running = 0;
    m_log += Capture([&] {
                 // Input is set before the clock steps, so that the game's Update below sees it in
                 // this same step.
                 m_g->m_Pad.SetPressed(pad);
                 m_g->m_Pad.m_dwMenuWord = menu;
                 m_g->m_Clock.Step();
                 m_g->m_Clock.Advance();
                 running = m_game->Update();
                 m_game->Step();
                 Open();
                 m_g->RedrawAllWindows();
                 Close();
                 m_g->RunDeferredRequests();
             }).log;
    return running;
}

int SlotGameTest::UpdateUntil(int state, int limit)
{
    int steps = 0;
    // The state is tested before each step, so a game already in the state returns 0. A return
    // equal to limit does not prove that the state was reached.
    while (m_game->m_nState != state && steps < limit) {
        Update();
        ++steps;
    }
    return steps;
}

std::vector<int> SlotGameTest::TakeSounds()
{
    std::vector<int> ids;
    const std::string prefix = "SoundEffectPlay ";
    for (const std::string& call : m_sound.m_calls) {
        if (call.compare(0, prefix.size(), prefix) == 0) {
            // stoi stops at the first character that is not a digit, so only the first number of
            // the call is kept.
            ids.push_back(std::stoi(call.substr(prefix.size())));
        }
    }
    m_sound.m_calls.clear();
    return ids;
}
