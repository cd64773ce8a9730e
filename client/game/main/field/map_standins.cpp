#include "game/main/field/map_standins.h"

#include "system/debug_print.h"

float SceneLightLevel()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "Map: no scene-light level of the screen effects yet, 1.0 used\n");
    return 1.0f;
}

void SyncObjectsToMap()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "UpdateMapModel: no characters bound to placed objects yet\n");
}

void DrawEffectModelWorks()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "DrawMap: no model works of the effects yet, none drawn\n");
}
