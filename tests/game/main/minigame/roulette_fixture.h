#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/main/menu/message_fixture.h"
#include "game/main/minigame/croulettegame.h"
#include "support/recording_script_sound.h"

// A roulette object on the started global object with its bet table and
// cell anchors built and its medal link on the save data; the play time is
// the test's to set. Sounds are recorded.
class RouletteTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        m_game.reset(new CRouletteGame());
        m_game->Bind();
        m_game->m_pMedals = &m_g->m_SaveData.m_Medals;
        m_game->BuildBetTable();
        m_game->FillCellPositions();
        m_game->m_fBallRadius = 188.0f;
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->RemoveAllWindows();
        }
        m_game.reset();
        MessageTest::TearDown();
    }
    void SetNow(uint32_t ms) { m_g->m_Clock.m_dwTime = ms; }
    // A ball angle whose pocket is `pocket`, in the middle of it.
    float AngleOf(int pocket)
    {
        for (int tenth = 0; tenth < 3600; ++tenth) {
            m_game->m_fBallAngle = static_cast<float>(tenth) / 10.0f;
            int found = -1;
            if (m_game->GetPocketAtAngle(&found) == 0 && found == pocket) {
                return m_game->m_fBallAngle;
            }
        }
        ADD_FAILURE() << "no angle for pocket " << pocket;
        return 0.0f;
    }
    void BallIn(int pocket)
    {
        m_game->m_fBallSpeed = 0.0f;
        m_game->m_fWheelSpeed = 0.0f;
        m_game->m_fBallAngle = AngleOf(pocket);
    }
    int Sounds(int n) const
    {
        int count = 0;
        const std::string prefix = "SoundEffectPlay " + std::to_string(n) + " ";
        for (const std::string& call : m_sound.m_calls) {
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<CRouletteGame> m_game;
    RecordingScriptSound m_sound;
};
