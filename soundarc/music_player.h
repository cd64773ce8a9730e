#pragma once

#include "soundarc/command_log.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// The music request, as the slots of a music command give it. Positions are
// sample frames of the music file.
struct stMusicPlay {
    int32_t channel;
    int32_t start;
    int32_t loopStart;
    int32_t loopEnd;
    bool loop;
    int32_t fadeInMs;
};

// Music: ".ogg" files streamed by libvorbisfile on two channels that SDL_mixer
// mixes through its music hook, so that one channel can fade out while the
// other starts. Each channel loops between its loop points, fades in and out
// and reports its play position in sample frames, a position it can start at
// again.
class MusicPlayer {
public:
    MusicPlayer(CommandLog& log, bool audioOpen);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    bool Play(const std::string& path, const stMusicPlay& play);
    void FadeOut(int32_t channel, int32_t ms);
    void Stop(int32_t channel);
    void StopAll();
    int32_t Position(int32_t channel);
    void SetVolume(int32_t attenuation);

    struct Stream;

private:
    static void Mix(void* self, uint8_t* out, int bytes);
    void MixLocked(uint8_t* out, int bytes);

    CommandLog& m_log;
    bool m_audioOpen;
    int m_frequency = 44100;
    int m_outChannels = 2;
    std::mutex m_lock; // the audio thread mixes while commands change streams
    std::unique_ptr<Stream> m_streams[2];
    float m_gain = 1.0f;
};
