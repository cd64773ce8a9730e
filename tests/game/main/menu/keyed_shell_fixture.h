#pragma once

#include <functional>
#include <map>

#include "game/main/shell_fixture.h"
#include "support/fake_input_source.h"

// The started shell with the shared line buffers and keys pressed through a
// fake input source, for modal loops driven by scripted keys.
class KeyedShellTest : public ShellTest {
protected:
    void SetUp() override;

    // Runs `work` inside a frame while a listed KeyScript presses `keys`
    // (step -> virtual key) and asks to quit after `limit` steps; the quit
    // request is cleared afterwards. Answers whether the script timed out.
    bool RunWithKeys(std::map<int, int> keys, int limit, std::function<void(CGlobal&)> work);

    FakeInputSource m_input;
};
