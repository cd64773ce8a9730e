/*
 * Plays sound effects on SDL_mixer channels and keeps loaded chunks in a list ordered by last use,
 * trimmed to a byte budget. Play gets a chunk from the cache or the disk, starts it and records
 * the request in m_channels under the mixer's channel number; later calls find effects there by
 * key or base name. A record outlives its sound, so Playing checks it against the mixer. With
 * audio closed no chunk loads, and so no effect is recorded.
 */
#include "soundarc/effect_player.h"

#include "host/fs/host_path.h"
#include "soundarc/attenuation.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr int kMixChannels = 32;
constexpr float kPi = 3.14159265f;

// A positional effect fades to silence at this distance, in world units, for
// a distance factor of 600 (range scale 1); a larger range scale reaches
// further.
constexpr float kAudibleRange = 100.0f;

// A pitched copy is cached beside its original: a.wav at 1.25 is stored as a.wav|1.2500. Pitches
// that agree to four decimals share one copy.
std::string CacheKey(const std::string& path, float pitch)
{
    if (pitch == 1.0f) {
        return path;
    }
    char suffix[32];
    SDL_snprintf(suffix, sizeof(suffix), "|%.4f", static_cast<double>(pitch));
    return path + suffix;
}

} // namespace

EffectPlayer::EffectPlayer(CommandLog& log, bool audioOpen) : m_log(log), m_audioOpen(audioOpen)
{
    if (m_audioOpen) {
        Uint16 format = 0;
        // Pitched needs the rate and channel count the device really opened with.
        Mix_QuerySpec(&m_frequency, &format, &m_outChannels);
        Mix_AllocateChannels(kMixChannels);
    }
    // One record for each mixer channel, so the mixer's number is also the index here. The records
    // exist even without audio, which keeps the loops over them valid.
    m_channels.resize(kMixChannels);
}

EffectPlayer::~EffectPlayer()
{
    // Channels stop first, so none is still reading samples when its chunk is freed.
    StopAll();
    for (Cached& cached : m_cache) {
        Mix_FreeChunk(cached.chunk);
    }
}

void EffectPlayer::Reset(int32_t cacheKiB)
{
    StopAll();
    // Zero or less keeps the present budget; 512 gives 524288 bytes.
    m_cacheBudget = cacheKiB > 0 ? static_cast<size_t>(cacheKiB) << 10 : m_cacheBudget;
    Evict();
}

// Cuts the folders and the last extension and lowers the case: Snd/Door.Open.WAV gives door.open.
// CountPlaying and StopByName compare with this form exactly and convert nothing themselves.
std::string EffectPlayer::BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

bool EffectPlayer::Load(const std::string& path)
{
    return Chunk(path, 1.0f) != nullptr;
}

// The cache owns the chunk returned. It may be freed by a later Evict unless a record in
// m_channels shows it playing, so callers must not free it or hold on to it.
Mix_Chunk* EffectPlayer::Chunk(const std::string& path, float pitch)
{
    if (!m_audioOpen) {
        return nullptr;
    }
    std::string key = CacheKey(path, pitch);
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->key == key) {
            // Moves the entry to the front without copying it; Evict relies on this order.
            m_cache.splice(m_cache.begin(), m_cache, it);
            return it->chunk;
        }
    }
    Mix_Chunk* chunk = nullptr;
    if (pitch == 1.0f) {
        std::string found = HostFindPath(path);
        chunk = found.empty() ? nullptr : Mix_LoadWAV(found.c_str());
        if (chunk == nullptr) {
            m_log.Line("cannot load %s: %s", path.c_str(),
                       found.empty() ? "no such file" : Mix_GetError());
            return nullptr;
        }
        m_log.Line("loaded %s: %u bytes", path.c_str(), chunk->alen);
    } else {
        // Recurses one level at most, since pitch 1 takes the other branch. The source is then the
        // front entry, which Evict spares, so it is still there for Pitched to read.
        Mix_Chunk* source = Chunk(path, 1.0f);
        chunk = source == nullptr ? nullptr : Pitched(source, pitch);
        if (chunk == nullptr) {
            return nullptr;
        }
    }
    // Goes in front before Evict runs, so the chunk about to be returned cannot be the one
    // removed, even when it alone exceeds the budget.
    m_cache.push_front(Cached{key, chunk, chunk->alen});
    m_cacheBytes += chunk->alen;
    Evict();
    return chunk;
}

// Resamples a chunk so that it plays `pitch` times as fast: the samples are
// taken as recorded at pitch times the device rate and converted back.
Mix_Chunk* EffectPlayer::Pitched(Mix_Chunk* source, float pitch) const
{
    // At a device rate of 44100 and pitch 2 the samples are declared as 88200; converting back to
    // 44100 leaves half as many, which play in half the time.
    int from = static_cast<int>(std::lround(m_frequency * static_cast<double>(pitch)));
    if (from <= 0) {
        return nullptr;
    }
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(m_outChannels), from, AUDIO_S16SYS,
                           static_cast<Uint8>(m_outChannels), m_frequency);
    if (stream == nullptr) {
        return nullptr;
    }
    SDL_AudioStreamPut(stream, source->abuf, static_cast<int>(source->alen));
    // Releases the samples the converter still holds back; without it the end of the sound would
    // be missing.
    SDL_AudioStreamFlush(stream);
    int bytes = SDL_AudioStreamAvailable(stream);
    Uint8* buffer =
        bytes > 0 ? static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes))) : nullptr;
    Mix_Chunk* chunk =
        buffer != nullptr ? static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk))) : nullptr;
    if (chunk == nullptr) {
        SDL_free(buffer);
        SDL_FreeAudioStream(stream);
        return nullptr;
    }
    bytes = SDL_AudioStreamGet(stream, buffer, bytes);
    SDL_FreeAudioStream(stream);
    // Tells Mix_FreeChunk to free the samples too, which is why the buffer comes from SDL_malloc.
    chunk->allocated = 1;
    chunk->abuf = buffer;
    chunk->alen = static_cast<Uint32>(std::max(bytes, 0));
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

void EffectPlayer::Evict()
{
    // The most recently used chunk always stays: it is the one being played.
    while (m_cacheBytes > m_cacheBudget && m_cache.size() > 1) {
        auto victim = std::prev(m_cache.end());
        bool inUse = false;
        for (size_t c = 0; c < m_channels.size(); ++c) {
            inUse = inUse || (m_channels[c].chunk == victim->chunk && Playing(static_cast<int>(c)));
        }
        // Stops at the oldest chunk if it is still heard, leaving the cache over budget until a
        // later call.
        if (inUse) {
            return;
        }
        // Finished effects may still point at this chunk. Their records are cleared, or a new
        // chunk at the same address could pass for theirs in Playing.
        for (Channel& channel : m_channels) {
            if (channel.chunk == victim->chunk) {
                channel = Channel{};
            }
        }
        m_cacheBytes -= victim->bytes;
        Mix_FreeChunk(victim->chunk);
        m_cache.erase(victim);
    }
}

bool EffectPlayer::Playing(int channel) const
{
    // The chunk comparison rejects a channel that has since been given some other sound.
    return m_audioOpen && m_channels[channel].used && Mix_Playing(channel) != 0 &&
           Mix_GetChunk(channel) == m_channels[channel].chunk;
}

bool EffectPlayer::Play(const std::string& path, const stEffectPlay& play)
{
    Mix_Chunk* chunk = Chunk(path, play.pitch);
    if (chunk == nullptr) {
        return false;
    }
    // Channel -1 asks for any free one and the call returns -1 when there is none. A loop count of
    // -1 repeats without end, 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, play.loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(m_channels.size())) {
        m_log.Line("no free channel for %s", path.c_str());
        return false;
    }
    Channel& info = m_channels[channel];
    info.used = true;
    info.key = play.key;
    info.path = path;
    info.baseName = BaseName(path);
    info.play = play;
    info.chunk = chunk;
    // Set on every start, because the channel still has the volume and position of its previous
    // effect.
    ApplyVolume(channel);
    ApplyPosition(channel);
    return true;
}

void EffectPlayer::Start(int channel)
{
    Channel& info = m_channels[channel];
    // The old chunk stays in the record during this call, so an Evict inside it sees that chunk in
    // use and does not free it while it sounds.
    Mix_Chunk* chunk = Chunk(info.path, info.play.pitch);
    if (chunk == nullptr) {
        info = Channel{};
        return;
    }
    info.chunk = chunk;
    Mix_PlayChannel(channel, chunk, info.play.loop ? -1 : 0);
    ApplyVolume(channel);
    ApplyPosition(channel);
}

void EffectPlayer::ApplyVolume(int channel)
{
    float factor = m_channels[channel].play.volume;
    // A factor that is not finite counts as silence. The 0.5 below rounds to the nearest step: 0.7
    // of 128 is 89.6 and gives 90.
    float volume = m_gain * (std::isfinite(factor) ? std::clamp(factor, 0.0f, 1.0f) : 0.0f);
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
}

void EffectPlayer::ApplyPosition(int channel)
{
    const stEffectPlay& play = m_channels[channel].play;
    if (!play.positional) {
        // Angle 0 at distance 0 removes the mixer's position effect, so nothing remains from a
        // positional sound played here before.
        Mix_SetPosition(channel, 0, 0);
        return;
    }
    float dx = play.x - m_listener[0];
    float dy = play.y - m_listener[1];
    float dz = play.z - m_listener[2];
    float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A larger factor shortens the reach: 600 gives 100 units and 1200 gives 50. At 600, a source
    // 25 units away has level 0.25 and is passed on as 63.
    float range =
        play.distanceFactor > 0.0f ? kAudibleRange * 600.0f / play.distanceFactor : kAudibleRange;
    float level = distance / range;
    // A distance that cannot be computed counts as the farthest.
    level = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
    // The listener faces m_facing in the ground plane; its right hand points
    // along (facing.y, -facing.x). Angles run clockwise from straight ahead.
    float ahead = dx * m_facing[0] + dy * m_facing[1];
    // Facing (0, 1), a source at dx 1, dy 0 has ahead 0 and right 1, which is 90 degrees.
    float right = dx * m_facing[1] - dy * m_facing[0];
    float degrees =
        (ahead == 0.0f && right == 0.0f) ? 0.0f : std::atan2(right, ahead) * 180.0f / kPi;
    if (!std::isfinite(degrees)) {
        degrees = 0.0f;
    }
    // Brings -180 to 180 into 0 to 359: a source on the left at -90 becomes 270.
    int angle = (static_cast<int>(std::lround(degrees)) + 360) % 360;
    Mix_SetPosition(channel, static_cast<Sint16>(angle), static_cast<Uint8>(level * 255.0f));
}

int EffectPlayer::CountPlaying(const std::string& baseName) const
{
    int count = 0;
    for (size_t c = 0; c < m_channels.size(); ++c) {
        // The name alone is not enough, since a finished effect keeps its record.
        count += (m_channels[c].baseName == baseName && Playing(static_cast<int>(c))) ? 1 : 0;
    }
    return count;
}

void EffectPlayer::StopByName(const std::string& baseName)
{
    for (size_t c = 0; c < m_channels.size(); ++c) {
        if (m_channels[c].used && m_channels[c].baseName == baseName) {
            Mix_HaltChannel(static_cast<int>(c));
            m_channels[c] = Channel{};
        }
    }
}

void EffectPlayer::StopKey(int32_t key)
{
    for (size_t c = 0; c < m_channels.size(); ++c) {
        if (m_channels[c].used && m_channels[c].key == key) {
            Mix_HaltChannel(static_cast<int>(c));
            m_channels[c] = Channel{};
        }
    }
}

void EffectPlayer::StopAll()
{
    // The mixer is only called when audio is open; -1 halts every channel.
    if (m_audioOpen) {
        Mix_HaltChannel(-1);
    }
    for (Channel& channel : m_channels) {
        channel = Channel{};
    }
}

bool EffectPlayer::IsPlaying(int32_t key) const
{
    for (size_t c = 0; c < m_channels.size(); ++c) {
        if (m_channels[c].key == key && Playing(static_cast<int>(c))) {
            return true;
        }
    }
    return false;
}

// A new pitch is heard at once on looping effects, which restart at it; a
// one-shot effect finishes at the pitch it started with.
void EffectPlayer::SetPitch(int32_t key, float pitch)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
        m_log.Line("pitch %f refused", static_cast<double>(pitch));
        return;
    }
    for (size_t c = 0; c < m_channels.size(); ++c) {
        Channel& info = m_channels[c];
        // An unchanged pitch is skipped, so repeating the call does not restart a loop from its
        // beginning.
        if (info.key == key && Playing(static_cast<int>(c)) && info.play.pitch != pitch) {
            info.play.pitch = pitch;
            if (info.play.loop) {
                Start(static_cast<int>(c));
            }
        }
    }
}

void EffectPlayer::SetPosition(int32_t key, float x, float y, float z)
{
    for (size_t c = 0; c < m_channels.size(); ++c) {
        Channel& info = m_channels[c];
        if (info.used && info.key == key) {
            info.play.x = x;
            info.play.y = y;
            info.play.z = z;
            if (Playing(static_cast<int>(c))) {
                ApplyPosition(static_cast<int>(c));
            }
        }
    }
}

void EffectPlayer::SetVolume(int32_t attenuation)
{
    // Kept for effects started later as well; an attenuation of 2500 gives a gain of 0.75.
    m_gain = AttenuationGain(attenuation);
    for (size_t c = 0; c < m_channels.size(); ++c) {
        if (Playing(static_cast<int>(c))) {
            ApplyVolume(static_cast<int>(c));
        }
    }
}

void EffectPlayer::SetListener(const float position[3], const float facing[3])
{
    for (int i = 0; i < 3; ++i) {
        // One NaN here would spread into the distance and angle of every positional effect.
        m_listener[i] = std::isfinite(position[i]) ? position[i] : 0.0f;
        m_facing[i] = std::isfinite(facing[i]) ? facing[i] : 0.0f;
    }
    for (size_t c = 0; c < m_channels.size(); ++c) {
        if (m_channels[c].play.positional && Playing(static_cast<int>(c))) {
            ApplyPosition(static_cast<int>(c));
        }
    }
}
