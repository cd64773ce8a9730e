/*
 * Decides whether an attack is evaded and remembers the answer. IsEvaded goes through early exits
 * for battle rules, flags, debug switches, sides and conditions, and reaches its normal random
 * rolls when none of them has settled the matter. GetHitResult caches the outcome on the attacker,
 * one entry per target, so repeated questions about one attack agree until ClearHitCache resets
 * the entry.
 */
#include <algorithm>
#include <cstdlib>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

using namespace battle_act;

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;
constexpr uint16_t kNeverHit = 0x2000;         // second flags
constexpr uint16_t kCannotEvade = 0x100;       // magic record flags
constexpr uint32_t kCombinationCraft = 0x8000; // battle flags
constexpr uint32_t kInlineSetup = 0x20;
constexpr int32_t kEvasionQuartz = 165;
constexpr int kCacheAll = 255;

const char* NameOf(const BtChrWork* actor)
{
    return actor->m_pBody != nullptr ? actor->m_pBody->m_szName : "";
}

} // namespace

// Returns true for a miss. The order of the exits is their precedence: a counter lands even on a
// target flagged kNeverHit, and that flag beats the debug switches.
bool CBattle::IsEvaded(BtChrWork* attacker, BtChrWork* target)
{
    const uint8_t* record = GetMagicData(attacker, attacker->m_wActId);
    const uint16_t recordFlags = record != nullptr ? ReadLE16(record + 2) : 0;
    if (IsTutorialBattle()) {
        return false;
    }
    const uint16_t kind = attacker->m_wActKind;
    const bool targetQuartz = HasEquipEffect(target->m_wNo, kEvasionQuartz) != 0;
    // These actions skip the absolute hit and evasion rolls; the DEX against AGL roll at the end
    // still applies to them.
    const bool noRoll = kind == kActSCraft || (kind == kActArt && !targetQuartz);
    if (kind == kActCounter) {
        return false;
    }
    if ((target->m_wFlags2 & kNeverHit) != 0) {
        return true;
    }
    const CDebug* debug = m_pGlobal != nullptr ? &m_pGlobal->m_Debug : nullptr;
    if (debug != nullptr) {
        if (debug->TestBattleFlag(kDbgMissAll)) {
            return true;
        }
        if (debug->TestBattleFlag(kDbgMissHalf)) {
            return CYr6Calc::RandN(100) < 50;
        }
        if (debug->TestBattleFlag(kDbgNoMiss)) {
            return false;
        }
    }
    // For arts the quartz outranks the record's flag, so a target wearing it is not hit outright
    // here.
    if ((recordFlags & kCannotEvade) != 0 && !(kind == kActArt && targetQuartz)) {
        return false;
    }
    if ((attacker->m_wFlags & target->m_wFlags & (kPartySide | kEnemySide)) != 0) {
        return false;
    }
    if ((m_dwFlags & (kCombinationCraft | kInlineSetup)) != 0) {
        return false;
    }
    if ((target->Conditions() & kCondDisabling) != 0 ||
        (attacker->Conditions() & kCondStealth) != 0) {
        return false;
    }
    int32_t absHit = attacker->m_Status.m_nMod1;
    int32_t absEva = target->m_Status.m_nMod2;
    // A negative value counts for the other side: a DEX condition of -20 adds 20 to the target's
    // absolute evasion instead of lowering absHit.
    if (const BtCondition* dex = FindCondition(attacker, kCondDexUp, 0)) {
        (dex->m_nValue >= 0 ? absHit : absEva) += std::abs(dex->m_nValue);
    }
    if (const BtCondition* agl = FindCondition(target, kCondAglUp, 0)) {
        (agl->m_nValue >= 0 ? absEva : absHit) += std::abs(agl->m_nValue);
    }
    const bool blind = (attacker->Conditions() & kCondBlind) != 0;
    if (!noRoll) {
        // One roll serves both tests: absHit of -30 misses on 0 to 29, absHit of 30 hits on 0 to
        // 29. Blindness cancels the sure hit but not the sure miss.
        const int32_t r = CYr6Calc::RandN(100);
        if (absHit < 0 && r < -absHit) {
            return true;
        }
        if (!blind && r < absHit) {
            DebugPrintLv(4, "●絶対命中発動\n");
            return false;
        }
        if (CYr6Calc::RandN(100) < absEva) {
            DebugPrintLv(4, "●絶対回避発動\n");
            return true;
        }
    }
    const int32_t dex = attacker->m_Status.m_nDEX * 5;
    if (dex <= 0) {
        // No DEX to roll against: the hit lands.
        return false;
    }
    const int32_t agl = std::max<int32_t>(target->m_Status.m_nAGL, 0);
    // DEX is already multiplied by five here: DEX 40 against AGL 30 rolls 0 to 199 and misses
    // below 30, about 15 percent.
    const int32_t roll = CrtRand() % dex;
    DebugPrint("命中判定 Chr[%s] Tgt[%s] DEX[%d] AGL[%d] Rand[%d]\n", NameOf(attacker),
               NameOf(target), dex, agl, roll);
    if (roll < agl) {
        return true;
    }
    return blind && CYr6Calc::RandN(10000) < 7000;
}

// True means evaded, as in IsEvaded, and a null target gives false. An actor number outside the
// table has no cache entry, so such calls roll anew.
bool CBattle::GetHitResult(BtChrWork* attacker, BtChrWork* target)
{
    if (target == nullptr) {
        return false;
    }
    const uint8_t n = ActorNo(target);
    if (n >= kActors) {
        return IsEvaded(attacker, target);
    }
    if (attacker->m_abHitRolled[n] == 0) {
        attacker->m_abHitRolled[n] = 1;
        attacker->m_abHitEvaded[n] = IsEvaded(attacker, target) ? 1 : 0;
    }
    return attacker->m_abHitEvaded[n] != 0;
}

void CBattle::ClearHitCache(BtChrWork* actor, uint32_t n)
{
    if (n == kCacheAll) {
        // Resetting the rolled marks is enough: a stored result is not read here again until a new
        // roll has replaced it.
        std::fill(std::begin(actor->m_abHitRolled), std::end(actor->m_abHitRolled), 0);
    } else if (n < static_cast<uint32_t>(kActors)) {
        actor->m_abHitRolled[n] = 0;
    }
}
