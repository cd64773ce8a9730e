// The battle-set records of the current map's main script, read with their
// bounds checked against slot 0's code.
#include <cstring>

#include "game/main/cglobal.h"
#include "system/le_bytes.h"

namespace {

constexpr uint32_t kBattleSetSize = 24 + 44 * 4;
constexpr uint32_t kMapNameField = 12;
constexpr uint32_t kGroupPresent = 20;
constexpr uint32_t kGroups = 24;
constexpr uint32_t kGroupSize = 44;

} // namespace

const uint8_t* CGlobal::GetScenaData(uint32_t offset) const
{
    const uint8_t* code = m_Script.m_apScript[0];
    if (code == nullptr || uint64_t{offset} + kBattleSetSize > m_Script.m_anScriptSize[0]) {
        return nullptr;
    }
    return code + offset;
}

const char* CGlobal::GetScenaDataOf(const uint8_t* set) const
{
    const uint8_t* code = m_Script.m_apScript[0];
    const uint32_t size = m_Script.m_anScriptSize[0];
    const uint32_t offset = ReadLE32(set + kMapNameField);
    if (code == nullptr || offset >= size ||
        std::memchr(code + offset, '\0', size - offset) == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(code + offset);
}

const uint8_t* CGlobal::GetBattleSetEntry(const uint8_t* set, int group)
{
    if (group < 0 || group >= 4 || set[kGroupPresent + group] == 0) {
        return nullptr;
    }
    return set + kGroups + kGroupSize * static_cast<uint32_t>(group);
}

uint32_t CGlobal::GetBattleChrKey(uint32_t id) const
{
    for (int i = 0; m_pEnemyTable != nullptr && i < m_nEnemyPairs && m_pEnemyTable[2 * i] != 0;
         ++i) {
        if (m_pEnemyTable[2 * i] == id) {
            return m_pEnemyTable[2 * i + 1];
        }
    }
    return (id & 0xFFFF0) | 0x30100000;
}
