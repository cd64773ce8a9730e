#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/main/field/ccompass.h"
#include "support/scn_file_builder.h"
#include "support/scn_load_fixture.h"

// A small scene for the scene-entry tests and the later script issues: the
// sample field's map ("map/test/test.it3", "ops/test.op2"), its exit file
// "ent/test.ent" and two scenario files on that map, as files under the
// data root.
//
// Scene kSceneA ("m1000"): 2 NPCs (characters 8, 9, each looping on a
// sleep), 1 monster (character 10), two event triggers (cylinders of
// radius 1 at kTriggerX[i], 0, base height 0: they set flags 10 and 11), an
// action point at (0, -5) (flag 12) and two entry records (0 at the origin,
// 1 at (1, 2) facing 90). Its pre-init, init and re-init functions set
// flags kPreInitFlag, kInitFlag and kReinitFlag.
// Scene kSceneB ("m2000") has the same map and functions, no NPCs.
// The exit file: exit 0 (2 x 2, 2 high, at (15, -15)) leads to scene B's
// exit 0 with transition kind 1; exit 1 (at (-15, -15), flag 0x2000) leads
// back to scene A through its own record.
namespace scene_fixture {

constexpr uint32_t kSceneA = 0x21510000; // m1000
constexpr uint32_t kSceneB = 0x21520000; // m2000
constexpr int kNpcs = 2;
constexpr int kMonsters = 1;
constexpr int kCharacters = 8 + kNpcs + kMonsters;
constexpr uint16_t kPreInitFlag = 1;
constexpr uint16_t kInitFlag = 2;
constexpr uint16_t kReinitFlag = 3;
constexpr uint16_t kTriggerFlag[2] = {10, 11};
constexpr float kTriggerX[2] = {5.0f, -5.0f};
constexpr uint16_t kActionPointFlag = 12;
constexpr float kExitX[2] = {15.0f, -15.0f};
constexpr float kExitY = -15.0f;
constexpr uint16_t kExitKeepChrs = 0x2000;

// The scenario of scene A (npcs and monsters as asked) or B.
ScnFileBuilder Scenario(int npcs = kNpcs, int monsters = kMonsters);
// Every file of the scene: (path under the data root, bytes).
std::vector<std::pair<std::string, std::string>> Files(int npcs = kNpcs, int monsters = kMonsters);

} // namespace scene_fixture

// The started global object with the file system and the script engine in
// a temp root holding the scene's files (loose; PackScn serves scenario
// files from the resident pack), with a compass, the save data of a new
// game and the party list holding characters 0 and 1.
class SceneFixtureTest : public ScnLoadTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the scene's files (a fixture of another size) under "data/".
    void WriteScene(int npcs = scene_fixture::kNpcs, int monsters = scene_fixture::kMonsters);
    void WriteData(const std::string& relative, const std::string& bytes);
    // Entry of the scene (log in m_log); answers its result.
    int Enter(uint32_t fileId, int32_t entry, int32_t full);
    // The leader (character 0) moved to (x, y, z).
    void PutLeader(float x, float y, float z);
    bool Flag(uint16_t n) const;

    CCompass m_compass;
    std::string m_log;
};
