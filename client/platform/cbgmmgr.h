#pragma once

#include "platform/sound_shell_words.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CSoundArc;

// The game's music: looks a music number up in the music table, plays its
// file on one of two channels that alternate so that the old music fades
// out over 1000 ms while the new one starts, and runs up to eight pending
// requests that each logic step advances: volume fades and plays delayed
// until a fade-out has finished. The music volume combines the player's
// music level (the base volume) with a percentage that scripts fade.
//
// Volumes are attenuations: 0 full volume, 10000 silence.
class CBgmMgr {
public:
    static constexpr int kRequestCount = 8;
    static constexpr int kCrossFadeMs = 1000;

    enum : uint8_t { kFree = 0, kVolumeFade = 1, kDelayedPlay = 2 };

    // `dataRoot` is the data root ("./data") that music paths are joined to.
    void Init(CSoundArc* client, stSoundShellWords* words, const char* dataRoot);
    // Uses the music table ("text/t_bgm._dt", loaded whole by the game
    // shell, which keeps the block); answers the number of records that
    // will be searched.
    int SetTable(const uint8_t* data, size_t size);

    // The music words: percentage 100, base volume 0, music 0, channel 0.
    void InitWords();
    void SetBaseVolume(int volume);
    void SetVolume(int volume);
    void SetVolumeLevel(int level);
    void FadeVolume(int percent, int durationMs);

    void PlayBgm(int n, int position, int variant, int fadeIn);
    void StopBGM(int fadeMs);
    int ChangeBgm(int n, int fadeMs, int position);
    int WaitBGM() const;
    int GetCurrentId() const { return m_curId; }
    // The music number in force := none (-1): the next request plays anew.
    void ForgetCurrent() { m_curId = -1; }
    void Update();
    int AddRequest(int kind, int value, int second, int from, int start);

    int16_t VolumePercent() const { return m_volumePercent; }
    int16_t BaseVolume() const { return m_baseVolume; }
    int16_t CurrentVolume() const { return m_curVolume; }
    uint8_t CurrentChannel() const { return m_curChannel; }
    int LoopStart() const { return m_loopStart; }
    int TableCount() const { return m_tableCount; }

    // Kept here for the battle and the scenario engine to resume music: the
    // music and position saved for the pinch music, and those of the field's
    // music saved when a battle starts.
    int m_pinchId = 0;
    int m_pinchPosition = 0;
    int m_fieldId = 0;
    int m_fieldPosition = 0;

private:
    struct stRequest {
        int value;
        int second;
        int from;
        int start;
    };

    uint32_t Now() const;
    void AfterLoadRule();

    CSoundArc* m_arc = nullptr;
    stSoundShellWords* m_words = nullptr;
    std::string m_dataRoot = ".";
    const uint8_t* m_table = nullptr;
    size_t m_tableSize = 0;
    int m_tableCount = 0;
    int m_delay = 0;
    stRequest m_requests[kRequestCount] = {};
    uint8_t m_kinds[kRequestCount] = {};
    int m_loopStart = 0;

    int16_t m_volumePercent = 100;
    int16_t m_baseVolume = 0;
    int16_t m_curVolume = 0;
    int16_t m_curId = 0;
    uint8_t m_curChannel = 0;
};
