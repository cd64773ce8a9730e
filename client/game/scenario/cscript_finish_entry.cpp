// The close of a scene entry that Entry and LoadEntry share: the message
// windows' text state, the pack cache's compaction, the scene's sound lists,
// the look points, the loader marks and the clock request.
#include <cstdint>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/look_points.h"
#include "host/system/host_time.h"
#include "platform/handheld_sound.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"

// startMs is the tick taken when the entry began and serves the time in the log. rebuild is true
// for LoadEntry, which resets the volatile list whatever m_btScriptsLoaded says.
void CScript::FinishEntry(uint32_t startMs, bool rebuild)
{
    CGlobal& g = *m_pGlobal;
    g.m_MainMessage.ClearName();
    g.m_MainMessage.m_Style.Reset();
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScript::FinishEntry: the current message window's reset field "
                               "is not known here; left as it is\n");
    DebugPrint("CScript::Entry() Success!\n");

    CompactAroundEffects(g.m_CCC);
    g.m_CCC.SetEnabled(1);

    char* list = nullptr;
    int count = 0;
    LoadMapSE(&list, &count);
    HandheldSoundStub3(reinterpret_cast<uintptr_t>(list), static_cast<uintptr_t>(count));
    // Entry sets the mark to 1 after loading a scene and to 0 for the same scene, so a plain
    // re-entry keeps the list. The reset comes before the new names are sent.
    if (rebuild || m_btScriptsLoaded == 1) {
        VolatileListReset();
    }
    // The list belongs to this function once LoadMapSE has filled it in, and is freed after
    // sending.
    if (list != nullptr) {
        SendSoundNames(list, count);
        CPU::Del(list);
    }

    BindLookPoints(*this);
    ClearLoadBusy();
    g.m_EffectMngr.ReloadEPS();
    const double seconds = static_cast<double>(HostTickMs() - startMs) / 1000.0;
    if (rebuild) {
        DebugPrint("\n\nCScript::LoadEntry() time = %0.3f\n\n\n", seconds);
    } else {
        DebugPrint("\n\nCScript::Entry() time = %0.3f ------------------------------------\n\n\n",
                   seconds);
    }
    g.SetClock222(0);
    SetVolatileMode2();
}

// Undoes what Entry began, since FinishEntry is not reached: the busy mark goes and the paused
// clock runs again. The id of -1 forces a full load next time, because the scripts are no longer
// there.
void CScript::AbandonEntry()
{
    ClearScript();
    m_dwEntry = 0;
    m_pLookPoints = nullptr;
    m_nLookPoints = 0;
    m_nLastFileId = -1;
    m_btScriptsLoaded = 0;
    ClearLoadBusy();
    SetVolatileMode2();
    m_pGlobal->SetClock222(0);
    m_pGlobal->m_Clock.Resume();
}
