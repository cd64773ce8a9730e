/*
 * Keeps one copy of the game's link for the whole program; the helpers test a call for null before
 * making it, so they also work before the link is set.
 */
#include "system/pack_cache_link.h"

#include <cstdio>

#include "system/cpu.h"

namespace {

stPackCacheLink g_link;

void SleepOneMs()
{
    SleepMicro(1000);
}

PackWaitSleep g_sleep = SleepOneMs;

} // namespace

void SetPackCacheLink(const stPackCacheLink& link)
{
    g_link = link;
}

const stPackCacheLink& GetPackCacheLink()
{
    return g_link;
}

uint32_t PackModeWord()
{
    return g_link.packMode != nullptr ? g_link.packMode() : 0;
}

uint32_t PackClockNow()
{
    return g_link.now != nullptr ? g_link.now() : 0;
}

void PackDataPath(char* out, size_t size, const char* name)
{
    const char* path = g_link.makeDataPath != nullptr ? g_link.makeDataPath(name) : name;
    // A path of `size` characters or more is cut to size - 1.
    std::snprintf(out, size, "%s", path);
}

void SetPackWaitSleep(PackWaitSleep sleep)
{
    g_sleep = sleep != nullptr ? sleep : SleepOneMs;
}

void PackWait()
{
    g_sleep();
}
