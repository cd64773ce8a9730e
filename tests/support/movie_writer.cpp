/*
 * Encodes a short synthetic movie through FFmpeg, from computed pixels to a finished container
 * file. Each frame is painted as BGR0, converted to the encoder's pixel format, sent to the
 * encoder, and the resulting packets are drained into the muxer before the next frame. One local
 * object holds the FFmpeg handles, so an early return at any step releases what was made so far.
 * The steps depend on each other: the encoder opens before the header is written, and the trailer
 * comes after the flush.
 */
#include "support/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <memory>

namespace {

// Owns the FFmpeg objects of one run. Pointers start null because the destructor may run after any
// failed step. The stream is not freed separately, since it belongs to the format context.
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* rgb = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;

    ~Writer()
    {
        sws_freeContext(scale);
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_frame_free(&rgb);
        avcodec_free_context(&codec);
        // The output file has to be closed while the context still holds its pb pointer; freeing
        // the context does not close it.
        if (format != nullptr) {
            if (format->pb != nullptr) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
        }
    }

    // Writes out the packets the encoder has ready. EAGAIN means it wants another frame and EOF
    // that the flush is complete, so both end the loop as success; any other negative result is a
    // failure. Emptying the encoder after each send leaves it ready to accept the next frame.
    bool Drain()
    {
        for (;;) {
            int result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return true;
            }
            if (result < 0) {
                return false;
            }
            // The muxer may have replaced the stream's time base while writing the header. At 30
            // fps, pts 3 becomes 100 if the stream counts milliseconds.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) {
                return false;
            }
        }
    }
};

bool Fail(const char* what)
{
    std::fprintf(stderr, "movie writer: %s\n", what);
    return false;
}

} // namespace

TestRgb TestMovieColour(int frame, int x, int y)
{
    // Each channel wraps at 256: red repeats after 32 frames and green after 64 columns, while
    // blue passes 255 from row 52 on. The default 64 x 48 movie of 30 frames stays below that,
    // with peaks of 232, 252 and 235.
    return {static_cast<uint8_t>(frame * 8), static_cast<uint8_t>(x * 4),
            static_cast<uint8_t>(y * 5)};
}

bool WriteTestMovie(const std::string& path, const TestMovie& movie)
{
    bool lossless = movie.codec == TestMovie::Codec::Ffv1;
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, lossless ? "matroska" : "avi",
                                       path.c_str()) < 0) {
        return Fail("no container");
    }
    const AVCodec* encoder = avcodec_find_encoder(lossless ? AV_CODEC_ID_FFV1 : AV_CODEC_ID_MPEG4);
    if (encoder == nullptr) {
        return Fail("no encoder");
    }
    w.stream = avformat_new_stream(w.format, nullptr);
    w.codec = avcodec_alloc_context3(encoder);
    if (w.stream == nullptr || w.codec == nullptr) {
        return Fail("out of memory");
    }
    w.codec->width = movie.width;
    w.codec->height = movie.height;
    w.codec->time_base = AVRational{1, movie.fps};
    w.codec->framerate = AVRational{movie.fps, 1};
    w.codec->pix_fmt = lossless ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
    // A fixed quantiser of 2 replaces a bit-rate target, keeping the loss small. Without B-frames,
    // packets leave in display order.
    if (!lossless) {
        w.codec->gop_size = 12;
        w.codec->max_b_frames = 0;
        w.codec->flags |= AV_CODEC_FLAG_QSCALE;
        w.codec->global_quality = FF_QP2LAMBDA * 2;
    }
    // Such containers keep the codec's setup data in their header, so the encoder must be told
    // before it is opened.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) {
        w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(w.codec, encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(w.stream->codecpar, w.codec) < 0) {
        return Fail("cannot start the encoder");
    }
    w.stream->time_base = w.codec->time_base;
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(w.format, nullptr) < 0) {
        return Fail("cannot write the header");
    }

    w.rgb = av_frame_alloc();
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (w.rgb == nullptr || w.frame == nullptr || w.packet == nullptr) {
        return Fail("out of memory");
    }
    w.rgb->format = AV_PIX_FMT_BGR0;
    w.rgb->width = movie.width;
    w.rgb->height = movie.height;
    w.frame->format = w.codec->pix_fmt;
    w.frame->width = movie.width;
    w.frame->height = movie.height;
    if (av_frame_get_buffer(w.rgb, 0) < 0 || av_frame_get_buffer(w.frame, 0) < 0) {
        return Fail("out of memory");
    }
    w.scale = sws_getContext(movie.width, movie.height, AV_PIX_FMT_BGR0, movie.width, movie.height,
                             w.codec->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (w.scale == nullptr) {
        return Fail("no scaler");
    }

    for (int n = 0; n < movie.frames; ++n) {
        // The encoder may still hold a reference to the last frame's buffer; painting over it
        // without this could change a picture already sent.
        if (av_frame_make_writable(w.rgb) < 0 || av_frame_make_writable(w.frame) < 0) {
            return Fail("out of memory");
        }
        for (int y = 0; y < movie.height; ++y) {
            // linesize can exceed width * 4 because rows are padded for alignment, so rows are
            // stepped by it.
            uint8_t* row = w.rgb->data[0] + static_cast<ptrdiff_t>(y) * w.rgb->linesize[0];
            for (int x = 0; x < movie.width; ++x) {
                TestRgb c = movie.pixels ? movie.pixels(n, x, y) : TestMovieColour(n, x, y);
                row[x * 4 + 0] = c.b;
                row[x * 4 + 1] = c.g;
                row[x * 4 + 2] = c.r;
                row[x * 4 + 3] = 0;
            }
        }
        sws_scale(w.scale, w.rgb->data, w.rgb->linesize, 0, movie.height, w.frame->data,
                  w.frame->linesize);
        // The time base is one frame long, so the frame number is the timestamp.
        w.frame->pts = n;
        if (avcodec_send_frame(w.codec, w.frame) < 0 || !w.Drain()) {
            return Fail("cannot encode");
        }
    }
    // A null frame starts the flush. The encoder then gives up what it held back, which must reach
    // the file before the trailer.
    if (avcodec_send_frame(w.codec, nullptr) < 0 || !w.Drain() || av_write_trailer(w.format) < 0) {
        return Fail("cannot finish the file");
    }
    return true;
}
