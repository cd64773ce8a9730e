#pragma once

#include <cstdint>
#include <functional>

#include "game/main/cglobal.h"
#include "game/main/menu/cyr6window.h"

class FakeInputSource;

// A listed window that asks the test which key to press once a frame (0:
// none) and presses it in every other frame, so each press is an edge; it
// asks the program to quit after `limit` frames. It drives menus that run
// their own frame loops. A frame may step the listed windows more than once
// (the timed modal wait steps the clock twice), so the key is held or
// released for the whole frame: toggled per step, it would stand the same
// at every input latch.
class KeyScriptDriver : public CRedraw {
public:
    KeyScriptDriver(FakeInputSource& input, std::function<int(CGlobal&)> pick, int limit);
    void Update() override;

    FakeInputSource& m_input;
    std::function<int(CGlobal&)> m_pick;
    int m_limit;
    int m_steps = 0;
    uint32_t m_frame = 0;
    bool m_timedOut = false;
    CWindowWork m_work{};
};

// The listed window of type T, or null.
template <typename T> T* Listed(CGlobal& g)
{
    for (CRedraw* w : g.m_WindowList.m_apWindowList) {
        if (auto* found = dynamic_cast<T*>(w); found != nullptr && found->m_ != nullptr) {
            return found;
        }
    }
    return nullptr;
}

// Whether the window is open with the focus, neither closing nor fading in.
bool TakesInput(const CYr6Window* w);
