/*
 * Walks the first 16 actor slots and logs turn takers that own no icon in the pool, then actors
 * that own one too many. CheckIntegrity makes both passes over the pool, which it only reads; each
 * finding prints the pool first and then goes to the debug output and, if there is a global
 * object, its debug messages. A disabled bar or an occupied party slot with algo 21 skips the
 * whole check.
 */
#include <cstdio>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cactturnwindow.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kAlgoEscape = 21;
constexpr uint16_t kAiNeverActs = 4;
constexpr uint16_t kBodyHidden = 0x08;

bool PartyEscaping(const CBattle& battle)
{
    for (int a = 0; a < CBattle::kPartySlots; ++a) {
        const BtChrWork& actor = battle.m_aChrWork[a];
        if (!actor.IsEmptySlot() && actor.m_wAlgo == kAlgoEscape) {
            return true;
        }
    }
    return false;
}

void Report(const CBattle& battle, const char* kind, const BtChrWork& actor)
{
    char text[160];
    std::snprintf(text, sizeof(text), "%s:%d-%d:ATI異常！！ %sが！今すぐ報告してください\n", kind,
                  battle.m_nStep, battle.m_nSubStep, actor.m_szName);
    // The text is passed as an argument, so a percent sign in an actor's name is not taken for a
    // format.
    DebugPrint("%s", text);
    if (battle.m_pGlobal != nullptr) {
        battle.m_pGlobal->m_Debug.AddMessage(text, 0);
    }
}

} // namespace

void CActTurnWindow::DumpIcons() const
{
    for (int i = 0; i < kIcons; ++i) {
        const CActTurnIcon& icon = m_aIcon[i];
        if (icon.m_pChr != nullptr) {
            DebugPrint("%d ch[%d] flag[%x] %d\n", i, icon.m_pChr->m_wNo, icon.m_wFlags,
                       icon.m_byFade);
        }
    }
}

void CActTurnWindow::CheckIntegrity()
{
    if (m_bEnabled == 0 || m_pBattle == nullptr || PartyEscaping(*m_pBattle)) {
        return;
    }
    CBattle& battle = *m_pBattle;
    for (int a = 0; a < 16; ++a) {
        BtChrWork& actor = battle.m_aChrWork[a];
        // Slots 6 and 7 are left out of this pass only; the duplicate pass below still counts
        // their icons.
        if (actor.IsEmptySlot() || a == 6 || a == 7 ||
            (actor.m_pBody != nullptr && (actor.m_pBody->m_wFlags & kBodyHidden) != 0) ||
            CBattle::FindCondition(&actor, kCondKO, 0) != nullptr || actor.m_byDefeatStarted != 0 ||
            actor.m_wAiMode == kAiNeverActs) {
            continue;
        }
        bool hasIcon = false;
        for (const CActTurnIcon& icon : m_aIcon) {
            // Pointing at the actor is enough: a hidden or fading icon also counts as present
            // here.
            hasIcon = hasIcon || icon.m_pChr == &actor;
        }
        if (!hasIcon) {
            DumpIcons();
            Report(battle, "消滅", actor);
        }
    }
    // A second shown icon of one kind is reported once, at the icon that
    // makes it one too many.
    for (int a = 0; a < 16; ++a) {
        const BtChrWork& actor = battle.m_aChrWork[a];
        if (actor.IsEmptySlot()) {
            continue;
        }
        int previews = 0;
        int ordinary = 0;
        for (const CActTurnIcon& icon : m_aIcon) {
            if (icon.m_pChr != &actor) {
                continue;
            }
            // An inserted icon cancels itself, -1 here and +1 below when shown. Inserted then
            // regular gives 0 then 1 and passes; two regular icons reach 2 and are reported.
            if (icon.m_byInserted != 0) {
                --ordinary;
            }
            if (icon.IsShown() && icon.m_byFade != CActTurnIcon::kFadingOut) {
                ++(icon.Test(CActTurnIcon::kPreview) ? previews : ordinary);
            }
            if (previews > 1 || ordinary > 1) {
                DumpIcons();
                Report(battle, "重複", actor);
                break;
            }
        }
    }
}
