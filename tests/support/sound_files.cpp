/*
 * Makes the same sine tone in two formats, entirely in memory. The WAV path writes its header and
 * samples byte by byte, while the Ogg path runs the samples through the Vorbis encoder and gathers
 * the finished Ogg pages into a string.
 */
#include "support/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A 440 Hz sine at a quarter of full scale, so a 16-bit sample peaks near 8191. Every channel gets
// the same value.
float Tone(int frame, int sampleRate)
{
    return 0.25f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(frame) /
                            static_cast<float>(sampleRate));
}

void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

void Append(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

} // namespace

std::string MakeWavTone(int sampleRate, int channels, int ms)
{
    uint32_t frames = static_cast<uint32_t>(sampleRate) * static_cast<uint32_t>(ms) / 1000u;
    uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2u;
    std::string out = "RIFF";
    // The RIFF size leaves out its own eight-byte header: 36 is "WAVE" (4), the format chunk (24)
    // and the data chunk's header (8). At 8000 Hz, one channel and 500 ms there are 4000 frames,
    // so 8000 data bytes and a size of 8036.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (uint32_t f = 0; f < frames; ++f) {
        auto sample = static_cast<int16_t>(Tone(static_cast<int>(f), sampleRate) * 32767.0f);
        for (int c = 0; c < channels; ++c) {
            Put16(out, static_cast<uint16_t>(sample));
        }
    }
    return out;
}

std::string MakeOggTone(int sampleRate, int channels, int ms)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // When the encoder refuses the settings the result is an empty string, and only the info
    // exists to be cleared.
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_page page;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing ends the header pages here, since Vorbis audio has to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
    }

    int frames = sampleRate * ms / 1000;
    constexpr int kBlock = 1024;
    // Feeds blocks until a last, empty write marks the end of the stream.
    for (int done = 0;; done += kBlock) {
        // With 2400 frames the counts run 1024, 1024, 352 and then 0.
        int count = std::max(0, std::min(kBlock, frames - done));
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int f = 0; f < count; ++f) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][f] = Tone(done + f, sampleRate);
                }
            }
        }
        vorbis_analysis_wrote(&dsp, count);
        // One write may complete no block or several, so the encoder is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                }
            }
        }
        if (count == 0) {
            break;
        }
    }
    // Takes out whatever is still waiting for a full page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
    }
    // The info goes last, because the block and the encoder state refer to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
