#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/main/title/gl_title_fixture.h"

class CCompass;

// The play command's sample data on the OpenGL device (960 x 544), with the
// game's own start-up of the file layer, the effect manager and the game
// state; a test enters the new game's field with NewGame and steps whole
// frames with the keyboard scripted. TearDown leaves the game scene and
// releases what the start-up made.
class GlPlayDataTest : public GlTitleTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the sample data root into `dir`: the play command's writer.
    virtual bool WriteData(const std::string& dir);
    // Writes the sample data root into `dir` by running the built
    // sample-data tool, over what the start-up left there.
    static bool WriteToolData(const std::string& dir);

    // The title's New Game: the game state reset, the new game's scene
    // requested.
    void NewGame();
    // NewGame, then frames until the field is entered and drawn, and 30 more.
    void EnterField();
    // `n` frames, their log kept.
    void Frames(int n);
    // A press of `key` for one frame, then one frame with it released.
    void Tap(int key);
    // NewGame until the field is drawn; then the leader runs up to the
    // monster ahead until its battle begins (`eachFrame`, when given, runs
    // before each of those frames). The log of the frame that began it.
    std::string WalkIntoTheMonster(void (*eachFrame)() = nullptr);
    // NewGame until the field is drawn; then the leader runs up past the
    // start, across left behind the villager and up into the tutorial
    // monster until its battle begins (`eachFrame`, when given, runs before
    // each of those frames). The log of the frame that began it.
    std::string WalkIntoTheTutorialMonster(void (*eachFrame)() = nullptr);
    // Runs the battle begun on the last frame: one game frame, within which
    // the battle runs its own frame loop, followed from the window's
    // end-of-frame hooks the caller set; the game's own hooks are set back
    // after it. The frame's log.
    std::string RunBattle();
    // Starts `compass`, the field's minimap, as the run starts it after the
    // resident sheets, and hands it to the game; StopCompass takes it back.
    void StartCompass(CCompass& compass);
    void StopCompass(CCompass& compass);
    // The key of pad bit `raw`. Looking a key up leaves no key pressed: look
    // every key up first.
    int Key(uint32_t raw);
    // A key for the menus' cancel (raw bit 0x2), which the default keyboard
    // leaves open: the first input slot that latches it is given the key.
    int CancelKey();
    // Holds `key` until `done` holds (at most `limit` frames).
    template <class Done> bool WalkUntil(int key, Done done, int limit = 300)
    {
        m_input.PressVirtualKey(key);
        for (int i = 0; i < limit && !done(); ++i) {
            Frames(1);
        }
        m_input.ReleaseAll();
        Frames(1);
        return done();
    }
};

// GlPlayDataTest on the play command's data (false) or the sample-data tool's
// output (true): a test of it runs on both.
class GlPlayOrToolDataTest : public GlPlayDataTest, public testing::WithParamInterface<bool> {
protected:
    bool WriteData(const std::string& dir) override
    {
        return GetParam() ? WriteToolData(dir) : GlPlayDataTest::WriteData(dir);
    }
};

// The parameter's names for INSTANTIATE_TEST_SUITE_P.
std::string PlayOrToolDataName(const testing::TestParamInfo<bool>& info);
