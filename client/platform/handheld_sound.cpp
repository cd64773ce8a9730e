/*
 * Keeps one client pointer and forwards bank names to it; the remaining entry points ignore their
 * arguments.
 */
#include "platform/handheld_sound.h"

#include "platform/csoundarc.h"

namespace {
CSoundArc* g_soundArc = nullptr;
}

int SetSoundArc(CSoundArc* client)
{
    g_soundArc = client;
    return 0;
}

int HandheldSoundLoadBank(const char* name)
{
    // Until SetSoundArc has stored a client, names are dropped silently.
    if (g_soundArc != nullptr) {
        g_soundArc->LoadData(name, -3);
    }
    return 0;
}

int HandheldSoundStub(uintptr_t)
{
    return 0;
}

int HandheldSoundStub2(uintptr_t)
{
    return 0;
}

int HandheldSoundStub3(uintptr_t, uintptr_t)
{
    return 0;
}

int HandheldSoundStub4(uintptr_t)
{
    return 0;
}

int HandheldSoundStub5()
{
    return 0;
}
