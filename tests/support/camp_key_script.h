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

// A key script (step -> key) that more than one test plays, with the step of
// its last key: a camp that ran it whole took more steps than that.
struct Script {
    std::map<int, int> keys;
    int last = 0;
};

// The equipment page (five times up from the first page), the leader's
// weapon slot, the last of its candidates (up from the first, which takes
// the weapon off); cancelled out.
inline Script EquipLastWeapon(int up, int decide)
{
    return {{{40, up},
             {44, up},
             {48, up},
             {52, up},
             {56, up},
             {68, decide},
             {90, decide},
             {110, up},
             {120, decide},
             {170, kCancel},
             {200, kCancel}},
            200};
}

// The item page (three times up from the first page), the first item of
// its first tab, "  Use", the fourth member (up from the first), the
// healing report closed; cancelled out.
inline Script UseFirstItemOnFourth(int up, int decide)
{
    return {{{40, up},
             {44, up},
             {48, up},
             {60, decide},
             {100, decide},
             {120, decide},
             {140, up},
             {150, decide},
             {180, decide},
             {210, kCancel},
             {240, kCancel}},
            240};
}

// The system page (once up from the first page) opened, then `rest`, whose
// steps come after step 52; the last of them is the script's last.
inline Script OnSystemPage(int up, int decide, std::map<int, int> rest)
{
    Script script{std::move(rest), 0};
    script.last = script.keys.empty() ? 52 : script.keys.rbegin()->first;
    script.keys.insert({{40, up}, {52, decide}});
    return script;
}

} // namespace camp_keys
