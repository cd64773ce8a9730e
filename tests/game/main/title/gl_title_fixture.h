#pragma once

#include <cstdint>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/menu/gl_started_fixture.h"
#include "game/main/title/ctitlemenu.h"
#include "support/fake_input_source.h"
#include "system/log_capture.h"

// The real logo and title scenes on the OpenGL device, stepped by whole
// frames with the keyboard scripted. A test writes its data root, then
// calls StartScenes; TearDown releases the scenes still up.
class GlTitleTest : public GlStartedTest {
protected:
    // The white sheet of the start-up's system sheets (kept across the
    // scenes' purges as the start-up keeps it), the scripted keyboard with
    // the game's key assignments, the shown window and the running clock.
    void StartScenes();
    void TearDown() override;

    // Frames until `done` holds, their log kept; false when it did not
    // within 600.
    template <class Done> bool FramesUntil(Done done)
    {
        for (int i = 0; i < 600; ++i) {
            if (done()) {
                return true;
            }
            m_log += Capture([&] { m_g->Frame(); }).log;
        }
        return false;
    }

    // The menu phase past its fades with the top menu open, opaque and
    // every item at the place it moves to.
    bool TopMenuAtRest() const;

    const CTitleMenu* Title() const { return static_cast<const CTitleMenu*>(m_g->m_pTitleData); }

    FakeInputSource m_input;
    std::string m_log;
};

// Whether each channel of a packed pixel is within one step of `rgb`'s.
bool NearColour(uint16_t got, uint32_t rgb);
