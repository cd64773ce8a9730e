/*
 * Opens the information window and then polls the pad on each call; whether the window is listed
 * in CGlobal tells the opening step from the waiting ones, so no state is kept here.
 */
#include "game/main/battle4/script_info_window.h"

#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"

namespace {

constexpr int32_t kHelpClose = 5;

} // namespace

int32_t StepScriptInfoWindow(CBattle& battle)
{
    CGlobal* g = battle.m_pGlobal;
    const int32_t actor = battle.m_anTarget[2];
    if (actor < 0 || g == nullptr) {
        return 0;
    }
    if (g->IsWindowListed(&battle.m_BtlWindow) == 0) {
        // Forgetting the last shown actor makes the opener show it again.
        if (battle.m_anTarget[3] == actor) {
            battle.m_anTarget[3] = -1;
        }
        battle.UpdateTargetInfo(0);
        battle.m_HelpBar.Open(kHelpClose);
        // Returns before the pad is read, so the press that led here cannot close the window in
        // the same step.
        return 1;
    }
    using namespace battle_pad;
    const CPadState& pad = g->m_Pad;
    if (!Pressed(pad, kBtnDecide) && !Pressed(pad, kBtnClick) && !Pressed(pad, kBtnCancel) &&
        !Pressed(pad, kBtnRClick)) {
        return 1;
    }
    battle.m_BtlWindow.Close();
    battle.m_HelpBar.Close();
    return 0;
}
