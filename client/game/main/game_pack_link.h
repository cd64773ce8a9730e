#pragma once

#include "system/pack_cache_link.h"

// What the pack cache, the archives and the file pool reach of the game,
// answered through g_pGlobal. Set by NewGlobal, cleared by DeleteGlobal.
stPackCacheLink GamePackCacheLink();
