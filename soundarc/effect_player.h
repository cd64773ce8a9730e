#pragma once

#include "soundarc/command_log.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

struct Mix_Chunk;

// The playing effect request, as the slots of a play command give it.
struct stEffectPlay {
    bool loop;
    bool positional;
    float x, y, z;
    float volume;         // factor, 1.0 = as recorded
    float distanceFactor; // 600 / range scale for positional sounds
    int32_t key;
    float pitch; // playback speed factor
};

// Effects and voices: ".wav" files decoded whole by SDL_mixer into a chunk
// cache and played on mixer channels. Each channel remembers the key and
// file it plays so that effects can be asked for and stopped by key or by
// file name. Positional effects are panned and attenuated against the
// listener.
class EffectPlayer {
public:
    EffectPlayer(CommandLog& log, bool audioOpen);
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    // Stops everything and sets the cache budget in KiB.
    void Reset(int32_t cacheKiB);
    bool Load(const std::string& path);
    bool Play(const std::string& path, const stEffectPlay& play);
    int CountPlaying(const std::string& baseName) const;
    void StopByName(const std::string& baseName);
    void StopKey(int32_t key);
    void StopAll();
    bool IsPlaying(int32_t key) const;
    void SetPitch(int32_t key, float pitch);
    void SetPosition(int32_t key, float x, float y, float z);
    void SetVolume(int32_t attenuation);
    void SetListener(const float position[3], const float facing[3]);

    // The lower-case file name without folder and extension.
    static std::string BaseName(const std::string& path);

private:
    struct Cached {
        std::string key; // path, and the pitch when it is not 1
        Mix_Chunk* chunk;
        size_t bytes;
    };
    struct Channel {
        bool used = false;
        int32_t key = 0;
        std::string path;
        std::string baseName;
        stEffectPlay play{};
        Mix_Chunk* chunk = nullptr;
    };

    Mix_Chunk* Chunk(const std::string& path, float pitch);
    Mix_Chunk* Pitched(Mix_Chunk* source, float pitch) const;
    bool Playing(int channel) const;
    void Start(int channel);
    void ApplyVolume(int channel);
    void ApplyPosition(int channel);
    void Evict();

    CommandLog& m_log;
    bool m_audioOpen;
    int m_frequency = 44100;
    int m_outChannels = 2;
    std::list<Cached> m_cache; // most recently used first
    size_t m_cacheBytes = 0;
    size_t m_cacheBudget = 64u << 20;
    std::vector<Channel> m_channels;
    float m_gain = 1.0f;
    float m_listener[3] = {0, 0, 0};
    float m_facing[3] = {0, 1, 0};
};
