/*
 * Translates the device's own format, primitive, blend, comparison and addressing values into
 * OpenGL enums. The functions are plain switches that keep no state and make no OpenGL calls. The
 * format lookup alone can report failure; the others fall back to a fixed default for a value they
 * do not list, so a wrong value still draws, but with that default.
 */
#include "host/device/gl/gl_formats.h"

// Returns false for D16 and Unknown and leaves `*out` as it was, so check the result before using
// the format.
bool GlFormatOf(HostFormat format, GlFormat* out)
{
    switch (format) {
    case HostFormat::R5G6B5:
        *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    // GL_BGRA with a _REV type puts blue in the lowest bits, which matches the A-R-G-B order of
    // the word: 0xF00F reads as opaque blue.
    case HostFormat::A4R4G4B4:
        *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
        return true;
    case HostFormat::A1R5G5B5:
        *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        return true;
    // The transfer layout has a place for the top bit, but GL_RGB5 stores no alpha, so sampling
    // gives alpha 1 whatever that bit holds.
    case HostFormat::X1R5G5B5:
        *out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        return true;
    case HostFormat::X8R8G8B8:
        *out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    case HostFormat::A8R8G8B8:
        *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    case HostFormat::D16:
    case HostFormat::Unknown:
        break;
    }
    return false;
}

GLenum GlPrimitiveMode(uint32_t type)
{
    switch (type) {
    case HostPrim::PointList:
        return GL_POINTS;
    case HostPrim::LineList:
        return GL_LINES;
    case HostPrim::LineStrip:
        return GL_LINE_STRIP;
    case HostPrim::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case HostPrim::TriangleFan:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// An unlisted factor becomes GL_ONE, which is also how a factor of one gets its result.
GLenum GlBlendFactor(uint32_t blend)
{
    switch (blend) {
    case HostBlend::Zero:
        return GL_ZERO;
    case HostBlend::SrcColor:
        return GL_SRC_COLOR;
    case HostBlend::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case HostBlend::SrcAlpha:
        return GL_SRC_ALPHA;
    case HostBlend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case HostBlend::DestAlpha:
        return GL_DST_ALPHA;
    case HostBlend::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case HostBlend::DestColor:
        return GL_DST_COLOR;
    case HostBlend::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum GlBlendEquation(uint32_t op)
{
    switch (op) {
    case HostBlendOp::Subtract:
        return GL_FUNC_SUBTRACT;
    case HostBlendOp::RevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case HostBlendOp::Min:
        return GL_MIN;
    case HostBlendOp::Max:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// GL_LEQUAL has no case of its own: less-or-equal and unlisted values both end in the default.
GLenum GlCompareFunc(uint32_t cmp)
{
    switch (cmp) {
    case HostCmp::Never:
        return GL_NEVER;
    case HostCmp::Less:
        return GL_LESS;
    case HostCmp::Equal:
        return GL_EQUAL;
    case HostCmp::Greater:
        return GL_GREATER;
    case HostCmp::NotEqual:
        return GL_NOTEQUAL;
    case HostCmp::GreaterEqual:
        return GL_GEQUAL;
    case HostCmp::Always:
        return GL_ALWAYS;
    default:
        return GL_LEQUAL;
    }
}

GLint GlAddressMode(uint32_t address)
{
    switch (address) {
    case HostAddress::Mirror:
        return GL_MIRRORED_REPEAT;
    case HostAddress::Clamp:
        return GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}
