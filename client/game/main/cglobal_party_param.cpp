/*
 * Changes the HP, EP, CP and experience of party records, clamping at zero or at the record's
 * maximum, and adds small helpers for hit cooldowns and character ids. The pointer forms do the
 * arithmetic, while the ByIndex forms find the record and pass it on. AddHPByIndex goes straight
 * to the party record, but the CP pair uses IndexedParam and so reaches the battle actor during a
 * battle. AddExp raises the level without touching the stats; MakePartyParameter is what derives
 * stats from a level.
 */
#include <algorithm>
#include <cmath>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int kTopLevel = 50;
constexpr uint32_t kModelScaleId = 0x702700;

// The record an index form addresses: a battle actor's while a battle runs,
// else party member 0-11's; null for a character with no record.
PartyParameter* IndexedParam(CGlobal& global, int chr)
{
    if (global.m_SaveData.TestMode(CSSaveData::kModeInBattle) != 0) {
        return CBattle::GetActorParameter(chr);
    }
    if (chr < 0 || chr >= CSSaveData::kCharacters) {
        return nullptr;
    }
    return &global.m_SaveData.m_PartyParam[chr];
}

} // namespace

void CGlobal::AddHP(PartyParameter* p, uint32_t n)
{
    // The sum is taken in 64 bits so that a huge n cannot wrap: 4000000000 + 500000000 would
    // become 205032704 in 32 bits and pass the clamp as a small value.
    const uint64_t hp = uint64_t{p->m_dwHP} + n;
    p->m_dwHP = static_cast<uint32_t>(std::min<uint64_t>(hp, p->m_dwMaxHP));
}

void CGlobal::AddHPByIndex(int chr, uint32_t n)
{
    if (chr >= 0 && chr < CSSaveData::kCharacters) {
        AddHP(&m_SaveData.m_PartyParam[chr], n);
    }
}

void CGlobal::SubHP(PartyParameter* p, uint32_t n)
{
    p->m_dwHP = p->m_dwHP > n ? p->m_dwHP - n : 0;
}

// A hit that would kill leaves 1 HP: 30 HP less 50 gives 1, and so does 30 less 30. Someone
// already at 0 stays at 0 and is not revived.
bool CGlobal::DamageNonLethal(PartyParameter* p, uint32_t n)
{
    if (p->m_dwHP > n) {
        p->m_dwHP -= n;
    } else if (p->m_dwHP != 0) {
        p->m_dwHP = 1;
    }
    return true;
}

void CGlobal::AddEP(PartyParameter* p, uint32_t n)
{
    const uint64_t ep = uint64_t{p->m_wEP} + n;
    p->m_wEP = static_cast<uint16_t>(std::min<uint64_t>(ep, p->m_wMaxEP));
}

void CGlobal::SubEP(PartyParameter* p, uint32_t n)
{
    p->m_wEP = p->m_wEP > n ? static_cast<uint16_t>(p->m_wEP - n) : 0;
}

// Returns the change really made, not n: with a maximum of 200, 190 CP plus 30 gives 10. A
// negative n also works: 20 CP and -50 end at 0 and return -20.
int CGlobal::AddCP(PartyParameter* p, int n)
{
    const int before = p->m_wCP;
    const int64_t after = std::min(int64_t{before} + n, int64_t{p->m_nMaxCP});
    p->m_wCP = static_cast<uint16_t>(std::max<int64_t>(after, 0));
    return p->m_wCP - before;
}

void CGlobal::SubCP(PartyParameter* p, int n)
{
    p->m_wCP = static_cast<uint16_t>(std::max(p->m_wCP - n, 0));
}

// Unlike AddCP this returns the new CP, not the change; 0 can also mean that there is no record.
int CGlobal::AddCPByIndex(int chr, int n)
{
    PartyParameter* p = IndexedParam(*this, chr);
    if (p == nullptr) {
        return 0;
    }
    AddCP(p, n);
    return p->m_wCP;
}

void CGlobal::SubCPByIndex(int chr, int n)
{
    PartyParameter* p = IndexedParam(*this, chr);
    if (p != nullptr) {
        SubCP(p, n);
    }
}

void CGlobal::AddExp(PartyParameter* p, uint16_t n)
{
    const int32_t top = GetLevelExp(kTopLevel);
    // Comparing the gap to the top in 64 bits avoids overflowing m_nExp. Reaching the top exactly
    // counts: if the top were 1000, 990 plus 10 would set level 50.
    if (int64_t{top} - p->m_nExp <= n) {
        p->m_nExp = top;
        p->m_wLevel = kTopLevel;
        return;
    }
    p->m_nExp += n;
    const auto exp = static_cast<uint32_t>(p->m_nExp);
    for (int i = 0; i < kTopLevel; ++i) {
        if (static_cast<uint32_t>(GetLevelExp(i)) <= exp &&
            exp < static_cast<uint32_t>(GetLevelExp(i + 1))) {
            // The level only rises; a record whose level is already above what its experience
            // gives keeps it.
            if (i > p->m_wLevel) {
                p->m_wLevel = static_cast<uint16_t>(i);
            }
            break;
        }
    }
}

void CGlobal::MakePartyParameter(PartyParameter* dst, int chr, const PartyParameter& src)
{
    const LevelStats* s = GetLevelStats(chr, src.m_wLevel);
    if (s == nullptr) {
        DebugPrint("CGlobal::MakePartyParameter: character %d has no level stats\n", chr);
        return;
    }
    // Built aside and copied whole at the end, so dst and src may be the same record, and dst is
    // untouched when the level has no stats. Fields not set below, CP among them, end at 0.
    PartyParameter p{};
    p.m_wLevel = src.m_wLevel;
    p.m_dwMaxHP = static_cast<uint32_t>(s->m_nMaxHP);
    p.m_dwHP = p.m_dwMaxHP;
    p.m_wMaxEP = static_cast<uint16_t>(s->m_nMaxEP);
    p.m_wEP = p.m_wMaxEP;
    p.m_nMaxCP = 200;
    p.m_nSTR = s->m_nSTR;
    p.m_nDEF = s->m_nDEF;
    p.m_nATS = s->m_nATS;
    p.m_nADF = s->m_nADF;
    p.m_nDEX = s->m_nDEX;
    p.m_nAGL = s->m_nAGL;
    p.m_nMOV = s->m_nMOV;
    p.m_nSPD = s->m_nSPD;
    p.m_wAfterMaxCP = src.m_wAfterMaxCP;
    p.m_dwValueB = src.m_dwValueB;
    p.m_nExp = src.m_nExp;
    *dst = p;
}

void CGlobal::SetHitCooldown(ObjectWork* object, uint16_t ms)
{
    object->m_wHitCooldown = ms;
}

void CGlobal::StepHitCooldown(ObjectWork* object, float stepMs)
{
    const uint16_t word = object->m_wHitCooldown;
    if (word == 0) {
        return;
    }
    // Whole milliseconds only: 30 less 16.7 leaves 14, and a step below 1 takes nothing off. A
    // step as large as the rest gives 0, so the unsigned word cannot wrap.
    const float step = std::trunc(stepMs);
    if (step >= static_cast<float>(word)) {
        object->m_wHitCooldown = 0;
    } else if (step > 0.0f) {
        object->m_wHitCooldown = static_cast<uint16_t>(word - static_cast<uint16_t>(step));
    }
}

bool CGlobal::IsHitCooldown(const ObjectWork* object)
{
    return object->m_wHitCooldown != 0;
}

int CGlobal::GetChrIdKind(uint32_t id)
{
    // The kind is the hex digit in bits 20 to 23: 0x912345 gives 9, 0x812345 gives 8, and other
    // digits count as 7.
    const uint32_t kind = (id >> 20) & 0xF;
    return kind == 9 || kind == 8 ? static_cast<int>(kind) : 7;
}

float CGlobal::GetChrModelScale(uint32_t id)
{
    return id == kModelScaleId ? 1.8f : 1.0f;
}
