#include "support/sample_battle.h"

#include <cstdio>

#include "support/actor_data_writer.h"
#include "support/battle_script_asm.h"

namespace {

std::string Script(const std::vector<std::string>& functions)
{
    const BattleScriptCode code = BuildBattleScript(functions);
    return std::string(code.bytes.begin(), code.bytes.end());
}

} // namespace

namespace sample_battle {

std::vector<std::pair<std::string, std::string>> Files()
{
    ActorDataSpec slime;
    slime.packId = kEnemyPackId;
    slime.level = 3;
    slime.maxHp = 120;
    slime.hp = 120;
    const uint16_t difficulty[4][6] = {{100, 100, 100, 100, 100, 100},
                                       {120, 120, 120, 120, 120, 120},
                                       {150, 150, 150, 150, 150, 150},
                                       {70, 70, 70, 70, 70, 70}};
    BtRevSpec revision;
    revision.id = 2;
    std::vector<std::pair<std::string, std::string>> files = {
        {kEnemyData, WriteActorData(slime)},
        {"text/t_btrev._dt", WriteBtRev(difficulty, {revision})},
        {"battle/dat/as90000.dat", Script({"cas_wait_set 500\ncas_wait\ncas_signal 2\ncas_end"})},
        {"battle/dat/as90001.dat", Script({"cas_wait_set 200\ncas_wait\ncas_end"})},
        {kActorScript, Script({"idle:\ncas_wait_set 1000\ncas_wait\ncas_jump idle",
                               "cas_call 0\ncas_wait_system\ncas_signal 1\ncas_end"})},
    };
    for (int n = 0; n < kPartyMembers; ++n) {
        ActorDataSpec member;
        member.packId = kEnemyPackId;
        member.level = 5;
        member.maxHp = 300;
        member.hp = 300;
        member.name = "Member";
        member.text2 = "member";
        char name[40];
        std::snprintf(name, sizeof(name), "battle/dat/ms%05x.dat",
                      kPartyDataId + static_cast<uint32_t>(n));
        files.emplace_back(name, WriteActorData(member));
    }
    return files;
}

} // namespace sample_battle
