/*
 * Keeps evaluated key values in one table, a row per track and a slot per two times, so repeated
 * lookups skip the evaluation. Tracks take rows in the order of their first lookup within the
 * cached times.
 */
#include "graphics/key_cache.h"

#include "graphics/ckeyanime2.h"
#include "system/cpu.h"

namespace {

constexpr float kEmpty = -9900000.0f;
// Lies between kEmpty and the values expected in a key, so the held test needs no exact float
// match.
constexpr float kHeld = -900000.0f;

CVector* s_cache = nullptr; // registered with the arena: compaction moves it
int32_t s_objects = 0;

static_assert(kKeyCacheObjects * kKeyCacheSlots * sizeof(CVector) == kKeyCacheBytes);

} // namespace

int CreateKeyCache()
{
    if (s_cache == nullptr) {
        CPU::NewMovable(&s_cache, kKeyCacheBytes, "CKCC", 1);
    }
    if (s_cache != nullptr) {
        for (int32_t k = 0; k < kKeyCacheObjects * kKeyCacheSlots; ++k) {
            s_cache[k].x = kEmpty;
        }
    }
    s_objects = 0;
    return s_cache != nullptr ? 1 : 0;
}

void FreeKeyCache()
{
    if (s_cache != nullptr) {
        CPU::DelMovable(s_cache);
        s_cache = nullptr;
    }
    s_objects = 0;
}

int GetKeyValueCached(CKeyAnime2& track, int32_t time, CVector& out, int rotation)
{
    if (time >= 2 * kKeyCacheSlots || time < 0 || s_cache == nullptr) {
        return track.GetValueSimple(time, out, rotation);
    }
    if (track.m_cacheSlot < 0 && s_objects < kKeyCacheObjects) {
        track.m_cacheSlot = static_cast<int16_t>(s_objects++);
    }
    if (track.m_cacheSlot < 0 || track.m_cacheSlot >= kKeyCacheObjects) {
        return track.GetValueSimple(time, out, rotation);
    }
    // Times 6 and 7 share slot 3, index 67 for row 2; whichever is asked for first fills it for
    // both.
    CVector& slot = s_cache[track.m_cacheSlot * kKeyCacheSlots + time / 2];
    if (slot.x > kHeld) {
        out = slot;
        return 1;
    }
    int result = track.GetValueSimple(time, out, rotation);
    slot = out;
    return result;
}
