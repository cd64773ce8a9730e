/*
 * Loads the FFmpeg libraries at run time and fills a table of function pointers from them. Get
 * runs Load once; Load opens the four libraries and looks up each function through a Loader, which
 * remembers whether anything failed. The table is handed out only when it is complete, so its
 * users need no null checks on single functions.
 */
#include "host/movie/ffmpeg_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

#include "host/system/debug_output.h"

namespace {

// AV_STRINGIFY expands the version macro before quoting it: "avutil" with a major version of 58
// gives "libavutil.so.58".
#define VARNEL_SONAME(name, major) "lib" name ".so." AV_STRINGIFY(major)

// Each library by the major version the headers were built against, so the
// functions keep the signatures the decoder was compiled for.
constexpr const char* kUtil = VARNEL_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kCodec = VARNEL_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kFormat = VARNEL_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kScale = VARNEL_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR);

#undef VARNEL_SONAME

void Log(const char* what, const char* name, const char* reason)
{
    char line[512];
    std::snprintf(line, sizeof(line), "movie: FFmpeg %s %s cannot be loaded (%s); no movie plays",
                  what, name, reason != nullptr ? reason : "unknown reason");
    HostDebugOutput(line);
}

class Loader {
public:
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a movie. The handle
    // is null after a failure, which Take relies on.
    bool Open(const char* soname, void** handle)
    {
        *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (*handle == nullptr) {
            Log("library", soname, dlerror());
            m_ok = false;
        }
        return *handle != nullptr;
    }

    // A null handle is skipped quietly, since Open has already logged the library and cleared
    // m_ok. It must not reach dlsym, which on Linux takes null as RTLD_DEFAULT and searches the
    // whole program.
    template <class Function> void Take(void* handle, const char* name, Function* out)
    {
        *out = nullptr;
        if (handle == nullptr) {
            return;
        }
        void* symbol = dlsym(handle, name);
        if (symbol == nullptr) {
            Log("function", name, dlerror());
            m_ok = false;
            return;
        }
        *out = reinterpret_cast<Function>(symbol);
    }

    bool Ok() const { return m_ok; }

private:
    bool m_ok = true;
};

// Carries on after a failure, so one run logs each missing library and each function missing from
// a library that did load.
bool Load(FfmpegLibrary& f)
{
    Loader loader;
    void* util = nullptr;
    void* codec = nullptr;
    void* format = nullptr;
    void* scale = nullptr;
    loader.Open(kUtil, &util);
    loader.Open(kCodec, &codec);
    loader.Open(kFormat, &format);
    loader.Open(kScale, &scale);

    loader.Take(util, "av_dict_free", &f.av_dict_free);
    loader.Take(util, "av_dict_set", &f.av_dict_set);
    loader.Take(util, "av_frame_alloc", &f.av_frame_alloc);
    loader.Take(util, "av_frame_free", &f.av_frame_free);
    loader.Take(util, "av_frame_unref", &f.av_frame_unref);
    loader.Take(util, "av_log_set_level", &f.av_log_set_level);
    loader.Take(util, "av_strerror", &f.av_strerror);

    loader.Take(codec, "avcodec_alloc_context3", &f.avcodec_alloc_context3);
    loader.Take(codec, "avcodec_free_context", &f.avcodec_free_context);
    loader.Take(codec, "avcodec_open2", &f.avcodec_open2);
    loader.Take(codec, "avcodec_parameters_to_context", &f.avcodec_parameters_to_context);
    loader.Take(codec, "avcodec_receive_frame", &f.avcodec_receive_frame);
    loader.Take(codec, "avcodec_send_packet", &f.avcodec_send_packet);
    loader.Take(codec, "av_packet_alloc", &f.av_packet_alloc);
    loader.Take(codec, "av_packet_free", &f.av_packet_free);
    loader.Take(codec, "av_packet_unref", &f.av_packet_unref);

    loader.Take(format, "av_find_best_stream", &f.av_find_best_stream);
    loader.Take(format, "av_guess_frame_rate", &f.av_guess_frame_rate);
    loader.Take(format, "av_read_frame", &f.av_read_frame);
    loader.Take(format, "avformat_close_input", &f.avformat_close_input);
    loader.Take(format, "avformat_find_stream_info", &f.avformat_find_stream_info);
    loader.Take(format, "avformat_open_input", &f.avformat_open_input);

    loader.Take(scale, "sws_freeContext", &f.sws_freeContext);
    loader.Take(scale, "sws_getCachedContext", &f.sws_getCachedContext);
    loader.Take(scale, "sws_scale", &f.sws_scale);
    // The pointer may be null unless everything was found.
    if (loader.Ok()) {
        f.av_log_set_level(AV_LOG_ERROR);
    }
    return loader.Ok();
}

} // namespace

const FfmpegLibrary* FfmpegLibrary::Get()
{
    static FfmpegLibrary s_library{};
    static bool s_loaded = false;
    static std::once_flag s_once;
    // Other threads wait here until the first has finished, and then see its result. A failure is
    // final: later calls return null without trying again.
    std::call_once(s_once, [] { s_loaded = Load(s_library); });
    return s_loaded ? &s_library : nullptr;
}
