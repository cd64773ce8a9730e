#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/party_data_fixture.h"

// The global object on the null device in a temp folder with the file
// system started (as for the party tables) and the script engine
// initialised, for loading scenario files through the real file layer:
// loose under "data/scena/" or in the resident pack.
class ScnLoadTest : public PartyDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the file of a scenario id loose.
    void WriteScn(uint32_t id, const std::vector<uint8_t>& bytes) const;
    // Serves the files of these ids from the resident pack.
    void PackScn(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& files);
    // ScriptLoad with its log; answers its result.
    int Load(uint32_t id, std::string* log = nullptr);
    // Gives the save data `count` zeroed character and object works, linked.
    void MakeWorks(int count);

    std::vector<ChrWork> m_chr;
    std::vector<ObjectWork> m_obj;
};
