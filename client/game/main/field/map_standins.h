#pragma once

// What the map's update and draw take from subsystems not built yet. Each
// says once that it stood in.

// The effect manager's two model works, drawn after the map; none yet.
void DrawEffectModelWorks();
