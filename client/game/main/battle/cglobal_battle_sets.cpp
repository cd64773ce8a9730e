// The battle-set records of the current map's main script, read with their
// bounds checked against slot 0's code.
#include <cstring>

#include "game/main/cglobal.h"
#include "system/debug_print.h"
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
    // The sum is made in 64 bits: in 32 bits, offset 0xFFFFFFFF + 200 would wrap to 199 and pass.
    // A set that ends exactly at the script's end is accepted.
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
    // The offset is tested before size - offset is formed, which would otherwise wrap. The memchr
    // proves that the name ends inside the script, so SetSetupMapName can run strlen on it.
    if (code == nullptr || offset >= size ||
        std::memchr(code + offset, '\0', size - offset) == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(code + offset);
}

const uint8_t* CGlobal::GetBattleSetEntry(const uint8_t* set, int group)
{
    // Bytes 20 to 23 are also the weights PickBattleSetVariant draws from, so a group of weight 0
    // is absent here too. Group 3 starts at 24 + 132 = 156 and ends with the set at 200.
    if (group < 0 || group >= 4 || set[kGroupPresent + group] == 0) {
        return nullptr;
    }
    return set + kGroups + kGroupSize * static_cast<uint32_t>(group);
}

uint32_t CGlobal::GetBattleChrKey(uint32_t id) const
{
    // The table holds pairs of id and key, and a zero id ends it early. Id 0 therefore always
    // falls through to GetMonsterPackId, and of duplicate ids the first wins.
    for (int i = 0; m_pEnemyTable != nullptr && i < m_nEnemyPairs && m_pEnemyTable[2 * i] != 0;
         ++i) {
        if (m_pEnemyTable[2 * i] == id) {
            return m_pEnemyTable[2 * i + 1];
        }
    }
    return GetMonsterPackId(id);
}

namespace {

// The part of slot 0's script at `offset`, when `bytes` of it lie inside.
const uint8_t* ScriptAt(const CScript& script, uint32_t offset, uint32_t bytes)
{
    const uint8_t* code = script.m_apScript[0];
    if (code == nullptr || uint64_t{offset} + bytes > script.m_anScriptSize[0]) {
        DebugPrint("CGlobal: battle-set offset %u (%u bytes) lies outside the main script\n",
                   offset, bytes);
        return nullptr;
    }
    return code + offset;
}

constexpr uint32_t kOptionalField = 16;
constexpr uint32_t kRowFields = 32;
constexpr uint32_t kRowSize = 32;
constexpr uint32_t kInfoField = 40;
constexpr uint32_t kInfoSize = 16;

} // namespace

const uint8_t* CGlobal::GetScenaDataOpt(const uint8_t* record) const
{
    const uint32_t offset = ReadLE32(record + kOptionalField);
    // Zero means no data and prints nothing. Only one byte is checked, so the caller must bound
    // any longer read.
    return offset == 0 ? nullptr : ScriptAt(m_Script, offset, 1);
}

const uint8_t* CGlobal::GetBattleSetRow(const uint8_t* variant, int n) const
{
    if (n < 0 || n > 1) {
        return nullptr;
    }
    // The 16-bit offsets stand at 32 for n = 0 and at 34 for n = 1, so a row has to start in the
    // script's first 64 KB.
    return ScriptAt(m_Script, ReadLE16(variant + kRowFields + 2 * static_cast<uint32_t>(n)),
                    kRowSize);
}

const uint8_t* CGlobal::GetBattleSetInfo(const uint8_t* variant) const
{
    return ScriptAt(m_Script, ReadLE16(variant + kInfoField), kInfoSize);
}
