#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../menu/gl_capture.h"
#include "game/main/cglobal.h"
#include "support/eff_writer.h"
#include "support/gl_root_fixture.h"
#include "support/list_text_writer.h"
#include "support/sample_scene.h"
#include "support/texture_writer.h"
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
    EXPECT_EQ(m_temp.ReadFile("data/cclm/map4/m3000.pre"), "")
        << "the sample scene shows no faces and calls nothing: no preload list";
}

} // namespace
