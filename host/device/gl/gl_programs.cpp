/*
 * Assembles the GLSL text of the device's programs and compiles and links it. Fragment texts other
 * than the present's are joined from the shared inputs, the shared fog and alpha-test ending, and
 * a body that ends by calling Finish; the vertex texts matching them start with the shared
 * outputs. Game programs are wrapped around a body that supplies VsMain or PsMain. Compiling is
 * split into a start and a check, so that the two can run at different times, and failures are
 * logged and returned as 0.
 */
#include "host/device/gl/gl_programs.h"

#include <vector>

#include "host/system/debug_output.h"

namespace {

// Fog, alpha test and output, shared by every fragment stage.
const char* const kPixelFinish = R"(
uniform int uFogEnable;
uniform vec3 uFogColor;
uniform int uAlphaTest;
uniform int uAlphaFunc;
uniform float uAlphaRef;
out vec4 hColor;

bool AlphaPasses(float alpha)
{
    float a = floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
    switch (uAlphaFunc) {
    case 1: return false;
    case 2: return a < uAlphaRef;
    case 3: return a == uAlphaRef;
    case 4: return a <= uAlphaRef;
    case 5: return a > uAlphaRef;
    case 6: return a != uAlphaRef;
    case 7: return a >= uAlphaRef;
    default: return true;
    }
}

void Finish(vec4 color)
{
    if (uFogEnable != 0) {
        color.rgb = mix(uFogColor, color.rgb, clamp(hFog, 0.0, 1.0));
    }
    if (uAlphaTest != 0 && !AlphaPasses(color.a)) {
        discard;
    }
    hColor = color;
}
)";

// Must come first in a fragment text, since #version has to precede the other declarations. The
// names and types of the inputs must match kVertexOutputs, because the stages are linked by name.
const char* const kPixelInputs = R"(#version 330 core
in vec4 hD0;
in vec4 hD1;
in vec4 hT0;
in vec4 hT1;
in float hFog;
uniform sampler2D s0;
uniform sampler2D s1;
uniform sampler2D s2;
uniform sampler2D s3;
)";

const char* const kVertexOutputs = R"(#version 330 core
out vec4 hD0;
out vec4 hD1;
out vec4 hT0;
out vec4 hT1;
out float hFog;
)";

// Turns target pixels into clip space, with uViewport as x, y, width and height. In a 640-wide
// viewport at 0, x = 0 becomes 0.5 / 640 * 2 - 1, the centre of the first column. The position's w
// is a reciprocal: multiplying by its inverse cancels OpenGL's divide, so the place stays put
// while the texture co-ordinates are interpolated with perspective. A w of 0 counts as 1.
const char* const kPretransformedVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec4 aSpecular;
layout(location = 3) in vec2 aTex0;
layout(location = 4) in vec2 aTex1;
uniform vec4 uViewport;

void main()
{
    // Pixel centres of the game's targets sit on integer co-ordinates.
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 ndc = (aPosition.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
    gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);
    hD0 = aDiffuse;
    hD1 = aSpecular;
    hT0 = vec4(aTex0, 0.0, 1.0);
    hT1 = vec4(aTex1, 0.0, 1.0);
    hFog = aSpecular.a;
}
)";

// Runs up to two texture stages, starting from the diffuse colour. Colour operation 1 ends the
// chain, so stage 1 is skipped when stage 0 is off; alpha operation 1 keeps the current alpha. An
// argument's low four bits choose the source, 16 inverts it and then 32 spreads its alpha: 2 + 16
// + 32 = 50 gives one minus the texture's alpha in all channels. An unbound texture reads as
// white, so a multiply leaves the other argument unchanged.
const char* const kFixedFunctionPixel = R"(
// Per stage: x colour operation, y colour argument 1, z colour argument 2,
// w alpha operation; b: x alpha argument 1, y alpha argument 2, z texture bound.
uniform ivec4 uStage0;
uniform ivec4 uStage0b;
uniform ivec4 uStage1;
uniform ivec4 uStage1b;
uniform vec4 uTFactor;
uniform int uSpecularEnable;

vec4 Arg(int arg, vec4 tex, vec4 current)
{
    vec4 value;
    int which = arg & 15;
    if (which == 0) {
        value = hD0;
    } else if (which == 2) {
        value = tex;
    } else if (which == 3) {
        value = uTFactor;
    } else if (which == 4) {
        value = hD1;
    } else {
        value = current;
    }
    if ((arg & 16) != 0) {
        value = 1.0 - value;
    }
    if ((arg & 32) != 0) {
        value = vec4(value.a);
    }
    return value;
}

vec4 Op(int op, vec4 a, vec4 b)
{
    switch (op) {
    case 3: return b;
    case 4: return a * b;
    case 5: return a * b * 2.0;
    case 6: return a * b * 4.0;
    case 7: return a + b;
    case 8: return a + b - 0.5;
    case 10: return a - b;
    default: return a;
    }
}

vec4 Stage(ivec4 ops, ivec4 more, vec4 tex, vec4 current)
{
    vec4 colour = clamp(Op(ops.x, Arg(ops.y, tex, current), Arg(ops.z, tex, current)), 0.0, 1.0);
    float alpha = current.a;
    if (ops.w != 1) {
        alpha = clamp(Op(ops.w, Arg(more.x, tex, current), Arg(more.y, tex, current)).a, 0.0, 1.0);
    }
    return vec4(colour.rgb, alpha);
}

void main()
{
    vec4 current = hD0;
    if (uStage0.x != 1) {
        vec4 tex0 = uStage0b.z != 0 ? texture(s0, hT0.xy) : vec4(1.0);
        current = Stage(uStage0, uStage0b, tex0, current);
        if (uStage1.x != 1) {
            vec4 tex1 = uStage1b.z != 0 ? texture(s1, hT1.xy) : vec4(1.0);
            current = Stage(uStage1, uStage1b, tex1, current);
        }
    }
    if (uSpecularEnable != 0) {
        current.rgb = clamp(current.rgb + hD1.rgb, 0.0, 1.0);
    }
    Finish(current);
}
)";

// The fixed-function program for its most common set-up: stage 0 takes the
// texture times the diffuse colour in colour and alpha, stage 1 is off. It
// computes what the general program computes for that set-up, with the same
// operations, so the pixels are the same; a driver prepares it much faster.
const char* const kModulatePixel = R"(
uniform int uSpecularEnable;

void main()
{
    vec4 product = texture(s0, hT0.xy) * hD0;
    vec4 current = vec4(clamp(product, 0.0, 1.0).rgb, clamp(product.a, 0.0, 1.0));
    if (uSpecularEnable != 0) {
        current.rgb = clamp(current.rgb + hD1.rgb, 0.0, 1.0);
    }
    Finish(current);
}
)";

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 when there is no log. At least one
    // zeroed byte is kept, so that the result is a valid empty string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

}  // namespace

// `body` must not be null and must define VsMain; PreparePrograms skips null sources before it
// calls this.
std::string GlWrapVertexProgram(const char* body)
{
    std::string text = kVertexOutputs;
    text += R"(
layout(location = 0) in vec4 v0;
layout(location = 1) in vec4 v1;
layout(location = 2) in vec4 v2;
layout(location = 3) in vec4 v3;
layout(location = 4) in vec4 v4;
layout(location = 5) in vec4 v5;
layout(location = 6) in vec4 v6;
uniform vec4 c[96];
uniform vec2 uPixelFix;
vec4 oPos;
vec4 oD0;
vec4 oD1;
vec4 oT0;
vec4 oT1;
float oFog;
)";
    // Placed between the globals and main: the body can use v0 to v6, c and the o variables, and
    // main can call VsMain, which GLSL requires to be declared earlier.
    text += body;
    // The outputs are set before the call, so one the body never writes has a known value: white
    // diffuse, black specular and fog 1, which Finish treats as no fog. uPixelFix is multiplied by
    // w so that the shift is the same size on screen after the divide, at any depth.
    text += R"(
void main()
{
    oPos = vec4(0.0, 0.0, 0.0, 1.0);
    oD0 = vec4(1.0);
    oD1 = vec4(0.0);
    oT0 = vec4(0.0);
    oT1 = vec4(0.0);
    oFog = 1.0;
    VsMain();
    // Clip z 0..w becomes -w..w; y turns over because targets are stored top
    // row first; the half-pixel shift puts pixel centres on integers.
    gl_Position = vec4(oPos.x + oPos.w * uPixelFix.x, -oPos.y + oPos.w * uPixelFix.y,
                       2.0 * oPos.z - oPos.w, oPos.w);
    hD0 = clamp(oD0, 0.0, 1.0);
    hD1 = clamp(oD1, 0.0, 1.0);
    hT0 = oT0;
    hT1 = oT1;
    hFog = oFog;
}
)";
    return text;
}

// `body` must not be null and must define PsMain, which leaves its colour in r0.
std::string GlWrapPixelProgram(const char* body)
{
    std::string text = kPixelInputs;
    // Follows the inputs because Finish reads hFog. Its alpha test works in steps of 0 to 255, so
    // uAlphaRef is on that scale: alpha 0.5 is compared as 128.
    text += kPixelFinish;
    // The body writes c[n], but the uniform is really cp. Uniforms of one name in two linked
    // stages are the same uniform and must agree in type and size, so a c[8] here would clash with
    // the vertex stage's c[96].
    text += R"(
uniform vec4 cp[8];
#define c cp
vec4 v0;
vec4 v1;
vec4 t0;
vec4 t1;
vec4 t2;
vec4 t3;
vec4 r0;
)";
    text += body;
    // The four textures are sampled before the body runs, so it finds the results in t0 to t3.
    // Textures 2 and 3 reuse the first co-ordinate set, as the vertex stage passes on only two.
    text += R"(
void main()
{
    v0 = hD0;
    v1 = hD1;
    t0 = texture(s0, hT0.xy);
    t1 = texture(s1, hT1.xy);
    t2 = texture(s2, hT0.xy);
    t3 = texture(s3, hT0.xy);
    r0 = vec4(0.0);
    PsMain();
    Finish(r0);
}
)";
    return text;
}

const char* GlPretransformedVertexText()
{
    // Built at the first call and kept until the program ends, so the returned pointer stays valid
    // and the caller must not free it.
    static const std::string text = std::string(kVertexOutputs) + kPretransformedVertex;
    return text.c_str();
}

// The present: one triangle over the whole window. Each pixel of the
// picture's rectangle (x, y from the window's bottom left, width, height)
// takes the back buffer at the same place relative to the rectangle, turned
// over (the back buffer's top row is its first); at equal sizes that is the
// texel under the pixel's centre. The bars around the rectangle are black.
const char* GlPresentVertexText()
{
    // Needs no vertex buffer: vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and
    // (-1, 3). That triangle covers the whole -1..1 square, and the rest is clipped away.
    return R"(#version 330 core
void main()
{
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";
}

const char* GlPresentPixelText()
{
    // With a picture 480 rows high at y = 0, the window's lowest row has its centre at 0.5, so it
    // samples at 479.5 / 480, the back buffer's last row.
    return R"(#version 330 core
uniform sampler2D uBack;
uniform vec4 uPicture;
out vec4 hColor;

void main()
{
    vec2 at = (gl_FragCoord.xy - uPicture.xy) / uPicture.zw;
    if (any(lessThan(at, vec2(0.0))) || any(greaterThanEqual(at, vec2(1.0)))) {
        hColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    hColor = texture(uBack, vec2(at.x, 1.0 - at.y));
}
)";
}

const char* GlFixedFunctionPixelText()
{
    static const std::string text =
        std::string(kPixelInputs) + kPixelFinish + kFixedFunctionPixel;
    return text.c_str();
}

const char* GlModulatePixelText()
{
    // Samples s0 without the general program's test for a bound texture, so it fits only a set-up
    // that has one in stage 0.
    static const std::string text = std::string(kPixelInputs) + kPixelFinish + kModulatePixel;
    return text.c_str();
}

GLuint GlCompileShader(GLenum stage, const std::string& text, const char* what)
{
    GLuint shader = glCreateShader(stage);
    GlStartCompile(shader, text);
    return GlCheckCompiled(shader, what);
}

// Does not ask for the result, so a helper thread can run this and leave the check to the render
// thread. glShaderSource copies the text, which need not outlive the call.
void GlStartCompile(GLuint shader, const std::string& text)
{
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
}

// Takes over the shader on failure: it is deleted and 0 comes back, so the caller must drop the
// old name. The log is read before the delete, while the shader still exists.
GLuint GlCheckCompiled(GLuint shader, const char* what)
{
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string line = std::string("GlDevice: ") + what + " does not compile: " + ShaderLog(shader);
        HostDebugOutput(line.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint GlLinkProgram(GLuint vertexShader, GLuint fragmentShader)
{
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    // A linked program no longer needs its shaders. Detaching them lets a later glDeleteShader
    // free them at once; they still belong to the caller, also when linking fails.
    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string line = "GlDevice: programs do not link: " + ProgramLog(program);
        HostDebugOutput(line.c_str());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
