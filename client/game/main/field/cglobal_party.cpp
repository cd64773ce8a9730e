/*
 * Looks up character data in the loaded tables and keeps the party's level, stats, EP and CP up to
 * date. SetPartyLevel is the main path: it asks GetLevelStats for the grown values, copies them
 * into the saved record, lets RecalcMaxEp work out the EP limit from the opened slots and then
 * fills or trims HP and EP. GetLevelStats and GetSlotTreeRecord each return a buffer inside
 * CGlobal, so a result holds only until the next call of the same method.
 */
#include <algorithm>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr int kMaxLevel = 50;
// Growth starts at this level: lower ones get its stats, and its experience is 0.
constexpr int kMinLevel = 3;
constexpr int kGrowthCharacters = 10;
constexpr int kLastStatsCharacter = 12;
constexpr uint16_t kNoCharacter = 255;
constexpr int16_t kExtraOfCharacter5 = 30;
constexpr uint16_t kBaseMaxEp = 50;
constexpr int16_t kMaxCP = 200;

// The growth of one value: its base and the step coefficient.
struct stGrowth {
    float base;
    float step;
};
// Per character 0-9: HP, STR, DEF, ATS, ADF, DEX, AGL, MOV (no growth), SPD.
constexpr int kGrowthValues = 9;
// Left out of the growth loop, so this value stays at its base at each level.
constexpr int kMovValue = 7;
constexpr stGrowth kGrowth[kGrowthCharacters][kGrowthValues] = {
    {{0, 2.3f}, {20, 0.11f}, {10, 0.1f}, {19, 0.1f}, {10, 0.1f}, {20, 0.005f}, {8, 0.005f}, {4, 0}, {30, 0.005f}},
    {{0, 2.0f}, {18, 0.09f}, {8, 0.09f}, {21, 0.12f}, {10, 0.12f}, {21, 0.005f}, {10, 0.005f}, {3, 0}, {29, 0.005f}},
    {{0, 1.7f}, {25, 0.01f}, {9, 0.095f}, {20, 0.115f}, {10, 0.115f}, {20, 0.005f}, {7, 0.005f}, {3, 0}, {28, 0.005f}},
    {{0, 2.5f}, {21, 0.11f}, {11, 0.11f}, {19, 0.095f}, {10, 0.08f}, {18, 0.005f}, {9, 0.005f}, {5, 0}, {27, 0.005f}},
    {{0, 2.2f}, {18, 0.095f}, {9, 0.105f}, {20, 0.11f}, {10, 0.11f}, {20, 0.005f}, {10, 0.005f}, {6, 0}, {31, 0.005f}},
    {{0, 2.1f}, {20, 0.115f}, {8, 0.08f}, {19, 0.105f}, {10, 0.115f}, {41, 0.005f}, {21, 0.005f}, {5, 0}, {35, 0.005f}},
    {{0, 2.2f}, {20, 0.1f}, {10, 0.11f}, {19, 0.1f}, {10, 0.11f}, {20, 0.005f}, {9, 0.005f}, {4, 0}, {29, 0.005f}},
    {{0, 2.1f}, {19, 0.11f}, {9, 0.1f}, {20, 0.11f}, {10, 0.12f}, {21, 0.005f}, {12, 0.005f}, {4, 0}, {31, 0.005f}},
    {{0, 2.3f}, {20, 0.11f}, {10, 0.11f}, {18, 0.08f}, {10, 0.085f}, {19, 0.005f}, {9, 0.005f}, {5, 0}, {28, 0.005f}},
    {{0, 2.0f}, {21, 0.105f}, {9, 0.105f}, {17, 0.1f}, {10, 0.1f}, {20, 0.005f}, {8, 0.005f}, {3, 0}, {29, 0.005f}},
};

} // namespace

// Searches the fixed-size records from the start and stops at the end record or the table's size.
// The result points into the loaded table and is valid only as long as that table is.
const uint8_t* CGlobal::GetChrNameData(int id) const
{
    const auto* table = static_cast<const uint8_t*>(m_pTName);
    if (table == nullptr) {
        return nullptr;
    }
    // The load's check found the end record inside the table.
    for (int32_t at = 0; at + kNameRecordBytes <= m_nTNameBytes; at += kNameRecordBytes) {
        const uint16_t recordId = ReadLE16(table + at);
        if (recordId == kNameTableEnd) {
            break;
        }
        if (recordId == static_cast<uint16_t>(id)) {
            return table + at;
        }
    }
    return nullptr;
}

const char* CGlobal::GetChrName(int id) const
{
    if (id == kNoCharacter) {
        return nullptr;
    }
    const uint8_t* record = GetChrNameData(id);
    if (record == nullptr) {
        return nullptr;
    }
    // Bytes 2 and 3 of the record hold the name's offset, counted from the start of the table and
    // not from the record.
    return static_cast<const char*>(m_pTName) + ReadLE16(record + 2);
}

// Total experience at a level. Level 3 gives 0, level 10 gives 7 * 300 + 49 * 10 = 2590 and level
// 50 gives 14100 + 22090 = 36190. Levels above 50 give 0.
int32_t CGlobal::GetLevelExp(int level)
{
    if (level > kMaxLevel) {
        return 0;
    }
    const int32_t m = level - kMinLevel;
    return m * 300 + m * m * 10;
}

const LevelStats* CGlobal::GetLevelStats(int chr, int level)
{
    if (chr < 0 || chr > kLastStatsCharacter) {
        return nullptr;
    }
    // Level 3 takes 18 steps and level 50 takes 65. Levels outside that range get the stats of the
    // nearer end.
    const int steps = std::clamp(level, kMinLevel, kMaxLevel) + 15;
    // Characters 10-12 have no growth data: their stats stay 0. A new game
    // sets every character's level, so this is the usual path, not a fault.
    float v[kGrowthValues] = {};
    if (chr < kGrowthCharacters) {
        for (int i = 0; i < kGrowthValues; ++i) {
            v[i] = kGrowth[chr][i].base;
        }
        // Adds step * n for each n, so growth rises with the square of the level. At level 3 the
        // numbers 0 to 18 sum to 171: character 0 gets 2.3 * 171 = 393.3 HP and 20 + 0.11 * 171 =
        // 38.81 STR.
        for (int n = 0; n <= steps; ++n) {
            for (int i = 0; i < kGrowthValues; ++i) {
                if (i == kMovValue) {
                    continue;
                }
                // Each product and each sum is rounded to a float, as the
                // game's growth is.
                const float product = static_cast<float>(n) * kGrowth[chr][i].step;
                v[i] = product + v[i];
            }
        }
    }
    // Clears what the last call left, including fields that have no growth value, such as the
    // maximum EP.
    m_LevelStats = LevelStats{};
    int16_t* fields[kGrowthValues] = {&m_LevelStats.m_nMaxHP, &m_LevelStats.m_nSTR,
                                      &m_LevelStats.m_nDEF,   &m_LevelStats.m_nATS,
                                      &m_LevelStats.m_nADF,   &m_LevelStats.m_nDEX,
                                      &m_LevelStats.m_nAGL,   &m_LevelStats.m_nMOV,
                                      &m_LevelStats.m_nSPD};
    // The order of `fields` must match the columns of kGrowth. The conversion drops the fraction,
    // so 38.81 becomes 38.
    for (int i = 0; i < kGrowthValues; ++i) {
        *fields[i] = static_cast<int16_t>(v[i]);
    }
    m_LevelStats.m_nExtra = chr == 5 ? kExtraOfCharacter5 : 0;
    return &m_LevelStats;
}

PartyParameter* CGlobal::GetPartyParam(int chr)
{
    if (chr < 0 || chr >= CSSaveData::kCharacters) {
        DebugPrint("CGlobal::GetPartyParam: character %d has no record\n", chr);
        return nullptr;
    }
    return &m_SaveData.m_PartyParam[chr];
}

void CGlobal::AddChrCP(int chr, int points)
{
    if (chr < 0 || chr >= CSSaveData::kCharacters) {
        return;
    }
    // While a battle runs the character's battle actor holds its CP.
    PartyParameter* param = &m_SaveData.m_PartyParam[chr];
    if (m_pBattle != nullptr) {
        const int32_t actor = m_pBattle->FindPartyByChrNo(static_cast<uint16_t>(chr));
        // A character who isn't in the battle has no actor, and the points go to the saved record.
        if (actor >= 0) {
            param = &m_pBattle->m_aChrWork[actor].m_Status;
        }
    }
    // With 190 CP, a limit of 200 and 30 points the result is 200. The test below lets the value
    // only rise, so negative points change nothing and a value already over the limit isn't cut.
    const int cp = std::min<int>(param->m_wCP + points, param->m_nMaxCP);
    if (cp > param->m_wCP) {
        param->m_wCP = static_cast<uint16_t>(cp);
    }
}

// Raises a character to a level, or refreshes the stats when the level is the same. With `full`
// set HP and EP are filled up, otherwise they are kept and only trimmed to the new limits.
void CGlobal::SetPartyLevel(int chr, int level, int full)
{
    if (chr == kNoCharacter) {
        return;
    }
    PartyParameter* p = GetPartyParam(chr);
    if (p == nullptr) {
        return;
    }
    // A lower level than the present one is ignored, so this call can't take levels away.
    level = std::max<int>(level, p->m_wLevel);
    const LevelStats* found = GetLevelStats(chr, level);
    if (found == nullptr) {
        return;
    }
    // Copied because the pointer leads to m_LevelStats, which the next GetLevelStats call
    // overwrites.
    const LevelStats s = *found;
    // Must be tested before m_wLevel is stored below. At an unchanged level the experience
    // gathered so far is kept.
    if (p->m_wLevel < level) {
        p->m_nExp = GetLevelExp(level);
    }
    p->m_wLevel = static_cast<uint16_t>(level);
    p->m_dwMaxHP = static_cast<uint32_t>(s.m_nMaxHP);
    // GetLevelStats gives no EP value, so this is only a placeholder until RecalcMaxEp sets the
    // real limit.
    p->m_wMaxEP = static_cast<uint16_t>(s.m_nMaxEP);
    p->m_nMaxCP = kMaxCP;
    p->m_nSTR = s.m_nSTR;
    p->m_nDEF = s.m_nDEF;
    p->m_nATS = s.m_nATS;
    p->m_nADF = s.m_nADF;
    p->m_nDEX = s.m_nDEX;
    p->m_nAGL = s.m_nAGL;
    p->m_nMod2 = s.m_nExtra;
    p->m_nMOV = s.m_nMOV;
    p->m_nSPD = s.m_nSPD;
    p->m_nMod1 = 0;
    p->m_nMod3 = 0;
    // Has to run before EP is filled or trimmed, as both use the new limit.
    RecalcMaxEp(chr);
    if (full != 0) {
        p->m_dwHP = p->m_dwMaxHP;
        p->m_wEP = p->m_wMaxEP;
    }
    p->m_dwHP = std::min(p->m_dwHP, p->m_dwMaxHP);
    p->m_wEP = std::min(p->m_wEP, p->m_wMaxEP);
}

// Starts from 50 and adds a quarter of the value of each opened slot level. GetPartyParam checks
// `chr` first, which also keeps the m_Quartz index in range.
void CGlobal::RecalcMaxEp(int chr)
{
    PartyParameter* p = GetPartyParam(chr);
    if (p == nullptr) {
        return;
    }
    uint32_t maxEp = kBaseMaxEp;
    const uint8_t* record = GetSlotTreeRecord(chr);
    if (record != nullptr) {
        for (int slot = 0; slot < CSSaveData::kQuartzSlots; ++slot) {
            // Limits a saved level to the levels a slot block holds, so the loop doesn't read into
            // the next block.
            const int opened = std::min<int>(m_SaveData.m_Quartz[chr][slot].m_wLevel, kSlotLevels);
            for (int j = 0; j < opened; ++j) {
                // Each value is divided on its own and its remainder dropped, so two values of 10
                // add 2 + 2 = 4 and not 5.
                maxEp += ReadLE16(record + slot * kSlotBlockBytes + kSlotBlockHead +
                                  j * kSlotLevelBytes + 2) /
                         4u;
            }
        }
    }
    p->m_wMaxEP = static_cast<uint16_t>(std::min<uint32_t>(maxEp, 0xFFFF));
}

const uint8_t* CGlobal::GetSlotTreeRecord(int chr)
{
    const auto* table = static_cast<const uint8_t*>(m_pTSltget);
    if (table == nullptr || chr < 0) {
        return nullptr;
    }
    if (chr >= kSlotGetEntries) {
        DebugPrint("CGlobal::GetSlotTreeRecord: character %d is past the table\n", chr);
        return nullptr;
    }
    // The load's check vouches for every offset up to the end mark.
    for (int i = 0; i <= chr; ++i) {
        // Walks up from entry 0 because the table may end before `chr`. Going straight to the
        // entry could take data behind the end mark for an offset.
        if (ReadLE16(table + 2 * i) == kTableOffsetEnd) {
            return nullptr;
        }
    }
    // The copy lands in one shared buffer, so the record of a second character replaces the first.
    std::memcpy(m_abSlotRecord, table + ReadLE16(table + 2 * chr), kSlotRecordBytes);
    return m_abSlotRecord;
}

// Falls back to record 0 for a negative number or one past the end mark, so null comes back only
// when the table isn't loaded. The result points into the table itself and is not a copy.
const uint8_t* CGlobal::GetCorvaneTreeData(int chr) const
{
    const auto* table = static_cast<const uint8_t*>(m_pTCorvane);
    if (table == nullptr) {
        return nullptr;
    }
    int n = std::max(chr, 0);
    // The load's check found the end mark and at least one record.
    for (int i = 0; i <= n; ++i) {
        if (ReadLE16(table + 2 * i) == kTableOffsetEnd) {
            DebugPrint("GetCorvaneTreeData:データがありません。\n");
            n = 0;
            break;
        }
    }
    return table + ReadLE16(table + 2 * n);
}

// Tab -1 accepts each kind. The numbered tabs don't overlap, and kinds 0, 17 and those above 25
// belong to none of them, so such items show up only under -1.
bool CGlobal::IsItemKindInTab(int tab, uint8_t kind)
{
    switch (tab) {
    case -1:
        return true;
    case 0:
        return kind == 14 || kind == 19 || kind == 22;
    case 1:
        return kind >= 1 && kind <= 13;
    case 2:
        return kind == 18;
    case 3:
        return kind == 15 || kind == 16;
    case 4:
        return kind == 20;
    case 5:
        return kind == 21;
    case 6:
        return kind >= 23 && kind <= 25;
    default:
        return false;
    }
}
