#pragma once

#include <string>

#include "support/script_scene_fixture.h"
#include "support/temp_root.h"

class CEffectMngr;

// The script scene on the started global object in a temp data root
// ("./data/"), its effect manager released and started afresh, for the
// commands that reach effects.
class EffectScriptTest : public ScriptSceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes an endless one-quad effect to `relative` under the temp root.
    void WriteEndlessEffect(const std::string& relative) const;
    // Runs `code` on character 1's thread 0 for one frame; false when the
    // thread did not reach the set_work after it.
    bool Run(const std::string& code);

    TempRoot m_temp;
    CEffectMngr* m_fx = nullptr;
};
