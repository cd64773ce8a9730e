#include "support/sample_scene.h"

#include "support/ent_file_writer.h"
#include "support/sample_field.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"

namespace sample_scene {

namespace {

std::vector<uint8_t> Code(const std::string& text)
{
    return AssembleScenario(text, 0).bytes;
}

int32_t Thousandths(float v)
{
    return static_cast<int32_t>(v * 1000.0f);
}

} // namespace

std::vector<std::pair<std::string, std::string>> Files()
{
    std::vector<std::pair<std::string, std::string>> files = sample_field::Files();
    ScnFileBuilder scene;
    scene.id = kNewGameScene;
    scene.mapFolder = "test";
    scene.mapModel = "test";
    ScnEntrySpec start;
    start.party = {Thousandths(kStartX), 0, Thousandths(kStartY)};
    start.facing = kStartFacing;
    start.initSlot = 0;
    start.initFunction = 0;
    scene.entries = {start};
    scene.Function(Code("end\n"));             // 0: init
    scene.Function(Code("sleep 1000\nend\n")); // 1: the NPC's talk
    ScnNpcSpec npc;
    npc.pos = {Thousandths(kNpcX), 0, Thousandths(kNpcY)};
    npc.talkSlot = 0;
    npc.talkFunction = 1;
    npc.name = "villager";
    scene.npcs.push_back(npc);
    const std::vector<uint8_t> scenario = scene.Build();
    files.emplace_back("scena/m3000.bin", std::string(scenario.begin(), scenario.end()));
    const std::vector<uint8_t> ent = EntFileBuilder{}.Build();
    files.emplace_back("ent/test.ent", std::string(ent.begin(), ent.end()));
    return files;
}

} // namespace sample_scene
