#pragma once

#include <cstdint>

class CBattle;

// The button hint that slides in at the top right edge of the battle screen
// over a dark band: none, Skip, Details, Cancel, the S-Break prompt or
// Close. Memory only.
struct CBtHelpBar {
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kSlidingIn = 1;
    static constexpr int32_t kShown = 2;
    static constexpr int32_t kSlidingOut = 3;
    static constexpr int32_t kTypeDetails = 2;
    static constexpr int32_t kRightEdge = 480;
    static constexpr float kSlideMs = 250.0f;

    void Clear();
    void Open(int32_t type);
    // Slides out when it is sliding in or shown.
    void Close();
    // Gone at once.
    void Hide();
    // Steps the slide by the game clock's frame time `dt` ms.
    void Update(float dt);
    void Draw(const CBattle& battle) const;

    int32_t m_nState;
    int32_t m_nWidth;
    float m_fTimer;
    int32_t m_nX;
    int32_t m_nY;
    int32_t m_nType;
};
