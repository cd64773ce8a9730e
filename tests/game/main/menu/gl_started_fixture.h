#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/null_global_fixture.h"
#include "support/temp_root.h"

// The started global object on the OpenGL device at 960 x 544 in a temp
// root holding the window sheets ("etc/c_waku3.itp", "etc/c_icon1.itp") and
// the font, the data root set as the game's run sets it; the font reads the
// letter sheet of gl_capture (UI colour 0 white, so the letters keep their
// sheet colours) and the shared string pool is made. TearDown empties the
// window list first.
class GlStartedTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of `draw` on black, point sampled, captured.
    std::vector<uint16_t> Frame(const std::function<void()>& draw);

    TempRoot m_temp;
    // The "config.ini" SetUp writes before the start reads it.
    std::string m_configIni = "[Video]\nWindowWidth=960\nWindowHeight=544\nWindowMode=1\n";
};
