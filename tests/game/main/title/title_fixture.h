#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/main/menu/menu_fixture.h"
#include "game/main/title/ctitlemenu.h"

// The started global object with a title block in place, the title's
// services scripted (a fake load that leaves an ordinary or clear-data
// record in "lpSD2", and a sound effect recorder) and the logic steps of
// a frame: clock, screen fade, then the title's calc hook.
class TitleTest : public StartedWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One logic step with the raw pad word `raw` latched; the calc's answer.
    uint8_t Step(uint32_t raw = 0);
    // Steps (quiet) until `done` holds; false when it did not within 400.
    bool StepUntil(const std::function<bool()>& done);
    // The pad word of one step that newly presses `raw` after a quiet one.
    void Press(uint32_t raw);
    // Runs the title from its first state to the top menu, open for input.
    void ReachTopMenu();
    // The top menu's cursor on the item of `value`, then a decide press.
    void Choose(CTitleTopMenu& menu, uint32_t value);
    // A listed menu's answer as its input pass would leave it.
    static void Answer(CYr6Window& menu, int32_t result);

    CTitleMenu* m_title = nullptr;

public:
    // What the fakes answer and record.
    static int s_loadAnswer;
    static uint8_t s_clearMarker;
    static std::vector<int> s_sounds;
    static int s_settingsSaves; // system-data saves asked for by the settings list
};
