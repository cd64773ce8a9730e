/*
 * Counts OpenGL calls by swapping libepoxy's function pointers for wrappers while a GlCallCounter
 * is alive. One macro list of entry points is expanded four times: into the table of names and
 * counts, the wrappers, the installing code and the restoring code. The table and both totals are
 * globals shared by all counters, so use one at a time: a second would reset the first's counts,
 * and whichever is destroyed first takes the wrappers off for both.
 */
#include "support/gl_call_counter.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

namespace {

// Decides which sum a call joins: State for StateCalls, Draw for Draws. Upload calls join neither;
// they show up in Calls and in the byte and texel totals.
enum class Role { State, Upload, Draw };

// One row per watched entry point; `name` is the plain GL name that Calls looks for.
struct Watched {
    const char* name;
    Role role;
    int calls;
};

// Fed by the buffer calls only. Texture uploads are counted in texels instead, as their size in
// bytes depends on the format and type.
int64_t g_uploadBytes = 0;
int64_t g_textureTexels = 0;

// One wrapper per entry point: counts the call, then calls the function the
// context gave. `original` comes from SDL, as libepoxy's own pointer may
// still be its resolver, which would call the wrapper again.
#define VARNEL_GL_WATCH(index, fn, role, params, args, extra)                           \
    decltype(epoxy_##fn) g_original_##fn = nullptr;                                     \
    void APIENTRY Counted_##fn params                                                    \
    {                                                                                    \
        ++g_watched[index].calls;                                                        \
        extra;                                                                           \
        g_original_##fn args;                                                            \
    }

// Mapping needs its own wrapper because it returns a pointer, while the general one returns
// nothing. The whole mapped length counts as uploaded, however much of it the caller then writes.
#define VARNEL_GL_WATCH_MAP(index, fn)                                                   \
    decltype(epoxy_##fn) g_original_##fn = nullptr;                                     \
    void* APIENTRY Counted_##fn(GLenum target, GLintptr offset, GLsizeiptr length,       \
                                GLbitfield access)                                       \
    {                                                                                    \
        ++g_watched[index].calls;                                                        \
        g_uploadBytes += length;                                                         \
        return g_original_##fn(target, offset, length, access);                          \
    }

// Each entry gives its table index, name, role, parameters, arguments and an optional extra
// statement, which may use the parameter names. The index must equal the entry's position, as the
// wrapper counts into that row. An entry added at the end therefore takes 44 and moves kMapIndex
// up by one. glBufferData with null data only reserves storage, so it adds a call but no bytes;
// glTexSubImage2D adds width times height, 2048 texels for 64 x 32.
#define VARNEL_GL_ENTRIES(X)                                                             \
    X(0, glEnable, Role::State, (GLenum a), (a), )                                       \
    X(1, glDisable, Role::State, (GLenum a), (a), )                                      \
    X(2, glBlendEquation, Role::State, (GLenum a), (a), )                                \
    X(3, glBlendFunc, Role::State, (GLenum a, GLenum b), (a, b), )                       \
    X(4, glDepthFunc, Role::State, (GLenum a), (a), )                                    \
    X(5, glDepthMask, Role::State, (GLboolean a), (a), )                                 \
    X(6, glCullFace, Role::State, (GLenum a), (a), )                                     \
    X(7, glFrontFace, Role::State, (GLenum a), (a), )                                    \
    X(8, glColorMask, Role::State, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), \
      (a, b, c, d), )                                                                    \
    X(9, glClearColor, Role::State, (GLfloat a, GLfloat b, GLfloat c, GLfloat d),        \
      (a, b, c, d), )                                                                    \
    X(10, glClearDepth, Role::State, (GLdouble a), (a), )                                \
    X(11, glBindFramebuffer, Role::State, (GLenum a, GLuint b), (a, b), )                \
    X(12, glViewport, Role::State, (GLint a, GLint b, GLsizei c, GLsizei d),             \
      (a, b, c, d), )                                                                    \
    X(13, glDepthRange, Role::State, (GLdouble a, GLdouble b), (a, b), )                 \
    X(14, glScissor, Role::State, (GLint a, GLint b, GLsizei c, GLsizei d),              \
      (a, b, c, d), )                                                                    \
    X(15, glActiveTexture, Role::State, (GLenum a), (a), )                               \
    X(16, glBindTexture, Role::State, (GLenum a, GLuint b), (a, b), )                    \
    X(17, glBindSampler, Role::State, (GLuint a, GLuint b), (a, b), )                    \
    X(18, glSamplerParameteri, Role::State, (GLuint a, GLenum b, GLint c), (a, b, c), )  \
    X(19, glUseProgram, Role::State, (GLuint a), (a), )                                  \
    X(20, glBindVertexArray, Role::State, (GLuint a), (a), )                             \
    X(21, glBindBuffer, Role::State, (GLenum a, GLuint b), (a, b), )                     \
    X(22, glVertexAttribPointer, Role::State,                                            \
      (GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e, const void* f),              \
      (a, b, c, d, e, f), )                                                              \
    X(23, glEnableVertexAttribArray, Role::State, (GLuint a), (a), )                     \
    X(24, glDisableVertexAttribArray, Role::State, (GLuint a), (a), )                    \
    X(25, glVertexAttrib4f, Role::State, (GLuint a, GLfloat b, GLfloat c, GLfloat d,     \
                                          GLfloat e),                                    \
      (a, b, c, d, e), )                                                                 \
    X(26, glUniform1i, Role::State, (GLint a, GLint b), (a, b), )                        \
    X(27, glUniform4i, Role::State, (GLint a, GLint b, GLint c, GLint d, GLint e),       \
      (a, b, c, d, e), )                                                                 \
    X(28, glUniform1f, Role::State, (GLint a, GLfloat b), (a, b), )                      \
    X(29, glUniform2f, Role::State, (GLint a, GLfloat b, GLfloat c), (a, b, c), )        \
    X(30, glUniform3f, Role::State, (GLint a, GLfloat b, GLfloat c, GLfloat d),          \
      (a, b, c, d), )                                                                    \
    X(31, glUniform4f, Role::State, (GLint a, GLfloat b, GLfloat c, GLfloat d,           \
                                     GLfloat e),                                         \
      (a, b, c, d, e), )                                                                 \
    X(32, glUniform1iv, Role::State, (GLint a, GLsizei b, const GLint* c), (a, b, c), )  \
    X(33, glUniform4iv, Role::State, (GLint a, GLsizei b, const GLint* c), (a, b, c), )  \
    X(34, glUniform1fv, Role::State, (GLint a, GLsizei b, const GLfloat* c), (a, b, c), ) \
    X(35, glUniform2fv, Role::State, (GLint a, GLsizei b, const GLfloat* c), (a, b, c), ) \
    X(36, glUniform3fv, Role::State, (GLint a, GLsizei b, const GLfloat* c), (a, b, c), ) \
    X(37, glUniform4fv, Role::State, (GLint a, GLsizei b, const GLfloat* c), (a, b, c), ) \
    X(38, glBufferData, Role::Upload, (GLenum a, GLsizeiptr b, const void* c, GLenum d), \
      (a, b, c, d), g_uploadBytes += c != nullptr ? b : 0)                               \
    X(39, glBufferSubData, Role::Upload, (GLenum a, GLintptr b, GLsizeiptr c,            \
                                          const void* d),                                \
      (a, b, c, d), g_uploadBytes += c)                                                  \
    X(40, glDrawArrays, Role::Draw, (GLenum a, GLint b, GLsizei c), (a, b, c), )         \
    X(41, glDrawElements, Role::Draw, (GLenum a, GLsizei b, GLenum c, const void* d),    \
      (a, b, c, d), )                                                                    \
    X(42, glDrawElementsBaseVertex, Role::Draw,                                          \
      (GLenum a, GLsizei b, GLenum c, const void* d, GLint e), (a, b, c, d, e), )      \
    X(43, glTexSubImage2D, Role::Upload,                                                 \
      (GLenum a, GLint b, GLint c, GLint d, GLsizei e, GLsizei f, GLenum g, GLenum h,    \
       const void* i),                                                                   \
      (a, b, c, d, e, f, g, h, i), g_textureTexels += static_cast<int64_t>(e) * f)

// The row after the list's entries 0 to 43, where the table places glMapBufferRange.
constexpr int kMapIndex = 44;

// libepoxy defines the GL names as macros for its pointers. `fn` is used only with # or ##, which
// take an argument unexpanded, so the text stays "glEnable". Passing it through another macro
// first would change it.
#define VARNEL_GL_NAME(index, fn, role, params, args, extra) {#fn, role, 0},
// Must come before the wrappers, which refer to it. The list's entries end in commas, so the
// mapping row can follow directly.
Watched g_watched[] = {VARNEL_GL_ENTRIES(VARNEL_GL_NAME){"glMapBufferRange", Role::Upload, 0}};

// This expansion defines a saved pointer and a counting function for each entry in the list.
VARNEL_GL_ENTRIES(VARNEL_GL_WATCH)
VARNEL_GL_WATCH_MAP(kMapIndex, glMapBufferRange)

template <class Fn>
void Install(Fn& entry, Fn& original, Fn counted, const char* name)
{
    // SDL must have its GL library loaded by now, so create the counter after the window's
    // context. The saved pointer is set before the entry is swapped, as the wrapper calls through
    // it.
    original = reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
    // A function SDL cannot find keeps its libepoxy pointer and its count stays 0.
    if (original != nullptr) {
        entry = counted;
    }
}

template <class Fn>
void Restore(Fn& entry, Fn original)
{
    // The same test as in Install, so only entries that were swapped are written back. They get
    // SDL's pointer, not the value libepoxy held before.
    if (original != nullptr) {
        entry = original;
    }
}

}  // namespace

GlCallCounter::GlCallCounter()
{
#define VARNEL_GL_INSTALL(index, fn, role, params, args, extra) \
    Install(epoxy_##fn, g_original_##fn, &Counted_##fn, #fn);
    VARNEL_GL_ENTRIES(VARNEL_GL_INSTALL)
    Install(epoxy_glMapBufferRange, g_original_glMapBufferRange, &Counted_glMapBufferRange,
            "glMapBufferRange");
    // Counts left by an earlier counter are cleared, so each one starts from zero.
    Reset();
}

GlCallCounter::~GlCallCounter()
{
#define VARNEL_GL_RESTORE(index, fn, role, params, args, extra) \
    Restore(epoxy_##fn, g_original_##fn);
    VARNEL_GL_ENTRIES(VARNEL_GL_RESTORE)
    Restore(epoxy_glMapBufferRange, g_original_glMapBufferRange);
}

void GlCallCounter::Reset()
{
    // Only the numbers are cleared; the wrappers stay installed, so a test can reset between two
    // frames and measure the second alone.
    for (Watched& watched : g_watched) {
        watched.calls = 0;
    }
    g_uploadBytes = 0;
    g_textureTexels = 0;
}

int GlCallCounter::Calls(const char* name) const
{
    for (const Watched& watched : g_watched) {
        if (std::strcmp(watched.name, name) == 0) {
            return watched.calls;
        }
    }
    // A name outside the table also gives 0, so a misspelt name looks like a function that was not
    // called.
    return 0;
}

namespace {

int CallsOf(Role role)
{
    int calls = 0;
    for (const Watched& watched : g_watched) {
        // Summed afresh on each query, so there is no running total to keep in step with the rows.
        calls += watched.role == role ? watched.calls : 0;
    }
    return calls;
}

}  // namespace

int GlCallCounter::StateCalls() const
{
    // Uniform writes and vertex attribute setup count as state too, and so does a call that sets a
    // value already in force.
    return CallsOf(Role::State);
}

int64_t GlCallCounter::UploadBytes() const
{
    // Covers glBufferData, glBufferSubData and mapped ranges since the last reset.
    return g_uploadBytes;
}

int64_t GlCallCounter::TextureTexels() const
{
    return g_textureTexels;
}

int GlCallCounter::Draws() const
{
    // Counts draw calls, not vertices: one call with 3 indices and one with 3000 each add 1.
    return CallsOf(Role::Draw);
}
