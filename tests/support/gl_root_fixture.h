#pragma once

#include "support/null_global_fixture.h"
#include "support/temp_root.h"

// The started global object on the OpenGL device at 960 x 544 (headless)
// in a temp root, active, its data root set as the game's run sets it.
class GlRootTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TempRoot m_temp;
};
