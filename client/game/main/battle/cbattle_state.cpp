// Small services of the battle that the end check, the results, the S-Break
// rules, the action scripts and the presentation ask all the time: whether
// a side is beaten, which units act, whether a unit may S-Break, and the
// effects attached to units. They keep no state of their own.
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kEnemySide = 0x1000;
constexpr uint16_t kGuest = 0x2000;
constexpr uint16_t kTurnMark = 0x0001;
constexpr uint16_t kNotCounted = 0x0400 | 0x0002; // second flags
constexpr uint16_t kGuestFiltered = 0x8000;       // second flags
constexpr uint8_t kDeathAction = 11;              // AI condition kind
constexpr uint16_t kOwnActionBase = 1000;
constexpr uint16_t kProcSummonFirst = 145;
constexpr uint16_t kProcSummonLast = 147;
constexpr int kUnits = 16;
constexpr int kBusyUnits = 18;
constexpr int kCharacters = 12;
constexpr int kSBreakWords = 16;
constexpr uint16_t kSBreakCP = 100;
constexpr uint32_t kMode2NoSBreak = 0x1;
constexpr uint32_t kFlagTurnDisplays = 0x200;
constexpr int32_t kHeld = -65536;
constexpr uint32_t kAllSlots = 255;
constexpr int kAttached = 16;

constexpr int32_t kStepResultOpen = 35;
constexpr int32_t kStepResultShown = 36;
constexpr uint32_t kModeResult = 0x20;
constexpr int kResultButtons[] = {1, 3, 10, 11}; // latch buttons that close the result

enum : uint16_t { kAlgoIdle = 0, kAlgoCast = 6, kAlgoCharge = 8, kAlgoNone = 20 };

} // namespace

bool CBattle::IsNpcDead() const
{
    return m_anBattleWord[kWordNpcDied] != 0;
}

bool CBattle::IsEscapeFlagged() const
{
    return m_anBattleWord[kWordPartyEscaped] != 0;
}

bool CBattle::IsPartyDown() const
{
    constexpr uint32_t kDown = kCondVanish | kCondKO | kCondPetrify;
    for (int n = 0; n < 4; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if (!unit.IsEmptySlot() && (unit.m_wFlags & kGuest) == 0 &&
            (unit.Conditions() & kDown) == 0) {
            return false;
        }
    }
    return true;
}

bool CBattle::IsEnemySideGone() const
{
    for (int n = 0; n < kUnits; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if (!unit.IsEmptySlot() && (unit.Conditions() & kCondVanish) == 0 &&
            (unit.m_wFlags & kEnemySide) != 0) {
            return false;
        }
    }
    return m_anBattleWord[kWordEnemyEscaped] != 0;
}

bool CBattle::AllEnemiesDefeated(int32_t deathCheck, int32_t except) const
{
    for (int n = 0; n < kUnits; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if (n == except || unit.IsEmptySlot() || (unit.m_wFlags & kEnemySide) == 0 ||
            (unit.m_wFlags2 & kNotCounted) != 0 || (unit.Conditions() & kCondVanish) != 0) {
            continue;
        }
        if (deathCheck == 0 || unit.m_Status.m_dwHP != 0) {
            if ((unit.Conditions() & kCondKO) == 0) {
                return false;
            }
            continue;
        }
        // A fallen enemy whose death action will still summon keeps its side up.
        for (const BtAiEntry& entry : unit.m_aCraftAi) {
            if (entry.Kind() != kDeathAction) {
                continue;
            }
            if (unit.m_byDefeatStarted == 0) {
                uint32_t id = entry.ActionId();
                if (id >= kOwnActionBase) {
                    id = id - kOwnActionBase < BtChrWork::kOwnMagic
                             ? unit.m_aMagic[id - kOwnActionBase].m_wId
                             : 0;
                }
                if (id >= kProcSummonFirst && id <= kProcSummonLast) {
                    return false;
                }
            }
            break;
        }
    }
    return true;
}

bool CBattle::TickTimeLimit()
{
    ++m_nTurnCount;
    return m_nTurnLimit != 0 &&
           static_cast<uint32_t>(m_nTurnCount) >= static_cast<uint32_t>(m_nTurnLimit);
}

bool CBattle::IsActorBusy(const BtChrWork* actor, int32_t flagRule) const
{
    if (flagRule != 0 && (actor->m_wFlags & kTurnMark) != 0) {
        return false;
    }
    const uint16_t algo = actor->m_wAlgo;
    return actor->m_byBusy == 1 ||
           (algo != kAlgoIdle && algo != kAlgoCast && algo != kAlgoCharge && algo != kAlgoNone);
}

bool CBattle::AnyUnitBusy(int32_t flagRule) const
{
    for (int n = 0; n < kBusyUnits; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if (!unit.IsEmptySlot() && (unit.Conditions() & kCondKO) == 0 &&
            IsActorBusy(&unit, flagRule)) {
            return true;
        }
    }
    return false;
}

int32_t CBattle::CountGuests(int32_t filter) const
{
    int32_t count = 0;
    for (int n = 0; n < kPartySlots; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        if ((unit.m_wFlags & kGuest) != 0 &&
            (filter == 0 || (unit.m_wFlags2 & kGuestFiltered) == 0)) {
            ++count;
        }
    }
    return count;
}

bool CBattle::HasSBreakCraft(int32_t unit) const
{
    return unit >= 0 && unit < kActors && m_aChrWork[unit].m_wChrNo < kCharacters &&
           IsSCraftSet(&m_aChrWork[unit]);
}

bool CBattle::CanSBreak(int32_t unit) const
{
    if (unit < 0 || unit >= kActors) {
        return false;
    }
    const BtChrWork& work = m_aChrWork[unit];
    const CSSaveData* save = m_pSaveData != nullptr ? m_pSaveData
                             : m_pGlobal != nullptr ? &m_pGlobal->m_SaveData
                                                    : nullptr;
    if (work.m_wChrNo >= kCharacters || work.IsEmptySlot() ||
        (work.Conditions() & (kCondDisabling | kCondSBreakBlock)) != 0 ||
        (save != nullptr && save->TestMode2(kMode2NoSBreak) != 0) ||
        work.m_Status.m_wCP < kSBreakCP || !HasSBreakCraft(unit) ||
        (unit < kSBreakWords && m_anBattleWord[unit] != 0)) {
        return false;
    }
    for (const BtAiEntry& entry : work.m_aSCraftAi) {
        if (entry.ActionId() != 0) {
            return true;
        }
    }
    return false;
}

bool CBattle::CloseResultOnInput()
{
    if (m_pGlobal == nullptr) {
        return true;
    }
    if (m_nStep == kStepResultOpen) {
        m_pGlobal->m_SaveData.SetMode(kModeResult);
        return false;
    }
    if (m_nStep == kStepResultShown) {
        for (const int button : kResultButtons) {
            if (m_pGlobal->m_Pad.m_abTrig[button] == CPadState::kPressed) {
                m_PopupWindow.Close();
                return false;
            }
        }
    }
    return true;
}

void CBattle::ResetTurnDisplays()
{
    m_dwFlags &= ~kFlagTurnDisplays;
    m_ActTurn.Initialize();
    m_AtBonus.Reset(m_AtBonus.m_bDisabled == 0 ? 1 : 0, 0);
    m_AtBonus.Fill();
    // The party's panels are laid out along the bottom edge here, once the
    // party is in its slots: a reset alone would leave them hidden all battle.
    ResetStatusPanels();
    LayoutStatusPanels();
    // The command ring's sprites are not set up again here: the ring sets
    // them up once per battle, after the battle's textures are loaded.
    m_SBreakMenu.Setup();
    RefreshSBreakButtons();
    RefreshAllSBreakItems();
    m_SBreakMenu.RequestClose();
}

void CBattle::SetScriptUnitHold(int32_t record, int32_t value)
{
    if (record == kNoActor) {
        return;
    }
    const uint8_t unit = GetCompanion(record);
    if (unit >= kActors) {
        return;
    }
    BtChrObj* body = m_aChrWork[unit].m_pBody;
    if (body != nullptr && body->m_pWork != nullptr) {
        body->m_nHold = value;
    }
}

void CBattle::HoldTargets(const BtChrWork* unit)
{
    for (const uint16_t target : unit->m_awTarget) {
        if (target < kActors) {
            SetScriptUnitHold(target, kHeld);
        }
    }
}

void CBattle::ReleaseTargets(const BtChrWork* unit)
{
    for (const uint16_t target : unit->m_awTarget) {
        if (target < kActors) {
            SetScriptUnitHold(target, 0);
        }
    }
}

void CBattle::SetChrEffectScale(BtChrWork* unit, uint32_t slot, const CVector* scale)
{
    if (unit == nullptr) {
        return;
    }
    if (slot == kAllSlots) {
        for (int i = 0; i < kAttached; ++i) {
            SetChrEffectScale(unit, static_cast<uint32_t>(i), scale);
        }
        return;
    }
    if (slot < kAttached && unit->m_apAttached[slot] != nullptr && scale != nullptr) {
        unit->m_apAttached[slot]->m_vScale = *scale;
    }
}

void CBattle::ShowChrEffectWork(BtChrWork* unit)
{
    if (unit != nullptr) {
        ShowEffectWork(&unit->m_pOwnEffect);
    }
}

void CBattle::UnhideChrEffectWorks()
{
    for (int n = 0; n < kUnits; ++n) {
        CBattleEffect* work = m_aChrWork[n].m_pOwnEffect;
        if (work != nullptr) {
            work->m_wFlags &= static_cast<uint16_t>(~CBattleEffect::kHidden);
        }
    }
}

CBattleEffect* CBattle::PlaySystemEffect(int32_t effect, BtChrWork* actor, CBattleEffect** handle,
                                         uint32_t flags, float scale, BtChrWork* follow)
{
    if (effect < 0 || effect >= CEffectMngr::kSystemSlots || m_pGlobal == nullptr) {
        return nullptr;
    }
    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    if (effects.m_apSystem[effect] == nullptr) {
        DebugPrint("CBattle::PlaySystemEffect: system effect %d is not loaded; not played\n",
                   effect);
        return nullptr;
    }
    const CVector size(scale, scale, scale);
    return effects.PutEffect0(handle, actor, actor, nullptr, follow, nullptr, nullptr, &size,
                              nullptr, effects.m_apSystem[effect], nullptr, 0,
                              static_cast<uint16_t>(flags), 0, 0.0f, 0);
}

CBattleEffect* CBattle::PlaySystemEffectAt(int32_t effect, const CVector& pos,
                                           CBattleEffect** handle, float scale)
{
    if (effect < 0 || effect >= CEffectMngr::kSystemSlots || m_pGlobal == nullptr) {
        return nullptr;
    }
    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    if (effects.m_apSystem[effect] == nullptr) {
        DebugPrint("CBattle::PlaySystemEffectAt: system effect %d is not loaded; not played\n",
                   effect);
        return nullptr;
    }
    const CVector size(scale, scale, scale);
    return effects.PutEffect0(handle, nullptr, nullptr, &pos, nullptr, nullptr, nullptr, &size,
                              nullptr, effects.m_apSystem[effect], nullptr, 0, 0, 0, 0.0f, 0);
}
