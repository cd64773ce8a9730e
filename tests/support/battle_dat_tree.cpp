/*
 * Builds the bytes of battle scripts and monster files and writes them below a data folder. The
 * named writers turn a number into a file name in five-digit hex and pass the bytes to File, which
 * creates the folders on the way. The byte builders can also be used without touching the disk.
 */
#include "support/battle_dat_tree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr size_t kMonsterSymbol = 86;
constexpr size_t kMonsterBytes = 128;

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

std::string Name(const char* format, uint32_t number)
{
    // Even an eight-digit number fits: the longest name takes 25 characters and the terminator.
    char name[32];
    std::snprintf(name, sizeof(name), format, number);
    return name;
}

} // namespace

// Answers an empty vector when the script does not assemble or `zeroAt` lies past the last
// function.
std::vector<uint8_t> BattleScriptWithTableEnd(const std::vector<std::string>& functions,
                                              size_t zeroAt, const BattleScriptHeader& header)
{
    BattleScriptCode code = BuildBattleScript(functions, header);
    if (!code.error.empty() || zeroAt >= functions.size()) {
        return {};
    }
    // The first two bytes hold the table's offset, low byte first, and each entry takes two bytes.
    // With a table at 32, entry 3 is at 32 + 2 * 3 = 38.
    const size_t at = (code.bytes[0] | code.bytes[1] << 8) + 2 * zeroAt;
    code.bytes[at] = 0;
    code.bytes[at + 1] = 0;
    return code.bytes;
}

std::string MonsterDataFile(uint32_t chrId, uint32_t symbol)
{
    std::string bytes(kMonsterBytes, '\0');
    Put32(bytes, 0, chrId);
    Put32(bytes, kMonsterSymbol, symbol);
    return bytes;
}

void BattleDatTree::ActionScript(uint32_t number, const std::vector<uint8_t>& bytes) const
{
    File(Name("battle/dat/as%05x.dat", number), std::string(bytes.begin(), bytes.end()));
}

void BattleDatTree::Monster(uint32_t number, uint32_t chrId, uint32_t symbol) const
{
    File(Name("battle/dat/ms%05x.dat", number), MonsterDataFile(chrId, symbol));
}

void BattleDatTree::File(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path path = std::filesystem::path(m_dataDir) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
