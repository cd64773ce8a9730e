/*
 * Forwards sound and music calls to m_Bgm and m_Se of the global object, behind an interface that
 * can be swapped. Callers go through Current(), which picks the object in sm_pSound or else the
 * one GlobalSound kept here.
 */
#include "game/scenario/script_sound.h"

#include "game/main/cglobal.h"

namespace {

// The global object's managers.
class GlobalSound final : public ScriptSound {
public:
    void FadeVolume(int percent, int durationMs) override
    {
        g_pGlobal->m_Bgm.FadeVolume(percent, durationMs);
    }
    void PlayBgm(int n, int position, int variant, int fadeIn) override
    {
        g_pGlobal->m_Bgm.PlayBgm(n, position, variant, fadeIn);
    }
    void StopBGM(int fadeMs) override { g_pGlobal->m_Bgm.StopBGM(fadeMs); }
    int WaitBGM() override { return g_pGlobal->m_Bgm.WaitBGM(); }
    int SoundEffectPlay(int n, int restart, int mode, int volume, int loop, int window,
                        int wait) override
    {
        return g_pGlobal->m_Se.SoundEffectPlay(n, restart, mode, volume, loop, window, wait);
    }
    int PlayOnChannel(int n, int volume, int channel, int priority, int mode) override
    {
        return g_pGlobal->m_Se.PlayOnChannel(n, volume, channel, priority, mode);
    }
    void StopSe(int n) override { g_pGlobal->m_Se.StopSe(n); }
    void StopAll() override { g_pGlobal->m_Se.StopAll(); }
    void SetPitch(int n, int value) override { g_pGlobal->m_Se.SetPitch(n, value); }
    void SetPositional(float x, float y, float z, float radius, float rangeScale, int volume,
                       int n) override
    {
        g_pGlobal->m_Se.SetPositional(x, y, z, radius, rangeScale, volume, n);
    }
    int IsLoaded(int n) override { return g_pGlobal->m_Se.IsLoaded(n); }
    bool IsPlaying(int n) override { return g_pGlobal->m_Se.IsPlaying(n); }
};

// Holds no state and looks up g_pGlobal inside each call, so it can be constructed before the
// global object exists; g_pGlobal must be set by the first sound call.
GlobalSound s_globalSound;

} // namespace

ScriptSound* ScriptSound::sm_pSound = nullptr;

ScriptSound& ScriptSound::Current()
{
    // The choice is made anew on each call, so a reference kept from earlier does not follow a
    // change of sm_pSound. The pointer is not owned: whoever sets it keeps the object alive.
    return sm_pSound != nullptr ? *sm_pSound : s_globalSound;
}
