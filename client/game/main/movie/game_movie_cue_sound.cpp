/*
 * Carries out the movie cues' sound calls on the global object's managers. Plays, pitch and stops
 * pass straight through, while the load state and the drop first turn the sound number into a file
 * name.
 */
#include "game/main/movie/game_movie_cue_sound.h"

#include "game/main/cglobal.h"
#include "system/cpu.h"
#include "system/handheld_calls.h"

namespace {

// The effect window of the cues' plays.
constexpr int kCuePlayWindow = 35;

class GameCueSound final : public MovieCueSound {
public:
    const char* DataPath(const char* name) override { return g_pGlobal->m_Window.MakeDataPath(name); }

    // A sound without a file has nothing to load.
    int IsLoaded(int sound) override
    {
        char path[128];
        // The -1 counts as settled in LoadCueSound, so such a sound is neither requested nor
        // waited for.
        if (!FileName(sound, path, sizeof(path))) {
            return -1;
        }
        return g_pGlobal->m_SoundArc.IsLoaded(path);
    }
    void Play(int sound, int restart, int mode, int volume) override
    {
        g_pGlobal->m_Se.SoundEffectPlay(sound, restart, mode, volume, 0, kCuePlayWindow, 0);
    }
    void SetPitch(int sound, int value) override { g_pGlobal->m_Se.SetPitch(sound, value); }
    void StopSe(int sound) override { g_pGlobal->m_Se.StopSe(sound); }
    void StopBgm(int fadeMs) override { g_pGlobal->m_Bgm.StopBGM(fadeMs); }
    void StopLoops() override { g_pGlobal->m_Se.StopLoops(); }
    void Drop(int sound) override
    {
        char path[128];
        if (FileName(sound, path, sizeof(path))) {
            VolatileListRemove(path, 0);
        }
    }
    void WaitPoll() override { SleepMicro(1000); }

private:
    static bool FileName(int sound, char* path, size_t size)
    {
        // MakeFileName also fills an entry, which is not needed here.
        stSeEntry entry;
        return g_pGlobal->m_Se.MakeFileName(sound, path, size, &entry);
    }
};

} // namespace

MovieCueSound& GameMovieCueSound()
{
    // Built on the first call and kept until the program ends, so a CMovieSeList may hold its
    // address.
    static GameCueSound s_sound;
    return s_sound;
}
