#pragma once

#include <cstdint>

#include "support/fake_input_source.h"

// Presses keys from inside a runner's frames: at most one press a frame,
// released in the next. The runner may sleep more often than once a frame,
// so a new frame is told by the game clock's time.
class FramePresser {
public:
    explicit FramePresser(FakeInputSource& input) : m_input(input) {}

    int m_frames = 0; // frames seen

protected:
    // True on a new frame (clock time `now`) that is free for a press;
    // false on the same frame again and on the frame that releases the last
    // press.
    bool NextFrame(uint32_t now)
    {
        if (now == m_lastTime) {
            return false;
        }
        m_lastTime = now;
        ++m_frames;
        if (m_pressed) {
            m_input.ReleaseAll();
            m_pressed = false;
            return false;
        }
        return true;
    }
    void Press(int key)
    {
        m_input.PressVirtualKey(key);
        m_pressed = true;
    }

private:
    FakeInputSource& m_input;
    bool m_pressed = false;
    uint32_t m_lastTime = 0;
};
