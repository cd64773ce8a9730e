#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/menu/message_fixture.h"
#include "support/recording_script_sound.h"
#include "support/sample_minigames.h"
#include "system/log_capture.h"

// A card game of class `Game` on a null device with 100 medals, started on
// a text table the test writes; its sounds recorded, its log kept.
template <class Game> class CardGameTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        m_g->m_SaveData.m_Medals = 100;
    }
    void TearDown() override
    {
        if (m_game) {
            m_game->Result();
            m_game.reset();
        }
        MessageTest::TearDown();
    }
    void Start(const std::string& table)
    {
        m_temp.WriteFile("data/text/t_mgame._dt", table);
        m_game = std::make_unique<Game>();
        m_log += Capture([&] { m_game->Init(0); }).log;
    }
    // Start on the sample data's minigame table.
    void StartSampleTable()
    {
        for (const auto& file : sample_minigames::Files()) {
            if (file.first == "text/t_mgame._dt") {
                Start(file.second);
                return;
            }
        }
        ADD_FAILURE() << "the sample data has no minigame table";
    }
    // One update with the menu word `pad`; answers the game's.
    int Update(uint32_t pad = 0)
    {
        m_g->m_Pad.m_dwMenuWord = pad;
        int going = 0;
        m_log += Capture([&] { going = m_game->Update(); }).log;
        return going;
    }
    void Advance(uint32_t ms) { m_g->m_Clock.m_dwTime += ms; }

    std::unique_ptr<Game> m_game;
    RecordingScriptSound m_sound;
    std::string m_log;
};
