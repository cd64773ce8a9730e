#pragma once

#include <string>
#include <vector>

#include "support/script_scene_fixture.h"
#include "support/temp_root.h"

// The script scene on the started global object with the pack cache and
// the file pool running over a temp data root ("./data"), for the commands
// that request the current scenario's packs (scenario id kMap).
class ScriptPackSceneTest : public ScriptSceneTest {
protected:
    static constexpr uint32_t kMap = 0x21530000;

    void SetUp() override;
    void TearDown() override;
    // Writes pack (kMap, number, kind) with the given bytes.
    void WritePack(uint16_t number, uint8_t kind, const std::string& bytes);
    // Runs `code` on character 1's thread 0, then sets work 5 to 1 and idles
    // (work 5 is cleared first).
    void Begin(const std::string& code);

    TempRoot m_temp;
};
