// The markers that show the area of a pending action on the ground, the
// range rings of target selection, and showing and hiding the effects
// attached to an actor.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::SetAreaMarker(int32_t a, int32_t b, int32_t fresh)
{
    DebugPrint("CBattle::SetAreaMarker(%d, %d, %d): no area markers yet, none shown\n", a, b, fresh);
}
