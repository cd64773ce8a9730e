#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "host/device/gl/gl_device.h"
#include "host/device/gl/gl_programs.h"

namespace {

// At most this many helper threads compile in the background.
constexpr unsigned kCompileHelpers = 3;

} // namespace

void GlDevice::PreparePrograms(const char* const* vertexSources, int vertexCount,
                               const char* const* pixelSources, int pixelCount)
{
    if (m_context == nullptr) {
        return;
    }
    FlushDraws();
    // A background compile still running finishes first: the texts it has
    // stay prepared.
    EndBatch(false);
    std::vector<PreparedPointer> jobs;
    auto add = [&](GLenum stage, std::string text) {
        auto [it, added] = m_prepared.try_emplace({stage, text});
        if (added) {
            it->second = std::make_shared<PreparedShader>();
            it->second->shader = glCreateShader(stage);
            it->second->text = std::move(text);
            jobs.push_back(it->second);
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
    CompileAhead(jobs);
}

// The render thread compiles the first text. When that was fast (a driver
// that keeps compiled shaders), it compiles the rest too. Otherwise the rest
// is compiled in the background, from the next present on, so that the frame
// being made waits for none of it: a creation takes a shader whose compile
// has not run yet, and its first use waits for it, or compiles it on the
// render thread when no helper has begun it.
void GlDevice::CompileAhead(const std::vector<PreparedPointer>& jobs)
{
    if (jobs.empty()) {
        return;
    }
    const uint64_t started = SDL_GetPerformanceCounter();
    Settle(*jobs[0]);
    const uint64_t took = (SDL_GetPerformanceCounter() - started) * 1000000 /
                          std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1);
    if (took < m_slowCompileMicroseconds) {
        for (const PreparedPointer& job : jobs) {
            Settle(*job);
        }
        return;
    }
    for (const PreparedPointer& job : jobs) {
        job->background = true;
    }
    m_batch = std::make_unique<CompileBatch>();
    m_batch->jobs = jobs;
}

// Makes the helper contexts here and starts their threads. A helper that
// cannot be made leaves its share to the others, or to the first uses.
void GlDevice::BeginBatch()
{
    if (m_batch == nullptr || m_batch->begun) {
        return;
    }
    CompileBatch* batch = m_batch.get();
    batch->begun = true;
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 2u);
    const size_t wanted = std::min<size_t>({cores - 1, kCompileHelpers, batch->jobs.size()});
    auto* window = static_cast<SDL_Window*>(m_window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    for (size_t i = 0; i < wanted; ++i) {
        SDL_Window* hidden = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = hidden != nullptr ? SDL_GL_CreateContext(hidden) : nullptr;
        if (context == nullptr) {
            if (hidden != nullptr) {
                SDL_DestroyWindow(hidden);
            }
            break;
        }
        batch->helpers.push_back({hidden, context});
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(m_context));

    batch->running = batch->helpers.size();
    for (const CompileBatch::Helper& helper : batch->helpers) {
        batch->threads.emplace_back([batch, helper] {
            auto* hidden = static_cast<SDL_Window*>(helper.window);
            if (SDL_GL_MakeCurrent(hidden, static_cast<SDL_GLContext>(helper.context)) == 0) {
                while (!batch->stop) {
                    const size_t i = batch->next++;
                    if (i >= batch->jobs.size()) {
                        break;
                    }
                    PreparedShader& job = *batch->jobs[i];
                    uint8_t waiting = PreparedShader::Waiting;
                    if (!job.state.compare_exchange_strong(waiting, PreparedShader::Compiling)) {
                        continue;
                    }
                    GlStartCompile(job.shader, job.text);
                    // Finished here before another context reads the result.
                    glFinish();
                    {
                        std::lock_guard<std::mutex> lock(batch->mutex);
                        job.state = PreparedShader::Compiled;
                    }
                    batch->compiled.notify_all();
                }
                SDL_GL_MakeCurrent(hidden, nullptr);
            }
            SDL_TLSCleanup();
            --batch->running;
        });
    }
}

void GlDevice::Settle(PreparedShader& job)
{
    uint8_t waiting = PreparedShader::Waiting;
    if (job.state.compare_exchange_strong(waiting, PreparedShader::Compiling)) {
        GlStartCompile(job.shader, job.text);
        job.state = PreparedShader::Compiled;
        return;
    }
    if (job.state == PreparedShader::Compiled) {
        return;
    }
    // Only a helper of the running batch compiles a shader besides this
    // thread, and the batch ends only once its helpers are done.
    std::unique_lock<std::mutex> lock(m_batch->mutex);
    m_batch->compiled.wait(lock, [&job] { return job.state == PreparedShader::Compiled; });
}

void GlDevice::EndBatch(bool stop)
{
    if (m_batch == nullptr) {
        return;
    }
    m_batch->stop = stop;
    for (std::thread& thread : m_batch->threads) {
        thread.join();
    }
    for (const CompileBatch::Helper& helper : m_batch->helpers) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(helper.context));
        SDL_DestroyWindow(static_cast<SDL_Window*>(helper.window));
    }
    m_batch.reset();
}

void GlDevice::CollectBatch()
{
    if (m_batch != nullptr && m_batch->begun && m_batch->running == 0) {
        EndBatch(false);
    }
}

GLuint GlDevice::TakePrepared(GLenum stage, const std::string& text, const char* what)
{
    auto it = m_prepared.find({stage, text});
    if (it == m_prepared.end()) {
        return GlCompileShader(stage, text, what);
    }
    PreparedPointer job = std::move(it->second);
    m_prepared.erase(it);
    if (!job->background) {
        return GlCheckCompiled(job->shader, what);
    }
    GLuint shader = job->shader;
    m_unchecked.emplace(shader, std::move(job));
    return shader;
}

GLuint GlDevice::CheckedShader(uint32_t id, Kind kind)
{
    Object* program = Find(id, kind);
    if (program == nullptr) {
        return 0;
    }
    if (auto it = m_unchecked.find(program->native); it != m_unchecked.end()) {
        PreparedPointer job = std::move(it->second);
        m_unchecked.erase(it);
        Settle(*job);
        program->native = GlCheckCompiled(
            job->shader, kind == Kind::VertexProgram ? "vertex program" : "pixel program");
        if (program->native == 0) {
            m_shaderTexts.erase(job->shader);
        }
    }
    return program->native;
}

void GlDevice::ForgetUnchecked(GLuint shader)
{
    auto it = m_unchecked.find(shader);
    if (it == m_unchecked.end()) {
        return;
    }
    // A shader no helper has begun is not compiled at all; one a helper is
    // compiling is waited for before it is deleted.
    PreparedShader& job = *it->second;
    uint8_t waiting = PreparedShader::Waiting;
    if (!job.state.compare_exchange_strong(waiting, PreparedShader::Compiled)) {
        Settle(job);
    }
    m_unchecked.erase(it);
}

void GlDevice::DropPrepared()
{
    EndBatch(true);
    for (auto& entry : m_prepared) {
        glDeleteShader(entry.second->shader);
    }
    m_prepared.clear();
    // Taken shaders go with their programs.
    m_unchecked.clear();
}
