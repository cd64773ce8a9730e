#pragma once

#include <functional>
#include <map>
#include <utility>

#include "game/main/cglobal.h"
#include "game/main/menu/credraw.h"
#include "game/main/menu/cwindowwork.h"
#include "support/fake_input_source.h"

namespace camp_keys {

constexpr int kRightButton = 1;
// A key value that presses the right button: the menus' cancel.
constexpr int kCancel = -1;
// Steps after which a camp that has not closed is told to quit.
constexpr int kStepLimit = 600;

// A listed window that presses scripted keys while the camp menu is open,
// one step each, counting the camp's steps from its opening. Listed windows
// step in the camp's modal loops too, so the keys reach every list.
struct CampScript : CRedraw {
    CampScript(CGlobal& g, FakeInputSource& input, std::map<int, int> keys)
        : g(g), input(input), keys(std::move(keys))
    {
        m_ = &work;
    }
    void Update() override
    {
        if (g.m_pCampMenu == nullptr) {
            return;
        }
        ++steps;
        input.ReleaseAll();
        input.m_mouse.buttons[kRightButton] = 0;
        if (auto it = keys.find(steps); it != keys.end()) {
            if (it->second == kCancel) {
                input.m_mouse.buttons[kRightButton] = 0x80;
            } else {
                input.PressVirtualKey(it->second);
            }
        }
        if (onStep) {
            onStep(steps);
        }
        if (steps > kStepLimit) {
            g.m_Window.m_quit = 1;
        }
    }
    CGlobal& g;
    FakeInputSource& input;
    std::map<int, int> keys;
    // Called after each step's keys, with the step's number.
    std::function<void(int)> onStep;
    int steps = 0;
    CWindowWork work{};
};

// Frames within which the field takes a press of the right button: the
// field ignores its buttons while the screen fades in, as it does after a
// battle.
constexpr int kOpenFrames = 60;

// Opens the camp from the field with the right button and runs it with
// `keys` (step -> key) until it has closed again, `frame` stepping the
// game a frame; answers the camp's steps. `onStep` sees every step. The
// button is pressed and let go on alternate frames, as a player taps it:
// one held through a fade would never be a new press once the field takes
// buttons again.
template <class Frame>
int RunCamp(CGlobal& g, FakeInputSource& input, std::map<int, int> keys, Frame frame,
            std::function<void(int)> onStep = nullptr)
{
    CampScript script(g, input, std::move(keys));
    script.onStep = std::move(onStep);
    g.AddWindow(&script, 0, 0);
    for (int i = 0; i < kOpenFrames && script.steps == 0; ++i) {
        input.m_mouse.buttons[kRightButton] = i % 2 == 0 ? 0x80 : 0;
        frame();
    }
    g.RemoveWindow(&script);
    input.m_mouse.buttons[kRightButton] = 0;
    input.ReleaseAll();
    return script.steps;
}

} // namespace camp_keys
