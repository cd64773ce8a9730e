/*
 * Runs a vertex program over the caller's vertices on the GPU and hands back what it wrote, using
 * transform feedback with no pixels drawn. The program's shader is linked again on its own with
 * the captured outputs named, fed through the device's usual stream buffer and input setup, and
 * read back as floats. Temporary GL objects are freed before the result is judged, and `outputs`
 * is written only on success.
 */
#include <vector>

#include "host/device/gl/gl_device.h"

namespace {

// The wrapped vertex stage's outputs, in the order they are captured.
const char* const kCaptured[] = {"gl_Position", "hD0", "hD1", "hT0", "hT1", "hFog"};
// Five outputs of 4 floats and the single fog value, 21 floats or 84 bytes per vertex.
constexpr int kCapturedFloats = 4 * 5 + 1;

}  // namespace

bool GlDevice::CaptureVertexOutputs(HostProgram program, HostLayout layout, const void* vertices,
                                    int count, int stride, HostVertexOutput* outputs)
{
    if (!Usable() || Find(layout.id, Kind::Layout) == nullptr || vertices == nullptr ||
        outputs == nullptr || count <= 0 || stride <= 0) {
        return false;
    }
    // Draws still waiting go out before this changes the program and inputs.
    FlushDraws();
    const GLuint shader = CheckedShader(program.id, Kind::VertexProgram);
    if (shader == 0) {
        return false;
    }
    // Empties errors left by earlier calls, so the check at the end sees only those raised from
    // here on.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The program alone, linked with the outputs to capture; the pixel-
    // centre shift stays 0, so the position comes back as written but for
    // the device's turn from clip z 0..w to -w..w and y up to y down.
    GLuint linked = glCreateProgram();
    glAttachShader(linked, shader);
    // The names take effect at the next link, so this has to come before glLinkProgram.
    glTransformFeedbackVaryings(linked, 6, kCaptured, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(linked);
    glDetachShader(linked, shader);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(linked);
        return false;
    }
    m_gl.UseProgram(linked);
    // A freshly linked program's uniforms are 0, so the constants have to be loaded into it.
    glUniform4fv(glGetUniformLocation(linked, "c"), ProgramInterface::kVertexConstants,
                 VertexConstants());
    BindDrawTarget();

    const auto step = static_cast<size_t>(stride);
    const GLintptr at = UploadStream(m_streamVertices, GL_ARRAY_BUFFER, &m_streamVerticesUsed,
                                     vertices, static_cast<size_t>(count) * step, step);
    const uint32_t savedLayout = m_layout;
    const uint32_t savedProgram = m_vertexProgram;
    // SetupInputs takes no layout or program argument, so both members are swapped for the call
    // and put back after it.
    m_layout = layout.id;
    m_vertexProgram = program.id;
    const bool inputs = SetupInputs(m_streamVertices, 0, stride);
    m_layout = savedLayout;
    m_vertexProgram = savedProgram;

    const auto bytes = static_cast<GLsizeiptr>(count) * kCapturedFloats * 4;
    GLuint feedback = 0;
    glGenBuffers(1, &feedback);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, feedback);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, bytes, nullptr, GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, feedback);
    std::vector<float> captured(static_cast<size_t>(count) * kCapturedFloats);
    if (inputs) {
        m_gl.Enable(GL_RASTERIZER_DISCARD, true);
        glBeginTransformFeedback(GL_POINTS);
        // Inputs are set up from offset 0 and the upload is reached by vertex number: at 320 with
        // stride 32, drawing starts at vertex 10. As points, each vertex gives one record, in
        // order.
        glDrawArrays(GL_POINTS, static_cast<GLint>(static_cast<size_t>(at) / step), count);
        glEndTransformFeedback();
        m_gl.Enable(GL_RASTERIZER_DISCARD, false);
        glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, bytes, captured.data());
    }
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDeleteBuffers(1, &feedback);
    m_gl.UseProgram(0);
    glDeleteProgram(linked);
    m_gl.ProgramDeleted(linked);
    if (!inputs || glGetError() != GL_NO_ERROR) {
        return false;
    }

    for (int i = 0; i < count; ++i) {
        const float* from = &captured[static_cast<size_t>(i) * kCapturedFloats];
        HostVertexOutput& out = outputs[i];
        const float w = from[3];
        out.position[0] = from[0];
        out.position[1] = -from[1];
        // Undoes z' = 2z - w: z 1 and w 4 arrive as -2, and (-2 + 4) * 0.5 gives 1 again.
        out.position[2] = (from[2] + w) * 0.5f;
        out.position[3] = w;
        for (int k = 0; k < 4; ++k) {
            out.diffuse[k] = from[4 + k];
            out.specular[k] = from[8 + k];
            out.tex0[k] = from[12 + k];
            out.tex1[k] = from[16 + k];
        }
        out.fog = from[20];
    }
    return true;
}
