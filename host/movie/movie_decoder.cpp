/*
 * Decodes the video stream of a local movie file, frame by frame, into one 32-bit picture buffer.
 * Open finds the stream, starts its decoder and fixes the output size, shrinking it to the
 * caller's limits. DecodeNext then passes packets from the file to the decoder until a frame comes
 * out, converts it into the buffer and works out its number from its timestamp. The accessors
 * describe that latest frame, so each step overwrites what the previous one left. All FFmpeg calls
 * go through the table from FfmpegLibrary.
 */
#include "host/movie/movie_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "host/movie/ffmpeg_library.h"
#include "host/system/debug_output.h"

namespace {

// Larger pictures than this are refused rather than decoded.
constexpr int kMaxStreamSide = 16384;
constexpr double kDefaultFrameSeconds = 1.0 / 30.0;

// Only called once the decoder has found the library.
const FfmpegLibrary& Ffmpeg()
{
    return *FfmpegLibrary::Get();
}

// An error of 0 stands for a failure without an FFmpeg code and is logged without a reason.
void Log(const std::string& path, const char* what, int error)
{
    char reason[AV_ERROR_MAX_STRING_SIZE] = "";
    if (error != 0) {
        Ffmpeg().av_strerror(error, reason, sizeof(reason));
    }
    char line[768];
    std::snprintf(line, sizeof(line), "movie: %s: %s%s%s", path.c_str(), what,
                  error != 0 ? ": " : "", reason);
    HostDebugOutput(line);
}

// FFmpeg's closing functions take the address of a pointer and set it to null. Here that is the
// parameter's own copy, which is enough because unique_ptr gives up its pointer itself.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { Ffmpeg().avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { Ffmpeg().avcodec_free_context(&context); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { Ffmpeg().av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { Ffmpeg().av_packet_free(&packet); }
};
struct ScaleCloser {
    void operator()(SwsContext* context) const { Ffmpeg().sws_freeContext(context); }
};

} // namespace

// Members are destroyed in reverse order, so the codec context goes before the format context it
// was set up from.
struct HostMovieDecoder::Impl {
    std::string path;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecCloser> codec;
    std::unique_ptr<AVFrame, FrameCloser> frame;
    std::unique_ptr<AVPacket, PacketCloser> packet;
    SwsContext* scale = nullptr; // replaced by sws_getCachedContext
    int stream = -1;
    AVRational timeBase{1, 1};
    int64_t startTime = 0;
    double frameSeconds = kDefaultFrameSeconds;
    int streamWidth = 0;
    int streamHeight = 0;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<uint8_t> pixels;
    int32_t frameNumber = 0;
    // Set after the first converted frame; until then a frame without a timestamp counts as number
    // 0.
    bool decoded = false;
    // The file has ended, and the decoder is handing out the frames it still holds.
    bool draining = false;

    ~Impl() { ScaleCloser()(scale); }

    bool Convert();
    void TakeFrameNumber();
};

HostMovieDecoder::HostMovieDecoder(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
}
// Defined here because destroying the unique_ptr needs the complete Impl.
HostMovieDecoder::~HostMovieDecoder() = default;

std::unique_ptr<HostMovieDecoder> HostMovieDecoder::Open(const std::string& path, int maxWidth,
                                                         int maxHeight)
{
    const FfmpegLibrary* ff = FfmpegLibrary::Get();
    if (ff == nullptr) {
        char line[768];
        std::snprintf(line, sizeof(line), "movie: %s: no FFmpeg to decode it", path.c_str());
        HostDebugOutput(line);
        return nullptr;
    }

    auto impl = std::make_unique<Impl>();
    impl->path = path;

    // Local files only: a movie never makes FFmpeg open a network address.
    AVDictionary* options = nullptr;
    ff->av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    int error = ff->avformat_open_input(&format, path.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the file opened.
    ff->av_dict_free(&options);
    if (error < 0) {
        Log(path, "cannot open", error);
        return nullptr;
    }
    // From here on the early returns close the file through impl.
    impl->format.reset(format);
    if ((error = ff->avformat_find_stream_info(format, nullptr)) < 0) {
        Log(path, "cannot read the streams", error);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    impl->stream = ff->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || decoder == nullptr) {
        Log(path, "no video stream that can be decoded", impl->stream < 0 ? impl->stream : 0);
        return nullptr;
    }
    // Lets the demuxer drop the packets of the other streams, such as sound.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != impl->stream) {
            format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    AVStream* stream = format->streams[impl->stream];
    impl->codec.reset(ff->avcodec_alloc_context3(decoder));
    if (!impl->codec ||
        (error = ff->avcodec_parameters_to_context(impl->codec.get(), stream->codecpar)) < 0 ||
        (error = ff->avcodec_open2(impl->codec.get(), decoder, nullptr)) < 0) {
        Log(path, "cannot start the decoder", error);
        return nullptr;
    }

    impl->streamWidth = stream->codecpar->width;
    impl->streamHeight = stream->codecpar->height;
    if (impl->streamWidth <= 0 || impl->streamHeight <= 0 || impl->streamWidth > kMaxStreamSide ||
        impl->streamHeight > kMaxStreamSide || maxWidth <= 0 || maxHeight <= 0) {
        Log(path, "unusable picture size", 0);
        return nullptr;
    }
    impl->width = impl->streamWidth;
    impl->height = impl->streamHeight;
    if (impl->width > maxWidth || impl->height > maxHeight) {
        // The smaller ratio keeps the proportions within both limits: 2048 x 1024 with limits of
        // 1024 x 768 takes min(0.5, 0.75) and becomes 1024 x 512. The clamp keeps at least one
        // pixel when a very flat or narrow picture would round down to 0.
        double scale = std::min(static_cast<double>(maxWidth) / impl->width,
                                static_cast<double>(maxHeight) / impl->height);
        impl->width = std::clamp(static_cast<int>(impl->width * scale), 1, maxWidth);
        impl->height = std::clamp(static_cast<int>(impl->height * scale), 1, maxHeight);
    }
    // Rows padded so that vector stores of the scaler stay inside the buffer.
    impl->pitch = (impl->width * 4 + 63) & ~63;
    // A width of 100 needs 400 bytes a row, which the rounding to 64 raises to a pitch of 448.
    impl->pixels.assign(static_cast<size_t>(impl->pitch) * impl->height, 0);

    impl->timeBase = stream->time_base;
    impl->startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    AVRational rate = ff->av_guess_frame_rate(format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) {
        // The rate is in frames per second, so it is inverted: 30000/1001 gives about 0.0334
        // seconds.
        impl->frameSeconds = av_q2d(av_inv_q(rate));
    }

    impl->frame.reset(ff->av_frame_alloc());
    impl->packet.reset(ff->av_packet_alloc());
    if (!impl->frame || !impl->packet) {
        Log(path, "out of memory", 0);
        return nullptr;
    }
    return std::unique_ptr<HostMovieDecoder>(new HostMovieDecoder(std::move(impl)));
}

// The output size is fixed by Open, so a frame whose own size differs from the stream's is still
// scaled to fit the buffer.
bool HostMovieDecoder::Impl::Convert()
{
    AVFrame* source = frame.get();
    if (source->width <= 0 || source->height <= 0 || source->format < 0) {
        return false;
    }
    // The old context is reused while the parameters match and freed otherwise, so the result must
    // replace the stored pointer even when it is null.
    scale = Ffmpeg().sws_getCachedContext(scale, source->width, source->height,
                                          static_cast<AVPixelFormat>(source->format), width, height,
                                          AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scale == nullptr) {
        return false;
    }
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {pitch, 0, 0, 0};
    // sws_scale returns the number of rows written; fewer than the full height counts as a
    // failure.
    return Ffmpeg().sws_scale(scale, source->data, source->linesize, 0, source->height, planes,
                              strides) == height;
}

// Numbers a frame by its time, so gaps in the stream skip numbers. With a time base of 1/90000, a
// start of 0 and 1001/30000 seconds per frame, timestamp 9009 is 0.1001 seconds, which is frame 3.
// Rounding absorbs coarse timestamps: 33 ms at 30 frames per second is 0.99 and becomes 1. Times
// before the start become 0, and a missing timestamp counts on from the previous frame.
void HostMovieDecoder::Impl::TakeFrameNumber()
{
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        frameNumber = decoded ? frameNumber + 1 : 0;
        return;
    }
    double seconds = static_cast<double>(pts - startTime) * av_q2d(timeBase);
    double number = std::round(seconds / frameSeconds);
    frameNumber = static_cast<int32_t>(std::clamp(number, 0.0, 2147483647.0));
}

// Asks the decoder for a frame before reading more, because one packet may yield several frames or
// none. EAGAIN means it needs another packet, and the loop goes round until there is a frame, the
// end or an error.
HostMovieDecoder::Step HostMovieDecoder::DecodeNext()
{
    Impl& d = *m_impl;
    const FfmpegLibrary& ff = Ffmpeg();
    for (;;) {
        int result = ff.avcodec_receive_frame(d.codec.get(), d.frame.get());
        if (result == 0) {
            bool converted = d.Convert();
            // Needs the frame's timestamp, so it comes before the unref, and the old value of
            // decoded, so it comes before that is set.
            d.TakeFrameNumber();
            ff.av_frame_unref(d.frame.get());
            if (!converted) {
                Log(d.path, "cannot convert a frame", 0);
                return Step::Error;
            }
            d.decoded = true;
            return Step::Frame;
        }
        if (result == AVERROR_EOF) {
            return Step::End;
        }
        // A draining decoder gets no more input, so a request for more is an error there.
        if (result != AVERROR(EAGAIN) || d.draining) {
            Log(d.path, "decoding failed", result);
            return Step::Error;
        }
        result = ff.av_read_frame(d.format.get(), d.packet.get());
        if (result == AVERROR_EOF) {
            d.draining = true;
            // A null packet starts the draining: frames held back for reordering come out on the
            // next rounds, and then AVERROR_EOF.
            ff.avcodec_send_packet(d.codec.get(), nullptr);
            continue;
        }
        if (result < 0) {
            Log(d.path, "reading failed", result);
            return Step::Error;
        }
        if (d.packet->stream_index == d.stream) {
            result = ff.avcodec_send_packet(d.codec.get(), d.packet.get());
        }
        // Releases the packet before the error check, so that a failed send does not keep its
        // data. For a packet of another stream, result is still the success of av_read_frame.
        ff.av_packet_unref(d.packet.get());
        if (result < 0) {
            Log(d.path, "decoding failed", result);
            return Step::Error;
        }
    }
}

int HostMovieDecoder::Width() const
{
    return m_impl->width;
}

int HostMovieDecoder::Height() const
{
    return m_impl->height;
}

// The size stored in the file, before any shrinking; Width gives the size of the buffer's picture.
int HostMovieDecoder::StreamWidth() const
{
    return m_impl->streamWidth;
}

int HostMovieDecoder::StreamHeight() const
{
    return m_impl->streamHeight;
}

double HostMovieDecoder::FrameSeconds() const
{
    return m_impl->frameSeconds;
}

int32_t HostMovieDecoder::FrameNumber() const
{
    return m_impl->frameNumber;
}

// The buffer is not resized after Open, so the pointer holds for the decoder's lifetime, but
// DecodeNext overwrites the pixels.
const uint8_t* HostMovieDecoder::Pixels() const
{
    return m_impl->pixels.data();
}

int HostMovieDecoder::Pitch() const
{
    return m_impl->pitch;
}
