#pragma once

#include <cstdint>

#include "system/cvector.h"

class CKeyAnime2;

// Remembers evaluated values of up to 32 tracks at the times 0 to 63 (two
// times to a slot) in one movable 16 KB block ("CKCC"). A cached value is
// never forgotten until the cache is created again; tracks beyond the 32nd
// and other times are evaluated directly.
constexpr int32_t kKeyCacheObjects = 32;
constexpr int32_t kKeyCacheSlots = 32;
constexpr int32_t kKeyCacheBytes = 0x4000;

// Makes the block when there is none, then empties every slot and forgets
// every track's number. 1 when a block exists.
int CreateKeyCache();
void FreeKeyCache();
// The track's value at time t, from the cache when held: 1 from the cache,
// else the result of CKeyAnime2::GetValueSimple.
int GetKeyValueCached(CKeyAnime2& track, int32_t time, CVector& out, int rotation);
