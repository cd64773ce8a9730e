#include "game/main/effect/cshimmer.h"

#include "system/debug_print.h"

void CShimmer::Flip()
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint("CShimmer::Flip: no heat haze yet\n");
    }
}
