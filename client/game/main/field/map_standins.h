#pragma once

// What the map's update and draw take from subsystems not built yet. Each
// says once that it stood in.

// Characters bound to placed objects move them; none are bound yet.
void SyncObjectsToMap();
// The effect manager's two model works, drawn after the map; none yet.
void DrawEffectModelWorks();
