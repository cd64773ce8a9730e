#pragma once

#include <cstdint>

// The quest terminal's window. Its screens (the request list, the opening
// and closing animations) come with the field menus; until then each entry
// logs once that it is left out and returns at once.
class CTerminal {
public:
    static constexpr int kMaxRequests = 12;
    // State word values: idle, opening animation, closing animation, waiting
    // for the running fade.
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateOpen = 1;
    static constexpr int32_t kStateClose = 10;
    static constexpr int32_t kStateFade = 100;

    // Shows the request list of `count` quest numbers (at most 12) as a
    // modal loop until it closes.
    void RunRequestList(const uint16_t* numbers, int count);
    // Starts the closing animation (state word 10) and stops the voices.
    void Finish();

    int32_t m_nState; // the state word
};
