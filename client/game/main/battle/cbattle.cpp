#include "game/main/battle/cbattle.h"

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

// Mode-word bit of a requested battle: the field hands over while it is set.
constexpr uint32_t kModeBattle = 0x20000;

} // namespace

int CBattle::PreloadBattlePacks(int mode)
{
    (void)mode;
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CBattle::PreloadBattlePacks: no battle set-up yet, no packs named\n");
    return 0;
}

void CBattle::PrepareBattle(int32_t set, uint8_t byte)
{
    DebugPrint("CBattle::PrepareBattle: no battle set-up yet (set %d, byte %u)\n", set, byte);
}

void CBattle::Start(int32_t set, uint32_t mode, uint32_t value, uint8_t byte, uint32_t flags,
                    const float colour[4])
{
    DebugPrint("CBattle::Start: no battle core yet (set %d, mode 0x%x, value 0x%x, byte %u, "
               "flags 0x%x, colour %.3f %.3f %.3f %.3f)\n",
               set, mode, value, byte, flags, static_cast<double>(colour[0]),
               static_cast<double>(colour[1]), static_cast<double>(colour[2]),
               static_cast<double>(colour[3]));
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_SaveData.SetMode(kModeBattle);
    }
}

void CBattle::Run()
{
    DebugPrint("CBattle::Run: no battle core yet, the battle ends at once (end kind %u)\n",
               m_byEndKind);
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_SaveData.ClearMode(kModeBattle);
    }
}

PartyParameter* CBattle::GetActorParameter(int actor)
{
    (void)actor;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::GetActorParameter: no battle yet, no actor records\n");
    return nullptr;
}

bool CBattle::HasEquipEffect(int actor, int32_t effect)
{
    (void)actor;
    (void)effect;
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CBattle::HasEquipEffect: no battle rules yet, no equipment effects\n");
    return false;
}

int32_t CBattle::GetHitResult(const BtChrWork* source, const BtChrWork* target) const
{
    (void)source;
    if (target < m_aChrWork || target >= m_aChrWork + kActors) {
        return 0;
    }
    return m_anHitResult[target - m_aChrWork];
}

void CBattle::HitReaction(BtChrWork* target, BtChrWork* source, int32_t a, int32_t heavy, int32_t b,
                          int32_t c, int32_t time)
{
    (void)target;
    (void)source;
    (void)a;
    (void)heavy;
    (void)b;
    (void)c;
    (void)time;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::HitReaction: no hit reactions yet\n");
}

void CBattle::ApplyActionEffects(BtChrWork* source, BtChrWork* target)
{
    (void)source;
    (void)target;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::ApplyActionEffects: no action effects yet\n");
}

void CBattle::DrawChr(BtChrObj* body)
{
    (void)body;
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CBattle::DrawChr: no battle character drawing yet, body not drawn\n");
}

const BtChrWork* CBattle::GetChainMember(int32_t member) const
{
    (void)member;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::GetChainMember: no chain crafts yet, no member\n");
    return nullptr;
}
