#pragma once

#include <string>
#include <vector>

#include "game/main/savedata/chrwork.h"
#include "game/scenario/script_thread.h"
#include "support/null_global_fixture.h"

// The global object on the null device with a scene of 12 characters (the
// party's 8 and 4 NPCs; character n has id 100 + n, character 9 id 4) and
// scenario code assembled into the script slots. Each frame is one field
// logic step of 33 ms unless told otherwise.
class ScriptSceneTest : public NullGlobalTest {
protected:
    static constexpr int kCharacters = 12;

    void SetUp() override;
    void TearDown() override;

    // Assembles the functions into a scenario file in the slot (0-6).
    void Load(int slot, const std::vector<std::string>& functions);
    // Raw bytes as the slot's file.
    void LoadBytes(int slot, std::vector<uint8_t> bytes);
    // One logic step: the clock's step and the thread runner.
    void Frame(float stepMs = 33.0f);
    // Starts function n of slot 0 on a character's thread (actor: the
    // character).
    ScriptThread& Start(int chr, int thread, int function);
    ScriptThread& Thread(int chr, int thread);
    // Walks function 0 of slot 0 on character `chr`'s thread 0 for one frame
    // in the pack tool's scan mode (2): succeeds when the walk reached the
    // idle at the function's end without ending the thread.
    testing::AssertionResult ScanToIdle(int chr);
    // Character `chr` on the field (its flags 0) at (x, y, z).
    ChrWork& Place(int chr, float x, float y, float z = 0.0f);
    ScriptThread& Scene();
    CScript& Script();
    int32_t Work(int n);

    std::vector<ChrWork> m_chrWork;
    std::vector<ObjectWork> m_objectWork;
    std::vector<uint8_t> m_files[7];
};
