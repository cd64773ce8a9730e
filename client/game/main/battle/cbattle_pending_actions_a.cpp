// Neighbours of the action algos that other battle work builds: the effect
// skip's damage-cue queue, the cast markers, the chain display and the
// effect model works. Each logs what it leaves out, but for
// the cue queue, which is empty until the effect skip keeps one.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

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

void CBattle::ReleaseModelWorks()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::ReleaseModelWorks: the effect model works are not built "
                               "yet; nothing to release\n");
}
