#pragma once

#include <cstdint>

// Where the scenario's music and sound commands send their calls: the
// global object's music and sound-effect managers, with the arguments
// unchanged. Tests put a recorder in its place.
class ScriptSound {
public:
    virtual ~ScriptSound() = default;

    // CBgmMgr
    virtual void FadeVolume(int percent, int durationMs) = 0;
    virtual void PlayBgm(int n, int position, int variant, int fadeIn) = 0;
    virtual void StopBGM(int fadeMs) = 0;
    virtual int WaitBGM() = 0;
    // CSeMgr
    virtual int SoundEffectPlay(int n, int restart, int mode, int volume, int loop, int window,
                                int wait) = 0;
    virtual int PlayOnChannel(int n, int volume, int channel, int priority, int mode) = 0;
    virtual void StopSe(int n) = 0;
    virtual void StopAll() = 0;
    virtual void SetPitch(int n, int value) = 0;
    virtual void SetPositional(float x, float y, float z, float radius, float rangeScale,
                               int volume, int n) = 0;
    // Whether sound n is in the sound process (1 or 2 loaded, 0 not), and
    // whether it plays.
    virtual int IsLoaded(int n) = 0;
    virtual bool IsPlaying(int n) = 0;

    // Null: the global object's managers.
    static ScriptSound* sm_pSound;
    static ScriptSound& Current();
};
