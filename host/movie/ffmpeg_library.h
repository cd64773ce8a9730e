#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

// The FFmpeg functions the movie decoder calls, taken from the libraries
// when the first movie opens rather than linked into the program: FFmpeg's
// libraries bring over a hundred more shared objects, which would all be
// mapped and relocated at every start although only movies need them.
struct FfmpegLibrary {
    decltype(&::av_dict_free) av_dict_free;
    decltype(&::av_dict_set) av_dict_set;
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_frame_unref) av_frame_unref;
    decltype(&::av_log_set_level) av_log_set_level;
    decltype(&::av_strerror) av_strerror;

    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame;
    decltype(&::avcodec_send_packet) avcodec_send_packet;
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_packet_unref) av_packet_unref;

    decltype(&::av_find_best_stream) av_find_best_stream;
    decltype(&::av_guess_frame_rate) av_guess_frame_rate;
    decltype(&::av_read_frame) av_read_frame;
    decltype(&::avformat_close_input) avformat_close_input;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info;
    decltype(&::avformat_open_input) avformat_open_input;

    decltype(&::sws_freeContext) sws_freeContext;
    decltype(&::sws_getCachedContext) sws_getCachedContext;
    decltype(&::sws_scale) sws_scale;

    // The functions, loaded on the first call (once for all threads); null,
    // with the missing library or function logged, when they cannot be had.
    // The libraries stay loaded until the program ends.
    static const FfmpegLibrary* Get();
};
