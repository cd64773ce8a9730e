#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/minigame/cminigame.h"
#include "game/main/minigame/minigame_table.h"

// A minigame that notes each call of its five operations with the frame it
// came in (the device object's present count) and whether the screen was
// fading in or out then. Its Init makes one texture that its Result
// releases; Update answers 1 until `updatesBeforeEnd` updates have run,
// then 0.
struct MiniGameCall {
    std::string op;
    uint32_t frame;
    bool fadingIn;
    bool fadingOut;
    bool screenOpen;
    intptr_t param;
};

struct RecordingMiniGameScript {
    std::vector<MiniGameCall> calls;
    int updatesBeforeEnd = 0;
    int result = 0;
    // The update that sets the quit request (0: none).
    int quitAtUpdate = 0;

    size_t Count(const std::string& op) const;
    // The first and last call of `op` (null when none).
    const MiniGameCall* First(const std::string& op) const;
    const MiniGameCall* Last(const std::string& op) const;
};

class RecordingMiniGame : public CMiniGame {
public:
    void Init(intptr_t param);
    int Update();
    void Step();
    void Draw();
    int Result();

    int32_t m_nTex;
    int m_nUpdates;

    static RecordingMiniGameScript* s_script;
};

// Binds the recording game to `game` (with the given tag) and its script
// for the binding's life.
class RecordingMiniGameBinding {
public:
    RecordingMiniGameBinding(int game, RecordingMiniGameScript* script);
    ~RecordingMiniGameBinding();
    RecordingMiniGameBinding(const RecordingMiniGameBinding&) = delete;
    RecordingMiniGameBinding& operator=(const RecordingMiniGameBinding&) = delete;

private:
    stMiniGameRow m_row;
};
