#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The battle action scripts of the sample data root, assembled from text:
// the common script "battle/dat/as90000.dat" (function 0: a short shared
// performance that signals the end of the action), the system script
// "battle/dat/as90001.dat" (function 0: a short wait) and the sample
// actor's "battle/dat/as00001.dat" (function 0 an idle loop, function 1 an
// action that calls the common performance and waits for it); the sample
// enemy's actor data file "battle/dat/ms00002.dat" (data id 2, a slime whose
// pack id 0x100001 names that actor script) and the status revisions
// "text/t_btrev._dt" (Normal 100%, Hard 120%, Nightmare 150%, Easy 70%,
// one record for the slime); and the actor data files of the four party
// members "battle/dat/ms%05x.dat" of data ids kPartyDataId + character
// number, which the name table gives them.
namespace sample_battle {
constexpr uint32_t kPartyDataId = 0x10;
constexpr int kPartyMembers = 4;
constexpr const char* kActorScript = "battle/dat/as00001.dat";
constexpr const char* kEnemyData = "battle/dat/ms00002.dat";
constexpr uint32_t kEnemyPackId = 0x100001;
std::vector<std::pair<std::string, std::string>> Files();
} // namespace sample_battle
