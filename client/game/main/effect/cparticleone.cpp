#include "game/main/effect/cparticleone.h"

#include "system/debug_print.h"

void CParticleOne::Draw(EffPartWork* part)
{
    (void)part;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CParticleOne::Draw: part drawing not built yet, part not drawn\n");
}
