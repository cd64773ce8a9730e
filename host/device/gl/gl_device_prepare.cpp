#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "host/device/gl/gl_device.h"
#include "host/device/gl/gl_programs.h"

namespace {

// At most this many threads compile side by side (the render thread among
// them).
constexpr unsigned kCompileThreads = 4;
// Helpers are made only when the first text took longer than this: a
// driver that keeps compiled shaders answers faster than helpers are made.
constexpr uint64_t kSlowCompileMicroseconds = 1000;

// A context sharing the device's objects, current on a hidden window of its
// own, for a thread that compiles.
struct CompileHelper {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

} // namespace

void GlDevice::PreparePrograms(const char* const* vertexSources, int vertexCount,
                               const char* const* pixelSources, int pixelCount)
{
    if (m_context == nullptr) {
        return;
    }
    FlushDraws();
    std::vector<PreparedShader*> jobs;
    auto add = [&](GLenum stage, std::string text) {
        auto [it, added] = m_prepared.try_emplace({stage, std::move(text)});
        if (added) {
            it->second.shader = glCreateShader(stage);
            it->second.text = &it->first.second;
            jobs.push_back(&it->second);
        }
    };
    for (int i = 0; vertexSources != nullptr && i < vertexCount; ++i) {
        if (vertexSources[i] != nullptr) {
            add(GL_VERTEX_SHADER, GlWrapVertexProgram(vertexSources[i]));
        }
    }
    for (int i = 0; pixelSources != nullptr && i < pixelCount; ++i) {
        if (pixelSources[i] != nullptr) {
            add(GL_FRAGMENT_SHADER, GlWrapPixelProgram(pixelSources[i]));
        }
    }
    CompileSideBySide(jobs);
}

// The render thread compiles the first text; when that was slow, helper
// contexts are made here and current on their own threads, and the rest is
// shared out between them and the render thread on the device's context. A
// helper that cannot be made leaves its share to the others.
void GlDevice::CompileSideBySide(const std::vector<PreparedShader*>& jobs)
{
    if (jobs.empty()) {
        return;
    }
    const uint64_t started = SDL_GetPerformanceCounter();
    GlStartCompile(jobs[0]->shader, *jobs[0]->text);
    const uint64_t took = (SDL_GetPerformanceCounter() - started) * 1000000 /
                          std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1);
    const unsigned threads =
        std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, kCompileThreads);
    const size_t wanted =
        took > kSlowCompileMicroseconds ? std::min<size_t>(threads - 1, jobs.size() / 4) : 0;
    auto* window = static_cast<SDL_Window*>(m_window);
    std::vector<CompileHelper> helpers;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    for (size_t i = 0; i < wanted; ++i) {
        CompileHelper helper;
        helper.window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        helper.context = helper.window != nullptr ? SDL_GL_CreateContext(helper.window) : nullptr;
        if (helper.context == nullptr) {
            if (helper.window != nullptr) {
                SDL_DestroyWindow(helper.window);
            }
            break;
        }
        helpers.push_back(helper);
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(m_context));

    std::atomic<size_t> next{1};
    auto compile = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            GlStartCompile(jobs[i]->shader, *jobs[i]->text);
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(helpers.size());
    for (const CompileHelper& helper : helpers) {
        workers.emplace_back([&compile, helper] {
            if (SDL_GL_MakeCurrent(helper.window, helper.context) == 0) {
                compile();
                // Finished here before another context reads the results.
                glFinish();
                SDL_GL_MakeCurrent(helper.window, nullptr);
            }
            SDL_TLSCleanup();
        });
    }
    compile();
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (const CompileHelper& helper : helpers) {
        SDL_GL_DeleteContext(helper.context);
        SDL_DestroyWindow(helper.window);
    }
}

GLuint GlDevice::TakePrepared(GLenum stage, const std::string& text, const char* what)
{
    auto it = m_prepared.find({stage, text});
    if (it == m_prepared.end()) {
        return GlCompileShader(stage, text, what);
    }
    GLuint shader = GlCheckCompiled(it->second.shader, what);
    m_prepared.erase(it);
    return shader;
}

void GlDevice::DropPrepared()
{
    for (auto& entry : m_prepared) {
        glDeleteShader(entry.second.shader);
    }
    m_prepared.clear();
}
