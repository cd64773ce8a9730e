#pragma once

// The game-over screen of a lost battle. Until it is built only its draw
// exists, logged (cbattle_pending_draw_b.cpp).
class GameOver {
public:
    void Draw();
};
