// The yes/no prompts of the commands (guest call, retreat, the team rush's
// stop): a text in the report popup over a two-line menu whose lines answer
// the values the prompt gives them.
#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int kInfoButtons[2] = {10, 11}; // raw pad bits 0x10 and 0x20

} // namespace

void CBattle::OpenPrompt(const char* text, int32_t y)
{
    std::snprintf(m_szPrompt, sizeof(m_szPrompt), "%s", text);
    DebugPrint("CBattle prompt: %s\n", m_szPrompt);
    m_pGlobal->m_ReportWindow.Open(m_szPrompt, -1, y, 0);
}

void CBattle::OpenYesNo(uint32_t yes, uint32_t no, int32_t y)
{
    if (!m_YesNo.Setup(2, sizeof(m_aszYesNo[0]), 2, &m_aszYesNo[0][0], m_adwYesNo, nullptr)) {
        DebugPrint("CBattle::OpenYesNo: the menu has no line buffer\n");
        return;
    }
    m_YesNo.AddItem("Yes", yes, 1);
    m_YesNo.AddItem("No", no, 1);
    m_YesNo.AutoSize(-1, y, -1, -1, 1, 0);
}

void CBattle::CloseYesNo()
{
    m_YesNo.Close();
    m_pGlobal->CloseReport();
}

void CBattle::FollowTargetInfo(BtChrWork* actor)
{
    const CPadState& pad = m_pGlobal->m_Pad;
    if (pad.m_abHeld[kInfoButtons[0]] != 0 || pad.m_abHeld[kInfoButtons[1]] != 0) {
        UpdateTargetInfo(0);
        return;
    }
    m_anTarget[3] = -1;
    for (int i = 0; i < actor->m_nTargetCount && i < 16; ++i) {
        SetOverheadGauge(actor->m_awTarget[i]);
        ShowOverheadGauges(actor->m_awTarget[i]);
    }
}

void CBattle::KillMarker(BtChrWork* actor)
{
    if (m_pEffectMngr != nullptr) {
        m_pEffectMngr->KillEffect(&actor->m_pAreaMarker);
    }
}
