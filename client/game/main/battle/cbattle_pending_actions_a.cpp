// Neighbours of the action algos that other battle work builds: the saved
// positions, the movement process, the keep-chip resource list, the effect
// skip's damage-cue queue, the cast markers, the chain display, the body
// fade-in and the effect model works. Each logs what it leaves out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::SaveChrPos()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::SaveChrPos: the saved positions are not built yet; "
                               "nothing saved\n");
}

void CBattle::RestoreChrPos(bool restorePositions)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::RestoreChrPos: the saved positions are not built yet; "
                               "nothing restored\n");
    (void)restorePositions;
}

void CBattle::TickMagicProc(BtChrWork* actor)
{
    if (m_MoveProc.m_nState == 0) {
        return;
    }
    DebugPrint("CBattle::TickMagicProc(%u): the movement processes are not built yet; process "
               "type %d ends\n",
               actor->m_wNo, m_MoveProc.m_nType);
    m_MoveProc.m_nState = 0;
}

void CBattle::ForgetChrAtodeAll(int32_t channel)
{
    DebugPrint("CBattle::ForgetChrAtodeAll(%d): the deferred release lists are not built yet; "
               "nothing forgotten\n",
               channel);
}

bool CBattle::HasDamageCues() const
{
    // Damage cues are applied at once until the effect skip keeps a queue.
    return false;
}

int32_t CBattle::StepDamageCue()
{
    return 0;
}

void CBattle::FinishEffectSkip()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::FinishEffectSkip: the effect skip is not built yet; "
                               "nothing to finish\n");
}

void CBattle::EndCastMarkers()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::EndCastMarkers: the cast markers are not built yet; "
                               "none ended\n");
}

void CBattle::EndChainDisplay()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::EndChainDisplay: the chain-craft display is not built "
                               "yet; nothing removed\n");
}

void CBattle::FadeInBody(BtChrWork* actor, uint32_t ms)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::FadeInBody: battle body fades are not built yet; bodies "
                               "appear at once\n");
    (void)ms;
    if (actor->m_pBody != nullptr) {
        actor->m_pBody->m_fFade = 255.0f;
    }
}

void CBattle::ReleaseModelWorks()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::ReleaseModelWorks: the effect model works are not built "
                               "yet; nothing to release\n");
}
