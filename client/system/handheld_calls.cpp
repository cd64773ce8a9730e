/*
 * Stores a load-busy flag and a mode number for callers to query, and answers the volatile-memory
 * calls with a fixed 0.
 */
#include "system/handheld_calls.h"

namespace {

int32_t g_loadBusy = 0;
int32_t g_volatileMode = 0;

} // namespace

int32_t GetLoadBusy()
{
    return g_loadBusy;
}

int32_t SetLoadBusy()
{
    // A plain flag and not a counter: after two sets, a single clear ends the busy state.
    g_loadBusy = 1;
    return 1;
}

int32_t ClearLoadBusy()
{
    g_loadBusy = 0;
    return 1;
}

int32_t SetVolatileMode0()
{
    // Changes only the stored number; the list, suspend and restore calls below do not consult it.
    g_volatileMode = 0;
    return 1;
}

int32_t SetVolatileMode1()
{
    g_volatileMode = 1;
    return 1;
}

int32_t SetVolatileMode2()
{
    g_volatileMode = 2;
    return 1;
}

int32_t GetVolatileMode()
{
    return g_volatileMode;
}

int32_t VolatileListUsage(uint8_t selector)
{
    (void)selector;
    return 0;
}

int32_t VolatileListReset()
{
    return 0;
}

int32_t VolatileListRemove(const char* name, int32_t value)
{
    (void)name;
    (void)value;
    return 0;
}

int32_t VolatileSuspend(int32_t size1, int32_t size2, int32_t wait)
{
    (void)size1;
    (void)size2;
    (void)wait;
    return 0;
}

int32_t VolatileRestore(int32_t flag1, int32_t flag2)
{
    (void)flag1;
    (void)flag2;
    return 0;
}
