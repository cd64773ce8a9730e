#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/log_lines.h"
#include "support/script_scene_fixture.h"
#include "system/log_capture.h"

namespace {

using ScriptFaultSweep = ScriptSceneTest;

size_t Lines(const std::string& log)
{
    size_t lines = 0;
    for (char c : log) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// The calls and jumps of the scene scripts, and the reads they loop over,
// with absent and extreme operands: each in a loop that never yields, run
// by the scene's thread and by a character's.
const char* const kLoops[] = {
    "call 0 200", // a function the script lacks
    "call 9 0",   // a script slot that does not exist
    "call 5 3",   // a slot without a script
    "event 0 200",
    "event 9 9",
    "execute 200 9 0 200", // a character, thread and function that do not exist
    "execute 0 3 0 200",
    "stop_thread 200 9",
    "wait_thread 200 9",
    "suspend_thread 200 9",
    "resume_thread 200 9",
    "set_work 0 [v9]", // a saved work value past the eight
    "set_work 0 [v255]",
    "set_saved_work 9 [1]",
    "set_work 0 [c200.1]", // a character that does not exist
};

} // namespace

TEST_F(ScriptFaultSweep, ALoopOfAFaultyCallOrJumpPrintsAHandfulOfLinesAFrame)
{
    constexpr size_t kHandful = 8;
    std::vector<std::string> flooding;
    for (const char* command : kLoops) {
        for (const bool scene : {true, false}) {
            Load(0, {std::string("top:\n") + command + "\ngoto top", "idle"});
            const std::string log =
                Capture([&] {
                    if (scene) {
                        Script().EventStart(&Scene(), 0, 0, CScript::kNoActor, 0);
                    } else {
                        Start(9, 0, 0);
                    }
                    Frame();
                    Frame();
                }).log;
            if (Lines(log) > kHandful) {
                flooding.push_back(std::string(command) + (scene ? " (scene)" : " (actor)") + ": " +
                                   std::to_string(Lines(log)) + " lines; " + log.substr(0, 200));
            }
            Script().ClearThread(&Scene());
            Script().ClearThread(&Thread(9, 0));
        }
    }
    std::string names;
    for (const std::string& line : flooding) {
        names += line + "\n";
    }
    EXPECT_TRUE(flooding.empty()) << flooding.size() << " loops flood the log:\n" << names;
}

TEST_F(ScriptFaultSweep, TheRepeatsAreCountedAndPrintedOnceWhenTheScopeCloses)
{
    Load(0, {"top:\ncall 0 200\ngoto top", "idle"});
    std::string log = Capture([&] {
                          Script().EventStart(&Scene(), 0, 0, CScript::kNoActor, 0);
                          Frame();
                      }).log;
    EXPECT_EQ(CountOf(log, "scp_call of script 0 function 200 refused"), 1u) << log;
    log = Capture([&] { Script().m_ScriptFaults.Close("scene"); }).log;
    EXPECT_EQ(CountOf(log, "scene: repeated "), 2u) << log; // the call's two lines
    EXPECT_NE(log.find("more times: Actor"), std::string::npos) << log;
    // A new scene says its lines again.
    Load(0, {"top:\ncall 0 200\ngoto top", "idle"});
    log = Capture([&] {
              Script().EventStart(&Scene(), 0, 0, CScript::kNoActor, 0);
              Frame();
          }).log;
    EXPECT_EQ(CountOf(log, "scp_call of script 0 function 200 refused"), 1u) << log;
}
