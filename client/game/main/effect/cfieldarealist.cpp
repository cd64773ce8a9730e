/*
 * Keeps a fixed table of field areas and acts on the party through them. HitTest checks the front
 * members against the areas flagged kTested, and UpdatePeriodic counts down the placement areas;
 * both end in Apply, which heals, damages or starts an effect. Init must come first, as it links
 * the save data that the member paths read. Damage and healing share one cooldown per member, kept
 * on its ObjectWork, so either blocks the other while it runs.
 */
#include "game/main/effect/cfieldarealist.h"

#include <algorithm>
#include <utility>

#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kNoAreaDamageMode = 0x80;
constexpr int kAreaHitEffectSlot = 12;
constexpr int kFrontMembers = 4;
constexpr int kPlayableCharacters = 12;
constexpr uint32_t kNoHealStatus = 0x80000000u;
// The hit cooldown in sixteenths by difficulty: Normal, Hard, Nightmare, Easy.
constexpr uint32_t kCooldownSixteenths[] = {16, 14, 10, 32};

} // namespace

void CFieldAreaList::Init()
{
    m_pGlobal = g_pGlobal;
    m_pSaveData = g_pGlobal != nullptr ? &g_pGlobal->m_SaveData : nullptr;
    for (Area& area : m_aArea) {
        area = Area{};
    }
}

bool CFieldAreaList::SetArea(int32_t index, uint8_t action, uint16_t flags, uint16_t param0,
                             uint16_t param1, uint8_t shape, float a0, float a1, float a2, float b0,
                             float b1, float b2)
{
    if (index < 0 || index >= kAreas) {
        return false;
    }
    Area& area = m_aArea[index];
    // Params 2 and 3 and the timer go back to 0 here, so a placement area's interval has to be set
    // with ModifyArea after this call. A timer still at 0 fires on the next UpdatePeriodic.
    area = Area{};
    area.flags = flags;
    area.param[0] = param0;
    area.param[1] = param1;
    area.action = action;
    area.shape = shape;
    switch (shape) {
    case kPoint:
        area.a[0] = a0, area.a[1] = a1, area.a[2] = a2;
        break;
    case kCylinder:
        area.a[0] = a0, area.a[1] = a1, area.a[2] = a2;
        area.b[0] = b0, area.b[1] = b1;
        break;
    case kBelow:
        area.a[1] = a1;
        break;
    default:
        area.a[0] = std::min(a0, b0), area.b[0] = std::max(a0, b0);
        area.a[1] = std::min(a1, b1), area.b[1] = std::max(a1, b1);
        area.a[2] = std::min(a2, b2), area.b[2] = std::max(a2, b2);
        break;
    }
    // kShaped also makes the flags nonzero, which marks the area as in use. A kBelow area gets no
    // such bit and counts as used only through the flags it was given.
    if (shape != kBelow) {
        area.flags |= kShaped;
    }
    return true;
}

void CFieldAreaList::ModifyArea(int32_t index, int32_t kind, uint32_t value, uint32_t value2)
{
    if (index < 0 || index >= kAreas) {
        DebugPrint("CFieldAreaList::ModifyArea: area %d ignored (32 areas)\n", index);
        return;
    }
    Area& area = m_aArea[index];
    switch (kind) {
    case 0:
        area.flags |= static_cast<uint16_t>(value);
        break;
    case 1:
        // Clearing the last bit leaves flags 0, which takes the area out of RollValues, HitTest
        // and UpdatePeriodic.
        area.flags &= static_cast<uint16_t>(~value);
        break;
    case 2:
        if (value >= static_cast<uint32_t>(kParams)) {
            DebugPrint("CFieldAreaList::ModifyArea: param %u of area %d ignored (4 params)\n",
                       value, index);
            return;
        }
        area.param[value] = static_cast<uint16_t>(value2);
        break;
    default:
        break;
    }
}

// Draws the timer between param 2 and param 3, both ends included. With params 100 and 300, a
// random byte of 51 gives 51 * 200 / 255 + 100 = 140.
void CFieldAreaList::Roll(Area& area)
{
    const auto random = static_cast<float>(CrtRand() & 0xFF);
    area.timer = random * static_cast<float>(area.param[3] - area.param[2]) * (1.0f / 255.0f) +
                 static_cast<float>(area.param[2]);
}

void CFieldAreaList::RollValues()
{
    for (Area& area : m_aArea) {
        if (area.flags != 0 && area.action == kPlacement) {
            Roll(area);
        }
    }
}

// p0 and p1 are horizontal, p2 is the height. Box sides include the lower bound but not the upper,
// so two boxes that touch never both hold a point on the shared face. A cylinder has its radius in
// b[0], edge included, and its height above a[1] in b[1]. A point area holds nothing.
bool CFieldAreaList::Contains(const Area& area, float p0, float p1, float p2)
{
    switch (area.shape) {
    case kPoint:
        return false;
    case kCylinder: {
        const float d0 = area.a[0] - p0;
        const float d2 = area.a[2] - p1;
        return d0 * d0 + d2 * d2 <= area.b[0] * area.b[0] && area.a[1] <= p2 &&
               p2 < area.a[1] + area.b[1];
    }
    case kBelow:
        return p2 <= area.a[1];
    default:
        return area.a[0] <= p0 && p0 < area.b[0] && area.a[1] <= p2 && p2 < area.b[1] &&
               area.a[2] <= p1 && p1 < area.b[2];
    }
}

void CFieldAreaList::HitTest(float elapsed)
{
    if (m_pGlobal == nullptr || m_pSaveData == nullptr) {
        return;
    }
    const int members = std::min(m_pGlobal->m_Script.GetFrontMemberNum(), kFrontMembers);
    for (int member = 0; member < members && member < m_pSaveData->m_ChrWorkNum; ++member) {
        const CVector p = m_pSaveData->m_ChrWork[member].Position();
        for (int i = 0; i < kAreas; ++i) {
            const Area& area = m_aArea[i];
            // Areas run in index order, so where heal or damage areas overlap, the lowest index
            // acts and its cooldown holds off the others.
            if (area.flags != 0 && (area.flags & kTested) != 0 && Contains(area, p.x, p.y, p.z)) {
                Apply(member, i, elapsed);
            }
        }
    }
}

void CFieldAreaList::UpdatePeriodic(float elapsed)
{
    for (int i = 0; i < kAreas; ++i) {
        if (m_aArea[i].flags != 0 && m_aArea[i].action == kPlacement) {
            Apply(0, i, elapsed);
        }
    }
}

void CFieldAreaList::Apply(int32_t member, int32_t index, float elapsed)
{
    Area& area = m_aArea[index];
    switch (area.action) {
    case kHeal:
        HealChr(member, area.param[0], kHitCooldown);
        break;
    case kDamage:
        DamageChr(member, area.param[0], kHitCooldown);
        break;
    case kPlacement: {
        area.timer -= elapsed;
        if (area.timer > 0.0f) {
            break;
        }
        // The next interval is drawn before the index check, and time past zero is dropped, not
        // carried over. A timer of 10 with steps of 4 fires on the third call, at -2.
        Roll(area);
        CEffectMngr& effects = g_pGlobal->m_EffectMngr;
        if (area.param[1] >= effects.m_nEpsCount) {
            break;
        }
        EpsEntry& entry = effects.m_pEps[area.param[1]];
        const CVector at(entry.m_vPos.x, entry.m_vPos.y, entry.m_vPos.z, 1.0f);
        // The last argument, noWait 1, keeps the frame from blocking on a load. If the definition
        // is not ready nothing starts, and the next try comes after the new interval.
        CBattleEffect* work =
            effects.PutEffect3(nullptr, nullptr, &at, nullptr, nullptr, entry.m_vRot,
                               entry.m_vScale, nullptr, entry.m_pDef, nullptr, 0, 0, 0, 1);
        if (work != nullptr) {
            work->m_wTag = area.param[0];
        }
        break;
    }
    default:
        break;
    }
}

void CFieldAreaList::DamageChr(int32_t member, uint16_t damage, uint32_t cooldown)
{
    if (m_pSaveData == nullptr || member < 0 || member >= m_pSaveData->m_ObjectWorkNum ||
        member >= m_pSaveData->m_ChrWorkNum || m_pSaveData->TestMode(kNoAreaDamageMode) != 0) {
        return;
    }
    ObjectWork* object = &m_pSaveData->m_ObjectWork[member];
    const uint16_t chr = m_pSaveData->m_Party[member % CSSaveData::kPartySlots];
    if (CGlobal::IsHitCooldown(object) || chr >= kPlayableCharacters) {
        return;
    }
    // A cooldown of 500 stays 500 on Normal and becomes 437 on Hard, 312 on Nightmare and 1000 on
    // Easy, fractions cut off. The mask keeps the index within the four entries.
    const uint32_t k = kCooldownSixteenths[m_pGlobal->GetDifficulty() & 3];
    CGlobal::SetHitCooldown(
        object, static_cast<uint16_t>(std::min<uint32_t>(cooldown * k / 16, UINT16_MAX)));
    CGlobal::DamageNonLethal(m_pSaveData->GetPartyParameter(chr), damage);
    const CVector offset(0.0f, 0.8f, 0.0f, 0.0f);
    const CVector none;
    const CVector unit(1.0f, 1.0f, 1.0f, 1.0f);
    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    effects.PutEffect3(nullptr, &m_pSaveData->m_ChrWork[member], &offset, nullptr, nullptr, none,
                       unit, nullptr, effects.m_apSystem[kAreaHitEffectSlot], nullptr, 0, 0, 0, 0);
}

void CFieldAreaList::HealChr(int32_t member, uint16_t percent, uint32_t cooldown)
{
    if (m_pSaveData == nullptr || member < 0 || member >= m_pSaveData->m_ObjectWorkNum) {
        return;
    }
    ObjectWork* object = &m_pSaveData->m_ObjectWork[member];
    const uint16_t chr = m_pSaveData->m_Party[member % CSSaveData::kPartySlots];
    if (CGlobal::IsHitCooldown(object) || chr >= kPlayableCharacters) {
        return;
    }
    // Healing ignores the difficulty scale. The cooldown starts before the status test, so a
    // member barred from healing still uses it up.
    CGlobal::SetHitCooldown(object,
                            static_cast<uint16_t>(std::min<uint32_t>(cooldown, UINT16_MAX)));
    PartyParameter* p = m_pSaveData->GetPartyParameter(chr);
    if ((p->m_dwValueB & kNoHealStatus) != 0) {
        return;
    }
    // 64 bits keep maximum times percent from overflowing. HP 200 of 250 with 30 percent gives
    // 275, stored as 250.
    const uint64_t hp = p->m_dwHP + static_cast<uint64_t>(p->m_dwMaxHP) * percent / 100;
    p->m_dwHP = static_cast<uint32_t>(std::min<uint64_t>(hp, p->m_dwMaxHP));
    const int64_t maxCp = std::max<int16_t>(p->m_nMaxCP, 0);
    const int64_t cp = p->m_wCP + maxCp * percent / 100;
    // CP already above its maximum is kept, not cut. With 120 of 100 and 10 percent the sum is
    // 130, the limit is max(100, 120), and 120 is stored.
    p->m_wCP = static_cast<uint16_t>(std::min(cp, std::max<int64_t>(maxCp, p->m_wCP)));
}
