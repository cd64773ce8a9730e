#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/battle_script_asm.h"

// Battle script files and a small battle data tree for the pack tool's
// battle steps, written under a data folder ("data" of a temp root).

// A script file from function texts (see BuildBattleScript) whose function
// table entry `zeroAt` is 0, the end of the table for the pack tool; the
// texts must reach that many functions (absent ones included).
std::vector<uint8_t> BattleScriptWithTableEnd(const std::vector<std::string>& functions,
                                              size_t zeroAt, const BattleScriptHeader& header = {});

// A monster data file: its character id at 0, its symbol number at 86.
std::string MonsterDataFile(uint32_t chrId, uint32_t symbol);

class BattleDatTree {
public:
    explicit BattleDatTree(std::string dataDir) : m_dataDir(std::move(dataDir)) {}

    // "battle/dat/as%05x.dat".
    void ActionScript(uint32_t number, const std::vector<uint8_t>& bytes) const;
    // "battle/dat/ms%05x.dat".
    void Monster(uint32_t number, uint32_t chrId, uint32_t symbol) const;
    // Any file under the data folder, with its folders.
    void File(const std::string& relative, const std::string& bytes) const;

private:
    std::string m_dataDir;
};
