#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/scenario/script_thread.h"
#include "support/item_rules_fixture.h"

// The item rules' new game (party 0-3 at level 3) with scenario code run on
// a thread of its own.
class ItemRulesScriptTest : public ItemRulesTest {
protected:
    static constexpr int32_t kUntouched = 12345;

    void TearDown() override;

    // Runs `code` until the idle after it (checked); answers the result
    // register (kUntouched when no command set it). Run mode 2 scans.
    int32_t Run(const std::string& code, int8_t runMode = 0);

    std::vector<uint8_t> m_file;
    ScriptThread m_thread;
};
