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
    // One logic step as the runner drives it: Update and Step, with `pad`
    // as the step's new presses (raw pad bits) and `menu` as the menu word.
    int Update(uint32_t pad = 0, uint32_t menu = 0);
    // Steps until the state is `state` (at most `limit`); the steps run.
    int UpdateUntil(int state, int limit = 400);
    // The sound effects played since the last call, in order.
    std::vector<int> TakeSounds();

    std::unique_ptr<CSlotGame> m_game;
    RecordingScriptSound m_sound;
    std::string m_log;
};
