/*
 * Stands in for the scenario's sound interface and turns the calls that change sound into text
 * lines, kept in call order in one list. The queries leave no line and answer from public fields,
 * which a test sets beforehand to steer the script. Construction installs the object in the shared
 * pointer and destruction clears it, so one recorder should live at a time.
 */
#pragma once

#include <string>
#include <vector>

#include "game/scenario/script_sound.h"

// Records the scenario's music and sound calls as text lines ("PlayBgm 12 0
// 1 0"), and puts itself in place of the managers while it lives. WaitBGM
// answers `m_bgmReady`.
class RecordingScriptSound : public ScriptSound {
public:
    RecordingScriptSound() { sm_pSound = this; }
    ~RecordingScriptSound() override { sm_pSound = nullptr; }
    // A copy's destructor would clear sm_pSound while the first recorder still lived, so copying
    // is ruled out.
    RecordingScriptSound(const RecordingScriptSound&) = delete;
    RecordingScriptSound& operator=(const RecordingScriptSound&) = delete;

    void FadeVolume(int percent, int durationMs) override
    {
        Add("FadeVolume", {percent, durationMs});
    }
    void PlayBgm(int n, int position, int variant, int fadeIn) override
    {
        Add("PlayBgm", {n, position, variant, fadeIn});
    }
    void StopBGM(int fadeMs) override { Add("StopBGM", {fadeMs}); }
    int WaitBGM() override { return m_bgmReady; }
    int SoundEffectPlay(int n, int restart, int mode, int volume, int loop, int window,
                        int wait) override
    {
        Add("SoundEffectPlay", {n, restart, mode, volume, loop, window, wait});
        // Answers 1 whatever the sound, while PlayOnChannel hands back the id it was given.
        return 1;
    }
    int PlayOnChannel(int n, int volume, int channel, int priority, int mode) override
    {
        Add("PlayOnChannel", {n, volume, channel, priority, mode});
        return n;
    }
    void StopSe(int n) override { Add("StopSe", {n}); }
    void StopAll() override { Add("StopAll", {}); }
    void SetPitch(int n, int value) override { Add("SetPitch", {n, value}); }
    void SetPositional(float x, float y, float z, float radius, float rangeScale, int volume,
                       int n) override
    {
        // The floats are kept apart from the text line, which holds integers alone. Each call
        // replaces the previous position, so only the last one can be checked, while the lines
        // pile up.
        m_positional = {x, y, z, radius, rangeScale};
        Add("SetPositional", {volume, n});
    }
    // Answers `m_loaded`, and whether n is in `m_playing`; neither is
    // recorded.
    int IsLoaded(int) override { return m_loaded; }
    bool IsPlaying(int n) override
    {
        for (const int id : m_playing) {
            if (id == n) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> m_calls;
    std::vector<float> m_positional; // x, y, z, radius, range scale
    int m_bgmReady = 1;
    int m_loaded = 1;
    std::vector<int> m_playing;

private:
    // Joins the name and values with single spaces: "StopSe" with {5} gives "StopSe 5", and an
    // empty list leaves the bare name, as for StopAll.
    void Add(const char* name, std::initializer_list<int> values)
    {
        std::string line = name;
        for (const int v : values) {
            line += ' ' + std::to_string(v);
        }
        m_calls.push_back(line);
    }
};
