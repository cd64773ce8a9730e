/*
 * Plays the pointer cue sound and keeps one shared pointer record; nothing here makes that record
 * busy.
 */
#include "game/main/battle/tutorial_pointer.h"

#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr int kCueSound = 828;

TutorialPointer s_pointer;

} // namespace

TutorialPointer& TutorialPointerRecord()
{
    return s_pointer;
}

void TutorialPointerCue(int32_t, int32_t)
{
    ScriptSound::Current().SoundEffectPlay(kCueSound, 1, 0, 100, 0, 35, 0);
}

void ResetTutorialPointers()
{
    s_pointer.m_bState = 0;
    s_pointer.m_nTexture = -1;
}

void ReleaseTutorialPointers()
{
    // Slot 0 is a real texture, so only negative numbers mean none; the reset below makes a second
    // release harmless.
    if (s_pointer.m_nTexture >= 0 && g_pGlobal != nullptr) {
        g_pGlobal->m_TexMgr.Release(s_pointer.m_nTexture, 0);
    }
    s_pointer.m_nTexture = -1;
}

bool IsTutorialPointerBusy()
{
    return s_pointer.m_bState != 0;
}
