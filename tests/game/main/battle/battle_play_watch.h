#pragma once

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "support/fake_input_source.h"

// Plays the running battle from the window's end-of-frame hooks as a player
// at the keyboard would: after each presented frame in which the battle
// object exists, the watch's Play runs, until it is done; after `mostFrames`
// such frames the game's loop is ended instead. A watch taps keys with Tap.
class BattlePlayWatch {
public:
    BattlePlayWatch(CGlobal& g, FakeInputSource& input, int mostFrames)
        : g(g), input(input), m_mostFrames(mostFrames)
    {
        g.m_Window.SetEndFrameHooks(
            [](void* w) { static_cast<BattlePlayWatch*>(w)->BeforePresent(); },
            [](void* w) { static_cast<BattlePlayWatch*>(w)->AfterPresent(); }, this);
    }
    virtual ~BattlePlayWatch() = default;
    BattlePlayWatch(const BattlePlayWatch&) = delete;
    BattlePlayWatch& operator=(const BattlePlayWatch&) = delete;

    int frames = 0;
    bool done = false;

protected:
    // One frame of the player, with the battle as presented.
    virtual void Play(CBattle& battle) = 0;
    // Before the present, with the frame drawn.
    virtual void Look() {}
    // A key held for one frame: a tap while a key is held releases it
    // instead; a tap of 0 only releases.
    void Tap(int key)
    {
        if (pressed) {
            input.ReleaseAll();
            pressed = false;
            return;
        }
        if (key != 0) {
            input.PressVirtualKey(key);
            pressed = true;
        }
    }

    CGlobal& g;
    FakeInputSource& input;
    bool pressed = false;

private:
    void BeforePresent()
    {
        g.CheckFrameBeforePresent();
        Look();
    }
    void AfterPresent()
    {
        g.CheckFrameAfterPresent();
        CBattle* battle = g.m_pBattle;
        if (battle == nullptr || done) {
            return;
        }
        if (++frames >= m_mostFrames) {
            g.m_Window.m_quit = 1;
            return;
        }
        Play(*battle);
    }

    int m_mostFrames;
};
