// An attack effect's hit on a monster symbol: stun, startle or defeat, and
// the crystals a defeat drops.
#include <algorithm>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/item/citemproc.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/monster_def.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"

namespace {

// Works out what an attack on a monster symbol does, from the angle of the hit and the level gap
// to the party leader. A weak hit startles, a critical one stuns, and a critical one on an already
// stunned symbol can defeat it, which drops crystals and gives CP. Later behaviour is left to the
// symbol update, which reads the state, timer and flags set here.
constexpr int kPartyChrs = 12;
constexpr int kDamageEffectSlot = 10; // "damage1"
constexpr int kDefeatEffectSlot = 28;
constexpr int kShakeMs = 200;
constexpr float kShake = 0.1f;
constexpr float kHitHeight = 0.8f;
constexpr int kStrongLevels = 10;
constexpr uint16_t kImmortalFlag = 589;
constexpr uint16_t kMortalFlag = 669;
constexpr int32_t kQuartzHitCp = 154;
constexpr int32_t kQuartzSlowChase = 174;
constexpr int32_t kEquipMoreCrystals = 145;
constexpr int kStartleSound = 511;
constexpr uint8_t kStartleFirstFrame = 12;
constexpr uint8_t kStartleLastFrame = 13;
constexpr float kShowSeconds = 3.0f;

// Stun time in ms by the leader's character number.
constexpr uint32_t kStunMs[kPartyChrs] = {3000, 3000, 1500, 4000, 3000, 2000,
                                          2000, 3000, 2000, 2000, 0,    0};

// A hit effect's offset component: (rand() & 255) x 0.4 / 255 - 0.2.
float HitJitter()
{
    return static_cast<float>(CrtRand() & 255) * 0.4f / 255.0f - 0.2f;
}

} // namespace

const uint8_t* CGlobal::GetVyriteDropTable(const ObjectWork* symbol) const
{
    const MonsterBehaviour behaviour = ReadMonsterBehaviour(symbol->m_abMonster);
    // Drop table number 0 means the monster has none, and the caller gets null.
    return behaviour.m_nDropTable != 0 ? m_Script.GetDropTable(behaviour.m_nDropTable) : nullptr;
}

void CGlobal::HitSymbol(int sym)
{
    // Entry 0 is the party leader, so a symbol index starts at 1.
    if (sym <= 0 || sym >= m_SaveData.m_ChrWorkNum || sym >= m_SaveData.m_ObjectWorkNum) {
        return;
    }
    ChrWork& s = m_SaveData.m_ChrWork[sym];
    ObjectWork& obj = m_SaveData.m_ObjectWork[sym];
    if ((s.m_wFlags & ChrWork::kFlagOff) != 0) {
        return;
    }
    const ChrWork& l = m_SaveData.m_ChrWork[0];
    const int c = m_SaveData.m_Party[0];
    // Guards the later uses of c, above all the index into kStunMs.
    const bool party = c >= 0 && c < kPartyChrs;
    if (party && CItemProc::HasQuartz(c, kQuartzHitCp) != 0) {
        AddChrCP(c, 2);
    }
    const CVector lp(l.m_afPos[0], l.m_afPos[1], l.m_afPos[2]);
    const CVector sp(s.m_afPos[0], s.m_afPos[1], s.m_afPos[2]);
    // Each angle is a facing measured against the line to the other one. With a at 0 the leader
    // looks straight at the symbol; with b at 180 the symbol looks straight away from the leader.
    const float a = CYr6Calc::WrapDeg(l.m_fFacing - CYr6Calc::AngleDegTo(lp, sp));
    const float b = CYr6Calc::WrapDeg(s.m_fFacing - CYr6Calc::AngleDegTo(sp, lp));

    const MonsterBehaviour behaviour = ReadMonsterBehaviour(obj.m_abMonster);
    const PartyParameter* param = party ? GetPartyParam(c) : nullptr;
    const int level = param != nullptr ? param->m_wLevel : 0;
    // Level 45 against 35 is strong, 44 against 35 is not. Without a parameter record the level is
    // 0 and the hit cannot be strong.
    const bool strong = level - behaviour.m_byLevel >= kStrongLevels;
    const bool immortal =
        (behaviour.m_wFlags & MonsterBehaviour::kNeverDefeated) != 0 ||
        (m_SaveData.TestFlag(kImmortalFlag) != 0 && m_SaveData.TestFlag(kMortalFlag) == 0);
    // The leader must face within 80 degrees of the symbol, and the symbol must look within 70
    // degrees of directly away.
    const bool back = (a < 80.0f || a > 280.0f) && b > 110.0f && b < 250.0f;
    const bool critical =
        (behaviour.m_wFlags & MonsterBehaviour::kNoCritical) == 0 && (back || strong);
    const uint32_t stunMs = party ? kStunMs[c] : 0;

    m_Camera.StartShake(kShake, kShake, kShake, kShakeMs, CCamera::kShakeChannel);
    const CVector none;
    const CVector unit(1.0f, 1.0f, 1.0f, 1.0f);
    EffData* damage = m_EffectMngr.m_apSystem[kDamageEffectSlot];
    if (!critical) {
        const CVector offset(0.0f, kHitHeight, 0.0f);
        const CVector scale(0.8f, 0.8f, 0.8f, 1.0f);
        m_EffectMngr.PutEffect3(nullptr, &s, &offset, nullptr, nullptr, none, scale, nullptr,
                                damage, nullptr, 0, 0, 0, 0);
        // A waiting or stunned symbol shows the hit but is not startled again, so its timer is not
        // restarted.
        if (obj.m_btSymbolState == kSymbolWait || obj.m_btSymbolState == kSymbolStunned) {
            return;
        }
        obj.m_btSymbolState = kSymbolWait;
        // Makes NoticeLeader succeed without its range and angle checks, unless the symbol is
        // already chasing.
        obj.m_wSymbolFlags |= SymbolFlags::kForcedNotice;
        obj.m_dwTimer = stunMs / 2;
        m_Emotion.Add(static_cast<uint16_t>(sym), 0.0f, 2.0f, kStartleFirstFrame, kStartleLastFrame,
                      100, 1, 1.0f);
        m_Se.SoundEffectPlay(kStartleSound, 1, 0, 100, 0, 35, 0);
        if (party && CItemProc::HasQuartz(c, kQuartzSlowChase) != 0) {
            // Used up when UpdateSymbolState next starts a chase or flight.
            obj.m_wSymbolFlags |= SymbolFlags::kHalfSpeed;
        }
        return;
    }
    // Drawn in separate statements because the order in which constructor arguments are evaluated
    // is not fixed, and that would change which random value goes to which axis.
    const float r1 = HitJitter();
    const float r2 = HitJitter();
    const float r3 = HitJitter();
    const CVector offset(r3, kHitHeight + r2, r1);
    m_EffectMngr.PutEffect3(nullptr, &s, &offset, nullptr, nullptr, none, unit, nullptr, damage,
                            nullptr, 0, 0, 0, 0);
    if (obj.m_btSymbolState != kSymbolStunned) {
        StunSymbol(sym, 0);
        // StunSymbol sets the state but no duration, so the timer has to be set here.
        obj.m_dwTimer = stunMs;
        return;
    }
    // Defeat needs the level gap; a back hit alone on a stunned symbol ends here and does not
    // lengthen the stun.
    if (!strong || immortal) {
        return;
    }

    // KillSymbol leaves the position as it was, so the effects below can still use it.
    KillSymbol(sym);
    const CVector raised(0.0f, kHitHeight, 0.0f);
    m_EffectMngr.PutEffect3(nullptr, &s, &raised, nullptr, nullptr, none, unit, nullptr,
                            m_EffectMngr.m_apSystem[kDefeatEffectSlot], nullptr, 0, 0, 0, 0);
    const uint8_t* table = GetVyriteDropTable(&obj);
    if (table != nullptr) {
        // Effect space: the second value is up.
        const CVector position(s.m_afPos[0], s.m_afPos[2] + 1.0f, s.m_afPos[1] + kHitHeight);
        float amounts[kVyriteColours];
        for (int i = 0; i < kVyriteColours; ++i) {
            const int base = table[i];
            // Rolls from a fifth of the table value up to the full value: a base of 10 gives least
            // 2 and rand % 9 + 2, so 2 to 10. A base of 0 gives rand % 1, which is 0, so the
            // divisor is at least 1.
            const int least = static_cast<int>(static_cast<float>(base) * 0.2f);
            amounts[i] = static_cast<float>(CrtRand() % (base + 1 - least) + least);
        }
        GiveVyriteBonus(c, amounts, table);
        // The counters and the row get what the crystals show, bonus
        // included.
        for (int i = 0; i < kVyriteColours; ++i) {
            // Limited to 255 because the shown amount is stored in a byte.
            const int amount = std::clamp(static_cast<int>(amounts[i]), 0, 255);
            m_abyVyriteShown[i] = static_cast<uint8_t>(amount);
            if (amount != 0) {
                CItemProc::AddVyrite(i, amount);
            }
        }
        m_fVyriteShowTime = kShowSeconds;
        PutVyriteDrop(position, amounts, 1, s.m_afPos[2]);
    }
    if (party) {
        AddChrCP(c, 4);
    }
}

// Adds 1 or 2 to a colour whose table value is not 0, even if its roll came out as 0. Colours the
// table leaves out stay at 0.
void CGlobal::GiveVyriteBonus(int chr, float amounts[kVyriteColours],
                              const uint8_t base[kVyriteColours])
{
    if (CBattle::HasEquipEffect(chr, kEquipMoreCrystals) == 0) {
        return;
    }
    for (int i = 0; i < kVyriteColours; ++i) {
        if (base[i] != 0) {
            amounts[i] += static_cast<float>((CrtRand() & 1) + 1);
        }
    }
}
