#pragma once

#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "support/fake_frame_clock.h"
#include "support/temp_root.h"

// The global object allocated but not started, in a temp root, with only
// its device object created on the OpenGL device (960 x 544, headless) with
// the fake clock, the main window active and the identity matrix set; the
// test sets up the rest of what it reads. TearDown empties the window list
// first.
class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the test font file into the data root and loads it over the
    // single-byte sheet in m_nTexSFont, at size 16; the host's Japanese face
    // must be open.
    void LoadFont();

    TempRoot m_temp;
    FakeFrameClock m_clock;
    CGlobal* m_g = nullptr;
};
