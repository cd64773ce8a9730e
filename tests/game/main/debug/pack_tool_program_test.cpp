#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../menu/gl_capture.h"
#include "game/main/cglobal.h"
#include "support/battle_dat_tree.h"
#include "support/eff_writer.h"
#include "support/gl_root_fixture.h"
#include "support/list_text_writer.h"
#include "support/play_data_writer.h"
#include "support/sample_scene.h"
#include "support/scene_fixture.h"
#include "support/temp_root.h"
#include "support/texture_writer.h"
#include "system/cclm_format.h"
#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"

extern char** environ;

namespace {

constexpr int kResidentSlot = 1;
constexpr uint32_t kRed = 0xFF0000;

// Runs the built program in the working folder with its output in files
// there; answers its exit code (-1 when it did not end normally).
int RunProgram(const std::vector<std::string>& args, const std::string& name)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (name + ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (name + ".log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = VARNEL_PROGRAM;
    std::vector<std::string> copies = args;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

using PackToolProgram = GlRootTest;

// The tool, run as the program, packs a texture, a model and an effect with
// its child; the game, with the pack as its resident pack and the loose files
// gone,
// loads the texture from that pack and draws it.
TEST_F(PackToolProgram, MakePackTextWritesAPackTheGameDrawsFrom)
{
    TexturePicture picture = MakeTexturePicture(16, 16, 1, false);
    std::fill(picture.indices.begin(), picture.indices.end(), 0);
    picture.palette[0] = 0xFF;
    picture.palette[1] = 0;
    picture.palette[2] = 0;
    picture.palette[3] = 0xFF;
    m_temp.WriteFile("data/tex/packred.itp", WriteItp(1000, picture));
    m_temp.WriteFile("data/model/box.it3", std::string(2000, 'm'));
    EffFileDesc effect;
    effect.textures = {"spark"};
    effect.subEffects = {"fxchild.eff", ""};
    m_temp.WriteFile("data/effect/fx.eff", WriteEff(effect));
    m_temp.WriteFile("data/effect/fxchild.eff", WriteEff(EffFileDesc{}));
    m_temp.WriteFile("data/effect/texture/spark.itp", "spark");
    m_temp.WriteFile("data/cclm/system/keep", "");
    m_temp.WriteFile("data/cclm/e2e.txt", ListTextWriter()
                                              .Comment("the start-up pack")
                                              .Line("tex/packred.itp")
                                              .Line("model/box.it3")
                                              .Line("effect/fx.eff")
                                              .Bytes(true));

    ASSERT_EQ(
        RunProgram({"/MAKEPACKTEXT", "data", "data/cclm/e2e.txt", "data/cclm/system/sysonmem.bcc"},
                   "tool"),
        0)
        << m_temp.ReadFile("tool.out") << m_temp.ReadFile("tool.log");
    const std::string out = m_temp.ReadFile("tool.out");
    for (const char* key : {"packred.itp", "box.it3", "fx.eff", "spark.itp", "fxchild.eff"}) {
        EXPECT_NE(out.find(std::string(" : ") + key), std::string::npos) << key << "\n" << out;
    }
    for (const char* loose : {"tex/packred.itp", "model/box.it3", "effect/fx.eff"}) {
        std::filesystem::remove(m_temp.m_dataDir + "/" + loose);
    }

    // The resident pack, loaded and registered as the start-up of the
    // resident pack mode does.
    CCLmImage* pack = CSafeFile::LoadCCLm(m_g->m_Window.MakeDataPath("cclm/system/sysonmem.bcc"),
                                          CPU::kPlaceGeneral, "joutyuCCLM");
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(CSafeFile::SetCCLm(pack, kResidentSlot), 1);
    const int32_t tex = m_g->m_TexMgr.Load("data/tex/packred.itp", 0, 0, 0, 0, 0);
    ASSERT_GE(tex, 0);
    EXPECT_TRUE(gl_capture::BeginFrame(m_g->m_Window));
    CYr6Calc::DrawTexRect(tex, 100, 100, 140, 140, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFF, 0, 0.0f);
    EXPECT_TRUE(gl_capture::FinishFrame(m_g->m_Window));
    const std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);
    EXPECT_EQ(gl_capture::At(frame, 120, 120), gl_capture::Packed565(kRed));
    EXPECT_EQ(gl_capture::At(frame, 60, 60), 0) << "black outside the drawn texture";

    m_g->m_TexMgr.Release(tex, 1);
    CSafeFile::DeleteCCLm(pack);
}

// The scenario step, run as the program on the sample scene, writes the
// map's packs and lists: the main pack holds the scenario and its
// substitute list, beside the model, placement and character packs.
TEST_F(PackToolProgram, MakePackOneBuildsTheMapPacksOfTheSampleScene)
{
    for (const auto& [path, bytes] : sample_scene::Files()) {
        m_temp.WriteFile("data/" + path, bytes);
    }
    // The placement pack is named after the scenario, as the map packs are.
    m_temp.WriteFile("data/ops/m3000.op2", m_temp.ReadFile("data/ops/test.op2"));
    ASSERT_EQ(RunProgram({"/MAKEPACK", "1", "data"}, "scn"), 0)
        << m_temp.ReadFile("scn.out") << m_temp.ReadFile("scn.log");
    const std::string out = m_temp.ReadFile("scn.out");
    for (const char* pack : {"m3000.mc1", "m3000.mc2", "m3000.mc3", "m3000.mcc", "m3000.dtm"}) {
        EXPECT_FALSE(m_temp.ReadFile(std::string("data/cclm/map4/") + pack).empty()) << pack << "\n"
                                                                                     << out;
    }
    const std::string mc1 = m_temp.ReadFile("data/cclm/map4/m3000.mc1");
    EXPECT_NE(mc1.find("m3000.bin"), std::string::npos);
    EXPECT_NE(mc1.find("m3000.dtm"), std::string::npos);
    EXPECT_EQ(m_temp.ReadFile("data/cclm/map4/m3000.dtm"), std::string(8, '\xFF'));
    // The villager's talk shows face 100: the preload list names it.
    EXPECT_NE(m_temp.ReadFile("data/cclm/map4/m3000.pre").find(std::string("\x64\0\0\0", 4)),
              std::string::npos);
}

// The entry names of a pack file's directory.
std::set<std::string> PackEntryNames(const std::string& bytes);

using PackToolBattleProgram = TempRootTest;

// The battle script step, run as the program: one pack per function, the
// pack of a function whose files another's pack holds removed and mapped in
// the alias table. With a cut script beside it, the step says so, writes
// the other script's packs and exits non-zero.
TEST_F(PackToolBattleProgram, MakePackEightWritesFunctionPacksAndTheAliasTable)
{
    for (const char* name : {"a.itp", "b.itp", "c.itp", "d.itp"}) {
        WriteFile(std::string("data/") + name, name);
    }
    WriteFile("data/cclm/battle2/keep", "");
    auto lists = [](const std::vector<std::string>& files) {
        std::string code;
        for (const std::string& file : files) {
            code += "cas_file_ref 0 \"" + file + "\"\n";
        }
        return code + "cas_end";
    };
    std::vector<std::string> functions(8, "cas_end");
    functions[5] = lists({"a.itp"});
    functions[6] = lists({"a.itp", "b.itp", "c.itp", "d.itp"});
    const BattleDatTree tree(m_dataDir);
    tree.ActionScript(0x12345, BattleScriptWithTableEnd(functions, 7));
    const std::string dir = "data/cclm/battle2/";

    ASSERT_EQ(RunProgram({"/MAKEPACK", "8", "data", "as12345.dat", "data/cclm/battle2"}, "one"), 0)
        << ReadFile("one.out") << ReadFile("one.log");
    EXPECT_EQ(PackEntryNames(ReadFile(dir + "12345006.bcc")),
              (std::set<std::string>{"a.itp", "b.itp", "c.itp", "d.itp"}));
    EXPECT_FALSE(std::filesystem::exists(dir + "12345005.bcc"));
    EXPECT_EQ(ReadFile(dir + "12345000.dtb"), std::string("\x01\x05\x06", 3));

    std::vector<uint8_t> cut = BattleScriptWithTableEnd(functions, 7);
    cut.resize(cut.size() - 6);
    tree.ActionScript(0x12344, cut);
    std::filesystem::remove(dir + "12345006.bcc");
    EXPECT_EQ(RunProgram({"/MAKEPACK", "8", "data", "as", "data/cclm/battle2"}, "two"), 1);
    EXPECT_NE(ReadFile("two.out").find("this branch ends"), std::string::npos)
        << ReadFile("two.out");
    EXPECT_FALSE(PackEntryNames(ReadFile(dir + "12345006.bcc")).empty());
}

using PackToolSampleProgram = TempRootTest;

// Every step of the tool, run as the program on the sample data root that
// the play command starts on, ends with exit code 0 and no failure line.
TEST_F(PackToolSampleProgram, EveryModeRunsCleanOnTheSampleDataRoot)
{
    ASSERT_TRUE(WritePlayData(m_dataDir));
    for (const char* folder : {"packs/battle0", "packs/battle1", "packs/battle2"}) {
        std::filesystem::create_directories(m_root + "/" + folder);
    }
    WriteFile("list.txt",
              ListTextWriter().Line("scena/m3000.bin").Line("effect/eff/impact.eff").Bytes());
    const std::vector<std::vector<std::string>> runs = {
        {"/MAKEPACK", "1", "data"},
        {"/MAKEPACK", "2", "data"},
        {"/MAKEPACK", "8", "data", "", "packs/battle2"},
        {"/MAKEPACK", "16", "data", "", "packs/btdata.bcc"},
        {"/MAKEPACK", "32", "data", "", "packs/battle0"},
        {"/MAKEPACK", "64", "data", "", "packs/battle1"},
        {"/MAKEPACKTEXT", "data", "list.txt", "packs/text.bcc"},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string name = "run" + std::to_string(i);
        const std::string line = runs[i][0] + " " + runs[i][1];
        EXPECT_EQ(RunProgram(runs[i], name), 0) << line << "\n" << ReadFile(name + ".out");
        const std::string out = ReadFile(name + ".out");
        EXPECT_EQ(out.find("see the lines above"), std::string::npos) << line << "\n" << out;
        EXPECT_NE(out.find("finished."), std::string::npos) << line;
    }
}

std::set<std::string> PackEntryNames(const std::string& bytes)
{
    std::set<std::string> names;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < kCCLmHeaderSize) {
        return names;
    }
    const uint32_t count = ReadCCLmCount(data);
    for (uint32_t i = 0; i < count && CCLmDirectoryBytes(i + 1) <= bytes.size(); ++i) {
        names.insert(ReadCCLmEntry(data + CCLmDirectoryBytes(i)).name);
    }
    return names;
}

using PackedSampleScene = SceneFixtureTest;

// The tool packs the sample scene; with the loose files those packs hold
// removed, the game in pack mode enters the scene from the packs.
TEST_F(PackedSampleScene, TheGameEntersTheSceneTheToolPacked)
{
    std::filesystem::remove_all("data");
    for (const auto& [path, bytes] : sample_scene::Files()) {
        WriteData(path, bytes);
    }
    // The placement pack is named after the scenario; the game reads the
    // placement by the map's name ("test"), which no pack holds, so that
    // file stays loose.
    WriteData("ops/m3000.op2", m_folder.ReadFile("data/ops/test.op2"));
    ASSERT_EQ(RunProgram({"/MAKEPACK", "1", "data"}, "scn"), 0)
        << m_folder.ReadFile("scn.out") << m_folder.ReadFile("scn.log");

    std::set<std::string> packed;
    const size_t mc1Entries = PackEntryNames(m_folder.ReadFile("data/cclm/map4/m3000.mc1")).size();
    for (const char* pack : {"m3000.mc1", "m3000.mc2", "m3000.mc3", "m3000.mcc"}) {
        const std::set<std::string> names =
            PackEntryNames(m_folder.ReadFile(std::string("data/cclm/map4/") + pack));
        EXPECT_FALSE(names.empty()) << pack;
        packed.insert(names.begin(), names.end());
    }
    // The villager's talk shows face 100, so the tool writes a preload list
    // naming it; the substitute list rides in the scenario pack.
    EXPECT_NE(m_folder.ReadFile("data/cclm/map4/m3000.pre").find(std::string("\x64\0\0\0", 4)),
              std::string::npos);
    EXPECT_EQ(packed.count("m3000.dtm"), 1u);
    std::vector<std::filesystem::path> loose;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("data")) {
        if (entry.is_regular_file() && entry.path().parent_path() != "data/cclm/map4" &&
            packed.count(entry.path().filename().string()) != 0) {
            loose.push_back(entry.path());
        }
    }
    for (const char* file :
         {"data/scena/m3000.bin", "data/map/test/test.it3", "data/chr/ch00120.itc"}) {
        EXPECT_NE(std::find(loose.begin(), loose.end(), file), loose.end()) << file;
    }
    for (const auto& path : loose) {
        std::filesystem::remove(path);
    }

    // The word "/USEPACK F0A" gives: the pack cache's paths, the map packs
    // and the character, event and picture packs.
    m_g->m_dwPackMode = 0xF0A;
    m_g->InitGameData();
    ASSERT_EQ(Enter(sample_scene::kNewGameScene, 0, 1), 1) << m_log;
    EXPECT_GT(m_g->m_Map.m_nHitMesh, 0) << "the sample map with its wall";
    const ChrWork& leader = m_g->m_SaveData.m_ChrWork[0];
    EXPECT_NEAR(leader.m_afPos[0], sample_scene::kStartX, 1e-3f);
    EXPECT_NEAR(leader.m_afPos[1], sample_scene::kStartY, 1e-3f);
    EXPECT_EQ(m_g->m_SaveData.m_ChrWorkNum, sample_scene::ChainCompanionChr(1) + 1)
        << "the party, the villager, the game table, the two monsters and the chain's three";
    const uint32_t monster = CGlobal::MapChrId(sample_scene::kMonsterChipId);
    EXPECT_EQ(m_g->IsChrTexLoaded(static_cast<int>(monster),
                                  CGlobal::GetChrIdKind(sample_scene::kMonsterChipId)),
              1)
        << "the monster's sprites, held by the character pack only";
    for (uint8_t kind = 1; kind <= 4; ++kind) {
        EXPECT_GE(m_g->m_CCC.FindSlot(sample_scene::kNewGameScene, 0, kind), 0)
            << "the pack cache holds the map pack of kind " << int{kind};
    }
    for (const char* pack : {"mc1", "mc2", "mc3"}) {
        const std::string line = std::string("Load OK : \"./data/cclm/map4/m3000.") + pack + "\"";
        EXPECT_NE(m_log.find(line), std::string::npos) << line << "\n" << m_log;
    }
    // The character pack is read whole into the cache while it fits the
    // scene's reserve, else its list is read and each file taken from it.
    EXPECT_TRUE(m_log.find("Load OK : \"./data/cclm/map4/m3000.mcc\"") != std::string::npos ||
                m_log.find("ADR LoadList OK : \"./data/cclm/map4/m3000.mcc\"") != std::string::npos)
        << m_log;
    const std::string listed = "(mc1 SE " + std::to_string(mc1Entries) + ")";
    EXPECT_NE(m_log.find(listed), std::string::npos)
        << "the preloader lists the files of the cached scenario pack\n"
        << m_log;
}

} // namespace
