// The S-Break state and its member menu log what they leave out until they
// are built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

// The actor must not be null, since its number is read for the log; no S-Break state changes here
// or in the two calls below.
void CBattle::UpdateSBreak(const BtChrWork* actor)
{
    DebugPrint("CBattle::UpdateSBreak(%u): no S-Break yet, not updated\n", actor->m_wNo);
}

void CBattle::DisableSBreakMember(const BtChrWork* actor)
{
    DebugPrint("CBattle::DisableSBreakMember(%u): no S-Break menu yet, nothing disabled\n",
               actor->m_wNo);
}

void CBattle::ClearPendingSBreak(const BtChrWork* actor)
{
    DebugPrint("CBattle::ClearPendingSBreak(%u): no S-Break yet, nothing cleared\n", actor->m_wNo);
}

CBattle::SBreakRing CBattle::SBreakRingState() const
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::SBreakRingState: no S-Break menu yet; no button shown, "
                               "cursor -1, none under the pointer\n");
    // The braces take the struct's default values, so the cursor of -1 named in the message has to
    // come from its own member initialisers.
    return SBreakRing{};
}
