// The range checks, character lookups and work values the commands of the
// dispatcher reach. The system, game-state and character work values are
// not built yet: their reads log once and give 0, their writes log once and
// change nothing.
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/scenario/cscript.h"
#include "system/debug_print.h"

namespace {

constexpr int kThreadsPerChr = 4;
constexpr int kFirstPartnerCode = 238;
constexpr int kPartnerSlots = 8;

void CheckAlert(const char* function, const char* message)
{
    g_pGlobal->m_Debug.AddMessage(message, 1);
    OutputDebugWindowAl("client/game/scenario/scpcommand : %s\n%s", function, message);
}

} // namespace

bool CScript::__CHR_THREAD_NO_OK_AL(uint8_t thread)
{
    if (thread < kThreadsPerChr) {
        return true;
    }
    CheckAlert("CScript::__CHR_THREAD_NO_OK_AL", "chr thread no hen!!\n");
    return false;
}

bool CScript::__SCP_CHR_NO_OK_AL(uint16_t chr)
{
    if (chr < g_pGlobal->m_SaveData.m_ChrWorkNum) {
        return true;
    }
    CheckAlert("CScript::__SCP_CHR_NO_OK_AL", "chr no hen!!\n");
    return false;
}

int CScript::GetPartner(int code) const
{
    if (code == 255) {
        return 255;
    }
    if (code < kFirstPartnerCode || code >= kFirstPartnerCode + kPartnerSlots) {
        DebugPrint("GetPartner: %d is no partner code\n", code);
        return 0;
    }
    return g_pGlobal->m_SaveData.m_anPartner[code - kFirstPartnerCode];
}

int CScript::GetWorkIndexOfChr(uint16_t chr) const
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    for (int i = 0; save.m_ChrWork != nullptr && i < save.m_ChrWorkNum; ++i) {
        if (save.m_ChrWork[i].m_wChr == chr) {
            return i;
        }
    }
    return 255;
}

ChrWork* CScript::GetChrWork(int chr) const
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    if (save.m_ChrWork == nullptr || chr < 0 || chr >= save.m_ChrWorkNum) {
        return nullptr;
    }
    return &save.m_ChrWork[chr];
}

ObjectWork* CScript::GetObjectWork(int chr) const
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    if (save.m_ObjectWork == nullptr || chr < 0 || chr >= save.m_ObjectWorkNum) {
        return nullptr;
    }
    return &save.m_ObjectWork[chr];
}

void CScript::SetChrAnimePattern(ChrWork* chr, int n)
{
    chr->m_wFrame = static_cast<uint16_t>(n);
    chr->m_fFramePos = static_cast<float>(n) * 10.0f;
}

int32_t CScript::GetSavedWork(int n) const
{
    if (n < 0 || n >= CSSaveData::kSavedWorks) {
        DebugPrint("GetSavedWork: no saved work %d, 0 read\n", n);
        return 0;
    }
    return g_pGlobal->m_SaveData.m_SavedWork[n];
}

int32_t CScript::GetSystemWork(int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScript::GetSystemWork: not built yet, 0 read\n");
    return 0;
}

void CScript::SetSystemWork(int, int32_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScript::SetSystemWork: not built yet, nothing written\n");
}

int32_t CScript::Get_ChrWork(uint16_t, int, ScriptThread*)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScript::Get_ChrWork: not built yet, 0 read\n");
    return 0;
}

void CScript::Set_ChrWork(uint16_t, int, int32_t, ScriptThread*)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScript::Set_ChrWork: not built yet, nothing written\n");
}

void CScript::NewSceneInit(uint32_t id, uint8_t entry, uint8_t change, uint8_t flag,
                           ScriptThread*)
{
    DebugPrint("CScript::NewSceneInit(%x, %d, %d, %d): the map change is not built yet\n", id,
               entry, change, flag);
}
