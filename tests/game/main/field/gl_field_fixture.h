#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "support/null_global_fixture.h"
#include "support/sample_field.h"
#include "support/temp_root.h"

// The sample field on the OpenGL device at 960 x 544 (headless), loaded
// through the file layer and drawn by the field's map draw; captures read
// back what was really drawn.
class GlFieldTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the sample field with `options` under the data root and loads
    // its map (true when it loaded).
    bool LoadField(const sample_field::stOptions& options);
    // One frame of the map on black, then what `more` draws, captured.
    std::vector<uint16_t> Frame(const std::function<void()>& more = {});

    TempRoot m_temp;
    CCompass m_compass;
};
