/*
 * Streams Ogg Vorbis music and mixes it into SDL_mixer's output buffer. Play opens and checks a
 * file, decodes its first blocks on the calling thread and swaps the finished stream into its
 * channel slot. From then on the audio thread runs MixLocked, which pulls source frames through an
 * SDL_AudioStream converter to the device's rate and channel count, then applies fade and gain.
 * The slots and the gain are shared between both threads, so they are used only under m_lock.
 */
#include "soundarc/music_player.h"

#include "host/fs/host_path.h"
#include "soundarc/attenuation.h"

#include <SDL.h>
#include <SDL_mixer.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Together with kMaxChannels this sizes the stack buffer in Decode: 1024 * 8 floats, or 32 KiB.
constexpr int kDecodeFrames = 1024;
constexpr int kMaxChannels = 8;

} // namespace

// One open music file with its converter. Positions and loop points count source frames, while
// fades count output frames. The destructor frees only what was set up, so Play can drop a
// half-built stream at any failure.
struct MusicPlayer::Stream {
    OggVorbis_File file{};
    bool fileOpen = false;
    SDL_AudioStream* convert = nullptr;
    int rate = 0;
    int channels = 0;
    // Holds the largest int64_t when the length is unknown; Decode lowers it once the data ends.
    int64_t total = 0;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    bool loop = false;
    int64_t next = 0; // the source frame decoded next
    bool looped = false;
    bool decodeDone = false;
    float fade = 1.0f;
    // Change of fade per output frame, negative while fading out.
    float fadeStep = 0.0f;
    bool stopAtSilence = false;

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream()
    {
        if (convert != nullptr) {
            SDL_FreeAudioStream(convert);
        }
        if (fileOpen) {
            ov_clear(&file);
        }
    }

    // Decodes one block into the converter, jumping back to the loop start
    // at the loop end; flushes the converter at the end of a one-shot.
    void Decode()
    {
        int64_t limit = loop ? loopEnd : total;
        // After a successful Wrap, next is loopStart and limit is still loopEnd, so decoding goes
        // on below with a positive frame count.
        if (next >= limit && !Wrap()) {
            return;
        }
        // Never reads past the limit: with loopEnd 5000 and next at 4096, only 904 frames are
        // asked for and the following call wraps exactly at the loop end.
        int want = static_cast<int>(std::min<int64_t>(kDecodeFrames, limit - next));
        float** pcm = nullptr;
        int section = 0;
        long got = ov_read_float(&file, &pcm, want, &section);
        // A gap in the data yields no frames, so next stays put. The callers' loops try again, up
        // to their own limits.
        if (got == OV_HOLE) {
            return;
        }
        vorbis_info* info = got > 0 ? ov_info(&file, section) : nullptr;
        if (info == nullptr || info->channels != channels) {
            // The end of the data (or a chained section that does not match
            // the first): treat it as the end of the music.
            total = next;
            // Keeps the loop end within the data really there. If that leaves no span after
            // loopStart, Wrap ends the music instead of looping.
            loopEnd = std::min(loopEnd, total);
            Wrap();
            return;
        }
        float interleaved[kDecodeFrames * kMaxChannels];
        int usable = std::min(channels, kMaxChannels);
        for (long f = 0; f < got; ++f) {
            for (int c = 0; c < usable; ++c) {
                interleaved[f * usable + c] = pcm[c][f];
            }
        }
        SDL_AudioStreamPut(convert, interleaved, static_cast<int>(got * usable * sizeof(float)));
        next += got;
    }

    // Returns true when decoding can go on from the loop start. Otherwise it flushes the
    // converter, so that samples held back for resampling still come out, and marks decoding as
    // finished.
    bool Wrap()
    {
        if (loop && loopEnd > loopStart && ov_pcm_seek(&file, loopStart) == 0) {
            next = loopStart;
            looped = true;
            return true;
        }
        SDL_AudioStreamFlush(convert);
        decodeDone = true;
        return false;
    }
};

MusicPlayer::MusicPlayer(CommandLog& log, bool audioOpen) : m_log(log), m_audioOpen(audioOpen)
{
    if (!m_audioOpen) {
        return;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&m_frequency, &format, &m_outChannels);
    // MixLocked treats the output buffer as int16_t samples. Clearing m_audioOpen makes Play
    // refuse requests and keeps the destructor from removing a hook that was not set.
    if (format != AUDIO_S16SYS) {
        m_log.Line("music off: the device format is not 16-bit");
        m_audioOpen = false;
        return;
    }
    Mix_HookMusic(&MusicPlayer::Mix, this);
}

MusicPlayer::~MusicPlayer()
{
    if (m_audioOpen) {
        // The hook holds a pointer to this object, so it has to go before the streams and the lock
        // are destroyed.
        Mix_HookMusic(nullptr, nullptr);
    }
}

// Until the final swap only the local stream is touched, so a failed request leaves the channel's
// current music playing and slow file work does not hold up the audio thread.
bool MusicPlayer::Play(const std::string& path, const stMusicPlay& play)
{
    if (!m_audioOpen || play.channel < 0 || play.channel > 1) {
        return false;
    }
    auto stream = std::make_unique<Stream>();
    std::string found = HostFindPath(path);
    if (found.empty() || ov_fopen(found.c_str(), &stream->file) != 0) {
        m_log.Line("cannot open %s: %s", path.c_str(),
                   found.empty() ? "no such file" : "not an Ogg Vorbis file");
        return false;
    }
    stream->fileOpen = true;
    vorbis_info* info = ov_info(&stream->file, -1);
    int64_t total = ov_pcm_total(&stream->file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > kMaxChannels || info->rate <= 0) {
        m_log.Line("cannot open %s: unsupported stream layout", path.c_str());
        return false;
    }
    stream->rate = static_cast<int>(info->rate);
    stream->channels = info->channels;
    stream->total = total > 0 ? total : std::numeric_limits<int64_t>::max();
    stream->convert =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(stream->channels), stream->rate,
                           AUDIO_F32SYS, static_cast<Uint8>(m_outChannels), m_frequency);
    if (stream->convert == nullptr) {
        m_log.Line("cannot open %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    stream->loop = play.loop;
    // Loop points that do not make a span of the file loop the whole file.
    stream->loopEnd = std::clamp<int64_t>(play.loopEnd, 0, stream->total);
    stream->loopStart = play.loopStart;
    // With 100000 frames, a loopEnd of 200000 is clamped to 100000; a loopStart of 120000 then
    // lies past it, and the loop becomes 0 to 100000.
    if (stream->loopStart < 0 || stream->loopStart >= stream->loopEnd) {
        stream->loopStart = 0;
        stream->loopEnd = stream->total;
    }
    // A start outside the file plays from the beginning. With looping on, a start at or past
    // loopEnd jumps to loopStart on the first Decode.
    int64_t start = (play.start > 0 && play.start < stream->total) ? play.start : 0;
    if (start > 0 && ov_pcm_seek(&stream->file, start) != 0) {
        start = 0;
        ov_pcm_seek(&stream->file, 0);
    }
    stream->next = start;
    if (play.fadeInMs > 0) {
        stream->fade = 0.0f;
        // A fade-in of 1000 ms at 44100 Hz gives 1/44100 per frame, reaching full level after
        // 44100 frames.
        stream->fadeStep =
            1000.0f / (static_cast<float>(play.fadeInMs) * static_cast<float>(m_frequency));
    }
    // Decode the first samples now: a file that cannot be decoded fails
    // here, not silently on the audio thread.
    for (int block = 0;
         block < 8 && SDL_AudioStreamAvailable(stream->convert) == 0 && !stream->decodeDone;
         ++block) {
        stream->Decode();
    }
    if (SDL_AudioStreamAvailable(stream->convert) == 0) {
        m_log.Line("cannot open %s: no audio decoded", path.c_str());
        return false;
    }
    m_log.Line("opened %s: %d Hz, %d channels, %lld frames", path.c_str(), stream->rate,
               stream->channels, static_cast<long long>(total));
    // Declared after stream, the lock is released first; the replaced stream, now held by stream,
    // is closed outside it.
    std::lock_guard<std::mutex> hold(m_lock);
    m_streams[play.channel].swap(stream);
    return true;
}

void MusicPlayer::FadeOut(int32_t channel, int32_t ms)
{
    if (channel < 0 || channel > 1) {
        return;
    }
    // Handled before locking because Stop takes the same non-recursive mutex. It also keeps the
    // division below from seeing zero frames.
    if (ms <= 0) {
        Stop(channel);
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    Stream* stream = m_streams[channel].get();
    if (stream != nullptr) {
        float frames = static_cast<float>(ms) * static_cast<float>(m_frequency) / 1000.0f;
        // Starts from the present level, so an unfinished fade-in also reaches silence in the
        // given time: 0.5 over 2000 ms at 44100 Hz falls by 0.5 / 88200 per frame. The floor keeps
        // the step negative when fade is still 0.
        stream->fadeStep = -std::max(stream->fade, 1e-6f) / frames;
        stream->stopAtSilence = true;
    }
}

void MusicPlayer::Stop(int32_t channel)
{
    if (channel < 0 || channel > 1) {
        return;
    }
    // Must stay above the lock, so that the old stream is freed after the mutex is released.
    std::unique_ptr<Stream> old;
    std::lock_guard<std::mutex> hold(m_lock);
    old.swap(m_streams[channel]);
}

void MusicPlayer::StopAll()
{
    Stop(0);
    Stop(1);
}

int32_t MusicPlayer::Position(int32_t channel)
{
    if (channel < 0 || channel > 1) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    Stream* stream = m_streams[channel].get();
    if (stream == nullptr) {
        return 0;
    }
    int64_t buffered = SDL_AudioStreamAvailable(stream->convert) /
                       static_cast<int64_t>(sizeof(float) * m_outChannels);
    // Subtracts what is decoded but not yet mixed, converted to source frames. For a 22050 Hz file
    // on a 44100 Hz device, next 10000 with 4410 frames buffered gives 7795.
    int64_t position = stream->next - buffered * stream->rate / m_frequency;
    // After a jump the buffer may still hold the end of the previous pass. With a loop from 1000
    // to 9000, a result of 700 means 8700.
    if (stream->looped && position < stream->loopStart) {
        position += stream->loopEnd - stream->loopStart;
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(position, 0, std::numeric_limits<int32_t>::max()));
}

void MusicPlayer::SetVolume(int32_t attenuation)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_gain = AttenuationGain(attenuation);
}

void MusicPlayer::Mix(void* self, uint8_t* out, int bytes)
{
    static_cast<MusicPlayer*>(self)->MixLocked(out, bytes);
}

void MusicPlayer::MixLocked(uint8_t* out, int bytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    size_t samples = static_cast<size_t>(bytes) / sizeof(int16_t);
    // Kept between calls, so the audio thread allocates only when a larger buffer is requested.
    thread_local std::vector<float> mix;
    thread_local std::vector<float> part;
    mix.assign(samples, 0.0f);
    part.resize(samples);
    int wanted = static_cast<int>(samples * sizeof(float));
    for (std::unique_ptr<Stream>& slot : m_streams) {
        Stream* stream = slot.get();
        if (stream == nullptr) {
            continue;
        }
        // Bounded, so that damaged data that never yields samples cannot
        // hold the audio thread.
        for (int tries = 0; tries < 64 && SDL_AudioStreamAvailable(stream->convert) < wanted &&
                            !stream->decodeDone;
             ++tries) {
            stream->Decode();
        }
        // May return less than wanted, or a negative value on error; the remainder of mix simply
        // stays without this stream.
        int got = SDL_AudioStreamGet(stream->convert, part.data(), wanted);
        size_t gotSamples = got > 0 ? static_cast<size_t>(got) / sizeof(float) : 0;
        bool silent = false;
        for (size_t s = 0; s < gotSamples; s += static_cast<size_t>(m_outChannels)) {
            // Gain is applied after conversion, so volume and fade changes also affect samples
            // already buffered. One value per frame keeps the output channels in step.
            float gain = m_gain * stream->fade;
            for (int c = 0; c < m_outChannels && s + c < gotSamples; ++c) {
                mix[s + c] += part[s + c] * gain;
            }
            stream->fade = std::clamp(stream->fade + stream->fadeStep, 0.0f, 1.0f);
            if (stream->stopAtSilence && stream->fade <= 0.0f) {
                silent = true;
                break;
            }
        }
        // A finished stream is dropped only once the converter is empty too, so its tail is heard.
        // Position then answers 0 for the channel.
        if (silent || (stream->decodeDone && SDL_AudioStreamAvailable(stream->convert) == 0)) {
            slot.reset();
        }
    }
    int16_t* samplesOut = reinterpret_cast<int16_t*>(out);
    for (size_t s = 0; s < samples; ++s) {
        // Adds to what the buffer already holds and saturates instead of wrapping: 20000 plus 0.5
        // * 32767 is clamped to 32767.
        float value = static_cast<float>(samplesOut[s]) + mix[s] * 32767.0f;
        samplesOut[s] = static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
    }
}
