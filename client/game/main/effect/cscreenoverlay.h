#pragma once

// A 2D overlay over the whole screen (flashes, tints). Until the effects are
// built there is none to show: each call says once that it did nothing.
class CScreenOverlay {
public:
    void Clear();
    void Draw();
};
