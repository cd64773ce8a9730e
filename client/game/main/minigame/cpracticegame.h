#pragma once

#include <cstdint>

#include "game/main/minigame/cminigame.h"

// Game 0, the practice game: a picture and two lines of text until the
// player presses decide or cancel. Its result stays 0.
class CPracticeGame : public CMiniGame {
public:
    void Init(intptr_t param);
    int Update();
    void Step() {}
    void Draw();
    int Result();

    int32_t m_nTex;
};
