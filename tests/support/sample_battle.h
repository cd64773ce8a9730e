#pragma once

#include <string>
#include <utility>
#include <vector>

// The battle action scripts of the sample data root, assembled from text:
// the common script "battle/dat/as90000.dat" (function 0: a short shared
// performance that signals the end of the action), the system script
// "battle/dat/as90001.dat" (function 0: a short wait) and the sample
// actor's "battle/dat/as00001.dat" (function 0 an idle loop, function 1 an
// action that calls the common performance and waits for it).
namespace sample_battle {
constexpr const char* kActorScript = "battle/dat/as00001.dat";
std::vector<std::pair<std::string, std::string>> Files();
} // namespace sample_battle
