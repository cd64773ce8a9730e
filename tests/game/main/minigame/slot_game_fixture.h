#pragma once

#include <memory>
#include <string>

#include "game/main/menu/message_fixture.h"
#include "game/main/minigame/cslotgame.h"
#include "support/recording_script_sound.h"

// The started global object with its windows and effect manager, the slot
// machine's four sheets, its three effect definitions and a text table in
// the data root, and a game object to run by hand.
class SlotGameTest : public MessageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Files of the data root; each may be left out before Init.
    void WriteSheets();
    void WriteEffects(bool withSecond = true);
    void WriteTextTable();
    // Init, with its log kept in m_log, and the effect loads run to the end.
    void InitGame();
    // The sound effects played since the last call, in order.
    std::vector<int> TakeSounds();

    std::unique_ptr<CSlotGame> m_game;
    RecordingScriptSound m_sound;
    std::string m_log;
};
